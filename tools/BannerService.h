#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace krovnik::tools {

// How the stand-in banner service answers. The defaults play a working service; the other fields make it
// play a broken one.
struct BannerServiceConfig {
    int status = 200;                  // status of the banner reply
    std::optional<std::string> body;   // raw reply body, sent as it is (e.g. "not json"); wins over `reply`
    std::optional<std::string> reply;  // JSON text sent as the reply; wins over the three fields below
    std::string name = "Pig Rush";
    std::string packageId = "com.krovnik.pigrush";
    std::string iconUrl;  // empty: this server's /icons/icon.png
    int iconStatus = 200;
    std::filesystem::path iconFile;  // PNG served as /icons/icon.png; empty: a generated one
    std::filesystem::path iconDir;   // further PNGs served as /icons/<name>.png
    int delayMs = 0;                 // wait before every reply
    bool requireFields = true;       // 400 when "platform" or "gameId" is missing
    bool logRequests = false;        // one line per request on stdout
};

// Reads a config from a JSON file: {"status", "body", "reply" (any JSON), "name", "package_id", "icon_url",
// "icon_status", "icon_file", "icon_dir", "delay_ms", "require_fields"}, all optional. Relative paths are taken
// from the file's folder. nullopt and `error` set when the file cannot be read or holds something else.
std::optional<BannerServiceConfig> LoadBannerConfig(const std::filesystem::path& file, std::string& error);

// A 64 x 64 PNG icon with a simple pattern.
std::string MakeIconPng();

// The banner service on 127.0.0.1: POST /assets/banner.php answers with the configured reply, GET /icons/...
// serves PNG icons. It serves on a thread of its own while started.
class BannerService {
public:
    explicit BannerService(BannerServiceConfig config);
    ~BannerService();
    BannerService(const BannerService&) = delete;
    BannerService& operator=(const BannerService&) = delete;

    // Binds 127.0.0.1:port (0: any free port) and starts serving. The bound port, or -1 (and `error`).
    int Start(int port, std::string& error);
    // Blocks until the server stops.
    void Wait();
    void Stop();

    int port() const { return _port; }
    // "http://127.0.0.1:PORT"
    std::string BaseUrl() const;
    int bannerRequests() const { return _bannerRequests; }

private:
    void Routes();

    BannerServiceConfig _config;
    std::string _icon;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = -1;
    std::atomic<int> _bannerRequests = 0;
};

}  // namespace krovnik::tools
