/*
 * Builds one BannerServiceConfig from the command line and an optional JSON file, starts a
 * BannerService with it and then blocks in Wait(). Options are parsed straight into `c`; when a
 * file is given, its values become the base and the options that were typed are copied over it.
 * Exit code 2 means the settings file could not be loaded, 1 that the service did not start.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "BannerService.h"

using krovnik::tools::BannerService;
using krovnik::tools::BannerServiceConfig;

// The studio's banner service, played on 127.0.0.1 for development and tests:
//   banner_server --port 0 [--config reply.json] [--status 500] [--body "not json"] ...
int main(int argc, char** argv) {
    CLI::App app{"Banner service stand-in on 127.0.0.1"};
    int port = 0;
    std::string configFile;
    BannerServiceConfig c;
    std::string body;
    std::string reply;
    app.add_option("--port", port, "port to listen on; 0 picks a free one")->check(CLI::Range(0, 65535));
    app.add_option("--config", configFile, "JSON file with the reply settings (options below override it)");
    // The option pointers are kept because a value alone cannot tell a typed option from a
    // default. Below, `*status` is true only if --status was on the command line: with 500 in the
    // file, `--status 200` gives 200, while leaving it out keeps 500 whatever c.status holds.
    auto* status = app.add_option("--status", c.status, "HTTP status of the banner reply");
    auto* bodyOpt = app.add_option("--body", body, "raw reply body, e.g. broken JSON");
    auto* replyOpt = app.add_option("--reply", reply, "JSON text sent as the reply");
    auto* name = app.add_option("--name", c.name, "promoted game's name");
    auto* package = app.add_option("--package-id", c.packageId, "promoted game's application identifier");
    auto* iconUrl = app.add_option("--icon-url", c.iconUrl, "icon address in the reply (default: this server's)");
    auto* iconStatus = app.add_option("--icon-status", c.iconStatus, "HTTP status of icon replies");
    auto* iconFile = app.add_option("--icon", c.iconFile, "PNG served as /icons/icon.png")->check(CLI::ExistingFile);
    auto* iconDir = app.add_option("--icon-dir", c.iconDir, "folder of PNGs served as /icons/NAME.png")
                        ->check(CLI::ExistingDirectory);
    auto* delay = app.add_option("--delay-ms", c.delayMs, "wait before every reply");
    CLI11_PARSE(app, argc, argv);

    if (!configFile.empty()) {
        std::string error;
        auto loaded = krovnik::tools::LoadBannerConfig(configFile, error);
        if (!loaded) {
            std::cerr << "banner_server: " << error << '\n';
            return 2;
        }
        // Options given on the command line win over the file.
        BannerServiceConfig merged = *loaded;
        if (*status) {
            merged.status = c.status;
        }
        if (*name) {
            merged.name = c.name;
        }
        if (*package) {
            merged.packageId = c.packageId;
        }
        if (*iconUrl) {
            merged.iconUrl = c.iconUrl;
        }
        if (*iconStatus) {
            merged.iconStatus = c.iconStatus;
        }
        if (*iconFile) {
            merged.iconFile = c.iconFile;
        }
        if (*iconDir) {
            merged.iconDir = c.iconDir;
        }
        if (*delay) {
            merged.delayMs = c.delayMs;
        }
        c = merged;
    }
    // Body and reply are parsed into separate strings and copied only when given, after the merge,
    // so they override the file's settings and also work without a file.
    if (*bodyOpt) {
        c.body = body;
    }
    if (*replyOpt) {
        c.reply = reply;
    }
    // Set after the merge, which replaces the whole of `c`, so a settings file cannot switch it
    // off.
    c.logRequests = true;

    BannerService service(c);
    std::string error;
    if (service.Start(port, error) < 0) {
        std::cerr << "banner_server: " << error << '\n';
        return 1;
    }
    // Printed only after a successful start, since with port 0 the port is not known earlier.
    // std::endl flushes, so a script reading through a pipe sees the address before Wait() blocks.
    std::cout << "banner_server listening on " << service.BaseUrl() << std::endl;
    service.Wait();
    return 0;
}
