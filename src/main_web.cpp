#include <emscripten.h>

#include <charconv>
#include <cstdint>
#include <string>

#include "GameSetup.h"
#include "platform/app/Application.h"
#include "platform/services/WebStorage.h"

using namespace krovnik::platform;

// clang-format off
// The page address's `seed` parameter, or an empty text.
EM_JS(char*, krovnik_seed_parameter, (), {
    const text = new URLSearchParams(window.location.search).get("seed") || "";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

namespace {

AppOptions g_options;

void StartGame() {
    // Lives as long as the page: the browser's frames drive it after main has returned.
    auto* app = new Application(g_options);
    app->engine().AddSystem(&WebStorage::FrameSystem());
    app->Run();
}

}  // namespace

int main() {
    g_options.scene = "Startup";
    g_options.dataDir = "/krovnik";
    char* seed = krovnik_seed_parameter();
    std::string text = seed;
    free(seed);
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) {
        g_options.seed = value;
    }
    krovnik::RegisterGameComponents();
    WebStorage::Load(g_options.dataDir, StartGame);
    return 0;
}
