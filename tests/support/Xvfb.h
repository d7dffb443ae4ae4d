#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Where Xvfb is installed a window test must run; elsewhere it is skipped.
#ifdef KROVNIK_XVFB
#define KROVNIK_WITHOUT_WINDOW(why) FAIL() << why
inline constexpr const char* kXvfb = KROVNIK_XVFB;
#else
#define KROVNIK_WITHOUT_WINDOW(why) GTEST_SKIP() << why
inline constexpr const char* kXvfb = "/usr/bin/Xvfb";
#endif

// A display of its own for the window, or nothing when Xvfb cannot start here. X servers of other sandboxes
// may hold a display's abstract socket (which X clients try first) while this /tmp shows no trace of them, so a
// number counts as ours only once our own server listens on that name. A loaded machine may take many seconds
// to start a server: up to a minute is waited for.
namespace krovnik::test {

class Xvfb {
public:
    // `screen`: the server's screen, WIDTHxHEIGHTxDEPTH.
    explicit Xvfb(std::string screen = "1280x720x24") : _screen(std::move(screen)) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        for (int n = 20; n < 400 && _display.empty() && std::chrono::steady_clock::now() < deadline; ++n) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock") || !Listeners(n).empty()) {
                continue;
            }
            if (!Spawn(n)) {
                return;
            }
            while (std::chrono::steady_clock::now() < deadline && waitpid(_pid, nullptr, WNOHANG) == 0) {
                std::vector<std::string> listeners = Listeners(n);
                if (!listeners.empty()) {
                    if (std::all_of(listeners.begin(), listeners.end(),
                                    [&](const std::string& i) { return Owns(i); })) {
                        _display = ":" + std::to_string(n);
                    }
                    break;
                }
                usleep(20000);
            }
            if (_display.empty()) {
                Stop();  // lost the number to another server, or too slow: the next one
            }
        }
    }
    ~Xvfb() { Stop(); }
    const std::string& display() const { return _display; }
    // Points SDL's windows at this server; false when it did not start.
    bool Use() const {
        if (_display.empty()) {
            return false;
        }
        setenv("DISPLAY", _display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        return true;
    }

private:
    bool Spawn(int n) {
        std::vector<std::string> args = {kXvfb, ":" + std::to_string(n), "-screen", "0", _screen, "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            _pid = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        return _pid != 0;
    }
    void Stop() {
        if (_pid != 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
            _pid = 0;
        }
    }
    // Socket inodes listening on display n's abstract name.
    static std::vector<std::string> Listeners(int n) {
        std::ifstream in("/proc/net/unix");
        const std::string name = "@/tmp/.X11-unix/X" + std::to_string(n);
        std::vector<std::string> inodes;
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream f(line);
            std::string num, refs, protocol, flags, type, state, inode, path;
            f >> num >> refs >> protocol >> flags >> type >> state >> inode >> path;
            if (path == name && flags == "00010000") {
                inodes.push_back(inode);
            }
        }
        return inodes;
    }
    bool Owns(const std::string& inode) const {
        std::error_code ec;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(_pid) + "/fd", ec)) {
            if (std::filesystem::read_symlink(fd.path(), ec) == "socket:[" + inode + "]") {
                return true;
            }
        }
        return false;
    }

    std::string _screen;
    pid_t _pid = 0;
    std::string _display;
};

}  // namespace krovnik::test
