// Scene files: read, woken and played for a few frames. Only a ContentError may come out of reading.
#include <cstddef>
#include <cstdint>

#include "FuzzGame.h"
#include "platform/app/Application.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

using namespace krovnik;
using namespace krovnik::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartGame();
    LogCapture quiet;
    std::string_view text = fuzz::Text(data, size);
    SceneManager::RegisterScene("Fuzzed", [text](std::string_view, Scene& scene) {
        Content::BuildSceneFromText(text, scene, "assets/scenes/Fuzzed.json");
    });
    // A file that fails is logged and the current scene stays.
    if (SceneManager::LoadSceneNow("Fuzzed")) {
        for (int i = 0; i < 3; ++i) {
            Application::current()->Frame(Application::kHeadlessFrameTime);
        }
    }
    return 0;
}
