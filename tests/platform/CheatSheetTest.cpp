// The examples of docs/cheatsheet.md. The page quotes the code between the "// page:" markers; the last test
// holds the two in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/schedule/Tween.h"
#include "platform/services/PlayerPrefs.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::TestWorld;

namespace {

// page: lifecycle
class Lamp : public Behaviour {
public:
    std::vector<std::string> log;
    int switchedOff = 0;

    Lamp() { Bind("SwitchOff", &Lamp::SwitchOff); }  // reachable by name: Invoke, tweens, buttons
    void SwitchOff() { ++switchedOff; }

protected:
    void Awake() override { log.push_back("Awake"); }        // once, the first time the object is active
    void OnEnable() override { log.push_back("OnEnable"); }  // each time it becomes active and enabled
    void Start() override { log.push_back("Start"); }        // in the frame's Start phase, before Update
    void Update() override { log.push_back("Update"); }      // every frame while enabled
    void LateUpdate() override { log.push_back("LateUpdate"); }
    void OnDisable() override { log.push_back("OnDisable"); }
    void OnDestroy() override { log.push_back("OnDestroy"); }
};
// page: end

// page: collision
class Bumper : public Behaviour {
public:
    std::string hitBy;
    void OnCollisionEnter2D(const Collision2D& collision) override { hitBy = collision.gameObject().name(); }
};
// page: end

// page: routine
Routine CountDown(int& left) {
    while (left > 0) {
        co_await WaitForSeconds{0.5f};  // game time; WaitForSecondsRealtime ignores the time scale
        --left;
    }
}
// page: end

// page: world
struct CheatSheetTest : ::testing::Test {
    TestWorld world;  // a headless engine of its own, frames of 1/60 s
};
// page: end

TEST_F(CheatSheetTest, ObjectsAndComponents) {
    // page: objects
    GameObject* crate = GameObject::Create("Crate");
    crate->SetTag("Brick");
    crate->transform().SetPosition({2, 1, 0});
    auto* body = crate->AddComponent<Rigidbody2D>();
    crate->AddComponent<BoxCollider2D>();
    EXPECT_EQ(crate->GetComponent<Rigidbody2D>(), body);
    EXPECT_EQ(GameObject::Find("/Crate"), crate);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Brick").size(), 1u);
    // page: end

    // page: destroy
    Ref<GameObject> ref = crate;
    Object::Destroy(crate);  // at the end of the frame
    EXPECT_TRUE(ref);
    world.Step();
    EXPECT_FALSE(ref);  // a dead Ref tests false; using it throws
    // page: end
}

TEST_F(CheatSheetTest, LifecycleAndTheFrame) {
    // page: lifecycle use
    GameObject* go = GameObject::Create("Lamp");
    go->SetActive(false);
    Lamp* lamp = go->AddComponent<Lamp>();  // nothing runs on an inactive object
    go->SetActive(true);                    // Awake, then OnEnable
    world.Step();                           // Start, Update, LateUpdate
    go->SetActive(false);                   // OnDisable
    EXPECT_EQ(lamp->log, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable"}));
    // page: end

    // page: time
    const double start = Time::time();
    world.Step(60);  // 60 frames of 1/60 s
    EXPECT_NEAR(Time::time() - start, 1.0, 1e-6);
    Time::SetTimeScale(0.5f);  // game time at half speed: waits, tweens and physics slow down
    world.Step(60);
    EXPECT_NEAR(Time::time() - start, 1.5, 1e-6);
    EXPECT_NEAR(Time::unscaledTime() - start, 2.0, 1e-6);
    Time::SetTimeScale(1.0f);
    // page: end
}

TEST_F(CheatSheetTest, RoutinesDelayedCallsTweensAndEvents) {
    Lamp* lamp = GameObject::Create("Lamp")->AddComponent<Lamp>();

    // page: routine use
    int left = 2;
    lamp->StartRoutine(CountDown(left));  // runs to its first wait now
    world.Step(40);
    EXPECT_EQ(left, 1);
    world.Step(40);
    EXPECT_EQ(left, 0);
    // page: end

    // page: invoke
    lamp->Invoke("SwitchOff", 1.0f);  // by its bound name, 1 s of game time later
    world.Step(50);
    EXPECT_TRUE(lamp->IsInvoking("SwitchOff"));
    world.Step(20);
    EXPECT_EQ(lamp->switchedOff, 1);
    // page: end

    // page: tween
    GameObject* crate = GameObject::Create("Crate");
    Tween::MoveTo(*crate, {4, 0, 0}, 0.5f, Ease::EaseInOutExpo, &lamp->gameObject(), "SwitchOff");
    world.Step(40);
    EXPECT_EQ(crate->transform().position().x, 4.0f);  // put exactly on the target, then the callback
    EXPECT_FALSE(Tween::IsMoving(*crate));
    EXPECT_EQ(lamp->switchedOff, 2);
    // page: end

    // page: event
    Event<int> scored;
    int total = 0;
    scored.Add(&total, [&total](int points) { total += points; });  // keyed by the subscriber
    scored.Raise(500);
    scored.Remove(&total);
    scored.Raise(500);
    EXPECT_EQ(total, 500);
    // page: end
}

TEST_F(CheatSheetTest, PhysicsAndInput) {
    // page: physics
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -3, 0});
    ground->AddComponent<BoxCollider2D>()->SetSize({20, 1});  // no body: static scenery
    auto* bumper = ground->AddComponent<Bumper>();

