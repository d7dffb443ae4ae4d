/*
 * Builds a scene from JSON text and checks that component fields, enabled flags and event targets
 * arrive as written, then taps the result to show that the wiring works. The component type has to
 * be registered and the scene announced before the load, because the text is parsed only when the
 * load runs the callback. Taps travel from the UI elements through method names to the Controller,
 * which records them in a shared list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::TestWorld;
using ::testing::ElementsAre;

namespace {

std::vector<std::string> g_calls;

// The scene text depends on the strings used here: its "Method" entries must match the bound
// names, and its "type" must match the name given to ComponentRegistry.
class Controller : public Behaviour {
public:
    Controller() {
        Bind("OpenEpisode", &Controller::OpenEpisode);
        Bind("Pause", &Controller::Pause);
    }
    void OpenEpisode(int n) { g_calls.push_back("OpenEpisode " + std::to_string(n)); }
    void Pause() { g_calls.push_back("Pause"); }
};

// "/Game" is a path from the scene root to the object holding the Controller. Episode lists its
// RectTransform before the Image and Button that share it.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "Main Camera", "tag": "MainCamera", "transform": { "position": [0, 0, -10] },
      "components": [ { "type": "Camera", "OrthographicSize": 6 } ] },
    { "name": "Band", "components": [
        { "type": "LineRenderer", "enabled": false, "SortingLayerName": "Foreground",
          "Positions": [[0, 0], [1, 2]], "StartColor": "#ff0000" } ] },
    { "name": "Game", "components": [ { "type": "Controller" } ] },
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Episode", "components": [
            { "type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [0, 0], "Pivot": [0, 0],
              "SizeDelta": [300, 300], "AnchoredPosition": [0, 0] },
            { "type": "Image", "Color": [0, 1, 0, 1] },
            { "type": "Button", "OnClick": [ { "Target": "/Game", "Method": "OpenEpisode", "Argument": 2 } ] } ] },
        { "name": "Pause", "components": [
            { "type": "Text", "Text": "II", "Alignment": "MiddleCenter", "FontSize": 40 },
            { "type": "EventTrigger", "Triggers": [
                { "EventID": "PointerDown", "Callback": [ { "Target": "/Game", "Method": "Pause" } ] } ] } ] }
    ] }
  ]
})";

TEST(SceneFileTest, UiAndRenderComponentsComeFromSceneFiles) {
    // There is no fixture to empty the list, so the test does it itself.
    g_calls.clear();
    TestWorld world;
    ComponentRegistry::Register<Controller>("Controller");
    SceneManager::RegisterScene(
        "UiScene", [](std::string_view, Scene& scene) { Content::BuildSceneFromText(kScene, scene, "UiScene.json"); });
    // Stops the test on a failed load, since the lookups below are dereferenced without a check.
    ASSERT_TRUE(SceneManager::LoadSceneNow("UiScene"));

    EXPECT_EQ(Camera::main()->OrthographicSize, 6.0f);
    auto* band = GameObject::Find("Band")->GetComponent<LineRenderer>();
    EXPECT_FALSE(band->enabled());
    EXPECT_EQ(band->SortingLayerName, "Foreground");
    // The file gives this point as [1, 2]; the omitted z becomes 0.
    EXPECT_EQ(band->GetPosition(1), (Vector3{1, 2, 0}));
    EXPECT_EQ(band->StartColor, Color::red());
    auto* episode = GameObject::Find("Episode")->GetComponent<RectTransform>();
    std::vector<RectTransform*> rects;
    episode->gameObject().GetComponents(rects);
    // An Image works with a RectTransform too, so this guards against a second one beside the one
    // in the file, which would leave the size and anchors split between them.
    EXPECT_EQ(rects.size(), 1u);
    EXPECT_EQ(episode->SizeDelta, (Vector2{300, 300}));
    EXPECT_EQ(GameObject::Find("Pause")->GetComponent<Text>()->Alignment, TextAnchor::MiddleCenter);

    // The episode button covers pixels 0..200 from the bottom-left; the pause text is 100x100 units mid-screen.
    Input::PlayScript(InputScript().Tap(0, {100, 100}).Tap(2, {640, 360}));
    // The taps start at frames 0 and 2, and four steps cover frames 0 to 3. The second tap, at x
    // 640, lies well outside the button's 300 * 2/3 = 200 pixels, so each tap reaches one handler.
    world.Step(4);
    EXPECT_THAT(g_calls, ElementsAre("OpenEpisode 2", "Pause"));
}

}  // namespace
