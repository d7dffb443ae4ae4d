/*
 * Serves a configurable banner reply and PNG icons over HTTP on the loopback address. Start()
 * loads the icon, registers the handlers, binds the port and only then launches the thread that
 * listens, so the handlers find the icon and port already settled. The config is not changed after
 * construction, and the request counter is atomic, because handlers run on the server's threads.
 * Stop() or the destructor ends the listening and joins the thread.
 */
#include "BannerService.h"

#include <SDL.h>
#include <SDL_image.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace krovnik::tools {

namespace {

// Binary mode keeps PNG bytes unchanged. A file that cannot be opened gives nullopt, while an
// empty one gives an empty string.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Icon names are one plain file name, so a request cannot reach outside the icon folder.
bool IsIconName(const std::string& name) {
    if (name.size() <= 4 || name.substr(name.size() - 4) != ".png") {
        return false;
    }
    // Checks only the part before ".png": for "pig.png" that is indexes 0 to 2. Dots and slashes
    // are refused there, so "../a.png" and "a.b.png" both fail.
    for (std::size_t i = 0; i + 4 < name.size(); ++i) {
        char c = name[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<BannerServiceConfig> LoadBannerConfig(const std::filesystem::path& file, std::string& error) {
    std::optional<std::string> text = ReadFile(file);
    if (!text) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    // The last argument turns parse exceptions off; broken text comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = file.string() + ": not a JSON object";
        return std::nullopt;
    }
    BannerServiceConfig c;
    const std::filesystem::path base = file.parent_path();
    try {
        // An unknown key is an error, so a misspelt one cannot silently leave a default in place.
        // Type mismatches are thrown by get() and turned into the error text below; the caller
        // never receives a half-filled config.
        for (const auto& [key, v] : j.items()) {
            if (key == "status") {
                c.status = v.get<int>();
            } else if (key == "body") {
                c.body = v.get<std::string>();
            } else if (key == "reply") {
                // Keeps any JSON value as text, so a reply may hold nulls or members of unexpected
                // types.
                c.reply = v.dump();
            } else if (key == "name") {
                c.name = v.get<std::string>();
            } else if (key == "package_id") {
                c.packageId = v.get<std::string>();
            } else if (key == "icon_url") {
                c.iconUrl = v.get<std::string>();
            } else if (key == "icon_status") {
                c.iconStatus = v.get<int>();
            } else if (key == "icon_file") {
                // Joining with an absolute path yields that path alone, so only relative ones are
                // tied to the config's folder.
                c.iconFile = base / v.get<std::string>();
            } else if (key == "icon_dir") {
                c.iconDir = base / v.get<std::string>();
            } else if (key == "delay_ms") {
                c.delayMs = v.get<int>();
            } else if (key == "require_fields") {
                c.requireFields = v.get<bool>();
            } else {
                error = file.string() + ": unknown key '" + key + "'";
                return std::nullopt;
            }
        }
    } catch (const nlohmann::json::exception& e) {
        error = file.string() + ": wrong type: " + e.what();
        return std::nullopt;
    }
    return c;
}

std::string MakeIconPng() {
    const int size = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        return {};
    }
    for (int y = 0; y < size; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < size; ++x) {
            // True for the whole disc of radius 24 around (32, 32), not just its edge: (32, 9)
            // gives 529 < 576 and is inside, (32, 8) gives 576 and is outside.
            bool ring = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 24 * 24;
            row[x * 4 + 0] = ring ? 90 : 250;
            row[x * 4 + 1] = ring ? 200 : 190;
            row[x * 4 + 2] = ring ? 70 : 40;
            row[x * 4 + 3] = 255;
        }
    }
    // The memory stream cannot grow. The raw pixels take 64 * 64 * 4 = 16384 bytes, so 64 KiB
    // leaves ample room for the encoded file.
    std::vector<char> buf(64 * 1024);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    std::string png;
    // The 0 keeps the stream open after saving, because its position is needed as the PNG's
    // length. It is closed further down, on success and on failure.
    if (rw != nullptr && IMG_SavePNG_RW(s, rw, 0) == 0) {
        png.assign(buf.data(), static_cast<std::size_t>(SDL_RWtell(rw)));
    }
    if (rw != nullptr) {
        SDL_RWclose(rw);
    }
    SDL_FreeSurface(s);
    return png;
}

BannerService::BannerService(BannerServiceConfig config)
    : _config(std::move(config)), _server(std::make_unique<httplib::Server>()) {}

BannerService::~BannerService() {
    // Destroying a std::thread that is still joinable ends the program, and the thread uses this
    // object, so it has to be joined first.
    Stop();
}

std::string BannerService::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(_port);
}

