/*
 * Turns a JSON settings file into a BuildSettings value and keeps one instance for the whole
 * process. Load reads the bytes and FromText parses them, checking members one at a time over the
 * built-in defaults. Current fills the shared slot on first use, while SetCurrent and
 * OverrideWebHost may act before or after that. The host override is kept apart from the slot so
 * that it still applies when it arrives before the first load.
 */
#include "platform/services/BuildSettings.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "platform/content/Assets.h"
#include "platform/core/Log.h"
#include "platform/services/Json.h"

namespace krovnik::platform {

namespace {

// Empty means not loaded yet, which is what Current tests before it reads the file.
std::optional<BuildSettings>& Slot() {
    static std::optional<BuildSettings> current;
    return current;
}

// An empty string in here is a real override that leaves the run without a web host; only an empty
// optional lets the file's value stand.
std::optional<std::string>& HostOverride() {
    static std::optional<std::string> host;
    return host;
}

std::string WithoutTrailingSlash(std::string s) {
    while (!s.empty() && s.back() == '/') {
        s.pop_back();
    }
    return s;
}

bool IsWebAddress(std::string_view s) {
    if (!s.starts_with("http://") && !s.starts_with("https://")) {
        return false;
    }
    // Unsigned matters: as signed chars, UTF-8 bytes from 0x80 up would be negative, pass the <=
    // 0x20 test and get the address refused.
    for (unsigned char c : s) {
        if (c <= 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

bool IsDigits(std::string_view s) {
    if (s.empty()) {
        return false;
    }
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

bool IsAccountName(std::string_view s) {
    if (s.empty()) {
        return false;
    }
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool BuildSettings::IsAppKey(std::string_view key) {
    if (key.size() != 48) {
        return false;
    }
    for (char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

BuildSettings BuildSettings::FromText(std::string_view text, const std::string& file) {
    BuildSettings out;
    JsonResult parsed = Json::Parse(text);
    if (!parsed) {
        Log::Error(file + ": not valid JSON (" + parsed.error + "); the build's defaults are used");
        return out;
    }
    if (!parsed.value.isDictionary()) {
        Log::Error(file + ": expected a JSON object; the build's defaults are used");
        return out;
    }
    // Each member: a string that passes its check, else an error naming the member (never its value).
    auto read = [&](const char* key, std::string& field, bool (*check)(std::string_view), const char* form) {
        const JsonValue* v = parsed.value.Find(key);
        if (v == nullptr) {
            return;
        }
        if (!v->isString()) {
            Log::Error(file + ": \"" + key + "\" must be a string; its default is used");
            return;
        }
        // An empty string skips the check and is stored, so a file can clear a default:
        // "ShareLink": "" leaves no link, whereas a missing member keeps the default.
        if (check != nullptr && !v->AsString().empty() && !check(v->AsString())) {
            Log::Error(file + ": \"" + key + "\" must be " + form + "; its default is used");
            return;
        }
        field = v->AsString();
    };
    read("AppKey", out.AppKey, &IsAppKey, "48 lowercase hexadecimal digits");
    read("AdNetworkName", out.AdNetworkName, nullptr, "");
    read("DisabledPartnerNetwork", out.DisabledPartnerNetwork, nullptr, "");
    read("WebHost", out.WebHost, &IsWebAddress, "an http or https address");
    read("ShareLink", out.ShareLink, &IsWebAddress, "an http or https address");
    read("InstagramUserName", out.InstagramUserName, &IsAccountName, "letters, digits, dots or underscores");
    read("FacebookPageId", out.FacebookPageId, &IsDigits, "decimal digits");
    read("PrivacyPolicyUrl", out.PrivacyPolicyUrl, &IsWebAddress, "an http or https address");
    out.WebHost = WithoutTrailingSlash(out.WebHost);
    return out;
}

BuildSettings BuildSettings::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error(Assets::DisplayPath(file) + ": cannot be read; the build's defaults are used");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return FromText(text.str(), Assets::DisplayPath(file));
}

const BuildSettings& BuildSettings::Current() {
    std::optional<BuildSettings>& slot = Slot();
    if (!slot) {
        // The slot is filled even when loading fails, so the error is logged once and the file is
        // not tried again.
        slot = Load(Assets::root() / "settings" / "build.json");
        if (HostOverride()) {
            slot->WebHost = *HostOverride();
        }
    }
    return *slot;
}

void BuildSettings::SetCurrent(BuildSettings settings) {
    HostOverride().reset();
    // Assigning into a filled slot changes the object that earlier Current() references point at.
    Slot() = std::move(settings);
}

void BuildSettings::OverrideWebHost(std::string host) {
    HostOverride() = WithoutTrailingSlash(std::move(host));
    // With an empty slot nothing is loaded here; Current applies the stored host after it has read
    // the file.
    if (Slot()) {
        Slot()->WebHost = *HostOverride();
    }
}

}  // namespace krovnik::platform
