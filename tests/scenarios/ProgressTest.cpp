#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameRig.h"
#include "flow/LevelButton.h"
#include "flow/LevelButtonLook.h"
#include "flow/ProgressNotice.h"
#include "gameplay/Health.h"
#include "gameplay/ScoreKeeper.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameRig;
using krovnik::test::SettingsDir;

namespace {

constexpr Vector2 kHit{-1.41f, -0.51f};  // clears level 1

// The map's button of level `n`; the map must be showing.
GameObject* MapButton(int n) {
    GameObject* found = nullptr;
    SceneManager::GetActiveScene().ForEachObject([&](GameObject& o) {
        if (o.name() == std::to_string(n) && o.GetComponent<LevelButton>() != nullptr && o.activeInHierarchy()) {
            found = &o;
        }
    });
    EXPECT_NE(found, nullptr) << "no button for level " << n << " on the map";
    return found;
}

// Whether the map's button of level `n` can be pressed; the map must be showing.
bool ButtonOpen(int n) {
    GameObject* found = MapButton(n);
    return found != nullptr && found->GetComponent<Button>()->Interactable;
}

// A body's state at the opening. Holding the sprite through a shared pointer keeps it alive, so
// comparing pointers later really tells whether it is the same sprite.
struct BodyState {
    GameObject* object;
    Vector3 position;
    Quaternion rotation;
    float health;
    std::shared_ptr<Sprite> sprite;
};

void Snapshot(Transform& t, std::vector<BodyState>& out) {
    GameObject& o = t.gameObject();
    // Having Health is what makes an object count as a body here, and such an object must also
    // have a SpriteRenderer. Children are visited either way, so bodies nested under plain groups
    // are found.
    if (auto* h = o.GetComponent<Health>()) {
        out.push_back({&o, t.position(), t.rotation(), h->StartHealth, o.GetComponent<SpriteRenderer>()->Sprite});
    }
    for (int i = 0; i < t.childCount(); ++i) {
        Snapshot(*t.GetChild(i), out);
    }
}

TEST(RetryTest, ARetriedLevelComesBackWhole) {
    SettingsDir dir;
    GameRig rig(dir.path);
    // The bodies as the level opens, before any step settles them.
    std::vector<BodyState> start;
    rig.Open(3, [&] { Snapshot(LevelManager::Instance->GetCurrentLevel().transform(), start); });
    ASSERT_NE(rig.Throw({-1.45f, -0.4f}), nullptr);
    ASSERT_TRUE(rig.StepUntil(GameRig::TurnOver));
    int changed = 0;
    for (const BodyState& b : start) {
        // A body counts once if it is gone or has moved more than half a unit. At least three must
        // have changed, or the comparison after the retry would show little.
        changed += !b.object->activeSelf() || (b.object->transform().position() - b.position).magnitude() > 0.5f;
    }
    ASSERT_GT(changed, 2) << "the throw was meant to wreck the tower";

    // The rest of the roster goes straight up.
    while (rig.StepUntil([] { return GameRig::Decided() || GameRig::Seated(); }) && !GameRig::Decided()) {
        // Straight throws use up the remaining birds without helping to clear the level. The loop
        // ends once the result is decided or StepUntil gives up.
        ASSERT_NE(rig.Throw({0.0f, -1.1f}), nullptr);
    }
    ASSERT_TRUE(rig.PlayOut());
    GameController::Instance->RetryLevel();  // the result view's button
    for (const BodyState& b : start) {
        SCOPED_TRACE(b.object->name());
        EXPECT_TRUE(b.object->activeInHierarchy());
        // No step has run since the retry, so the limits are tight: the poses must be restored at
        // once, not reached by settling.
        EXPECT_LT((b.object->transform().position() - b.position).magnitude(), 1e-4f);
        EXPECT_LT(Quaternion::Angle(b.object->transform().rotation(), b.rotation), 0.01f);
        EXPECT_EQ(b.object->GetComponent<Health>()->StartHealth, b.health);
        EXPECT_EQ(b.object->GetComponent<SpriteRenderer>()->Sprite, b.sprite);
    }
    // The closed level gave its bodies back; they are made again, solid, and the tower stands once more.
    rig.Step(60);
    for (const BodyState& b : start) {
        SCOPED_TRACE(b.object->name());
        Vector3 at = b.object->transform().position();
        // This finds any collider at the body's centre, so it shows that something solid is there
        // again.
        EXPECT_NE(Physics2D::OverlapPoint({at.x, at.y}), nullptr);
        EXPECT_LT((at - b.position).magnitude(), 0.1f);  // settled, not fallen
    }
}

TEST(ProgressTest, AWonLevelUnlocksTheNextOneAndStaysWonAfterARestart) {
    SettingsDir dir;
    {
        // The first rig ends with this block, so the second one below can know of the win only
        // through the stored data.
        GameRig rig(dir.path);
        GameController::Instance->Play(1);
        rig.Step();
        EXPECT_TRUE(ButtonOpen(1)) << "the first level of an episode is always open";
        EXPECT_FALSE(ButtonOpen(2));
        rig.Open(1);
        ASSERT_NE(rig.Throw(kHit), nullptr);
        ASSERT_TRUE(rig.PlayOut());
        ASSERT_EQ(GameManager::CurrentGameState, GameState::Won);
        // NextLevel leads back to the map, where the buttons can be read.
        GameController::Instance->NextLevel();
        rig.Step();
        EXPECT_TRUE(ButtonOpen(2));
        EXPECT_FALSE(ButtonOpen(3));
    }
    // A new program on the same data folder.
    GameRig again(dir.path);
    // Reads the stored result of level 1, which is 1 after the win.
    EXPECT_EQ(LevelManager::LoadLevel(1), 1);
    GameController::Instance->Play(1);
    again.Step();
    EXPECT_TRUE(ButtonOpen(1));
    EXPECT_TRUE(ButtonOpen(2));
    EXPECT_FALSE(ButtonOpen(3));
}

// A win raises what it finds to its own meaning and lowers nothing; the best score, however large, stands on
// its button in one line.
TEST(ProgressTest, AWinLowersNoStoredValueAndAnyBestFitsItsButton) {
    struct Case {
        int stars;
        int best;
        int starsAfter;
    };
    for (Case c : {Case{3, INT_MAX, 3}, Case{-5, -9, 1}, Case{7, 0, 1}}) {
        SCOPED_TRACE(c.stars);
        SettingsDir dir;
        GameRig rig(dir.path);
        PlayerPrefs::SetInt("Level.001.StarsCount", c.stars);
        PlayerPrefs::SetInt("Level.001.BestScore", c.best);
        rig.Open(1);
        ASSERT_NE(rig.Throw(kHit), nullptr);
        ASSERT_TRUE(rig.PlayOut());
        ASSERT_EQ(GameManager::CurrentGameState, GameState::Won);
        EXPECT_EQ(PlayerPrefs::GetInt("Level.001.StarsCount"), c.starsAfter);
        const int best = LevelManager::LoadBestScore(1);
        EXPECT_GE(best, std::max(c.best, 1));
        GameController::Instance->NextLevel();
        rig.Step();
        GameObject* button = MapButton(1);
        ASSERT_NE(button, nullptr);
        auto* label = button->transform().Find("Best")->gameObject().GetComponent<Text>();
        SDL_FreeSurface(RenderSystem::current()->Capture());  // draws the label
        EXPECT_EQ(label->shownText(), best == INT_MAX ? "2.1B" : ScoreKeeper::Format(best));
        const Rect box = label->rectTransform()->rect();
        EXPECT_LE(label->preferredSize().x, box.width);
        EXPECT_LE(label->preferredSize().y, box.height) << "more than one line";
    }
}

// Progress found damaged on start: the game says so in its first view, and what could be read plays on.
TEST(ProgressTest, DamagedProgressIsToldAndWhatCouldBeReadPlaysOn) {
    SettingsDir dir;
    {
        GameRig rig(dir.path);
        PlayerPrefs::SetInt("result_gdpr", 1);
        PlayerPrefs::SetInt("Level.001.StarsCount", 1);
        GameObject* panel = GameObject::Find("/UI/ProgressNotice/Panel");
        ASSERT_NE(panel, nullptr);
        rig.Step(5);
        EXPECT_FALSE(panel->activeSelf()) << "told of damage that was not there";
    }
    PlayerPrefs::Close();
    {
        // The file's header overwritten.
        const std::filesystem::path file = dir.path / "settings.db";
        std::ifstream in(file, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        in.close();
        ASSERT_GT(bytes.size(), 100u);
        bytes.replace(0, 100, 100, 'x');
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    GameRig rig(dir.path);
    rig.Step(30);
    GameObject* panel = GameObject::Find("/UI/ProgressNotice/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(GameObject::Find("/UI/ProgressNotice/Panel/Message")->GetComponent<Text>()->Value,
              ProgressNotice::KeptText);
    // The banner across the top of the view closes at a tap.
    rig.world().Tap({Screen::width() / 2.0f, Screen::height() * 0.95f});
    rig.Step(60);
    EXPECT_FALSE(panel->activeSelf());
    GameController::Instance->Play(1);
    rig.Step();
    EXPECT_TRUE(ButtonOpen(2));
}

}  // namespace
