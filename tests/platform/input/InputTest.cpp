/*
 * Feeds Input from scripts and from hand-built SDL events and checks what game code would read:
 * buttons, pointer position, touches and the scroll axis. Input is supplied first, then
 * world.Step() makes it visible, and the readings are compared after that step. Down and up flags
 * and scroll amounts last a single frame, so most checks advance one frame at a time against a
 * table of expected states.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::TestWorld;

namespace {

struct Pointer {
    bool down;
    bool held;
    bool up;
    Vector2 at;
};

Pointer Now() {
    Vector3 p = Input::mousePosition();
    return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0), {p.x, p.y}};
}

// The frame number goes into each message because the tests call this from loops, where the line
// alone would not tell which row failed.
void ExpectPointer(const Pointer& expected, int frame) {
    Pointer p = Now();
    EXPECT_EQ(p.down, expected.down) << "frame " << frame;
    EXPECT_EQ(p.held, expected.held) << "frame " << frame;
    EXPECT_EQ(p.up, expected.up) << "frame " << frame;
    EXPECT_FLOAT_EQ(p.at.x, expected.at.x) << "frame " << frame;
    EXPECT_FLOAT_EQ(p.at.y, expected.at.y) << "frame " << frame;
}

class InputTest : public ::testing::Test {
protected:
    TestWorld world;
};

TEST_F(InputTest, ScriptedPressDragAndReleaseOfThePrimaryPointer) {
    // The drag includes both ends: frames 1 to 4 give x = 100, 200, 300, 400 and y = 100, 150,
    // 200, 250. The pointer therefore does not move in frame 1.
    Input::PlayScript(InputScript().Press(0, {100, 100}).Drag(1, 4, {100, 100}, {400, 250}).Release(5, {400, 250}));
    const Pointer expected[] = {
        {true, true, false, {100, 100}},   {false, true, false, {100, 100}}, {false, true, false, {200, 150}},
        {false, true, false, {300, 200}},  {false, true, false, {400, 250}}, {false, false, true, {400, 250}},
        {false, false, false, {400, 250}},
    };
    // The seventh frame has no script entry. It shows that the up flag clears, the position stays
    // and the script counts as finished.
    for (int frame = 0; frame < 7; ++frame) {
        world.Step();
        ExpectPointer(expected[frame], frame);
    }
    EXPECT_FALSE(Input::isScriptPlaying());
}

TEST_F(InputTest, TouchesReportPhasesDeltasAndDriveThePrimaryPointer) {
    Input::PlayScript(InputScript()
                          .TouchDown(0, 7, {10, 10})
                          .TouchMove(1, 7, {30, 15})
                          .TouchDown(2, 3, {500, 500})
                          .TouchMove(2, 7, {30, 15})  // reported, but not moved
                          .TouchUp(3, 7, {35, 15})
                          .TouchDown(4, 9, {50, 60})
                          .TouchUp(4, 9, {50, 60}));  // lifted in the frame it came down
    struct Frame {
        int count;
        TouchPhase first;
        Vector2 firstDelta;
        int firstId;
        Pointer pointer;
    };
    // Fingers 7, 3 and 9 are reported with ids 0, 1 and 0, as finger 9 gets the id that finger 7
    // freed. A lifted finger still counts in the frame it ends, so frame 3 has two touches. Finger
    // 3 does not take over the pointer when finger 7 lifts.
    const Frame frames[] = {
        {1, TouchPhase::Began, {0, 0}, 0, {true, true, false, {10, 10}}},
        {1, TouchPhase::Moved, {20, 5}, 0, {false, true, false, {30, 15}}},
        {2, TouchPhase::Stationary, {0, 0}, 0, {false, true, false, {30, 15}}},
        {2, TouchPhase::Ended, {5, 0}, 0, {false, false, true, {35, 15}}},
        // A finger that touches while none drives the pointer takes it over, even with another one down.
        {2, TouchPhase::Stationary, {0, 0}, 1, {true, true, false, {50, 60}}},
        {2, TouchPhase::Stationary, {0, 0}, 1, {false, false, true, {50, 60}}},
    };
    for (int i = 0; i < 6; ++i) {
        world.Step();
        const Frame& f = frames[i];
        // Stops the test on a wrong count, since the touch read next would then belong to another
        // row.
        ASSERT_EQ(Input::touchCount(), f.count) << "frame " << i;
        Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.phase, f.first) << "frame " << i;
        EXPECT_EQ(t.deltaPosition, f.firstDelta) << "frame " << i;
        EXPECT_EQ(t.fingerId, f.firstId) << "frame " << i;
        ExpectPointer(f.pointer, i);
    }
    // Frame 4 showed the quick finger as Began, frame 5 as Ended.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(5).phase, TouchPhase::Canceled);  // out of range
}

TEST_F(InputTest, PinchMovesTwoFingersApartAndLiftsThem) {
    // The distances are between the fingers: 100 puts the second one 50 right of the centre, at
    // 690. Growing to 300 over four frames adds 50 a frame, 25 for each finger.
    Input::PlayScript(InputScript().Pinch(0, 4, {640, 360}, 100, 300));
    world.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).position, (Vector2{690, 360}));
    world.Step();
    Touch a = Input::GetTouch(0);
    Touch b = Input::GetTouch(1);
    EXPECT_EQ(a.phase, TouchPhase::Moved);
    EXPECT_EQ(a.deltaPosition, (Vector2{-25, 0}));
    EXPECT_EQ(b.deltaPosition, (Vector2{25, 0}));
    // Covers frames 2 to 5. The full distance is reached in frame 4 and the fingers lift in frame
    // 5, still 300 apart.
    world.Step(4);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(Input::GetTouch(1).position.x - Input::GetTouch(0).position.x, 300.0f);
    world.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ScrollAxisLastsOneFrameAndUnknownAxesAreLogged) {
    // Two scrolls in one frame add up: 2.0 - 0.5 = 1.5, which the axis reports scaled by 0.1 as
    // 0.15.
    Input::PlayScript(InputScript().Scroll(1, 2.0f).Scroll(1, -0.5f));
    world.Step();
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
    world.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.15f);
    world.Step();
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
    LogCapture log;
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(log.errors().size(), 1u);
}

SDL_Event MouseButton(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, unlike the pixels of a mouse event.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST_F(InputTest, SdlEventsBecomeScreenPointsWithTheOriginBottomLeft) {
    // The size must be known before the events, as it turns y over: 720 - 20 = 700 for the mouse
    // and (1 - 0.25) * 720 = 540 for the finger.
    Screen::SetSize(1280, 720);
    Input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 10, 20));
    // Must be ignored; otherwise it would release the real mouse button pressed just above.
    Input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 99, 99));  // a finger's echo
    world.Step();
    ExpectPointer({true, true, false, {10, 700}}, 0);

    Input::HandleSdlEvent(FingerEvent(SDL_FINGERDOWN, 42, 0.5f, 0.25f));
    world.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{640, 540}));
    EXPECT_TRUE(Input::GetMouseButton(0));  // still the mouse's press

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.0f;
    // A flipped wheel reports the opposite sign, so one notch of +1 reads as -0.1.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Input::HandleSdlEvent(wheel);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    // Losing focus releases the held mouse button and cancels the touch, although no up event
    // arrives for either.
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Input::HandleSdlEvent(focus);
    world.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), -0.1f);
}

TEST_F(InputTest, PointerOverUiIsAnsweredByTheInstalledQuery) {
    EXPECT_FALSE(Input::IsPointerOverUi());
    bool over = true;
    // The query is asked again on each call, so changing the captured variable shows without a
    // step.
    Input::SetPointerOverUiQuery([&] { return over; });
    EXPECT_TRUE(Input::IsPointerOverUi());
    over = false;
    EXPECT_FALSE(Input::IsPointerOverUi());
}

}  // namespace
