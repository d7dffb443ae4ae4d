/*
 * Plays scripted presses, drags and releases against a small canvas and checks which UI handlers
 * run and in what order. Handlers append a line to one shared list, which the fixture empties
 * before each test, and the tests compare the whole list, so an extra or misplaced call fails as
 * surely as a lost one. Scripts give positions in screen pixels while elements are placed in
 * canvas units, so most expected hits rest on the 2/3 scale. Pointer state lasts from one script
 * to the next within a test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::TestWorld;
using ::testing::ElementsAre;

namespace {

std::vector<std::string> g_calls;

class Menu : public Behaviour {
public:
    // Scene calls find methods by these strings, so a method that is not bound here cannot be
    // reached by name.
    Menu() {
        Bind("Play", &Menu::Play);
        Bind("SelectLevel", &Menu::SelectLevel);
    }
    void Play() { g_calls.push_back("Play"); }
    void SelectLevel(int level) { g_calls.push_back("SelectLevel " + std::to_string(level)); }
};

// 1280x720: canvas units are 2/3 of a pixel; a 150x150 button at canvas (x, y) from the centre.
class PointerTest : public ::testing::Test {
protected:
    PointerTest() {
        g_calls.clear();
        canvasObject = world.Create("Canvas");
        canvasObject->AddComponent<Canvas>();
    }
    // The listener keeps the name as a bare pointer, so it must outlive the button; the tests pass
    // string literals.
    Button* MakeButton(const char* name, Vector2 at, GameObject* parent = nullptr) {
        GameObject* go = world.Create(name, parent != nullptr ? parent : canvasObject);
        go->AddComponent<Image>()->rectTransform()->SizeDelta = {150, 150};
        go->GetComponent<RectTransform>()->SetAnchoredPosition(at);
        auto* b = go->AddComponent<Button>();
        b->OnClick.AddListener([name] { g_calls.push_back(std::string(name) + " clicked"); });
        return b;
    }
    void Play(InputScript script) {
        // Frames count from 0, so a script ending at frame 6 needs 7 steps. The value is read
        // first because the script is moved away on the next line.
        int frames = script.lastFrame() + 1;
        Input::PlayScript(std::move(script));
        world.Step(frames);
    }

    TestWorld world;
    GameObject* canvasObject = nullptr;
};

TEST_F(PointerTest, TapOverButtonClicksItAndThePointerIsOverUi) {
    MakeButton("Play", {0, 0});  // pixels 590..690 x 310..410
    Input::PlayScript(InputScript().Press(0, {600, 400}));
    world.Step();
    EXPECT_TRUE(Input::IsPointerOverUi());
    // The press alone must not click; the click comes with the release, which a second script
    // delivers.
    EXPECT_TRUE(g_calls.empty());
    Play(InputScript().Release(0, {600, 400}));
    EXPECT_THAT(g_calls, ElementsAre("Play clicked"));

    Play(InputScript().Tap(0, {100, 100}));
    EXPECT_FALSE(Input::IsPointerOverUi());
    EXPECT_THAT(g_calls, ElementsAre("Play clicked"));
}

TEST_F(PointerTest, TopmostElementTakesThePress) {
    MakeButton("Back", {0, 0});
    // 75 units are 50 pixels, so Front spans 640..740 and Back 590..690. A tap at 660 hits both,
    // one at 600 only Back.
    MakeButton("Front", {75, 0});  // later sibling, drawn over the right half of Back
    GameObject* panel = world.Create("Panel", canvasObject);
    panel->AddComponent<Image>()->rectTransform()->SizeDelta = {150, 150};
    // Its centre lies 100 pixels left of the middle, so it spans 490..590 and the tap at 540
    // touches no button.
    panel->GetComponent<RectTransform>()->SetAnchoredPosition({-150, 0});  // no handler: it swallows presses

    Play(InputScript().Tap(0, {660, 360}));  // both buttons here
    Play(InputScript().Tap(0, {600, 360}));  // Back only
    Play(InputScript().Tap(0, {540, 360}));  // the panel hides nothing clickable but blocks the world
    EXPECT_TRUE(Input::IsPointerOverUi());
    EXPECT_THAT(g_calls, ElementsAre("Front clicked", "Back clicked"));
}

TEST_F(PointerTest, NoClickWhenNotInteractableOrReleasedElsewhere) {
    Button* locked = MakeButton("Locked", {0, 0});
    locked->Interactable = false;
    MakeButton("Other", {300, 0});  // pixels 790..890

    Play(InputScript().Tap(0, {640, 360}));
    EXPECT_TRUE(Input::IsPointerOverUi());  // a locked button still covers what lies behind it
    // Pressed on Other and released over Locked: neither may count it as a click.
    Play(InputScript().Press(0, {840, 360}).Release(1, {640, 360}));
    EXPECT_TRUE(g_calls.empty());

    locked->Interactable = true;
    Play(InputScript().Tap(0, {640, 360}));
    locked->gameObject().SetActive(false);
    Play(InputScript().Tap(0, {640, 360}));
    EXPECT_FALSE(Input::IsPointerOverUi());
    // Only the tap made while the button was both interactable and active is listed.
    EXPECT_THAT(g_calls, ElementsAre("Locked clicked"));
}

TEST_F(PointerTest, SceneCallsReachBoundMethodsByName) {
    GameObject* controller = world.Create("Controller");
    controller->AddComponent<Menu>();
    Button* b = MakeButton("Level", {0, 0});
    // Drops the listener added by MakeButton, so the list shows only the persistent calls.
    b->OnClick.RemoveAllListeners();
    b->OnClick.persistentCalls.push_back({controller, "SelectLevel", 7});
    b->OnClick.persistentCalls.push_back({controller, "Play", {}});
    // Comes last, so the test shows that the two calls before it run and that an unknown name ends
    // in one logged error.
    b->OnClick.persistentCalls.push_back({controller, "Missing", {}});
    LogCapture log;
    Play(InputScript().Tap(0, {640, 360}));
    EXPECT_THAT(g_calls, ElementsAre("SelectLevel 7", "Play"));
    EXPECT_THAT(log.errors(), ElementsAre("UI call 'Missing': no component of 'Controller' binds that method"));
}

TEST_F(PointerTest, EventTriggerRunsEntriesOfEachKindInOrder) {
    GameObject* go = world.Create("Area", canvasObject);
    go->AddComponent<Image>()->rectTransform()->SizeDelta = {600, 600};  // 400 px square in the middle
    auto* trigger = go->AddComponent<EventTrigger>();
    auto entry = [&](EventTriggerType kind, std::string label) {
        // The label is captured by value, since the stored callback outlives this call and its
        // parameter.
        trigger->AddTrigger(kind, [label] { g_calls.push_back(label); });
    };
    entry(EventTriggerType::PointerDown, "down");
    entry(EventTriggerType::PointerClick, "click");
    entry(EventTriggerType::PointerDown, "down again");
    entry(EventTriggerType::BeginDrag, "begin drag");
    entry(EventTriggerType::EndDrag, "end drag");
    entry(EventTriggerType::PointerUp, "up");

    Play(InputScript().Tap(0, {640, 360}));
    // The kind of event sets the order, not the registration: "up" was added last yet runs before
    // "click". Entries of one kind keep the order in which they were added.
    EXPECT_THAT(g_calls, ElementsAre("down", "down again", "up", "click"));
    g_calls.clear();
    Play(InputScript().Press(0, {600, 360}).Drag(1, 5, {600, 360}, {700, 360}).Release(6, {700, 360}));
    // The drag runs from 600 to 700, inside the square's 440..840, so the release still clicks,
    // and the end of the drag comes after that click.
    EXPECT_THAT(g_calls, ElementsAre("down", "down again", "begin drag", "up", "click", "end drag"));

    trigger->RemoveAllTriggers();
    EXPECT_TRUE(trigger->Triggers.empty());
    g_calls.clear();
    Play(InputScript().Tap(0, {640, 360}));
    EXPECT_TRUE(g_calls.empty());
}

}  // namespace