int BannerService::Start(int port, std::string& error) {
    // The icon is read once, before binding, so an unreadable file fails the start without taking
    // a port, and later changes to the file are not seen.
    if (!_config.iconFile.empty()) {
        std::optional<std::string> icon = ReadFile(_config.iconFile);
        if (!icon) {
            error = "cannot read icon " + _config.iconFile.string();
            return -1;
        }
        _icon = std::move(*icon);
    } else {
        _icon = MakeIconPng();
    }
    Routes();
    // One request per connection, so that stopping never waits for idle keep-alive connections.
    _server->set_keep_alive_max_count(1);
    if (port == 0) {
        _port = _server->bind_to_any_port("127.0.0.1");
    } else {
        _port = _server->bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (_port <= 0) {
        error = "cannot bind 127.0.0.1:" + std::to_string(port);
        _port = -1;
        return -1;
    }
    // The thread holds a pointer to this object, which therefore must stay at its address.
    // listen_after_bind() returns once the server is stopped.
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // Waits for the listener to come up, for at most 5000 sleeps of 1 ms, so that a request or
    // Stop() right after the return meets a running server.
    for (int i = 0; i < 5000 && !_server->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return _port;
}

void BannerService::Wait() {
    if (_thread.joinable()) {
        _thread.join();
    }
}

// Does nothing when the server was not started or its thread has already been joined, so repeated
// calls are harmless.
void BannerService::Stop() {
    if (_thread.joinable()) {
        _server->stop();
        _thread.join();
    }
}

void BannerService::Routes() {
    auto delay = [this] {
        if (_config.delayMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(_config.delayMs));
        }
    };
    // The browser build asks from the page's own origin: without this header it could not read the replies.
    _server->set_post_routing_handler(
        [](const httplib::Request&, httplib::Response& res) { res.set_header("Access-Control-Allow-Origin", "*"); });
    _server->Post("/assets/banner.php", [this, delay](const httplib::Request& req, httplib::Response& res) {
        // Counted before the delay and the field check, so refused requests are included.
        ++_bannerRequests;
        delay();
        if (_config.requireFields && (!req.has_param("platform") || !req.has_param("gameId"))) {
            res.status = 400;
            res.set_content("missing platform or gameId", "text/plain");
            return;
        }
        // The configured status goes with whichever body is chosen below; a 500 can still carry a
        // well-formed reply.
        res.status = _config.status;
        if (_config.body) {
            res.set_content(*_config.body, "application/json");
        } else if (_config.reply) {
            res.set_content(*_config.reply, "application/json");
        } else {
            nlohmann::json reply = {
                {"name", _config.name},
                {"icon_url", _config.iconUrl.empty() ? BaseUrl() + "/icons/icon.png" : _config.iconUrl},
                {"package_id", _config.packageId},
            };
            res.set_content(reply.dump(), "application/json");
        }
    });
    _server->Get(R"(/icons/([^/]+))", [this, delay](const httplib::Request& req, httplib::Response& res) {
        delay();
        const std::string name = req.matches[1];
        std::optional<std::string> png;
        // The name icon.png is answered from memory even if the icon folder holds a file of that
        // name. Other icons are read from disk on each request.
        if (name == "icon.png") {
            png = _icon;
        } else if (!_config.iconDir.empty() && IsIconName(name)) {
            png = ReadFile(_config.iconDir / name);
        }
        // A missing icon is a 404 whatever iconStatus says; that status applies only when there
        // are bytes to send.
        if (!png) {
            res.status = 404;
            res.set_content("no such icon", "text/plain");
            return;
        }
        res.status = _config.iconStatus;
        res.set_content(*png, "image/png");
    });
    if (_config.logRequests) {
        _server->set_logger([](const httplib::Request& req, const httplib::Response& res) {
            // Requests can finish on several threads at once; the shared lock keeps each log line
            // in one piece.
            static std::mutex m;
            std::lock_guard lock(m);
            std::cout << req.method << ' ' << req.path;
            for (const auto& [k, v] : req.params) {
                std::cout << ' ' << k << '=' << v;
            }
            std::cout << " -> " << res.status << std::endl;
        });
    }
}

}  // namespace krovnik::tools
