/*
 * Checks how an object pool builds its copies, hands them out, takes them back and grows. Build
 * attaches a pooler, assigns its pools and steps once, since the copies are made in that step,
 * under one container named ObjectPool. A copy is free while it is inactive in the hierarchy, so
 * there is no return call: tests free a copy by switching off the copy or its parent. Counts reads
 * the pool sizes from what the pooler logs. The last test reaches the same state through scene
 * files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Prefab.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "runtime/ObjectPooler.h"
#include "runtime/RuntimeComponents.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::TestWorld;
using ::testing::ElementsAre;

namespace {

// Remembers where its object stood when it woke and when it was last enabled.
class Probe : public Behaviour {
public:
    // The start values mean "has not run yet" and differ from the origin, where a newly cloned
    // copy wakes.
    Vector3 awakeAt{-1, -1, -1};
    Vector3 enabledAt{-1, -1, -1};

protected:
    void Awake() override { awakeAt = transform().position(); }
    void OnEnable() override { enabledAt = transform().position(); }
};

// The active flag belongs to the template itself; a copy cloned on request keeps it, which decides
// whether that copy wakes at once.
std::shared_ptr<Prefab> Template(const std::string& name, bool active = true) {
    return std::make_shared<Prefab>(
        name, [](GameObject& root) { root.AddComponent<Probe>(); }, active);
}

struct ObjectPoolerTest : ::testing::Test {
    TestWorld world;
    ObjectPooler* pooler = nullptr;

    void Build(std::vector<Pool> pools) {
        pooler = world.Create("Pooler")->AddComponent<ObjectPooler>();
        // The list must be filled before the step below, which reads it to build the copies.
        pooler->ObjectTemplates = std::move(pools);
        world.Step();
    }
    std::vector<std::string> Counts() {
        // Captures from here on, so that the result holds just the lines of the call that follows
        // and nothing logged earlier.
        LogCapture log;
        pooler->CallMethod("CountPooledObjects");
        std::vector<std::string> lines;
        for (const auto& l : log.lines()) {
            lines.push_back(l.message);
        }
        return lines;
    }
};

TEST_F(ObjectPoolerTest, BuildsInactiveNamedCopiesUnderTheContainer) {
    Build({{Template("Hitmark"), 3}, {Template("Score"), 2}, {Template("EXPLOSION"), 0}});
    EXPECT_EQ(ObjectPooler::Instance.get(), pooler);
    GameObject* container = GameObject::Find("ObjectPool");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->transform().parent(), nullptr);
    // 3 + 2 + 0 copies. They stand in the order of the pool list, so indexes 3 and 4 are the Score
    // copies.
    ASSERT_EQ(container->transform().childCount(), 5);
    for (Transform* t : container->transform().children()) {
        EXPECT_FALSE(t->gameObject().activeSelf());
    }
    EXPECT_EQ(container->transform().GetChild(4)->gameObject().name(), "Score");
    // A pool without copies gets no line at all, so EXPLOSION is missing and not shown with 0.
    EXPECT_THAT(Counts(), ElementsAre("Hitmark 3", "Score 2"));
}

TEST_F(ObjectPoolerTest, HandsOutOldestFreeCopyAndGrowsWhenAllAreInUse) {
    Build({{Template("Hitmark"), 2}});
    GameObject* a = pooler->Instantiate("Hitmark");
    GameObject* b = pooler->Instantiate("Hitmark");
    GameObject* c = pooler->Instantiate("Hitmark");  // pool ran dry
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(c->name(), "Hitmark");
    EXPECT_EQ(c->transform().parent()->gameObject().name(), "ObjectPool");
    // The copy cloned for the third request has joined the pool and can be reused like the other
    // two.
    EXPECT_THAT(Counts(), ElementsAre("Hitmark 3"));

    b->SetActive(false);
    a->SetActive(false);
    // b was freed first, yet a is returned: the search follows the order in the pool and not the
    // order of release.
    EXPECT_EQ(pooler->GetPooledObject("Hitmark"), a);
    EXPECT_FALSE(a->activeSelf());  // taking with GetPooledObject does not activate
}

TEST_F(ObjectPoolerTest, EmptyBufferClonesOnFirstRequestAndKeepsTheCopy) {
    Build({{Template("TUTORIAL_UI", false), 0}});
    EXPECT_THAT(Counts(), ElementsAre());
    GameObject* first = pooler->GetPooledObject("TUTORIAL_UI");
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->activeSelf());  // the template's own flag
    // GetPooledObject leaves the copy inactive, so it still counts as free and the second request
    // finds it again. A caller has to activate a copy before asking for the next one.
    EXPECT_EQ(pooler->GetPooledObject("TUTORIAL_UI"), first);
    EXPECT_THAT(Counts(), ElementsAre("TUTORIAL_UI 1"));
}

TEST_F(ObjectPoolerTest, UnknownNamesFindNothingAndOnlyInstantiateLogs) {
    Build({{Template("EXPLOSION"), 1}});
    LogCapture log;
    // Names are matched by case, so this one finds no pool, and GetPooledObject reports that by a
    // null result without logging.
    EXPECT_EQ(pooler->GetPooledObject("explosion"), nullptr);
    EXPECT_TRUE(log.lines().empty());

    // A pointer that is not null to begin with shows that a failed Instantiate clears the output
    // argument and does not leave the old value in it.
    GameObject* sentinel = world.Create("Sentinel");
    GameObject* go = sentinel;
    pooler->Instantiate("Explosion", Vector3{1, 2, 0}, go);
    EXPECT_EQ(go, nullptr);
    go = sentinel;
    pooler->Instantiate("Explosion", Vector3{1, 2, 0}, Vector3{0, 0, 30}, go);
    EXPECT_EQ(go, nullptr);
    EXPECT_EQ(pooler->Instantiate("Explosion"), nullptr);
    // One error for each of the three Instantiate forms; the GetPooledObject call above adds none.
    EXPECT_EQ(log.Count(LogLevel::Error, "Object 'Explosion' is not assigned in ObjectPooler"), 3);
    EXPECT_THAT(Counts(), ElementsAre("EXPLOSION 1"));
}

TEST_F(ObjectPoolerTest, CopyUnderInactiveParentIsFreeAndIsPlacedWhereAsked) {
    Build({{Template("Score"), 1}});
    GameObject* copy = pooler->Instantiate("Score");
    GameObject* holder = world.Create("Holder");
    holder->transform().SetPosition({10, 0, 0});
    copy->transform().SetParent(&holder->transform());
    // Free is judged by the state in the hierarchy: the copy's own flag is still on, but its
    // parent is off, so the next request may take it.
    holder->SetActive(false);  // the copy's own flag stays on

    GameObject* again = nullptr;
    pooler->Instantiate("Score", Vector3{3, 4, 0}, Vector3{0, 0, 30}, again);
    EXPECT_EQ(again, copy);
    EXPECT_EQ(copy->transform().parent(), &holder->transform());
    // The position asked for is a world position. The copy stays under a parent at x = 10, so its
    // local x has to become 3 - 10 = -7 to stand at 3.
    Vector3 p = copy->transform().position();
    EXPECT_NEAR(p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.y, 4.0f, 1e-5f);
    EXPECT_NEAR(copy->transform().eulerAngles().z, 30.0f, 1e-3f);
}

TEST_F(ObjectPoolerTest, FreeCopyIsMovedBeforeItWakesButAFreshOneWokeAtTheOrigin) {
    Build({{Template("Hitmark"), 1}});
    GameObject* pooled = nullptr;
    pooler->Instantiate("Hitmark", Vector3{5, 6, 0}, pooled);
    Probe* p = pooled->GetComponent<Probe>();
    // The copy is moved first and activated afterwards, so OnEnable already sees the requested
    // place. The other order would record the origin here.
    EXPECT_FLOAT_EQ(p->enabledAt.x, 5.0f);

    GameObject* fresh = nullptr;
    // The single copy is in use, so this request clones a new one, which wakes before it can be
    // moved.
    pooler->Instantiate("Hitmark", Vector3{7, 8, 0}, fresh);
    Probe* q = fresh->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(q->awakeAt.x, 0.0f);  // an active template's copy wakes when it is cloned
    EXPECT_FLOAT_EQ(fresh->transform().position().x, 7.0f);
}

TEST_F(ObjectPoolerTest, RepeatedPoolNameIsRefusedWithOneError) {
    // Opened before Build because the error is logged during the step in there.
    LogCapture log;
    Build({{Template("Score"), 1}, {Template("Score"), 4}, {Template("Hitmark"), 1}, {Template("Hitmark"), 1}});
    EXPECT_THAT(log.errors(), ElementsAre("ObjectPooler: pool names used by more than one entry: 'Score', "
                                          "'Hitmark'; only the first entry of each is used"));
    // The later entries are dropped and not merged: Score keeps 1 copy instead of 1 + 4.
    EXPECT_THAT(Counts(), ElementsAre("Score 1", "Hitmark 1"));
    EXPECT_NE(pooler->Instantiate("Score"), nullptr);
}

TEST_F(ObjectPoolerTest, LaterPoolerReplacesInstance) {
    Build({});
    ObjectPooler* second = world.Create("Second")->AddComponent<ObjectPooler>();
    // Instance is already set when AddComponent returns; no step is needed.
    EXPECT_EQ(ObjectPooler::Instance.get(), second);
    Object::DestroyImmediate(&second->gameObject());
    // The first pooler still exists, but Instance does not fall back to it once the later one is
    // destroyed.
    EXPECT_FALSE(ObjectPooler::Instance);
}

// Scene files name the pooler and its Pool records; a repeated template name fails the load.
TEST(ObjectPoolerSceneTest, SceneFileBuildsPoolsAndRefusesRepeatedNames) {
    TestWorld world;
    // Makes the component types known by name, which the scene files below rely on when they say
    // "ObjectPooler".
    RegisterRuntimeComponents();
    // The process id keeps test runs that overlap in time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("krovnik-runtime-pool-scene-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);  // left by an earlier run, if any
    std::filesystem::create_directories(dir / "assets" / "prefabs");
    std::filesystem::create_directories(dir / "assets" / "scenes");
    auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a load reads it.
        std::ofstream(dir / "assets" / name) << text;
    };
    write("prefabs/Hitmark.json", R"({"name": "Hitmark"})");
    write("prefabs/Score.json", R"({"name": "Score"})");
    write("scenes/Good.json", R"({"objects": [{"name": "Pooler", "components": [{"type": "ObjectPooler",
        "ObjectTemplates": [{"Template": "prefabs/Hitmark", "Buffer": 2}, {"Template": "prefabs/Score"}]}]}]})");
    write("scenes/Twice.json", R"({"objects": [{"name": "Pooler", "components": [{"type": "ObjectPooler",
        "ObjectTemplates": [{"Template": "prefabs/Hitmark"}, {"Template": "prefabs/Hitmark", "Buffer": 1}]}]}]})");
    Assets::SetRoot(dir / "assets");
    // Undoes the changed asset root and deletes the folder on each way out of the test, including
    // a failed ASSERT, which returns early. It is declared after world and therefore runs before
    // the world is torn down.
    struct Cleanup {
        std::filesystem::path dir;
        ~Cleanup() {
            Assets::SetRoot(KROVNIK_ASSET_DIR);
            std::filesystem::remove_all(dir);
        }
    } cleanup{dir};

    ASSERT_TRUE(SceneManager::LoadSceneNow("Good"));
    world.Step();
    ASSERT_TRUE(ObjectPooler::Instance);
    // Both copies come from Hitmark. Score names no Buffer and gets none, so the Instantiate below
    // has to clone its first copy.
    EXPECT_EQ(GameObject::Find("ObjectPool")->transform().childCount(), 2);
    EXPECT_NE(ObjectPooler::Instance->Instantiate("Score"), nullptr);

    LogCapture log;
    // In a scene file a repeated name already fails the load, unlike the list set in code above,
    // where the pooler logs an error and keeps the first entry. The message counts entries from 0,
    // so [1] is the repeat.
    EXPECT_FALSE(SceneManager::LoadSceneNow("Twice"));
    EXPECT_THAT(log.errors(),
                ElementsAre("Scene 'Twice' could not be loaded: assets/scenes/Twice.json: /Pooler: component "
                            "ObjectPooler: field \"ObjectTemplates[1].Template\": pool name \"Hitmark\" is already "
                            "used by entry 0"));
}

}  // namespace
