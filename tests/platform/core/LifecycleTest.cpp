/*
 * Small trees of objects are built in a TestWorld, stepped frame by frame, and judged by the order
 * in which their callbacks ran. Recorder writes each callback into the shared g_events under its
 * own id, and tests clear that list midway to look at a single phase. Activation, destruction,
 * scene changes and quitting are checked this way. Later tests query the engine directly instead,
 * for searches by tag, path and component type and for world positions that must follow changes
 * higher up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::TestWorld;
using ::testing::ElementsAre;

namespace {

// Separate from the list of the same name in the content tests, since both sit in unnamed
// namespaces.
std::vector<std::string> g_events;

class Recorder : public Behaviour {
public:
    // Bind makes Ping reachable by its name as text, which SendMessage needs. The id tells several
    // recorders apart in one list and defaults to "r" for tests with just one.
    explicit Recorder(std::string id = "r") : _id(std::move(id)) { Bind("Ping", &Recorder::Ping); }
    void Ping() { g_events.push_back(_id + ".Ping"); }

protected:
    void Awake() override { g_events.push_back(_id + ".Awake"); }
    void OnEnable() override { g_events.push_back(_id + ".OnEnable"); }
    void Start() override { g_events.push_back(_id + ".Start"); }
    void Update() override { g_events.push_back(_id + ".Update"); }
    void LateUpdate() override { g_events.push_back(_id + ".LateUpdate"); }
    void OnDisable() override { g_events.push_back(_id + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(_id + ".OnDestroy"); }
    void OnApplicationQuit() override { g_events.push_back(_id + ".OnApplicationQuit"); }

private:
    std::string _id;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
    TestWorld world;
};

TEST_F(LifecycleTest, AddToActiveObjectRunsAwakeEnableNowAndStartBeforeFirstUpdate) {
    GameObject* go = world.Create("A");
    go->AddComponent<Recorder>();
    // Both callbacks run inside AddComponent, before any frame. Start waits for the first step.
    EXPECT_THAT(g_events, ElementsAre("r.Awake", "r.OnEnable"));
    // Two frames show that Start runs once while Update and LateUpdate repeat.
    world.Step(2);
    EXPECT_THAT(g_events, ElementsAre("r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate", "r.Update",
                                      "r.LateUpdate"));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationOnly) {
    GameObject* go = world.Create("A");
    // Switched off before the component is added, so that adding it wakes nothing.
    go->SetActive(false);
    go->AddComponent<Recorder>();
    world.Step();
    EXPECT_TRUE(g_events.empty());
    go->SetActive(true);
    go->SetActive(false);
    go->SetActive(true);
    // Awake comes once, OnEnable with each activation. There is no Start because no frame follows
    // the activation.
    EXPECT_THAT(g_events, ElementsAre("r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable"));
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButDoesNotEnableOrUpdate) {
    GameObject* go = world.Create("A");
    // The object is inactive at first so that the behaviour can be disabled before it has a chance
    // to wake.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->SetEnabled(false);
    go->SetActive(true);
    world.Step();
    // Awake depends only on the object being active, while OnEnable, Start and Update also need
    // the behaviour to be enabled.
    EXPECT_THAT(g_events, ElementsAre("r.Awake"));
    r->SetEnabled(true);
    world.Step();
    EXPECT_THAT(g_events, ElementsAre("r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"));
}

TEST_F(LifecycleTest, ParentActivationWakesTheSubtreeAllAwakesBeforeAnyEnable) {
    GameObject* parent = world.Create("P");
    parent->SetActive(false);
    GameObject* child = world.Create("C", parent);
    parent->AddComponent<Recorder>("p");
    child->AddComponent<Recorder>("c");
    // Inactive by its own flag, so activating the parent must not wake it: no "off" event is
    // expected.
    GameObject* offChild = world.Create("Off", parent);
    offChild->SetActive(false);
    offChild->AddComponent<Recorder>("off");
    parent->SetActive(true);
    EXPECT_THAT(g_events, ElementsAre("p.Awake", "c.Awake", "p.OnEnable", "c.OnEnable"));
    g_events.clear();
    parent->SetActive(false);
    EXPECT_THAT(g_events, ElementsAre("p.OnDisable", "c.OnDisable"));
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag is untouched by its parent, which is why it comes back when the parent
    // is switched on again.
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(LifecycleTest, DestroyHappensAtEndOfFrameAndClearsRefs) {
    GameObject* go = world.Create("A");
    GameObject* child = world.Create("B", go);
    go->AddComponent<Recorder>("a");
    child->AddComponent<Recorder>("b");
    Ref<GameObject> ref(child);
    // Gets Start out of the way, so the list below holds only the events of the final frame.
    world.Step();
    g_events.clear();
    Object::Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    world.Step();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref.destroyed());
    // The doomed objects still take part in their last frame. After it, both are disabled before
    // either is destroyed, with the parent first each time.
    EXPECT_THAT(g_events, ElementsAre("a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.OnDisable",
                                      "b.OnDisable", "a.OnDestroy", "b.OnDestroy"));
    EXPECT_EQ(GameObject::Find("/A"), nullptr);
}

TEST_F(LifecycleTest, SceneLoadAwakesEverythingBeforeAnyEnableAndUnloadsTheOldScene) {
    // The builder fills the scene it is handed, and the components added there wait to wake until
    // the whole scene is built.
    SceneManager::RegisterScene("One", [](std::string_view, Scene& s) {
        GameObject* a = s.CreateObject("A");
        a->AddComponent<Recorder>("a");
        GameObject* b = s.CreateObject("B");
        b->AddComponent<Recorder>("b");
    });
    SceneManager::RegisterScene("Two",
                                [](std::string_view, Scene& s) { s.CreateObject("C")->AddComponent<Recorder>("c"); });
    ASSERT_TRUE(SceneManager::LoadSceneNow("One"));
    EXPECT_THAT(g_events, ElementsAre("a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"));
    g_events.clear();
    GameObject* keep = world.Create("Keep");
    keep->AddComponent<Recorder>("k");
    // Takes Keep out of the fate of scene One, so it outlives the change to Two.
    SceneManager::DontDestroyOnLoad(keep);
    // Drops the events from adding "k", so that the check after LoadScene starts from an empty
    // list.
    g_events.clear();
    SceneManager::LoadScene("Two");
    EXPECT_TRUE(g_events.empty());  // loads wait for the end of the frame
    world.Step();
    // Only a subset is demanded, because the old objects also run their updates in this frame
    // before they go.
    EXPECT_THAT(g_events, ::testing::IsSupersetOf({"a.OnDestroy", "b.OnDestroy", "c.Awake", "c.OnEnable"}));
    EXPECT_NE(GameObject::Find("/Keep"), nullptr);
    EXPECT_EQ(GameObject::Find("/A"), nullptr);
}

TEST_F(LifecycleTest, FailedSceneBuildKeepsTheCurrentScene) {
    world.Create("Current")->AddComponent<Recorder>("cur");
    SceneManager::RegisterScene("Broken", [](std::string_view, Scene& s) {
        // The component is added before the throw, yet no "half" event may appear: a scene that
        // fails to build never wakes.
        s.CreateObject("Half")->AddComponent<Recorder>("half");
        throw std::runtime_error("bad field");
    });
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadSceneNow("Broken"));
    EXPECT_THAT(log.errors(), ElementsAre("Scene 'Broken' could not be loaded: bad field"));
    EXPECT_NE(GameObject::Find("Current"), nullptr);
    EXPECT_EQ(GameObject::Find("Half"), nullptr);
    EXPECT_THAT(g_events, ElementsAre("cur.Awake", "cur.OnEnable"));
}

// The search is asked again and again between changes: every change of activity, tag or existence shows, and
// the order stays that of creation. Untagged objects are counted apart from tagged ones: both lists stay right.
TEST_F(LifecycleTest, TagSearchFindsActiveObjectsOnly) {
    GameObject* a = world.Create("A");
    GameObject* b = world.Create("B");
    GameObject* tower = world.Create("Tower");
    // C is tagged but sits under an untagged parent, so its place in the results changes when only
    // Tower is switched.
    GameObject* c = world.Create("C", tower);
    for (GameObject* o : {a, b, c}) {
        o->SetTag("Pig");
    }
    b->SetActive(false);
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Pig"), ElementsAre(a, c));
    // "Untagged" is the tag of an object that was given none. a, b and c left this list when they
    // were tagged.
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Untagged"), ElementsAre(tower));
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Bird").empty());
    // An untagged parent takes its tagged child along.
    tower->SetActive(false);
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Pig"), ElementsAre(a));
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Untagged").empty());
    GameObject* dot = world.Create("Dot");
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Untagged"), ElementsAre(dot));
    dot->SetActive(false);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Untagged").empty());
    b->SetActive(true);
    tower->SetActive(true);
    // b was switched back on last but returns to its place between a and c.
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Pig"), ElementsAre(a, b, c));
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Untagged"), ElementsAre(tower));
    a->SetTag("Bird");
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Pig"), ElementsAre(b, c));
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Bird"), ElementsAre(a));
    // Takes effect at once, with no frame in between, so the next search must already leave b out.
    Object::DestroyImmediate(b);
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Pig"), ElementsAre(c));
}

TEST_F(LifecycleTest, FindByPathReachesInactiveObjectsButFindByNameDoesNot) {
    GameObject* sling = world.Create("Slingshot");
    GameObject* seat = world.Create("Seat", sling);
    sling->SetActive(false);
    // A leading slash makes the search a walk along the full path, whatever is active. A bare name
    // matches active objects only, and Seat is inactive through its parent.
    EXPECT_EQ(GameObject::Find("/Slingshot/Seat"), seat);
    EXPECT_EQ(GameObject::Find("Seat"), nullptr);
}

TEST_F(LifecycleTest, SendMessageAndUnknownNames) {
    GameObject* go = world.Create("A");
    go->AddComponent<Recorder>();
    g_events.clear();
    go->SendMessage("Ping");
    EXPECT_THAT(g_events, ElementsAre("r.Ping"));
    LogCapture log;
    go->SendMessage("Nope");
    go->GetComponent<Recorder>()->Invoke("Nope", 0.0f);
    // One error from each call. Neither throws, and Invoke reports the unknown name at once, not
    // when its delay runs out.
    EXPECT_EQ(log.errors().size(), 2u);
}

TEST_F(LifecycleTest, QuitNotifiesActiveBehaviours) {
    world.Create("A")->AddComponent<Recorder>();
    GameObject* off = world.Create("B");
    off->SetActive(false);
    // Never woken, since its object was inactive before it was added, so quitting must not reach
    // it either.
    off->AddComponent<Recorder>("off");
    g_events.clear();
    world.app().engine().Quit();
    EXPECT_THAT(g_events, ElementsAre("r.OnApplicationQuit"));
}

// A component that is a T through a second base sits at an offset from its Component part.
struct Scored {
    virtual ~Scored() = default;
    // A value to recognize: a pointer with the wrong offset would be unlikely to read 7 here.
    int score = 7;
};
class ScoredRecorder : public Recorder, public Scored {};

TEST_F(LifecycleTest, ComponentSearchFindsBasesAndSecondBasesAgainAndAgain) {
    GameObject* a = world.Create("A");
    auto* plain = a->AddComponent<Recorder>("plain");
    GameObject* b = world.Create("B");
    auto* scored = b->AddComponent<ScoredRecorder>();
    // Asked twice each: the second answer comes from what the first one learnt.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(a->GetComponent<Recorder>(), plain);
        EXPECT_EQ(a->GetComponent<Behaviour>(), plain);
        // A failed search is repeated as well, so a remembered "not found" must stay right for
        // this object while b still yields its Scored part.
        EXPECT_EQ(a->GetComponent<Scored>(), nullptr);
        EXPECT_EQ(a->GetComponent<ScoredRecorder>(), nullptr);
        EXPECT_EQ(b->GetComponent<Recorder>(), scored);
        // The cast applies the offset of the second base, so the result must be the adjusted
        // address. It is an assertion because the next line reads through the pointer.
        ASSERT_EQ(b->GetComponent<Scored>(), static_cast<Scored*>(scored));
        EXPECT_EQ(b->GetComponent<Scored>()->score, 7);
        std::vector<Behaviour*> all;
        b->GetComponents(all);
        EXPECT_THAT(all, ElementsAre(scored));
    }
}

TEST_F(LifecycleTest, TransformWorldPoseAcrossParents) {
    GameObject* parent = world.Create("P");
    // With the parent at (10, 0), turned by 90 degrees and scaled by 2, the child's (1, 0) is
    // scaled to (2, 0), turned to (0, 2) and moved to (10, 2).
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 0, 90});
    parent->transform().SetLocalScale({2, 2, 1});
    GameObject* child = world.Create("C", parent);
    child->transform().SetLocalPosition({1, 0, 0});
    Vector3 p = child->transform().position();
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    // Setting a world position has to undo the parent's pose: the offset (-10, 0) turned back is
    // (0, 10), and halved it gives a local position of (0, 5).
    child->transform().SetPosition({0, 0, 0});
    Vector3 back = child->transform().position();
    EXPECT_NEAR(back.x, 0.0f, 1e-5f);
    EXPECT_NEAR(back.y, 0.0f, 1e-5f);
    // Re-parenting keeps the world pose.
    child->transform().SetParent(nullptr);
    EXPECT_NEAR(child->transform().position().x, 0.0f, 1e-5f);
    // The child had no turn of its own; the 90 degrees came from the parent and must now be held
    // by the child itself.
    EXPECT_NEAR(child->transform().eulerAngles().z, 90.0f, 1e-3f);
}

// The world position is kept between changes: any change above an object shows in it at once.
TEST_F(LifecycleTest, WorldPositionFollowsEveryChangeAbove) {
    Transform& top = world.Create("Top")->transform();
    Transform& mid = world.Create("Mid", &top.gameObject())->transform();
    Transform& low = world.Create("Low", &mid.gameObject())->transform();
    Transform& other = world.Create("Other")->transform();
    other.SetPosition({-3, 4, 0});
    low.SetLocalPosition({1, 2, 0});
    (void)low.position();
    // Reading low after each change also means that the next change meets a freshly kept position,
    // which would show as stale if it were not renewed.
    auto check = [&](const char* what) {
        // Works the position out from the parent's side, so it does not rely on what low has kept.
        // This needs mid to stay low's parent throughout.
        const Vector3 expected = mid.TransformPoint(low.localPosition());
        const Vector3 got = low.position();
        EXPECT_EQ(got.x, expected.x) << what;
        EXPECT_EQ(got.y, expected.y) << what;
    };
    top.SetPosition({5, 1, 0});
    check("top moves");
    top.SetEulerAngles({0, 0, 30});
    check("top turns");
    top.SetLocalScale({2, 3, 1});
    check("top grows");
    mid.SetLocalPosition({0, -7, 0});
    check("mid moves");
    mid.SetLocalEulerAngles({0, 0, -45});
    check("mid turns");
    // The new parent lies outside top's branch, so low's position must now follow from other and
    // no longer from top.
    mid.SetParent(&other, false);
    check("mid changes parent");
    low.SetLocalPosition({3, 0, 0});
    check("low moves");
}

}  // namespace
