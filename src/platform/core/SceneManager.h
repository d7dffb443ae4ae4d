#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Scene.h"

namespace krovnik::platform {

class GameObject;

// Builds the named scene's objects into `scene`; throws (ContentError or any std::exception) if it cannot.
using SceneBuilder = std::function<void(std::string_view name, Scene& scene)>;

// The active scene and the scene of objects that survive loads. Loads happen at the end of the frame.
class SceneManager {
public:
    static Scene& GetActiveScene();
    static Scene& persistentScene();

    // Asks for the scene to be loaded at the end of this frame. A scene that fails to build is reported
    // and the current one stays.
    static void LoadScene(std::string name);
    // Loads now: used at start-up and by tests, outside the frame. Returns false (logged) on failure.
    static bool LoadSceneNow(std::string_view name);

    // A scene made in code under this name (tests, tools); looked up before the file builder.
    static void RegisterScene(std::string name, SceneBuilder builder);
    // The builder for every other name (the content loader's scene files).
    static void SetSceneBuilder(SceneBuilder builder);

    // Moves a root object (with its subtree) to the persistent scene.
    static void DontDestroyOnLoad(GameObject* obj);

    // Scenes loaded so far (the frame loop tells opening frames by it).
    static std::uint64_t loadCount();

    // Engine internals.
    static bool hasPendingLoad();
    static void RunPendingLoad();
    static void Reset();
    static void Shutdown();

private:
    static bool Load(std::string_view name);
};

}  // namespace krovnik::platform
