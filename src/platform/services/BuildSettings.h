#pragma once

#include <filesystem>
#include <string>

namespace krovnik::platform {

// Values fixed per build: the advertising account, the studio's web host and its social accounts. They come
// from assets/settings/build.json (all members strings, all optional).
//
// A file that cannot be read or is no JSON object logs one error and gives the defaults; a member of the wrong
// type or form logs an error and keeps its default while the others are read. The defaults have no
// application key (no advert loads) and no web host (no banner). The application key is never written to the
// log, not even when it is malformed.
struct BuildSettings {
    std::string AppKey;  // 48 lowercase hexadecimal digits
    std::string AdNetworkName = "Samovar Ads";
    std::string DisabledPartnerNetwork = "pigeonpost";
    std::string WebHost;  // "http://host:port" without a trailing slash; empty: no banner
    std::string ShareLink = "https://krovnik.example/get";
    std::string InstagramUserName = "krovnik.games";
    std::string FacebookPageId = "100000000000001";
    std::string PrivacyPolicyUrl = "https://samovar-ads.example/privacy-policy";

    // Reads a settings file; problems go to the log and leave defaults (see above).
    static BuildSettings Load(const std::filesystem::path& file);
    // The same from text; `file` names it in messages.
    static BuildSettings FromText(std::string_view text, const std::string& file);

    // The build's settings, read from the asset folder on first use.
    static const BuildSettings& Current();
    // Replaces them (tests); the next Current() returns `settings`.
    static void SetCurrent(BuildSettings settings);
    // --banner-host: the studio's web host for this run (empty: no banner). A trailing slash is dropped.
    static void OverrideWebHost(std::string host);

    static bool IsAppKey(std::string_view key);
};

}  // namespace krovnik::platform
