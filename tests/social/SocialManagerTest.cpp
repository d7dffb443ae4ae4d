/*
 * Checks what the start view's social buttons and banner hand to the operating system, and how the
 * banner lays out a promoted game's name. RecordingOs takes the system's place while it lives, so
 * links, share sheets and rating prompts end up as records to compare. The first test calls the
 * manager's methods by name; the others load the real prefab, point the build settings at a local
 * banner service and step frames until the fetch is over. Settings must be in place before frames
 * run, and are reset afterwards because they are process-wide.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BannerService.h"
#include "platform/content/Content.h"
#include "platform/content/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/render/RenderSystem.h"
#include "platform/schedule/Scheduler.h"
#include "platform/services/Analytics.h"
#include "platform/services/BuildSettings.h"
#include "platform/services/Http.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "social/BannerProxy.h"
#include "social/SocialComponents.h"
#include "social/SocialManager.h"
#include "support/RecordingOs.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;
using Kind = RecordingOs::Record::Kind;

namespace {

TEST(SocialManagerTest, ButtonsHandTheExactTextsAndLinksToTheSystem) {
    BuildSettings s;
    s.ShareLink = "https://krv.example/s";
    s.InstagramUserName = "studio.name";
    s.FacebookPageId = "4242";
    BuildSettings::SetCurrent(s);
    test::TestWorld world;
    RecordingOs os;
    auto* social = world.Create("Social")->AddComponent<SocialManager>();
    // The share sheet is anchored at the pointer, so the pointer is first moved to a known point
    // and two frames play the script.
    Input::PlayScript(InputScript().Move(0, {300, 200}));
    world.Step(2);

    struct Case {
        const char* button;
        Kind kind;
        std::string text;
    };
    // OpenShare comes twice to show that a first share leaves nothing behind that changes the
    // second.
    const std::vector<Case> cases = {
        {"OpenShare", Kind::ShareSheet, "Check out 'Krovnik'\nhttps://krv.example/s"},
        {"OpenShare", Kind::ShareSheet, "Check out 'Krovnik'\nhttps://krv.example/s"},
        {"OpenRate", Kind::RatingPrompt, ""},
        {"OpenInstagram", Kind::OpenAddress, "instagram://user?username=studio.name"},
        {"OpenFacebook", Kind::OpenAddress, "fb://page/4242"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Cleared for each case, so a size of 1 below means exactly one hand-over, and records[0]
        // belongs to this button.
        os.records.clear();
        // Buttons in the scene call these by name.
        ASSERT_TRUE(social->CallMethod(c.button));
        ASSERT_EQ(os.records.size(), 1u);
        EXPECT_EQ(os.records[0].kind, c.kind);
        EXPECT_EQ(os.records[0].text, c.text);
        if (c.kind == Kind::ShareSheet) {
            ASSERT_TRUE(os.records[0].anchor.has_value());
            EXPECT_EQ(os.records[0].anchor->x, 300.0f);
            EXPECT_EQ(os.records[0].anchor->y, 200.0f);
        }
    }
    BuildSettings::SetCurrent({});
}

// The start view's banner and buttons as the game scene places them, against the stand-in banner service.
TEST(SocialManagerTest, StartViewPrefabWiresBannerAndButtons) {
    tools::BannerService service(tools::BannerServiceConfig{});
    std::string error;
    // Port 0 leaves the choice to the system, so test processes running side by side do not
    // collide. BaseUrl is read afterwards, once the port is known.
    ASSERT_GT(service.Start(0, error), 0) << error;
    BuildSettings s;
    s.WebHost = service.BaseUrl();
    BuildSettings::SetCurrent(s);
    RegisterSocialComponents();
    test::TestWorld world;
    RecordingOs os;
    GameObject* canvas = world.Create("UI");
    canvas->AddComponent<Canvas>();
    std::shared_ptr<Prefab> prefab = Content::LoadPrefab("prefabs/social/StartViewSocial");
    ASSERT_NE(prefab, nullptr);
    GameObject* view = prefab->Instantiate(&canvas->transform());
    world.Step();
    // Reaching the bound is no failure by itself; a fetch that has not finished shows up below as
    // a hidden banner.
    for (int i = 0; i < 2000 && Scheduler::runningRoutines() > 0; ++i) {
        world.Step();
        Http::Wait(5);
    }
    GameObject* banner = GameObject::Find("/UI/StartViewSocial/Banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_EQ(GameObject::Find("/UI/StartViewSocial/Banner/Name")->GetComponent<Text>()->Value, "PIG RUSH");
    EXPECT_EQ(view->GetComponent<BannerProxy>()->Icon->Texture->width(), 64);

    // 1280x720: the banner bottom-left, the four buttons bottom-right.
    struct Case {
        Vector2 at;
        Kind kind;
        std::string text;
    };
    // y counts up from the bottom edge, so 80 is near the foot of the screen. The buttons stand
    // about 93 apart: 933, 1027, 1120, 1213. User name and page id are the defaults, as only
    // WebHost was set.
    const std::vector<Case> cases = {
        {{267, 80}, Kind::OpenAddress, std::string(Os::kStorePagePrefix) + "com.krovnik.pigrush"},
        {{933, 80}, Kind::ShareSheet, SocialManager::ShareText()},
        {{1027, 80}, Kind::RatingPrompt, ""},
        {{1120, 80}, Kind::OpenAddress, "instagram://user?username=" + s.InstagramUserName},
        {{1213, 80}, Kind::OpenAddress, "fb://page/" + s.FacebookPageId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        os.records.clear();
        Input::PlayScript(InputScript().Tap(0, c.at));
        world.Step(3);
        ASSERT_EQ(os.records.size(), 1u);
        EXPECT_EQ(os.records[0].kind, c.kind);
        EXPECT_EQ(os.records[0].text, c.text);
    }
    BuildSettings::SetCurrent({});
    PlayerPrefs::Close();
}

// A promoted game's name of any length stays inside the banner's frame: shrunk, then cut with an ellipsis.
// Its picture is never larger than the name's box, however long the name the service sends; a reply too long
// to read in a frame is refused whole.
TEST(SocialManagerTest, APromotedGamesNameOfAnyLengthStaysInTheBannersFrame) {
    struct Case {
        const char* what;
        std::string name;
        bool cut;
    };
    // The third name leaves 200 bytes of the cap for the rest of the JSON, so the reply is still
    // accepted. The fourth is over the cap by itself.
    const Case cases[] = {
        {"a short name", "Pig Rush", false},
        {"a realistic name", "Boyar Brothers: Revenge of the Pigs!", false},
        {"a reply at its cap", std::string(BannerProxy::MaxReplyBytes - 200, 'w'), true},
        {"200,000 characters", std::string(200000, 'w'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tools::BannerServiceConfig config;
        config.name = c.name;
        tools::BannerService service(config);
        std::string error;
        ASSERT_GT(service.Start(0, error), 0) << error;
        BuildSettings s;
        s.WebHost = service.BaseUrl();
        BuildSettings::SetCurrent(s);
        // A destructor does the reset because continue or a failed ASSERT can also leave the loop
        // body. Declared before the world, it runs after the world is gone.
        struct Reset {
            ~Reset() {
                BuildSettings::SetCurrent({});
                PlayerPrefs::Close();
            }
        } reset;
        RegisterSocialComponents();
        test::TestWorld world;
        GameObject* canvas = world.Create("UI");
        canvas->AddComponent<Canvas>();
        Content::LoadPrefab("prefabs/social/StartViewSocial")->Instantiate(&canvas->transform());
        world.Step();
        for (int i = 0; i < 2000 && Scheduler::runningRoutines() > 0; ++i) {
            world.Step();
            Http::Wait(5);
        }
        GameObject* banner = GameObject::Find("/UI/StartViewSocial/Banner");
        // Such a reply is refused, not shortened: the banner stays hidden and the case's cut value
        // is not looked at.
        if (c.name.size() > BannerProxy::MaxReplyBytes) {
            EXPECT_FALSE(banner->activeSelf());
            continue;
        }
        ASSERT_TRUE(banner->activeSelf());
        auto* name = GameObject::Find("/UI/StartViewSocial/Banner/Name")->GetComponent<Text>();
        EXPECT_LE(name->Value.size(), BannerProxy::MaxShownName);
        SDL_FreeSurface(RenderSystem::current()->Capture());  // draws the name

        Rect box = name->rectTransform()->rect();
        // Rules out an empty label, which would pass both upper bounds.
        EXPECT_GT(name->preferredSize().x, 0.0f);
        EXPECT_LE(name->preferredSize().x, box.width);
        EXPECT_LE(name->preferredSize().y, box.height);
        Vector3 n[4];
        Vector3 f[4];
        name->rectTransform()->GetWorldCorners(n);
        banner->GetComponent<RectTransform>()->GetWorldCorners(f);
        // Corner 0 gives the left edge and corner 2 the right one.
        EXPECT_GE(n[0].x, f[0].x);
        EXPECT_LE(n[2].x, f[2].x);
        // Compared in both directions: the realistic name must fit by shrinking alone, and the one
        // near the cap must end in an ellipsis.
        EXPECT_EQ(name->shownText().ends_with("\u2026"), c.cut) << name->shownText();
    }
}

}  // namespace
