/*
 * Sets the clock around one moment, the start of 2 January 2019 in UTC, and checks which sprite
 * MlgMasterRace shows and whether its object stays active. Tests set the DateTime override first
 * and then build an object with Gated, because the picture is settled when the object comes up.
 * Visibility is judged again while the object runs, so the last test can move the clock under a
 * live object and see only that part change.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "meme/MlgMasterRace.h"
#include "platform/core/DateTime.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::TestWorld;
using namespace std::chrono;

namespace {

// One second before, exactly at and one second after midnight, the closest neighbours that
// sys_seconds can express.
constexpr sys_seconds kBefore = sys_days{year{2019} / January / 1} + hours{23} + minutes{59} + seconds{59};
constexpr sys_seconds kExactly = sys_days{year{2019} / January / 2};
constexpr sys_seconds kAfter = sys_days{year{2019} / January / 2} + seconds{1};

struct MlgMasterRaceTest : ::testing::Test {
    TestWorld world;
    std::shared_ptr<Sprite> real = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> fake = std::make_shared<Sprite>();

    // The override is static and outlives the fixture, so it is cleared here to keep later tests
    // on the real clock.
    ~MlgMasterRaceTest() override { DateTime::SetUtcNowOverride(std::nullopt); }

    // An inactive object with a sprite renderer (and optionally a UI image), switched on once configured.
    GameObject* Gated(bool objectOnly, bool fakeObject, bool withImage = false, bool bothPictures = true) {
        GameObject* obj = world.Create("Gated");
        obj->SetActive(false);
        obj->AddComponent<SpriteRenderer>();
        if (withImage) {
            obj->AddComponent<Image>();
        }
        auto* gate = obj->AddComponent<MlgMasterRace>();
        gate->IsObjectOnly = objectOnly;
        gate->IsFakeObject = fakeObject;
        // Without both pictures only Real is left null; Fake is still set.
        gate->Content.Real = bothPictures ? real : nullptr;
        gate->Content.Fake = fake;
        obj->SetActive(true);
        // One frame, so that the visibility check made while running has happened as well as the
        // work done on activation.
        world.Step();
        return obj;
    }
};

TEST_F(MlgMasterRaceTest, MemeDateIsExclusive) {
    struct Case {
        sys_seconds now;
        bool real;
    } cases[] = {{kBefore, false}, {kExactly, false}, {kAfter, true}};
    for (const Case& c : cases) {
        DateTime::SetUtcNowOverride(c.now);
        EXPECT_EQ(MlgMasterRace::IsReal(), c.real);
    }
}

TEST_F(MlgMasterRaceTest, PictureAndVisibilityOnEachSideOfTheDate) {
    // The picture depends on the date alone. Before the date, the one combination hidden is
    // object-only without fake; after it, the one hidden is fake without object-only. An object
    // with both flags stays visible on either side.
    struct Case {
        sys_seconds now;
        bool objectOnly, fakeObject;
        bool real;  // which picture
        bool active;
    } cases[] = {
        {kBefore, false, false, false, true},  // plain picture object
        {kBefore, true, false, false, false},  // object-only real object
        {kBefore, false, true, false, true},   // fake picture object
        {kBefore, true, true, false, true},   {kAfter, false, false, true, true}, {kAfter, true, false, true, true},
        {kAfter, false, true, true, false},   {kAfter, true, true, true, true},
    };
    for (const Case& c : cases) {
        DateTime::SetUtcNowOverride(c.now);
        // Each case needs a new object, since one already shown would keep the picture of an
        // earlier date.
        GameObject* obj = Gated(c.objectOnly, c.fakeObject);
        SCOPED_TRACE(::testing::Message() << "objectOnly " << c.objectOnly << " fakeObject " << c.fakeObject
                                          << " after " << (c.now == kAfter));
        EXPECT_EQ(obj->GetComponent<SpriteRenderer>()->Sprite, c.real ? real : fake);
        EXPECT_EQ(obj->activeSelf(), c.active);
    }
}

TEST_F(MlgMasterRaceTest, RendererAndImageBothGetThePicture) {
    DateTime::SetUtcNowOverride(kAfter);
    GameObject* obj = Gated(false, false, true);
    EXPECT_EQ(obj->GetComponent<SpriteRenderer>()->Sprite, real);
    EXPECT_EQ(obj->GetComponent<Image>()->Sprite, real);
}

TEST_F(MlgMasterRaceTest, OnePictureMissingKeepsThePictureButStillHides) {
    DateTime::SetUtcNowOverride(kAfter);
    GameObject* obj = Gated(false, true, false, false);
    // Null shows that Fake is not used in place of the missing Real, even though it is available.
    EXPECT_EQ(obj->GetComponent<SpriteRenderer>()->Sprite, nullptr);
    EXPECT_FALSE(obj->activeSelf());
}

TEST_F(MlgMasterRaceTest, CrossingTheDateWhileEnabledHidesButKeepsThePicture) {
    DateTime::SetUtcNowOverride(kBefore);
    GameObject* obj = Gated(false, true);
    ASSERT_TRUE(obj->activeSelf());
    // From here IsReal() is true. The next frame hides the fake object, but the sprite chosen on
    // activation is not replaced.
    DateTime::SetUtcNowOverride(kAfter);
    world.Step();
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_EQ(obj->GetComponent<SpriteRenderer>()->Sprite, fake);
}

}  // namespace
