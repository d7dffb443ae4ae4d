#include "editor/LevelEditor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GameSetup.h"
#include "editor/PlayerLevels.h"
#include "editor/ShareCode.h"
#include "flow/LevelManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/SlingShot.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/services/AdSdk.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/RecordingOs.h"
#include "support/ScratchDir.h"
#include "support/TestWorld.h"

namespace krovnik {
namespace {

using platform::GameObject;
using platform::Input;
using platform::Vector2;
using platform::Vector3;

constexpr Vector2 kHit{-1.41f, -0.51f};  // the pull that clears the first level

// The game scene, driven by taps and drags as a player's finger would.
class EditorRig {
public:
    explicit EditorRig(const std::filesystem::path& data) : _world(std::make_unique<test::TestWorld>(data)) {
        RegisterGameComponents();
        EXPECT_TRUE(platform::SceneManager::LoadSceneNow("Game"));
        Step(3);
    }
    void Step(int n = 1) { _world->Step(n); }

    static Vector2 Middle(const std::string& path) {
        GameObject* o = GameObject::Find(path);
        EXPECT_NE(o, nullptr) << path;
        if (o == nullptr) {
            return {};
        }
        Vector3 c[4];
        o->GetComponent<platform::RectTransform>()->GetWorldCorners(c);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    // Taps the button once it takes the pointer: a panel that fades on the real clock may still lie over it.
    void Tap(const std::string& path) {
        GameObject* button = GameObject::Find(path);
        for (int i = 0; i < 600 && button != nullptr && !TakesPointer(*button, Middle(path)); ++i) {
            Step();
            usleep(1000);
        }
        _world->Tap(Middle(path));
        Step(2);
    }
    static bool TakesPointer(GameObject& button, Vector2 at) {
        platform::EventSystem* events = platform::EventSystem::current();
        platform::Graphic* hit = events != nullptr ? events->Raycast(at) : nullptr;
        for (platform::Transform* t = hit != nullptr ? &hit->gameObject().transform() : nullptr; t != nullptr;
             t = t->parent()) {
            if (&t->gameObject() == &button) {
                return true;
            }
        }
        return false;
    }
    void TapAt(Vector2 at) {
        _world->Tap(at);
        Step(2);
    }
    void Drag(Vector2 from, Vector2 to) {
        Input::QueueMouseMove(from);
        Input::QueueMouseButton(0, true);
        Step();
        for (int i = 1; i <= 6; ++i) {
            Input::QueueMouseMove(from + (to - from) * (static_cast<float>(i) / 6));
            Step();
        }
        Input::QueueMouseButton(0, false);
        Step(2);
    }
    // One finger's touch from `from` to `to`, in small steps; `hold` keeps it down at `to`.
    void Finger(std::int64_t id, Vector2 from, Vector2 to, bool hold = false) {
        Input::QueueTouch(id, platform::TouchPhase::Began, from);
        Step();
        for (int i = 1; i <= 6; ++i) {
            Input::QueueTouch(id, platform::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / 6));
            Step();
        }
        if (!hold) {
            Input::QueueTouch(id, platform::TouchPhase::Ended, to);
            Step(2);
        }
    }
    // A second finger goes down at `around + offset` and swings about `around` by `degrees` while the first
    // finger stays down at `around`, then both lift.
    void Swing(Vector2 around, Vector2 offset, float degrees) {
        Input::QueueTouch(2, platform::TouchPhase::Began, around + offset);
        Step();
        Vector2 at = around + offset;
        for (int i = 1; i <= 9; ++i) {
            const float a = degrees * static_cast<float>(i) / 9 * 3.14159265f / 180.0f;
            at = around + Vector2{offset.x * std::cos(a) - offset.y * std::sin(a),
                                  offset.x * std::sin(a) + offset.y * std::cos(a)};
            Input::QueueTouch(2, platform::TouchPhase::Moved, at);
            Step();
        }
        Input::QueueTouch(2, platform::TouchPhase::Ended, at);
        Step();
        Input::QueueTouch(1, platform::TouchPhase::Ended, around);
        Step(2);
    }
    static Vector2 Screen(Vector2 world) { return LevelEditor::Instance->ScreenOf(world); }
    // Drags the palette's piece `index` (on the page shown) to the world point `to`.
    void Place(int index, Vector2 to) { Drag(Middle("/[Editor]/Palette/Slot" + std::to_string(index)), Screen(to)); }

private:
    std::unique_ptr<test::TestWorld> _world;
};

bool Near(Vector2 a, Vector2 b) {
    return std::fabs(a.x - b.x) < 0.02f && std::fabs(a.y - b.y) < 0.02f;
}

// A scripted edit by taps and drags builds the first level's puzzle: two blocks, a plank across them (moved
// there with the grid off), a pig on it; a turn, a deletion, undo and redo on the way. It is saved, found in
// "My levels" after a restart, and played to a win with the first level's throw, and the editor is back.
TEST(LevelEditorTest, AnEditByTapsIsSavedReopenedAfterARestartAndWon) {
    test::ScratchDir data("editor");
    EditedLevel built;
    {
        EditorRig rig(data);
        rig.Tap("/UI/StartView/MakeLevel");
        ASSERT_NE(LevelEditor::Instance->list(), nullptr) << "the start view's button shows the player's levels";
        rig.Tap("/[MyLevels]/Panel/New");
        ASSERT_NE(LevelEditor::Instance->view(), nullptr);
        const LevelEditor& editor = *LevelEditor::Instance;

        rig.Place(0, {7.25f, -3.5f});  // wood blocks, on the grid
        rig.Place(0, {8.76f, -3.49f});
        ASSERT_EQ(editor.level().pieces.size(), 2u);
        EXPECT_EQ(editor.level().pieces[0].prefab, "prefabs/bricks/WoodBlock");
        EXPECT_TRUE(Near(editor.level().pieces[1].position, {8.75f, -3.5f})) << "snapped to the grid";

        rig.Place(3, {3, 0});  // a plank, then moved onto the blocks with the grid off
        rig.Tap("/[Editor]/Grid");
        EXPECT_FALSE(editor.gridOn());
        rig.Drag(EditorRig::Screen({3, 0}), EditorRig::Screen({8, -2.875f}));
        ASSERT_EQ(editor.level().pieces.size(), 3u);
        EXPECT_TRUE(Near(editor.level().pieces[2].position, {8, -2.875f}));

        // Its handle turns it a quarter to the right; undo puts it back, redo turns it again, undo once more.
        ASSERT_EQ(editor.selected(), 2);
        rig.Tap("/[Editor]/Grid");
        const Vector2 handle = EditorRig::Middle("/[Editor]/TurnHandle");
        rig.Drag(handle, EditorRig::Screen({10, -2.875f}));
        EXPECT_FLOAT_EQ(editor.level().pieces[2].rotation, 270.0f);
        rig.Tap("/[Editor]/Undo");
        EXPECT_FLOAT_EQ(editor.level().pieces[2].rotation, 0.0f);
        rig.Tap("/[Editor]/Redo");
        EXPECT_FLOAT_EQ(editor.level().pieces[2].rotation, 270.0f);
        rig.Tap("/[Editor]/Undo");
        rig.Tap("/[Editor]/Grid");

        // A stray block: deleted by the button, back by undo, gone again by redo; another dropped on the bin.
        rig.Place(1, {0, -3.5f});
        ASSERT_EQ(editor.level().pieces.size(), 4u);
        rig.Tap("/[Editor]/Delete");
        EXPECT_EQ(editor.level().pieces.size(), 3u);
        rig.Tap("/[Editor]/Undo");
        EXPECT_EQ(editor.level().pieces.size(), 4u);
        rig.Tap("/[Editor]/Redo");
        EXPECT_EQ(editor.level().pieces.size(), 3u);
        rig.Place(1, {0, -3.5f});
        rig.Drag(EditorRig::Screen({0, -3.5f}), EditorRig::Middle("/[Editor]/Palette/Slot5"));
        EXPECT_EQ(editor.level().pieces.size(), 3u) << "the palette takes back what is dropped on it";

        rig.Tap("/[Editor]/Palette/PageRight");
        rig.Place(22, {8, -2.45f});  // the pig
        ASSERT_EQ(editor.level().pieces.size(), 4u);
        EXPECT_EQ(editor.level().pieces[3].prefab, "prefabs/pigs/Pig");
        // Named on the screen's keyboard: the default name without its number, and a word of its own.
        rig.Tap("/[Editor]/Name");
        for (const char* key : {"KeyDelete", "KeyDelete", "KeySpace", "KeyF", "KeyO", "KeyR", "KeyT"}) {
            rig.Tap(std::string("/[Editor]/Keyboard/") + key);
        }
        rig.Tap("/[Editor]/Keyboard/KeyOk");
        EXPECT_EQ(editor.title(), "MY LEVEL FORT");
        rig.Tap("/[Editor]/Save");
        EXPECT_NE(editor.storedId(), 0);
        built = editor.level();
    }
    EditorRig rig(data);  // a restart
    rig.Tap("/UI/StartView/MakeLevel");
    rig.Tap("/[MyLevels]/Panel/Level0");
    ASSERT_NE(LevelEditor::Instance->view(), nullptr);
    const LevelEditor& editor = *LevelEditor::Instance;
    EXPECT_EQ(editor.level().ToFile(), built.ToFile());
    EXPECT_EQ(editor.level(), built);
    EXPECT_EQ(editor.level().birds[0], 2);
    EXPECT_EQ(editor.title(), "MY LEVEL FORT");

    // The check runs beside the game, whose frames go on, and its mark is kept for sharing.
    LevelEditor::SetCheckProgram(KROVNIK_BIN);
    rig.Tap("/[Editor]/Check");
    EXPECT_TRUE(editor.checking());
    for (int i = 0; i < 60000 && editor.checking(); ++i) {  // a bound for a stuck check, not a time limit
        rig.Step();
        usleep(2000);
    }
    EXPECT_FALSE(editor.checking());
    EXPECT_EQ(editor.status().rfind("checked: won with 1 of 2 birds", 0), 0u) << editor.status();
    {
        platform::RecordingOs os;
        rig.Tap("/[Editor]/Share");
        ASSERT_EQ(os.records.size(), 1u);
        ShareCode::Decoded shared = ShareCode::Decode(os.records[0].text);
        EXPECT_EQ(shared.file, built.ToFile());
        EXPECT_EQ(shared.check.Text(), "checked: won with 1 of 2 birds") << "the code carries the check";
    }

    rig.Tap("/[Editor]/Play");
    ASSERT_TRUE(editor.playing());
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 0);
    rig.Step(30);
    // The first tap calls the bird; then the first level's pull, from the bird in the slingshot.
    rig.TapAt({platform::Screen::width() * 0.5f, platform::Screen::height() * 0.45f});
    for (int i = 0; i < 600 && !(GameManager::CurrentGameState == GameState::Playing &&
                                 SlingShot::Instance->SlingshotState == SlingshotState::Idle &&
                                 SlingShot::Instance->BirdToThrow() != nullptr);
         ++i) {
        rig.Step();
    }
    rig.Step();
    GameObject* bird = SlingShot::Instance->BirdToThrow();
    ASSERT_NE(bird, nullptr);
    Vector3 l = SlingShot::Instance->LeftSlingshotOrigin->position();
    Vector3 r = SlingShot::Instance->RightSlingshotOrigin->position();
    Vector3 c = platform::Camera::main()->WorldToScreenPoint(bird->transform().position());
    Vector3 to =
        platform::Camera::main()->WorldToScreenPoint({(l.x + r.x) * 0.5f + kHit.x, (l.y + r.y) * 0.5f + kHit.y, 0});
    rig.Drag({c.x, c.y}, {to.x, to.y});
    for (int i = 0; i < 60 * 60 && GameManager::CurrentGameState != GameState::Won &&
                    GameManager::CurrentGameState != GameState::Lost;
         ++i) {
        rig.Step();
    }
    EXPECT_EQ(GameManager::CurrentGameState, GameState::Won);
    rig.Step(5);
    if (platform::AdSdk::isShowing()) {
        rig.Tap("/[Interstitial]/Close");
    }
    for (int i = 0; i < 60 * 5 && editor.playing(); ++i) {
        rig.Step();
    }
    EXPECT_FALSE(editor.playing()) << "back in the editor";
    ASSERT_NE(editor.view(), nullptr);
    EXPECT_TRUE(editor.view()->activeInHierarchy());
    EXPECT_EQ(editor.level().ToFile(), built.ToFile());
    EXPECT_EQ(editor.level(), built);

