#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/content/Prefab.h"

namespace krovnik::platform {

class Scene;

// Scene and prefab files (JSON under the asset root; the format is described in docs/content.md). Every
// failure is a ContentError naming the file, the object path and the field.
class Content {
public:
    // Makes SceneManager build scenes from assets/scenes/NAME.json and registers the prefab loader
    // (assets/prefabs/NAME.json, asked for as "prefabs/NAME"). Application calls it once.
    static void InstallSceneLoader();

    // Builds the scene file of `name` into `scene`, a scene being loaded (nothing in it is awake yet).
    static void BuildScene(std::string_view name, Scene& scene);
    // The same from the text of a scene file; `file` names it in messages.
    static void BuildSceneFromText(std::string_view text, Scene& scene, const std::string& file);

    // The prefab of asset `name` ("prefabs/Hitmark"), or nullptr when there is no such file. It is built once
    // aside on loading, so a broken file fails here rather than at its first copy.
    static std::shared_ptr<Prefab> LoadPrefab(std::string_view name);
    // A prefab from the text of a prefab file, named after the file's "name" or else `defaultName`.
    static std::shared_ptr<Prefab> PrefabFromText(std::string_view text, const std::string& defaultName,
                                                  const std::string& file);
};

}  // namespace krovnik::platform
