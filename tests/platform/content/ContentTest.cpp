/*
 * JSON scenes and prefabs are written into a scratch asset folder, loaded through SceneManager and
 * Assets, and then checked either as live objects or as the exact text of the one error logged.
 * Probe, SpawnTable and Thrower are the components these files name, and they must be registered
 * before a file that uses them is loaded. Probe appends to the shared g_events whenever it wakes,
 * so a test can show both the order of waking and that nothing woke after a failure. The tests at
 * the end cover the registry's naming rules and the asset cache without the fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneManager.h"
#include "support/ScratchDir.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::TestWorld;
using ::testing::ElementsAre;

namespace {

// The gap between 0 and 3 matters: a file may give the number 3 for Angry, and a reader that took
// it for an index into the two-entry name table would fail.
enum class Mode { Calm = 0, Angry = 3 };

// Behaviours made by the loader have no link back to the test, so they report through this global.
// Entries pile up in call order until SetUp clears them.
std::vector<std::string> g_events;

// A record read as an element of an array field. Keys may be left out: an empty {} is accepted and
// keeps a null Template and a Buffer of 0.
struct Spawn {
    std::shared_ptr<Prefab> Template;
    int Buffer = 0;
    static void Describe(Fields<Spawn>& f) {
        f("Template", &Spawn::Template);
        // The range is checked while the file is read, so a Buffer of 11 fails the load with "out
        // of range (from 0 to 10)" instead of being clamped.
        f("Buffer", &Spawn::Buffer).Range(0, 10);
    }
};

}  // namespace

// A specialization must be declared in a namespace that encloses its template, so the unnamed
// namespace is closed above and opened again below. It also has to stand before Probe, whose
// Describe binds a Mode field.
template <>
struct krovnik::platform::EnumNames<Mode> {
    // The error for an unknown name lists the entries in this order, "one of Calm, Angry", and the
    // test compares that text exactly.
    static constexpr EnumName<Mode> table[] = {{"Calm", Mode::Calm}, {"Angry", Mode::Angry}};
};

namespace {

// Every field kind, and what its lifecycle saw.
class Probe : public Behaviour {
public:
    bool Flag = false;
    int Count = 0;
    // No Range is declared for this field, so the general limit of -100000 to 100000 applies. The
    // 1e308 case relies on that.
    float Speed = 1.5f;
    double Weight = 0;
    std::string Label = "none";
    Vector2 Offset;
    Vector3 Point;
    Color Tint;
    Quaternion Turn;
    Mode Temper = Mode::Calm;
    std::vector<int> Steps;
    std::vector<Spawn> Spawns;
    // The next four fields cover both ways of holding a reference, Ref and raw pointer, to an
    // object or to one of its components. In JSON each is written as an object path, and for a
    // component field the object found must carry that component.
    Ref<GameObject> Target;
    Transform* Seat = nullptr;
    Ref<Probe> Peer;
    GameObject* Holder = nullptr;
    // Shared with the asset cache: naming prefabs/Hit here and in a Spawn must give the same
    // pointer, which the full scene test checks.
    std::shared_ptr<Prefab> Template;

    // Each string is both the JSON key and the field name printed in errors. Renaming one breaks
    // the files in this test and the expected messages alike.
    static void Describe(Fields<Probe>& f) {
        f("Flag", &Probe::Flag);
        f("Count", &Probe::Count);
        f("Speed", &Probe::Speed);
        f("Weight", &Probe::Weight);
        f("Label", &Probe::Label);
        f("Offset", &Probe::Offset);
        f("Point", &Probe::Point);
        f("Tint", &Probe::Tint);
        f("Turn", &Probe::Turn);
        f("Temper", &Probe::Temper);
        f("Steps", &Probe::Steps);
        f("Spawns", &Probe::Spawns);
        f("Target", &Probe::Target);
        f("Seat", &Probe::Seat);
        f("Peer", &Probe::Peer);
        f("Holder", &Probe::Holder);
        f("Template", &Probe::Template);
    }

protected:
    // Putting the target's name into the event lets one string prove two things: when the object
    // woke and whether its reference was resolved by then. An unset Target is written as "-".
    void Awake() override {
        // A copy wakes only when whole: its references already point into it.
        g_events.push_back("Awake " + gameObject().name() + " target=" + (Target ? Target->name() : "-"));
    }
};

// Rejects two spawns of one template name, as the object pool does.
class SpawnTable : public Component {
public:
    std::vector<Spawn> Spawns;
    static void Describe(Fields<SpawnTable>& f) { f("Spawns", &SpawnTable::Spawns); }
    // Each entry is compared only with those before it, so the error names the later of two
    // duplicates. For Hit, Bird, Hit the clash is found at i = 2, k = 0 and is reported as
    // Spawns[2].Template.
    void Validate(const ContentErrorContext& at) const {
        for (std::size_t i = 0; i < Spawns.size(); ++i) {
            for (std::size_t k = 0; k < i; ++k) {
                // Entries without a template are skipped, which also keeps the name() calls off
                // null pointers. Names are compared, not pointers, so two different prefabs with
                // one name clash as well.
                if (Spawns[i].Template && Spawns[k].Template &&
                    Spawns[i].Template->name() == Spawns[k].Template->name()) {
                    at.Fail("Spawns[" + std::to_string(i) + "].Template",
                            "a second spawn named \"" + Spawns[i].Template->name() + "\"");
                }
            }
        }
    }
};

// Cannot work without a Probe beside it.
class Thrower : public Component {
public:
    // Binds no field and only declares the dependency. Loading an object that has a Thrower but no
    // Probe fails with "needs a Probe on its object".
    static void Describe(Fields<Thrower>& f) { f.Requires<Probe>(); }
};

// Gives each test a world and an asset folder of its own, holding two ready prefabs, Hit and Bird.
class ContentTest : public ::testing::Test {
protected:
    // Runs before each test, so the same three registrations are made again and again. That works
    // because repeating a known pair of type and name is accepted.
    void SetUp() override {
        g_events.clear();
        ComponentRegistry::Register<Probe>("Probe");
        ComponentRegistry::Register<SpawnTable>("SpawnTable");
        ComponentRegistry::Register<Thrower>("Thrower");
        std::filesystem::create_directories(_dir / "assets");
        Assets::SetRoot(_dir / "assets");
        Write("prefabs/Hit.json", R"({"components": [{"type": "Probe", "Count": 1}]})");
        // Bird shows the path forms inside a prefab. "Wing" is looked up from the object itself,
        // ".." is its parent, and the leading slash of "/Wing/Tip" starts at the prefab's root, so
        // the path still holds when a copy sits deep in a scene.
        Write("prefabs/Bird.json", R"({
            "tag": "Bird",
            "components": [{"type": "Probe", "Label": "bird", "Target": "Wing", "Seat": "/Wing/Tip"}],
            "children": [
                {"name": "Wing", "components": [{"type": "Probe", "Peer": "..", "Label": "wing"}],
                 "children": [{"name": "Tip"}]}
            ]})");
    }
    // The asset root is shared by the whole process. It is put back here, before the members and
    // with them the scratch folder object are destroyed.
    void TearDown() override { Assets::SetRoot(KROVNIK_ASSET_DIR); }

    // The name may contain folders, which are created as needed. The stream is a temporary, so the
    // text is flushed and the file closed by the end of the statement, before a loader opens it.
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::path p = _dir / "assets" / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // The message that loading scene file scenes/NAME.json gives ("" when it loads).
    static std::string LoadError(const std::string& name) {
        // Capturing has to begin before the load, or the error would go by unseen.
        LogCapture log;
        if (SceneManager::LoadSceneNow(name)) {
            return "";
        }
        // The fixed start of the message is cut off so that the table of cases holds only the part
        // that differs.
        std::string prefix = "Scene '" + name + "' could not be loaded: ";
        std::vector<std::string> errors = log.errors();
        // rfind with position 0 tests whether the message starts with the prefix. The size is
        // checked first, which keeps errors[0] valid, and a second logged error also counts as a
        // failure because one bad file must give exactly one message.
        if (errors.size() != 1 || errors[0].rfind(prefix, 0) != 0) {
            return "unexpected log";
        }
        return errors[0].substr(prefix.size());
    }

    TestWorld world;
    krovnik::test::ScratchDir _scratch{"content"};
    // Initialized from _scratch, so it must stay declared after it: members are initialized in the
    // order of declaration.
    std::filesystem::path _dir = _scratch.path;
};

// One row of the table of failures. An empty files map means that no scene file is written at all,
// which is how the missing file case is made.
struct BadFile {
    std::string what;
    std::map<std::string, std::string> files;  // scenes/Bad.json and any prefab it needs
    std::string message;
};

// Nested(3) gives "[[[]]]", which is valid JSON at any depth, so only a limit on depth can reject
// it.
std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// The messages are compared whole, so rewording an error or changing how a path is printed means
// changing this table. A failure inside a prefab is wrapped by the field that asked for the
// prefab, so both files are named in turn.
TEST_F(ContentTest, MalformedFilesFailWithOneMessageNamingFileObjectAndField) {
    // Positions count from 1. In the first case the second line has two spaces, then the brace at
    // column 3, and the stray closing brace at column 16. In the last case the array starts at
    // column 70 with five levels already open, so level 129 is its 124th bracket, at 69 + 124 =
    // 193. The 100-deep value stays below the limit of 128, is parsed, and fails on its type
    // instead; its preview is 37 brackets plus three dots.
    const BadFile cases[] = {
        {"bad JSON",
         {{"scenes/Bad.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}"}},
         "assets/scenes/Bad.json: bad JSON at line 2, column 16: syntax error while parsing object key - unexpected "
         "'}'; expected string literal"},
        {"unknown component",
         {{"scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Sling"}]}]})"}},
         "assets/scenes/Bad.json: /A: field \"components[0].type\": unknown component \"Sling\""},
        {"unknown field",
         {{"scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "Sped": 2}]}]})"}},
         "assets/scenes/Bad.json: /A: component Probe: field \"Sped\": unknown field"},
        {"wrong type, in a child",
         {{"scenes/Bad.json",
           R"({"objects": [{"name": "A", "children": [{"name": "B",
                "components": [{"type": "Probe", "Speed": "fast"}]}]}]})"}},
         "assets/scenes/Bad.json: /A/B: component Probe: field \"Speed\": expected a number, got \"fast\""},
        {"unknown enum name",
         {{"scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "Temper": "Mad"}]}]})"}},
         "assets/scenes/Bad.json: /A: component Probe: field \"Temper\": unknown value \"Mad\" (one of Calm, Angry)"},
        {"unknown field of a record in an array",
         {{"scenes/Bad.json",
           R"({"objects": [{"name": "A", "components": [{"type": "Probe", "Spawns": [{}, {"Bufer": 2}]}]}]})"}},
         "assets/scenes/Bad.json: /A: component Probe: field \"Spawns[1].Bufer\": unknown field"},
        {"dangling object path",
         {{"scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "Target": "/B"}]}]})"}},
         "assets/scenes/Bad.json: /A: component Probe: field \"Target\": no object at path \"/B\""},
        {"path to an object without the component",
         {{"scenes/Bad.json",
           R"({"objects": [{"name": "A", "components": [{"type": "Probe", "Peer": "/B"}]}, {"name": "B"}]})"}},
         "assets/scenes/Bad.json: /A: component Probe: field \"Peer\": the object at \"/B\" has no Probe"},
        {"unknown asset",
         {{"scenes/Bad.json",
           R"({"objects": [{"name": "A", "components": [{"type": "Probe", "Template": "prefabs/Nope"}]}]})"}},
         "assets/scenes/Bad.json: /A: component Probe: field \"Template\": unknown asset \"prefabs/Nope\""},
        {"asset name leaving the asset folder",
         {{"scenes/Bad.json",
           R"({"objects": [{"name": "A", "components": [{"type": "Probe", "Template": "prefabs/../../x"}]}]})"}},
         "assets/scenes/Bad.json: /A: component Probe: field \"Template\": bad asset name \"prefabs/../../x\": it "
         "must not leave the asset folder"},
        {"absolute asset name",
         {{"scenes/Bad.json",
           R"({"objects": [{"name": "A", "components": [{"type": "Probe", "Template": "/etc/passwd"}]}]})"}},
         "assets/scenes/Bad.json: /A: component Probe: field \"Template\": bad asset name \"/etc/passwd\": it must "
         "be relative to the asset folder"},
        {"duplicate pool names, through the validation hook",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Pool", "components": [{"type": "SpawnTable",
              "Spawns": [{"Template": "prefabs/Hit"}, {"Template": "prefabs/Bird"}, {"Template": "prefabs/Hit"}]}]}]})"}},
         "assets/scenes/Bad.json: /Pool: component SpawnTable: field \"Spawns[2].Template\": a second spawn named "
         "\"Hit\""},
        {"broken prefab, named with its own file",
         {{"prefabs/Broken.json", R"({"children": [{"name": "W", "components": [{"type": "Probe", "Flag": 1}]}]})"},
          {"scenes/Bad.json", R"({"objects": [{"prefab": "prefabs/Broken"}]})"}},
         "assets/scenes/Bad.json: field \"objects[0].prefab\": assets/prefabs/Broken.json: /W: component Probe: "
         "field \"Flag\": expected true or false, got 1"},
        {"prefab holding itself",
         {{"prefabs/Loop.json", R"({"children": [{"prefab": "prefabs/Loop"}]})"},
          {"scenes/Bad.json", R"({"objects": [{"prefab": "prefabs/Loop"}]})"}},
         "assets/scenes/Bad.json: field \"objects[0].prefab\": assets/prefabs/Loop.json: /: field "
         "\"children[0].prefab\": assets/prefabs/Loop.json: the prefab holds an instance of itself"},
        {"override of a path the instance lacks",
         {{"scenes/Bad.json", R"({"objects": [{"prefab": "prefabs/Bird", "overrides": {"Leg": {"active": false}}}]})"}},
         "assets/scenes/Bad.json: /Bird: field \"overrides[\"Leg\"]\": no object at path \"Leg\" in this instance"},
        {"unknown key of an object",
         {{"scenes/Bad.json", R"({"objects": [{"name": "A", "colour": 1}]})"}},
         "assets/scenes/Bad.json: /A: field \"colour\": unknown key (an object has name, tag, active, transform, "
         "components, children; a prefab instance also prefab and overrides)"},
        {"missing scene file", {}, "assets/scenes/Bad.json: no such scene file"},
        {"a number beyond what any field takes",
         {{"scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "Speed": 1e308}]}]})"}},
         "assets/scenes/Bad.json: /A: component Probe: field \"Speed\": the number 1e+308 is out of range (from "
         "-100000 to 100000)"},
        {"a component without one it needs",
         {{"scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Thrower"}]}]})"}},
         "assets/scenes/Bad.json: /A: component Thrower: needs a Probe on its object"},
        {"a number too large for a double",
         {{"scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "Speed": 1e999}]}]})"}},
         "assets/scenes/Bad.json: bad JSON: number overflow parsing '1e999'"},
        {"a number beyond its field's declared range, in a record",
         {{"scenes/Bad.json",
           R"({"objects": [{"name": "A", "components": [{"type": "Probe", "Spawns": [{"Buffer": 11}]}]}]})"}},
         "assets/scenes/Bad.json: /A: component Probe: field \"Spawns[0].Buffer\": the number 11 is out of range "
         "(from 0 to 10)"},
        {"a position far outside the world",
         {{"scenes/Bad.json", R"({"objects": [{"name": "A", "transform": {"position": [0, -1e30]}}]})"}},
         "assets/scenes/Bad.json: /A: field \"transform.position\": the number -1e+30 is out of range (from -10000 "
         "to 10000)"},
        {"a colour channel above 1",
         {{"scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "Tint": [2, 0, 0]}]}]})"}},
         "assets/scenes/Bad.json: /A: component Probe: field \"Tint\": the number 2 is out of range (from 0 to 1)"},
        {"a deep value, shown cut short",
         {{"scenes/Bad.json",
           R"({"objects": [{"name": "A", "components": [{"type": "Probe", "Speed": )" + Nested(100) + "}]}]}"}},
         "assets/scenes/Bad.json: /A: component Probe: field \"Speed\": expected a number, got " +
             std::string(37, '[') + "..."},
        {"arrays nested 200,000 deep",
         {{"scenes/Bad.json",
           R"({"objects": [{"name": "A", "components": [{"type": "Probe", "Steps": )" + Nested(200000) + "}]}]}"}},
         "assets/scenes/Bad.json: bad JSON at line 1, column 193: nested deeper than 128 levels"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the case that writes no file would still find Bad.json from the case before
        // it.
        std::filesystem::remove_all(_dir / "assets" / "scenes");
        for (const auto& [name, text] : c.files) {
            Write(name, text);
        }
        // Drops prefabs kept from earlier cases, so each case reads its files from disk.
        Assets::ClearCache();
        // An expectation, not an assertion, so the remaining cases still run. A file that loads by
        // mistake yields "" and fails here too.
        EXPECT_EQ(LoadError("Bad"), c.message);
    }
    // Checked once after the loop: the list is not cleared between cases, so one waking in any of
    // them would still show.
    EXPECT_TRUE(g_events.empty()) << "a failed file woke something";
}

TEST_F(ContentTest, FailedSceneLeavesTheCurrentSceneAndWakesNothing) {
    Write("scenes/Good.json", R"({"objects": [{"name": "Keep"}]})");
    // A is valid and comes first, and only B has a dangling target. If objects woke as they were
    // read, A would leave an event behind before B failed.
    Write("scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
                                             {"name": "B", "components": [{"type": "Probe", "Target": "/C"}]}]})");
    LogCapture log;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Good"));
    EXPECT_FALSE(SceneManager::LoadSceneNow("Bad"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Good");
    // Only Keep is counted, so neither A nor B was added to the scene that stayed active.
    EXPECT_EQ(SceneManager::GetActiveScene().objectCount(), 1u);
    EXPECT_TRUE(g_events.empty());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_THAT(log.errors()[0], ::testing::HasSubstr("field \"Target\": no object at path \"/C\""));
}

TEST_F(ContentTest, FailedPrefabCopyLeavesNothing) {
    // Throws after the root and a child with components exist, so there is a half-built copy to
    // remove.
    Prefab broken("Broken", [](GameObject& root) {
        root.AddComponent<Probe>();
        GameObject::Create("Child", &root.transform())->AddComponent<Probe>();
        throw std::runtime_error("no more");
    });
    // The count is compared with its value before the call, so the test does not depend on what
    // the world starts with.
    std::size_t before = SceneManager::GetActiveScene().objectCount();
    // The build function's own exception must reach the caller with its type intact, after the
    // copy has been taken away.
    EXPECT_THROW(broken.Instantiate(), std::runtime_error);
    EXPECT_EQ(SceneManager::GetActiveScene().objectCount(), before);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(ContentTest, SceneReadsEveryFieldKindHierarchyAndReferences) {
    // Short forms are mixed in on purpose. A position of two numbers leaves z at 0, a scale of two
    // leaves z at 1, and a single rotation number turns about z. A colour may be a hex string or
    // an array, and alpha is 1 when left out. "../Slingshot" climbs from a root object to the top
    // of the scene and down again.
    Write("scenes/Full.json", R"({
      // comments are allowed
      "objects": [
        {"name": "Slingshot", "tag": "Player",
         "transform": {"position": [1, 2], "rotation": 90, "scale": [2, 3]},
         "components": [{"type": "Probe", "Flag": true, "Count": -4, "Speed": 2.5, "Weight": 0.125, "Label": "s",
             "Offset": [1, -1], "Point": [1, 2, 3], "Tint": "#ff000080", "Turn": [0, 0, 45], "Temper": "Angry",
             "Steps": [3, 1, 2], "Spawns": [{"Template": "prefabs/Hit", "Buffer": 3}],
             "Target": "Seat", "Seat": "/Slingshot/Seat", "Peer": "/Other", "Holder": ".", "Template": "prefabs/Hit"}],
         "children": [{"name": "Seat", "active": false, "transform": {"position": [0, 1, 0]}}]},
        {"name": "Other", "components": [{"type": "Probe", "enabled": false, "Temper": 3, "Tint": [0, 1, 0],
             "Peer": "../Slingshot"}]}
      ]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Full"));
    GameObject* sling = GameObject::Find("/Slingshot");
    GameObject* seat = GameObject::Find("/Slingshot/Seat");
    GameObject* other = GameObject::Find("/Other");
    // The pointers are used without further checks below, so the test stops here if a lookup
    // fails. Seat is found although it is inactive, because a full path is given.
    ASSERT_TRUE(sling && seat && other);
    EXPECT_EQ(sling->tag(), "Player");
    EXPECT_FALSE(seat->activeSelf());
    EXPECT_EQ(sling->transform().localPosition(), Vector3(1, 2, 0));
    EXPECT_NEAR(sling->transform().localEulerAngles().z, 90, 1e-3);
    EXPECT_EQ(sling->transform().localScale(), Vector3(2, 3, 1));
    // Under the scaled, turned parent: (0, 1) scaled to (0, 3), turned to (-3, 0), moved to (-2, 2).
    EXPECT_NEAR(seat->transform().position().x, -2, 1e-4);
    EXPECT_NEAR(seat->transform().position().y, 2, 1e-4);

    auto* p = sling->GetComponent<Probe>();
    EXPECT_TRUE(p->Flag);
    EXPECT_EQ(p->Count, -4);
    EXPECT_FLOAT_EQ(p->Speed, 2.5f);
    EXPECT_DOUBLE_EQ(p->Weight, 0.125);
    EXPECT_EQ(p->Label, "s");
    EXPECT_EQ(p->Offset, Vector2(1, -1));
    EXPECT_EQ(p->Point, Vector3(1, 2, 3));
    // The last two hex digits are alpha: 80 is 128 in decimal, hence 128/255.
    EXPECT_EQ(p->Tint, (Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_NEAR(p->Turn.eulerAngles().z, 45, 1e-3);
    EXPECT_EQ(p->Temper, Mode::Angry);
    EXPECT_THAT(p->Steps, ElementsAre(3, 1, 2));
    ASSERT_EQ(p->Spawns.size(), 1u);
    EXPECT_EQ(p->Spawns[0].Template->name(), "Hit");
    EXPECT_EQ(p->Spawns[0].Buffer, 3);
    EXPECT_EQ(p->Target.get(), seat);
    // The file names an object, but the field is a Transform pointer, so it receives that object's
    // transform.
    EXPECT_EQ(p->Seat, &seat->transform());
    EXPECT_EQ(p->Peer.get(), other->GetComponent<Probe>());
    EXPECT_EQ(p->Holder, sling);
    EXPECT_EQ(p->Template, p->Spawns[0].Template) << "one asset, loaded once";

    auto* o = other->GetComponent<Probe>();
    // A disabled component still wakes: Other appears in the event list below even though its
    // Probe is switched off.
    EXPECT_FALSE(o->enabled());
    // Here the file gave the number 3, not the name.
    EXPECT_EQ(o->Temper, Mode::Angry);
    EXPECT_EQ(o->Tint, (Color{0, 1, 0, 1}));
    EXPECT_EQ(o->Peer.get(), p);
    // Awake ran once the scene stood: references were already set.
    EXPECT_THAT(g_events, ElementsAre("Awake Slingshot target=Seat", "Awake Other target=-"));
}

// Files from before the engine's fields were PascalCase still load, for one release.
TEST_F(ContentTest, FormerLowerCaseFieldNamesStillLoad) {
    // The lower-case spelling is used at both levels, for the component's fields and for those of
    // the record inside its array, since each goes through its own Describe.
    Write("scenes/Old.json", R"({"objects": [{"name": "A", "components": [
        {"type": "Probe", "count": 2, "label": "old", "spawns": [{"template": "prefabs/Hit", "buffer": 1}]}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Old"));
    const Probe* a = GameObject::Find("/A")->GetComponent<Probe>();
    EXPECT_EQ(a->Count, 2);
    EXPECT_EQ(a->Label, "old");
    ASSERT_EQ(a->Spawns.size(), 1u);
    EXPECT_EQ(a->Spawns[0].Buffer, 1);
    EXPECT_TRUE(a->Spawns[0].Template);

    // Only the first letter's case is forgiven.
    Write("scenes/Typo.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "lABEL": "x"}]}]})");
    // Raising the first letter of "lABEL" gives "LABEL", which still is not "Label".
    EXPECT_THAT(LoadError("Typo"), ::testing::HasSubstr("unknown field"));
}

TEST_F(ContentTest, PrefabInstanceTakesOverridesOfRootAndChildren) {
    // Override keys are paths from the instance's root, with "." for the root itself. They use the
    // prefab's names: "Wing/Tip" still finds its object although the entry before it renames Wing
    // to LeftWing. A leading slash in a scene file starts at the scene's root, so Red can point
    // into Plain, which comes later in the file.
    Write("scenes/Level.json", R"({"objects": [
        {"name": "Roster", "children": [
            {"prefab": "prefabs/Bird", "name": "Red", "transform": {"position": [5, 0]},
             "overrides": {".": {"Probe": {"Label": "red", "Target": "/Roster/Plain/Wing"}},
                           "Wing": {"name": "LeftWing", "tag": "Feather", "Probe": {"Label": "left"}},
                           "Wing/Tip": {"active": false}}},
            {"prefab": "prefabs/Bird", "name": "Plain", "active": false}
        ]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Level"));
    GameObject* red = GameObject::Find("/Roster/Red");
    GameObject* plain = GameObject::Find("/Roster/Plain");
    ASSERT_TRUE(red && plain);
    // The instance gives no tag, so the prefab's own tag stays.
    EXPECT_EQ(red->tag(), "Bird");
    EXPECT_EQ(red->transform().localPosition(), Vector3(5, 0, 0));
    EXPECT_FALSE(plain->activeSelf());

    auto* r = red->GetComponent<Probe>();
    EXPECT_EQ(r->Label, "red");
    EXPECT_EQ(r->Target.get(), GameObject::Find("/Roster/Plain/Wing"));
    GameObject* leftWing = GameObject::Find("/Roster/Red/LeftWing");
    ASSERT_NE(leftWing, nullptr);
    EXPECT_EQ(leftWing->tag(), "Feather");
    EXPECT_EQ(leftWing->GetComponent<Probe>()->Label, "left");
    // References that are not overridden stay inside their own instance. Peer and Seat were
    // written as paths in the prefab, yet they point to Red's objects even after the rename.
    EXPECT_EQ(leftWing->GetComponent<Probe>()->Peer.get(), r);
    EXPECT_FALSE(GameObject::Find("/Roster/Red/LeftWing/Tip")->activeSelf());
    EXPECT_EQ(r->Seat, &GameObject::Find("/Roster/Red/LeftWing/Tip")->transform());

    // The second instance of the same prefab must show none of Red's overrides.
    auto* pl = plain->GetComponent<Probe>();
    EXPECT_EQ(pl->Label, "bird");
    EXPECT_EQ(pl->Target.get(), GameObject::Find("/Roster/Plain/Wing"));
    EXPECT_TRUE(GameObject::Find("/Roster/Plain/Wing/Tip")->activeSelf());
}

TEST_F(ContentTest, PrefabCopiesAreIndependentAndWakeWhenWhole) {
    // Loading a prefab builds it once as a check, which must not wake its components.
    auto bird = Assets::Load<Prefab>("prefabs/Bird");
    EXPECT_TRUE(g_events.empty()) << "the check build on loading woke something";
    GameObject* a = bird->Instantiate();
    GameObject* b = bird->Instantiate();
    // Within a copy the root wakes before its child, and the first copy is finished before the
    // second begins. The root already sees Wing as its target, though Wing wakes later.
    EXPECT_THAT(g_events, ElementsAre("Awake Bird target=Wing", "Awake Wing target=-", "Awake Bird target=Wing",
                                      "Awake Wing target=-"));
    auto* pa = a->GetComponent<Probe>();
    auto* pb = b->GetComponent<Probe>();
    // Each copy must point to its own child; a shared target would mean that the reference was
    // copied and not resolved again.
    EXPECT_EQ(pa->Target.get(), &a->transform().GetChild(0)->gameObject());
    EXPECT_EQ(pb->Target.get(), &b->transform().GetChild(0)->gameObject());
    pa->Label = "changed";
    EXPECT_EQ(pb->Label, "bird");
    // A third copy made after the change shows that editing one copy leaves the prefab as it was.
    EXPECT_EQ(bird->Instantiate()->GetComponent<Probe>()->Label, "bird");
}

TEST(ComponentRegistryTest, OneNamePerTypeAndOneTypePerName) {
    // This test does not use the fixture, so it registers Probe itself. An earlier test may have
    // done so already, which the next line shows to be harmless.
    ComponentRegistry::Register<Probe>("Probe");
    EXPECT_NO_THROW(ComponentRegistry::Register<Probe>("Probe"));
    EXPECT_THROW(ComponentRegistry::Register<SpawnTable>("Probe"), std::logic_error);
    EXPECT_THROW(ComponentRegistry::Register<Probe>("Probe2"), std::logic_error);
    // The two refused calls must not have replaced the first registration.
    EXPECT_EQ(ComponentRegistry::Find("Probe")->type, std::type_index(typeid(Probe)));
}

TEST(AssetsTest, NamesMustStayInsideTheAssetFolder) {
    struct Case {
        const char* name;
        bool ok;
    };
    // Names are refused, not tidied up: "./a" and "a//b" fail although a file system would accept
    // them. A dot within a part, as in "Hit.mark", is fine.
    const Case cases[] = {{"sprites/pig", true}, {"prefabs/Hit.mark", true}, {"", false},     {"/etc/passwd", false},
                          {"..", false},         {"sprites/../../x", false}, {"a//b", false}, {"./a", false},
                          {"a\\b", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ok) {
            EXPECT_NO_THROW(Assets::CheckName(c.name));
        } else {
            EXPECT_THROW(Assets::CheckName(c.name), ContentError);
        }
    }
}

TEST(AssetsTest, LoadsThroughTheTypesLoaderOnceAndReportsUnknownNames) {
    struct Clip {
        std::string name;
    };
    // Counts real loads, which tells a cached answer from a loader that ran again.
    int loads = 0;
    Assets::RegisterLoader<Clip>([&loads](std::string_view name) -> std::shared_ptr<Clip> {
        ++loads;
        // A loader reports an unknown name by returning null; Load turns that into a ContentError
        // that names the asset.
        return name == "sounds/missing" ? nullptr : std::make_shared<Clip>(Clip{std::string(name)});
    });
    auto a = Assets::Load<Clip>("sounds/shot");
    EXPECT_EQ(a->name, "sounds/shot");
    // Compares pointers, not contents: the second call must return the very same object.
    EXPECT_EQ(Assets::Load<Clip>("sounds/shot"), a);
    EXPECT_EQ(loads, 1);
    try {
        Assets::Load<Clip>("sounds/missing");
        // Reached only if Load returns without throwing, which would otherwise let the test pass
        // unnoticed.
        FAIL() << "no error";
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "unknown asset \"sounds/missing\"");
    }
    // A type without a loader still compiles and fails only when the load is attempted.
    struct NoLoader {};
    EXPECT_THROW(Assets::Load<NoLoader>("x"), ContentError);
}

}  // namespace