    rig.Tap("/[Editor]/Back");
    EXPECT_EQ(editor.view(), nullptr);
    EXPECT_TRUE(GameObject::Find("/UI/StartView")->activeInHierarchy()) << "the start view is back";
}

// "My levels" takes a code from the clipboard into the editor; a code that is no level says why, in the list.
TEST(LevelEditorTest, APastedCodeOpensInTheEditorAndABadOneSaysWhy) {
    test::ScratchDir data("editor-paste");
    EditorRig rig(data);
    platform::RecordingOs os;
    rig.Tap("/UI/StartView/MakeLevel");
    struct Case {
        std::string clipboard;
        const char* message;
    };
    const std::vector<Case> bad = {
        {"", "Copy a level code first"},
        {"hello", "this is not a level code"},
        {ShareCode::Encode(R"({"name": "0", "components": [{"type": "Level"}]})"), "the level gives no bird"},
    };
    for (const Case& c : bad) {
        os.clipboard = c.clipboard;
        rig.Tap("/[MyLevels]/Panel/Paste");
        auto* message = GameObject::Find("/[MyLevels]/Panel/Message")->GetComponent<platform::Text>();
        EXPECT_NE(message->Value.find(c.message), std::string::npos) << message->Value;
        EXPECT_EQ(LevelEditor::Instance->view(), nullptr);
    }
    std::ifstream in(std::string(KROVNIK_ASSET_DIR) + "/levels/episode1/1.json");
    const std::string first((std::istreambuf_iterator<char>(in)), {});
    os.clipboard = ShareCode::Encode(first, {true, true, 1, 2}) + "\n";
    rig.Tap("/[MyLevels]/Panel/Paste");
    ASSERT_NE(LevelEditor::Instance->view(), nullptr);
    EXPECT_EQ(LevelEditor::Instance->level().pieces.size(), 4u);
    EXPECT_EQ(LevelEditor::Instance->status(), "a shared level (checked: won with 1 of 2 birds)");
}

// By touch alone: one finger drags a piece from the palette, two fingers turn it (one step to undo), and two
// fingers spread apart over the empty world zoom in.
TEST(LevelEditorTest, FingersPlaceTurnAndZoom) {
    test::ScratchDir data("editor-touch");
    EditorRig rig(data);
    rig.Tap("/UI/StartView/MakeLevel");
    rig.Tap("/[MyLevels]/Panel/New");
    ASSERT_NE(LevelEditor::Instance->view(), nullptr);
    const LevelEditor& editor = *LevelEditor::Instance;

    rig.Finger(1, EditorRig::Middle("/[Editor]/Palette/Slot0"), EditorRig::Screen({7.25f, -3.5f}));
    ASSERT_EQ(editor.level().pieces.size(), 1u);
    EXPECT_TRUE(Near(editor.level().pieces[0].position, {7.25f, -3.5f}));
    ASSERT_EQ(editor.selected(), 0);

    const Vector2 piece = EditorRig::Screen({7.25f, -3.5f});
    rig.Finger(1, piece, piece, true);
    rig.Swing(piece, {120, 0}, 90);
    const float turned = editor.level().pieces[0].rotation;
    EXPECT_NEAR(std::fabs(std::fmod(turned + 180.0f, 360.0f) - 180.0f), 90.0f, 1.0f) << turned;
    EXPECT_TRUE(Near(editor.level().pieces[0].position, {7.25f, -3.5f})) << "turned where it stood";
    rig.Tap("/[Editor]/Undo");
    EXPECT_EQ(editor.level().pieces[0].rotation, 0.0f) << "the turn is one step";
    rig.Tap("/[Editor]/Redo");
    EXPECT_EQ(editor.level().pieces[0].rotation, turned);

    const Vector2 empty = EditorRig::Screen({0, 4});
    rig.TapAt(empty);
    ASSERT_EQ(editor.selected(), -1);
    const float before = platform::Camera::main()->OrthographicSize;
    rig.Finger(1, empty, empty, true);
    Input::QueueTouch(2, platform::TouchPhase::Began, empty + Vector2{60, 0});
    rig.Step();
    for (int i = 1; i <= 6; ++i) {
        Input::QueueTouch(2, platform::TouchPhase::Moved, empty + Vector2{60.0f + 20.0f * static_cast<float>(i), 0});
        rig.Step();
    }
    Input::QueueTouch(2, platform::TouchPhase::Ended, empty + Vector2{180, 0});
    Input::QueueTouch(1, platform::TouchPhase::Ended, empty);
    rig.Step(2);
    EXPECT_LT(platform::Camera::main()->OrthographicSize, before * 0.6f) << "spread fingers zoom in";
    EXPECT_EQ(editor.level().pieces.size(), 1u) << "nothing placed or moved by the pinch";
}

}  // namespace
}  // namespace krovnik
