/*
 * Shows the share sheet and the rating prompt through the overlay presenter and taps at screen
 * positions to see who receives the press. A full-size button beneath the overlay counts the taps
 * that get through, and a list collects each sheet's completion value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/services/Os.h"
#include "platform/services/OsOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::TestWorld;

namespace {

TEST(OsOverlayTest, SheetAndPromptAreModalAndCloseReportsNotShared) {
    TestWorld world;
    OsOverlay overlay;
    Os::SetPresenter(&overlay);
    GameObject* canvas = world.Create("Game");
    canvas->AddComponent<Canvas>();
    GameObject* under = world.Create("Under", canvas);
    under->AddComponent<Image>()->rectTransform()->SizeDelta = {1920, 1080};
    int underClicks = 0;
    under->AddComponent<Button>()->OnClick.AddListener([&] { ++underClicks; });
    // The script is played by the frames that follow, so the world has to step before a result is
    // checked.
    auto tap = [&](Vector2 at) {
        Input::PlayScript(InputScript().Tap(0, at));
        world.Step(3);
    };

    std::vector<bool> completions;
    Os::ShowShareSheet({"Check out 'Krovnik'\nhttps://krv.example/s", Vector2{10, 10},
                        [&](bool shared) { completions.push_back(shared); }});
    ASSERT_TRUE(overlay.isShowing());
    EXPECT_EQ(overlay.title(), "Share");
    EXPECT_TRUE(overlay.text().starts_with("Check out 'Krovnik'\nhttps://krv.example/s"));
    tap({200, 600});  // on the shade: nothing behind it is pressed
    EXPECT_TRUE(overlay.isShowing());
    tap({640, 220});  // the close button
    EXPECT_FALSE(overlay.isShowing());
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_EQ(underClicks, 0);

    // A prompt replaces a sheet that is still up, which then closes unshared.
    Os::ShowShareSheet({"again", std::nullopt, [&](bool shared) { completions.push_back(shared); }});
    // The old sheet completes with false during this call, before any frame is stepped, so its
    // caller is not left without an answer.
    Os::RequestRatingPrompt();
    EXPECT_EQ(overlay.title(), "Enjoying Krovnik?");
    EXPECT_EQ(completions, (std::vector<bool>{false, false}));
    world.Step();
    EXPECT_NE(GameObject::Find("[OsOverlay]"), nullptr);
    overlay.Close();
    // Close hides the overlay, but its object is looked for only after another step.
    world.Step();
    EXPECT_EQ(GameObject::Find("[OsOverlay]"), nullptr);
    // The button works again once the overlay is gone, which shows that the earlier count of 0
    // came from the overlay and not from a dead button.
    tap({640, 360});
    EXPECT_EQ(underClicks, 1);
    // The presenter is global state, so it is cleared before the local overlay goes out of scope.
    Os::SetPresenter(nullptr);
}

}  // namespace
