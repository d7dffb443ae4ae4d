#include <emscripten.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "GameSetup.h"
#include "editor/SharedLevel.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/services/WebStorage.h"

using namespace krovnik::platform;

// clang-format off
// A parameter of the page's address, or an empty text.
EM_JS(char*, krovnik_page_parameter, (const char* name), {
    const text = new URLSearchParams(window.location.search).get(UTF8ToString(name)) || "";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

namespace {

AppOptions g_options;
int g_level = 0;
std::string g_code;
std::string g_editCode;

// The page's `name` parameter, or an empty text.
std::string TextParameter(const char* name) {
    char* raw = krovnik_page_parameter(name);
    std::string text = raw;
    free(raw);
    return text;
}

// The page's `name` parameter as a whole number; nothing when it is missing or not one.
std::optional<std::uint64_t> NumberParameter(const char* name) {
    std::string text = TextParameter(name);
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

void StartGame() {
    // Lives as long as the page: the browser's frames drive it after main has returned.
    auto* app = new Application(g_options);
    app->engine().AddSystem(&WebStorage::FrameSystem());
    if (g_level > 0) {
        krovnik::OpenLevelAtOnce(g_level);
    } else if (std::string why; !g_code.empty() && !krovnik::SharedLevel::OfferCodeAtOnce(g_code, why)) {
        Log::Error("The level code of the page's address cannot be read: " + why);
    } else if (!g_editCode.empty() && !krovnik::SharedLevel::EditCodeAtOnce(g_editCode, why)) {
        Log::Error("The level code of the page's address cannot be read: " + why);
    }
    app->Run();
}

}  // namespace

// The page's parameters do what the desktop's options do: ?seed=S fixes the random generator, ?level=N opens
// level N at once, ?play=CODE offers the level of a share code once the game scene stands, ?edit=CODE opens it in the
// editor.
int main() {
    g_options.scene = "Startup";
    g_options.dataDir = "/krovnik";
    g_options.seed = NumberParameter("seed");
    if (auto level = NumberParameter("level"); level && *level > 0 && *level < 10000) {
        g_level = static_cast<int>(*level);
        g_options.scene = "Game";
    }
    g_code = TextParameter("play");
    g_editCode = TextParameter("edit");
    krovnik::RegisterGameComponents();
    WebStorage::Load(g_options.dataDir, StartGame);
    return 0;
}
