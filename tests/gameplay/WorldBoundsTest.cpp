/*
 * Checks that one step of WorldBounds switches off birds, pigs and bricks outside its rectangle,
 * while bodies inside it or without such a tag stay on.
 */
#include <gtest/gtest.h>

#include "gameplay/WorldBounds.h"
#include "platform/core/GameObject.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;

namespace {

TEST(WorldBoundsTest, BirdsPigsAndBricksOutsideAreSwitchedOffAndTheRestStays) {
    test::TestWorld world;
    auto* bounds = world.Create("World")->AddComponent<WorldBounds>();
    bounds->Min = {-24, -15};
    bounds->Max = {36, 200};
    struct Case {
        const char* tag;
        Vector3 at;
        bool staysOn;
    };
    // The limits themselves count as inside: the bird at (36, 200) stays on, while the brick at y
    // -16 is past the lower limit of -15.
    const Case cases[] = {
        {"Pig", {8, 0, 0}, true},     {"Pig", {1e6f, 0, 0}, false}, {"Brick", {0, -16, 0}, false},
        {"Bird", {0, 300, 0}, false}, {"Bird", {36, 200, 0}, true}, {"Untagged", {1e6f, 0, 0}, true},
    };
    std::vector<GameObject*> bodies;
    for (const Case& c : cases) {
        GameObject* body = world.Create("Body");
        body->SetTag(c.tag);
        body->transform().SetPosition(c.at);
        bodies.push_back(body);
    }
    world.Step();
    // Bodies were added in the order of the cases, so one index serves both.
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(bodies[i]->activeSelf(), cases[i].staysOn) << cases[i].tag << " at x " << cases[i].at.x;
    }
}

}  // namespace
