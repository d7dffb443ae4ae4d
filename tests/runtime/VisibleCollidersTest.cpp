/*
 * Checks which outlines VisibleColliders queues for the colliders in a scene, and in what order,
 * place and colour. Each test builds objects in a TestWorld, calls Draw to run the gizmo pass
 * once, and reads the result back from the queue in Debug. That queue and the enabled flag are
 * static and outlive a test, so the fixture clears the one and restores the other. Expected shapes
 * are listed in drawing order, since they are compared index by index.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/render/Debug.h"
#include "runtime/RuntimeComponents.h"
#include "runtime/VisibleColliders.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::TestWorld;
using Kind = Debug::Shape::Kind;

namespace {

// The component's default colours, as expected by the tests that set none of their own.
constexpr Color kEdge{0, 0, 1, 1};
constexpr Color kBox{1, 0, 0, 1};
constexpr Color kPoly{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
constexpr Color kCircle{1, 0, 1, 1};

Debug::Shape Line(Vector3 from, Vector3 to, Color c) {
    return {Kind::Line, from, to, 0.0f, c};
}
Debug::Shape Circle(Vector3 center, float radius, Color c) {
    // The centre fills both end points; ExpectShapes compares only `from` and the radius for a
    // circle.
    return {Kind::WireCircle, center, center, radius, c};
}

std::string Show(const Debug::Shape& s) {
    auto v = [](Vector3 p) {
        return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
    };
    std::string text = s.kind == Kind::Line ? "line " + v(s.from) + " " + v(s.to) : "circle " + v(s.from);
    if (s.kind == Kind::WireCircle) {
        text += " r " + std::to_string(s.radius);
    }
    return text + " rgba " + std::to_string(s.color.r) + " " + std::to_string(s.color.g) + " " +
           std::to_string(s.color.b) + " " + std::to_string(s.color.a);
}

// Positions and radii may differ by less than 1e-4, but colours must match exactly. The size check
// comes first and returns on a mismatch, so the loop cannot index past the end of `expected`.
void ExpectShapes(const std::vector<Debug::Shape>& expected) {
    const std::vector<Debug::Shape>& got = Debug::shapes();
    ASSERT_EQ(got.size(), expected.size());
    auto near = [](Vector3 a, Vector3 b) { return Vector3::Distance(a, b) < 1e-4f; };
    for (std::size_t i = 0; i < got.size(); ++i) {
        const Debug::Shape& g = got[i];
        const Debug::Shape& e = expected[i];
        bool same = g.kind == e.kind && near(g.from, e.from) && g.color == e.color &&
                    (g.kind == Kind::Line ? near(g.to, e.to) : std::abs(g.radius - e.radius) < 1e-4f);
        EXPECT_TRUE(same) << "shape " << i << ": got " << Show(g) << ", expected " << Show(e);
    }
}

// Debug drawing as in a developer build, whatever this build's default; each test starts with an empty queue.
class VisibleCollidersTest : public ::testing::Test {
protected:
    // The flag is saved in the initializer list, before the body overwrites it, so the destructor
    // can put back what the test found.
    VisibleCollidersTest() : _wasEnabled(Debug::enabled()) {
        Debug::SetEnabled(true);
        Debug::Clear();
    }
    ~VisibleCollidersTest() override {
        Debug::Clear();
        Debug::SetEnabled(_wasEnabled);
    }
    // What the outliners draw for one drawn frame.
    void Draw() {
        // Without this, a second Draw in one test would add its shapes to those of the first, and
        // the counts would be wrong.
        Debug::Clear();
        Debug::DrawGizmos();
    }
    GameObject* Posed(const char* name, Vector3 position, float degrees, Vector3 scale) {
        GameObject* go = world.Create(name);
        go->transform().SetPosition(position);
        go->transform().SetEulerAngles({0, 0, degrees});
        go->transform().SetLocalScale(scale);
        return go;
    }

    TestWorld world;

private:
    bool _wasEnabled;
};

// Every kind on an object at (1, 2, 5) turned 90 degrees: boxes and polygons turn with it, edges and circles
// do not and keep only the object's own scale.
TEST_F(VisibleCollidersTest, EachKindMapsItsShapeToTheWorld) {
    struct Case {
        const char* name;
        Vector3 scale;
        std::function<void(GameObject&)> add;
        std::vector<Debug::Shape> expected;
    };
    const Case cases[] = {
        {"box turned, offset and size through the full transform",
         {1, 1, 1},
         [](GameObject& go) {
             // The top left corner (0, 0.5) turns to (-0.5, 0) and moves by (1, 2, 5) to (0.5, 2,
             // 5). The object's z is kept here, while the other three kinds are expected at z = 0.
             // The lines come as top, left, right, bottom.
             auto* c = go.AddComponent<BoxCollider2D>();
             c->SetSize({2, 1});
             c->SetOffset({1, 0});
         },
         // Local corners: left 0, right 2, top 0.5, bottom -0.5; (x, y) turns to (-y, x).
         {Line({0.5f, 2, 5}, {0.5f, 4, 5}, kBox), Line({0.5f, 2, 5}, {1.5f, 2, 5}, kBox),
          Line({0.5f, 4, 5}, {1.5f, 4, 5}, kBox), Line({1.5f, 2, 5}, {1.5f, 4, 5}, kBox)}},
        {"polygon turned and closed, in the plane z = 0",
         {2, 2, 1},
         [](GameObject& go) {
             // The second point (1, 0) is (1, 1) with the offset, (2, 2) scaled, (-2, 2) turned
             // and (-1, 4) moved. The third line leads back to the first point.
             auto* c = go.AddComponent<PolygonCollider2D>();
             c->SetPoints({{0, 0}, {1, 0}, {0, 1}});
             c->SetOffset({0, 1});
         },
         // Local (0, 1), (1, 1), (0, 2), scaled by 2, turned, moved.
         {Line({-1, 2, 0}, {-1, 4, 0}, kPoly), Line({-1, 4, 0}, {-3, 2, 0}, kPoly),
          Line({-3, 2, 0}, {-1, 2, 0}, kPoly)}},
        {"edge unrotated, without its offset",
         {2, 3, 1},
         [](GameObject& go) {
             // Point (1, 1) scales to (2, 3) and moves to (3, 5). The large offset would show at
             // once if it were applied. Three points give two lines, as an edge is not closed.
             auto* c = go.AddComponent<EdgeCollider2D>();
             c->SetPoints({{0, 0}, {1, 0}, {1, 1}});
             c->SetOffset({5, 5});
         },
         {Line({1, 2, 0}, {3, 2, 0}, kEdge), Line({3, 2, 0}, {3, 5, 0}, kEdge)}},
        {"circle unrotated, radius times the larger scale",
         {2, 3, 1},
         [](GameObject& go) {
             // Unlike the edge, the circle does use its offset: (1, 1) scales to (2, 3) and moves
             // to (3, 5). The radius is 0.5 * max(2, 3) = 1.5.
             auto* c = go.AddComponent<CircleCollider2D>();
             c->SetRadius(0.5f);
             c->SetOffset({1, 1});
         },
         {Circle({3, 5, 0}, 1.5f, kCircle)}},
    };
    world.Create("Outliner")->AddComponent<VisibleColliders>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = Posed(c.name, {1, 2, 5}, 90, c.scale);
        c.add(*go);
        Draw();
        ExpectShapes(c.expected);
        // The object must be gone before the next case draws, or its outline would be counted
        // there too.
        Object::DestroyImmediate(go);
    }
}

TEST_F(VisibleCollidersTest, DrawsActiveCollidersKindByKindInTheirColours) {
    // Each kind gets a colour of its own, because edges, boxes and polygons all arrive as lines
    // and only the colour tells them apart.
    auto* outliner = world.Create("Outliner")->AddComponent<VisibleColliders>();
    outliner->BoxColor = {0.1f, 0.2f, 0.3f, 1};
    outliner->PolyColor = {0.4f, 0.5f, 0.6f, 1};
    outliner->EdgeColor = {0.7f, 0.8f, 0.9f, 1};
    outliner->CircleColor = {0.5f, 0.5f, 0.5f, 0.5f};
    // Added in the reverse of the drawing order, one of each kind in the persistent scene.
    world.Create("Circle")->AddComponent<CircleCollider2D>();
    world.Create("Polygon")->AddComponent<PolygonCollider2D>();
    world.Create("Box")->AddComponent<BoxCollider2D>();
    GameObject* kept = world.Create("Kept");
    kept->AddComponent<EdgeCollider2D>();
    SceneManager::DontDestroyOnLoad(kept);
    // Neither of these is drawn: one is switched off, the other sits under a switched-off parent.
    GameObject* off = world.Create("Off");
    off->AddComponent<BoxCollider2D>();
    off->SetActive(false);
    GameObject* parent = world.Create("Parent");
    world.Create("Child", parent)->AddComponent<CircleCollider2D>();
    parent->SetActive(false);

    Draw();
    std::vector<Kind> kinds;
    std::vector<Color> colours;
    for (const Debug::Shape& s : Debug::shapes()) {
        kinds.push_back(s.kind);
        colours.push_back(s.color);
    }
    const std::vector<Kind> expectedKinds(9, Kind::Line);
    ASSERT_EQ(kinds.size(), 10u);  // one edge line, four box lines, four polygon lines, one circle
    EXPECT_EQ(std::vector<Kind>(kinds.begin(), kinds.end() - 1), expectedKinds);
    EXPECT_EQ(kinds.back(), Kind::WireCircle);
    const std::vector<Color> expectedColours = {
        outliner->EdgeColor, outliner->BoxColor,  outliner->BoxColor,  outliner->BoxColor,  outliner->BoxColor,
        outliner->PolyColor, outliner->PolyColor, outliner->PolyColor, outliner->PolyColor, outliner->CircleColor};
    EXPECT_EQ(colours, expectedColours);

    // Only the switched-off box comes back, adding four lines to the ten shapes; the child's
    // circle stays hidden under its inactive parent.
    off->SetActive(true);
    Draw();
    EXPECT_EQ(Debug::shapes().size(), 14u);
}

TEST_F(VisibleCollidersTest, DrawsNothingWhileDebugDrawingIsOff) {
    world.Create("Outliner")->AddComponent<VisibleColliders>();
    world.Create("Box")->AddComponent<BoxCollider2D>();
    // The scene holds both an outliner and a box, so an empty queue can only come from the flag.
    // The direct DrawLine shows that the flag also stops calls made outside the gizmo pass.
    Debug::SetEnabled(false);
    Draw();
    Debug::DrawLine({0, 0, 0}, {1, 1, 0}, kBox);
    EXPECT_TRUE(Debug::shapes().empty());
}

TEST_F(VisibleCollidersTest, ShowAlwaysOutlinesUntilAScenePlacesItsOwn) {
    // The fixture has switched drawing on, so it is switched off here to show that ShowAlways
    // turns it on by itself.
    Debug::SetEnabled(false);
    world.Create("Box")->AddComponent<BoxCollider2D>();
    VisibleColliders::ShowAlways();
    EXPECT_TRUE(Debug::enabled());
    Draw();
    // A box left at its defaults is one unit wide and centred on its object, so its corners lie at
    // plus and minus 0.5.
    ExpectShapes({Line({-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, kBox), Line({-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, kBox),
                  Line({0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, kBox), Line({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, kBox)});

    // A placed outliner takes over, so nothing is outlined twice; when it goes, the forced one is back.
    GameObject* placed = world.Create("Outliner");
    // Green marks the lines of the placed outliner. Four lines rather than eight show that the
    // forced one has stepped back.
    placed->AddComponent<VisibleColliders>()->BoxColor = Color::green();
    Draw();
    ASSERT_EQ(Debug::shapes().size(), 4u);
    EXPECT_EQ(Debug::shapes()[0].color, Color::green());
    // Switching the placed outliner off is enough, without destroying it; the default red shows
    // that the forced one draws again.
    placed->SetActive(false);
    Draw();
    ASSERT_EQ(Debug::shapes().size(), 4u);
    EXPECT_EQ(Debug::shapes()[0].color, kBox);
}

TEST_F(VisibleCollidersTest, SceneFilesPlaceItWithTheirColoursOverTheDefaults) {
    // Comes before the load, because the scene text names its components by type.
    RegisterRuntimeComponents();
    SceneManager::RegisterScene("Outlined", [](std::string_view, Scene& scene) {
        Content::BuildSceneFromText(R"({"objects": [
            {"name": "Outliner", "components": [{"type": "VisibleColliders", "BoxColor": "#00ff00"}]},
            {"name": "Crate", "components": [{"type": "BoxCollider2D"}, {"type": "CircleCollider2D"}]}]})",
                                    scene, "Outlined.json");
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("Outlined"));
    Draw();
    // Four box lines, then the circle. The text sets only BoxColor, so the first shape shows the
    // override and the last one the untouched default.
    ASSERT_EQ(Debug::shapes().size(), 5u);
    EXPECT_EQ(Debug::shapes()[0].color, Color::green());
    EXPECT_EQ(Debug::shapes()[4].color, kCircle);
}

}  // namespace