    GameObject* ball = GameObject::Create("Ball");
    auto* body = ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.5f);  // after waking, through the setter
    world.Step(60);
    EXPECT_EQ(bumper->hitBy, "Ball");
    EXPECT_LT(body->velocity().sqrMagnitude(), 1.0f);
    EXPECT_NE(Physics2D::OverlapPoint({0, -3}), nullptr);
    // page: end

    // page: input
    Input::QueueMouseMove({640, 360});  // screen pixels, as the window or a script would give them
    Input::QueueMouseButton(0, true);
    world.Step();  // the press is sampled at the start of this frame
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Input::QueueMouseButton(0, false);
    world.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // page: end
}

TEST_F(CheatSheetTest, PrefabsScenesSettingsAndRandom) {
    // page: prefab
    auto pebble = Content::PrefabFromText(R"({"name": "Pebble", "active": false, "components": [
        {"type": "Rigidbody2D", "Mass": 0.5}, {"type": "CircleCollider2D", "Radius": 0.1}]})",
                                          "Pebble", "the cheat sheet");
    GameObject* copy = pebble->Instantiate();  // inactive, as the template is
    EXPECT_EQ(copy->name(), "Pebble");
    EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody2D>()->Mass, 0.5f);
    // page: end

    // page: scene
    SceneManager::RegisterScene("Yard", [](std::string_view, Scene& scene) { scene.CreateObject("Gate"); });
    SceneManager::LoadScene("Yard");  // at the end of this frame
    EXPECT_EQ(GameObject::Find("/Gate"), nullptr);
    world.Step();
    EXPECT_NE(GameObject::Find("/Gate"), nullptr);
    // page: end

    // page: settings
    PlayerPrefs::SetInt("CheatSheet.Volume", 80);  // stored at once in the settings database
    EXPECT_EQ(PlayerPrefs::GetInt("CheatSheet.Volume", 100), 80);
    Random::InitState(7);
    const int a = Random::Range(0, 10);  // ints: [0, 10); floats: [min, max]
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 10), a);  // one seed, one sequence
    // page: end
}

std::vector<std::string> TrimmedLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find_first_not_of(' ');
        out.push_back(first == std::string::npos ? "" : line.substr(first));
    }
    return out;
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every block of code on the page stands, line for line, between two markers of this file, and every marked
// block is on the page.
TEST(CheatSheetPageTest, ThePageQuotesTheseExamples) {
    const std::string root = std::string(KROVNIK_ASSET_DIR) + "/..";
    const std::vector<std::string> page = TrimmedLines(Read(root + "/docs/cheatsheet.md"));
    const std::vector<std::string> source = TrimmedLines(Read(root + "/tests/platform/CheatSheetTest.cpp"));
    ASSERT_FALSE(page.empty());
    ASSERT_FALSE(source.empty());

    std::vector<std::vector<std::string>> blocks;  // the page's
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page[i] == "```cpp") {
            blocks.emplace_back();
            for (++i; i < page.size() && page[i] != "```"; ++i) {
                blocks.back().push_back(page[i]);
            }
        }
    }
    std::vector<std::vector<std::string>> examples;  // this file's
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i].starts_with("// page: ") && source[i] != "// page: end") {
            examples.emplace_back();
            for (++i; i < source.size() && source[i] != "// page: end"; ++i) {
                examples.back().push_back(source[i]);
            }
        }
    }
    // The page orders them as it reads best.
    std::sort(blocks.begin(), blocks.end());
    std::sort(examples.begin(), examples.end());
    EXPECT_EQ(blocks, examples) << "docs/cheatsheet.md and this file's examples went apart";
}

}  // namespace
