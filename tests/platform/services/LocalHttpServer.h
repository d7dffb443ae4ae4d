#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace krovnik::test {

// A cpp-httplib server on 127.0.0.1 and a free port, running on its own thread while the object lives.
// Handlers that must hang call WaitForRelease(); the destructor releases them before stopping.
class LocalHttpServer {
public:
    LocalHttpServer() = default;
    ~LocalHttpServer() { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& server() { return _server; }

    // Binds and starts serving; false when no port could be bound.
    bool Start() {
        // One request per connection: otherwise stopping waits for idle keep-alive connections to time out.
        _server.set_keep_alive_max_count(1);
        _port = _server.bind_to_any_port("127.0.0.1");
        if (_port <= 0) {
            return false;
        }
        _thread = std::thread([this] { _server.listen_after_bind(); });
        for (int i = 0; i < 5000 && !_server.is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return _server.is_running();
    }

    void Stop() {
        Release();
        if (_thread.joinable()) {
            _server.stop();
            _thread.join();
        }
    }

    int port() const { return _port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    // Holds a handler until Release() (or 10 s, so a broken test cannot hang the suite).
    void WaitForRelease() {
        std::unique_lock lock(_mutex);
        _released.wait_for(lock, std::chrono::seconds(10), [this] { return _isReleased; });
    }
    void Release() {
        {
            std::lock_guard lock(_mutex);
            _isReleased = true;
        }
        _released.notify_all();
    }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::mutex _mutex;
    std::condition_variable _released;
    bool _isReleased = false;
};

}  // namespace krovnik::test
