#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/services/BuildSettings.h"
#include "platform/services/RecordingOs.h"
#include "social/SocialManager.h"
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
    Input::PlayScript(InputScript().Move(0, {300, 200}));
    world.Step(2);

    struct Case {
        const char* button;
        Kind kind;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"OpenShare", Kind::ShareSheet, "Check out 'Krovnik'\nhttps://krv.example/s"},
        {"OpenShare", Kind::ShareSheet, "Check out 'Krovnik'\nhttps://krv.example/s"},
        {"OpenRate", Kind::RatingPrompt, ""},
        {"OpenInstagram", Kind::OpenAddress, "instagram://user?username=studio.name"},
        {"OpenFacebook", Kind::OpenAddress, "fb://page/4242"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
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

}  // namespace
