// Share codes of players' levels: decoded, then the level in it read and checked as any level file.
#include <cstddef>
#include <cstdint>

#include "FuzzGame.h"
#include "editor/ShareCode.h"
#include "flow/LevelSet.h"
#include "gameplay/WorldBounds.h"
#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/content/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

using namespace krovnik;
using namespace krovnik::platform;

// Each input runs the whole path from code to checked level inside one game that lasts the run.
// ShareCode::Error and ContentError are the accepted refusals; any other exception escapes and
// ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartGame();
    LogCapture quiet;
    // Made on the first input and shared by the later ones, so each level is checked against the
    // same bounds, 60 wide and 215 high.
    static WorldBounds* world = [] {
        auto* bounds = GameObject::Create("World")->AddComponent<WorldBounds>();
        bounds->Min = {-24, -15};
        bounds->Max = {36, 200};
        return bounds;
    }();
    GameObject* level = nullptr;
    try {
        ShareCode::Decoded decoded = ShareCode::Decode(fuzz::Text(data, size));
        auto prefab = Content::PrefabFromText(decoded.file, "0", "the shared level");
        level = prefab->Build(SceneManager::GetActiveScene());
        LevelSet::CheckLevel(*level, "the shared level", level->name(), world);
        (void)decoded.check.Text();
    } catch (const ShareCode::Error&) {
    } catch (const ContentError&) {
    }
    // Declared before the try, so a level that was built but then refused by CheckLevel is still
    // removed and does not pile up in the scene.
    if (level != nullptr) {
        Object::DestroyImmediate(level);
    }
    return 0;
}
