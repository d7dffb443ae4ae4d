/*
 * Checks that values written in a scene's JSON reach the fields of the flow and meme components,
 * and that a misspelt field makes the load fail. A test writes a scene file into a temporary asset
 * folder, loads it through SceneManager, then finds objects by path and compares their components.
 * Captured log output shows whether loading reported errors. The component types have to be
 * registered and the asset root redirected before a load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "flow/BackgroundController.h"
#include "flow/FadePanel.h"
#include "flow/FlowComponents.h"
#include "flow/FlowRig.h"
#include "flow/Tutorial.h"
#include "flow/UnlockLevels.h"
#include "meme/MemeComponents.h"
#include "meme/MlgAnim.h"
#include "meme/MlgEffect.h"
#include "meme/MlgManager.h"
#include "meme/MlgMasterRace.h"
#include "meme/MlgText.h"
#include "platform/content/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::SettingsDir;
using krovnik::test::TestWorld;

namespace {

struct FlowContentTest : ::testing::Test {
    // Declared before world, whose initialiser uses its path; members are built in this order and
    // destroyed in reverse, so the folder outlives the world.
    SettingsDir dir;
    TestWorld world{dir.path};

    void SetUp() override {
        RegisterFlowComponents();
        RegisterMemeComponents();
        // Scenes are looked up below this root, so it must be the folder Load writes to. The root
        // is global, and TearDown puts the real one back for later tests.
        Assets::SetRoot(dir.path / "assets");
    }
    void TearDown() override { Assets::SetRoot(KROVNIK_ASSET_DIR); }

    bool Load(const std::string& name, const std::string& text) {
        std::filesystem::path p = dir.path / "assets" / "scenes" / (name + ".json");
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the scene is read.
        std::ofstream(p) << text;
        return SceneManager::LoadSceneNow(name);
    }
    // Null means that either the object or the component is missing; the tests assert on it where
    // they go on to use several fields.
    template <class T>
    static T* Get(const char* path) {
        GameObject* obj = GameObject::Find(path);
        return obj != nullptr ? obj->GetComponent<T>() : nullptr;
    }
};

TEST_F(FlowContentTest, SceneFilesSetTheDesignerFieldsAndRecords) {
    // Created before the load so that errors logged during it are captured.
    LogCapture log;
    ASSERT_TRUE(Load("Flow", R"({"objects": [
        {"name": "Sky1"}, {"name": "Sky2", "active": false},
        {"name": "Backgrounds", "components": [{"type": "BackgroundController",
            "Episodes": [{"Episode": 1, "Background": ["/Sky1"]}, {"Episode": 2, "Background": ["/Sky2", "/Sky1"]}]}]},
        {"name": "Captions", "components": [{"type": "MlgText", "Texts": {"StartGame": ["GO"]}, "TextTime": 2.5,
            "FontColor": [1, 0, 0], "ParentCanvas": "/Sky1", "MaxRotation": 10, "X": 5, "Y": 6}]},
        {"name": "Gate", "components": [{"type": "MlgMasterRace", "IsObjectOnly": true, "IsFakeObject": true,
            "Content": {"Real": null}}]},
        {"name": "Panel", "components": [{"type": "FadePanel", "HideAnimName": "Out", "ShowAnimName": ""}]},
        {"name": "Tutorial", "components": [{"type": "Tutorial", "Delay": 0.5, "Duration": 2}]},
        {"name": "7", "components": [{"type": "Level", "Boyars": 2, "Ladas": 3, "Nukes": 4, "Soviets": 5,
            "Polands": 1}, {"type": "UnlockLevels", "LevelCount": 20, "Level": 3},
            {"type": "LevelButton", "LevelName": "Seven"}]},
        {"name": "Levels", "components": [{"type": "LevelManager", "LevelsRoot": "/Sky1",
            "ConfirmationView": "/Panel"}]},
        {"name": "Mlg", "components": [{"type": "MlgManager", "Effects": ["/Sky1", "/Sky2"]},
            {"type": "MlgEffect", "EffectTime": 0.5}, {"type": "MlgAnim", "EffectTime": 0.25,
            "UseAnimationTime": false}]}
    ]})"));
    GameObject* sky1 = GameObject::Find("/Sky1");
    // Declared inactive in the scene, so the comparison below also covers a reference to an
    // inactive object.
    GameObject* sky2 = GameObject::Find("/Sky2");
    auto* backgrounds = Get<BackgroundController>("/Backgrounds");
    ASSERT_NE(backgrounds, nullptr);
    ASSERT_EQ(backgrounds->Episodes.size(), 2u);
    EXPECT_EQ(backgrounds->Episodes[1].Episode, 2);
    // The order is compared as well: the file lists Sky2 before Sky1 for this episode.
    EXPECT_EQ(backgrounds->Episodes[1].Background, (std::vector<GameObject*>{sky2, sky1}));

    auto* captions = Get<MlgText>("/Captions");
    ASSERT_NE(captions, nullptr);
    // The scene gives this one list of Texts; the lists it leaves out must keep their defaults, as
    // the next check shows.
    EXPECT_EQ(captions->Texts.StartGame, std::vector<std::string>{"GO"});
    EXPECT_EQ(captions->Texts.DestroyTarget.size(), 23u);  // left out: the default list
    EXPECT_EQ(captions->TextTime, 2.5f);
    // The file gives three numbers; the alpha left out becomes 1.
    EXPECT_EQ(captions->FontColor, (Color{1, 0, 0, 1}));
    // The same kind of path fills a field of another type here: "/Sky1" yields the object's
    // transform, while LevelsRoot below receives the object itself.
    EXPECT_EQ(captions->ParentCanvas, &sky1->transform());
    EXPECT_EQ(captions->Y, 6.0f);

    auto* gate = Get<MlgMasterRace>("/Gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->IsObjectOnly && gate->IsFakeObject);
    EXPECT_EQ(Get<FadePanel>("/Panel")->HideAnimName, "Out");
    EXPECT_EQ(Get<FadePanel>("/Panel")->ShowAnimName, "");
    EXPECT_EQ(Get<Tutorial>("/Tutorial")->Duration, 2.0f);
    auto* level = Get<Level>("/7");
    // The scene's counts are 2, 3, 4, 5 and 1.
    EXPECT_EQ(level->Boyars + level->Ladas + level->Nukes + level->Soviets + level->Polands, 15);
    // No component field in the scene holds this number; it comes from the object's name, "7". The
    // Level of 3 on the same object's UnlockLevels is a separate value.
    EXPECT_EQ(level->LevelId(), 7);
    EXPECT_EQ(Get<UnlockLevels>("/7")->Level, 3);
    EXPECT_EQ(Get<LevelButton>("/7")->LevelName, "Seven");
    EXPECT_EQ(Get<LevelManager>("/Levels")->LevelsRoot, sky1);
    EXPECT_EQ(Get<MlgManager>("/Mlg")->Effects, (std::vector<GameObject*>{sky1, sky2}));
    // Two components on one object both have an EffectTime; the different values, 0.5 and 0.25,
    // show that neither receives the other's.
    EXPECT_EQ(Get<MlgEffect>("/Mlg")->EffectTime, 0.5f);
    EXPECT_EQ(Get<MlgAnim>("/Mlg")->GetEffectTime(), 0.25f);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(FlowContentTest, AnUnknownRecordFieldFailsTheFile) {
    LogCapture log;
    // Episode is a valid field and Backdrop is not: one unknown name inside a nested record is
    // enough to reject the whole scene.
    EXPECT_FALSE(Load("Bad", R"({"objects": [{"name": "B", "components": [{"type": "BackgroundController",
        "Episodes": [{"Episode": 1, "Backdrop": []}]}]}]})"));
    // An assertion rather than an expectation, because the checks below index the first error.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("Backdrop"), std::string::npos) << log.errors()[0];
    EXPECT_NE(log.errors()[0].find("/B"), std::string::npos) << log.errors()[0];
}

}  // namespace
