#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "GameRig.h"
#include "flow/LevelButtonLook.h"
#include "flow/SettingsPanel.h"
#include "gameplay/ScoreKeeper.h"
#include "gameplay/ShotPath.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameRig;
using krovnik::test::SettingsDir;

namespace {

// Level 1 (two birds, one pig on a plank): a pull that clears it, and one that throws straight up.
constexpr Vector2 kHit{-1.41f, -0.51f};
// A pull is the offset from the middle of the slingshot, and the bird flies the opposite way:
// pulling down by 1.1 sends it up.
constexpr Vector2 kUp{0.0f, -1.1f};

std::string TextOf(const char* path) {
    auto* text = GameObject::Find(path)->GetComponent<Text>();
    return text->Value;
}

// The folder is declared before the rig because members are built in order and the rig needs its
// path. Destruction runs in reverse, so the folder also outlives the rig.
struct ScoreTest : ::testing::Test {
    SettingsDir dir;
    GameRig rig{dir.path};

    // Plays level 1 with the given pulls; returns the points of what the throws destroyed.
    int Play(const std::vector<Vector2>& pulls) {
        rig.Open(1);
        EXPECT_EQ(ScoreKeeper::Instance->Points(), 0) << "a level starts from nothing";
        for (Vector2 pull : pulls) {
            EXPECT_NE(rig.Throw(pull), nullptr);
            // Each turn runs to its end before the next pull, so all that the throw destroys is
            // counted by then.
            EXPECT_TRUE(rig.StepUntil(GameRig::TurnOver));
        }
        // Read before PlayOut, so the result leaves out the bonus for unused birds, which the
        // caller adds itself.
        const int points = ScoreKeeper::Instance->Points();
        EXPECT_EQ(TextOf("/UI/GameView/Score"), ScoreKeeper::Format(points));
        EXPECT_TRUE(rig.PlayOut());
        EXPECT_EQ(GameManager::CurrentGameState, GameState::Won);
        rig.Step(120);  // the count-up on the win view
        return points;
    }
    void BackToMap() {
        GameController::Instance->NextLevel();
        rig.Step(30);
    }
};

TEST_F(ScoreTest, AWinAddsABonusPerUnusedBirdAndTheBestOnlyRises) {
    // Both birds used: no bonus.
    const int plain = Play({kUp, kHit});
    ASSERT_GT(plain, 0);
    // Bodies score in whole units of PointsPerBody, so a remainder would mean that something else
    // was counted.
    EXPECT_EQ(plain % ScoreKeeper::PointsPerBody, 0);
    EXPECT_EQ(TextOf("/UI/WinView/Score"), "SCORE " + ScoreKeeper::Format(plain));
    EXPECT_EQ(TextOf("/UI/WinView/Best"), "NEW BEST!");
    EXPECT_EQ(LevelManager::LoadBestScore(1), plain);
    BackToMap();

    // One bird to spare: the bonus is counted up and beats the best.
    const int points = Play({kHit});
    // Level 1 has two birds and this round used one, so exactly one bonus is due.
    const int total = points + ScoreKeeper::PointsPerUnusedBird;
    EXPECT_EQ(TextOf("/UI/WinView/Score"), "SCORE " + ScoreKeeper::Format(total));
    EXPECT_EQ(TextOf("/UI/WinView/Best"), "NEW BEST!");
    EXPECT_EQ(LevelManager::LoadBestScore(1), total);
    // Reads the stored keys directly, with the level number padded to three digits. Renaming a key
    // would lose players' saved results, and this line would fail.
    EXPECT_EQ(PlayerPrefs::GetInt("Level.001.BestScore"), total);
    EXPECT_EQ(PlayerPrefs::GetInt("Level.001.StarsCount"), 1) << "the win flag keeps its meaning";
    BackToMap();

    // The map's button shows the best.
    GameObject* button = nullptr;
    SceneManager::GetActiveScene().ForEachObject([&](GameObject& o) {
        // The level object is named "1" as well, so the name alone is not enough: the object must
        // also carry the button's look and be visible.
        if (o.name() == "1" && o.GetComponent<LevelButtonLook>() != nullptr && o.activeInHierarchy()) {
            button = &o;
        }
    });
    ASSERT_NE(button, nullptr);
    Text* best = button->GetComponent<LevelButtonLook>()->BestScoreLabel;
    ASSERT_NE(best, nullptr);
    EXPECT_TRUE(best->enabled());
    EXPECT_EQ(best->Value, ScoreKeeper::Format(total));

    // A worse win leaves the best alone.
    Play({kUp, kHit});
    // This round earns no bonus, so it stays below the stored total and the label reads "BEST"
    // instead of "NEW BEST!".
    EXPECT_EQ(TextOf("/UI/WinView/Best"), "BEST " + ScoreKeeper::Format(total));
    EXPECT_EQ(LevelManager::LoadBestScore(1), total);
}

TEST(ScoreKeeperTest, ScoresSaturateInsteadOfWrapping) {
    SettingsDir dir;
    GameRig rig(dir.path);
    ScoreKeeper& score = *ScoreKeeper::Instance;
    score.ResetScore();
    // Leaves room for just 100 more points, so the next addition reaches the ceiling, where a
    // plain int addition would overflow.
    score.AddPoints(std::numeric_limits<int>::max() - 100);
    score.AddPoints(ScoreKeeper::PointsPerBody);
    EXPECT_EQ(score.Points(), std::numeric_limits<int>::max());
    EXPECT_EQ(score.FinishLevel(5, 99), std::numeric_limits<int>::max());
    // A negative count must not lower the score, just as 99 must not push it past the ceiling.
    EXPECT_EQ(score.FinishLevel(5, -3), std::numeric_limits<int>::max());
    EXPECT_EQ(ScoreKeeper::Format(1234567), "1,234,567");
}

float DistanceToPath(Vector2 p, const std::vector<Vector2>& path) {
    // A path with fewer than two points has no segment and returns this largest value, which fails
    // any distance limit.
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 1; i < path.size(); ++i) {
        Vector2 a = path[i - 1];
        Vector2 ab = path[i] - a;
        float len2 = ab.sqrMagnitude();
        // Projects p onto the segment and clamps the result to its ends. For a segment from (0, 0)
        // to (2, 0) and p = (3, 1), t is 6 / 4 = 1.5, clamped to 1, so the distance is taken to
        // (2, 0) and is about 1.41. A bird that did not move between two steps gives a segment of
        // length zero; t is then 0, which avoids dividing by zero.
        float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, Vector2::Distance(p, a + ab * t));
    }
    return best;
}

// Where a pull lets the bird go.
Vector2 ReleasePoint(Vector2 pull) {
    Vector3 l = SlingShot::Instance->LeftSlingshotOrigin->position();
    Vector3 r = SlingShot::Instance->RightSlingshotOrigin->position();
    return Vector2{(l.x + r.x) * 0.5f, (l.y + r.y) * 0.5f} + pull;
}

TEST(ShotPathTest, DotsLieAlongTheLastFlightEvenlySpacedUntilTheNextThrow) {
    SettingsDir dir;
    GameRig rig(dir.path);
    rig.Open(1);
    ShotPath& shotPath = *ShotPath::Instance;
    constexpr Vector2 kShort{-0.5f, -1.0f};  // a steep lob that falls short of the pig
    GameObject* bird = rig.Throw(kShort);
    ASSERT_NE(bird, nullptr);
    // The path starts at the release point, because the first position recorded below is already
    // some way along the flight.
    std::vector<Vector2> flight{ReleasePoint(kShort)};
    ASSERT_TRUE(rig.StepUntil([&] {
        Vector3 p = bird->transform().position();
        // The condition also serves as the recorder, once per step. Positions count only while the
        // bird is active, so where it is put away afterwards adds no false stretch to the path.
        if (bird->activeInHierarchy()) {
            flight.push_back({p.x, p.y});
        }
        return GameRig::TurnOver();
    }));
    ASSERT_TRUE(rig.StepUntil(GameRig::Seated)) << "the lob was meant to miss, so that a bird waits";

    std::vector<Vector2> dots = shotPath.Dots();
    ASSERT_GE(dots.size(), 10u);
    // The first dot lies one spacing after the release point, not on it.
    EXPECT_NEAR(Vector2::Distance(flight.front(), dots.front()), shotPath.Spacing, 0.02f);
    for (std::size_t i = 0; i < dots.size(); ++i) {
        SCOPED_TRACE(i);
        // The recorded path joins step positions with straight lines, so a small tolerance covers
        // the curve between them.
        EXPECT_LT(DistanceToPath(dots[i], flight), 0.02f) << "a dot off the bird's flight";
        if (i > 0) {
            // A chord of a gentle curve: a little under the distance flown.
            float d = Vector2::Distance(dots[i - 1], dots[i]);
            EXPECT_LE(d, shotPath.Spacing + 1e-3f);
            EXPECT_GT(d, shotPath.Spacing * 0.9f);
        }
    }

    // The next throw starts a new line where that bird leaves the slingshot.
    ASSERT_NE(rig.Throw(kHit), nullptr);
    rig.Step(3);
    std::vector<Vector2> next = shotPath.Dots();
    ASSERT_FALSE(next.empty());
    // Only a few steps have passed, so a count as high as before would mean that the old dots were
    // kept.
    EXPECT_LT(next.size(), dots.size());
    EXPECT_NEAR(Vector2::Distance(ReleasePoint(kHit), next.front()), shotPath.Spacing, 0.02f);
}

// Presses the slider at `from` (0 left edge, 1 right edge), drags to `to` and lets go; `moved` runs before
// the release.
void DragSlider(GameRig& rig, Slider& slider, float from, float to, const std::function<void()>& moved) {
    Vector3 c[4];
    slider.GetComponent<RectTransform>()->GetWorldCorners(c);
    Vector3 h[4];
    slider.Handle->GetWorldCorners(h);
    // The handle's centre travels between half a handle in from either end.
    const float inset = (h[3].x - h[0].x) * 0.5f;
    auto at = [&](float t) {
        return Vector2{c[0].x + inset + (c[3].x - c[0].x - 2.0f * inset) * t, (c[0].y + c[1].y) * 0.5f};
    };
    Input::QueueMouseMove(at(from));
    Input::QueueMouseButton(0, true);
    rig.Step();
    for (int i = 1; i <= 6; ++i) {
        Input::QueueMouseMove(at(from + (to - from) * static_cast<float>(i) / 6));
        rig.Step();
    }
    moved();
    Input::QueueMouseButton(0, false);
    rig.Step();
}

TEST(VolumeTest, StoredVolumesApplyAtStartAndASliderStoresOncePerGesture) {
    SettingsDir dir;
    {
        // This short-lived world only writes the preferences. It ends with the block, before the
        // rig starts on the same folder and reads them.
        krovnik::test::TestWorld stored(dir.path);
        PlayerPrefs::SetInt(std::string(SettingsPanel::MusicVolumeKey), 30);
        PlayerPrefs::SetInt(std::string(SettingsPanel::SoundVolumeKey), 70);
    }
    GameRig rig(dir.path);
    // Volumes are stored as whole percentages and applied as fractions, so 30 becomes 0.3.
    EXPECT_FLOAT_EQ(AudioListener::groupVolume(AudioGroup::Music), 0.3f);
    EXPECT_FLOAT_EQ(AudioListener::groupVolume(AudioGroup::Sound), 0.7f);

    // Opened from the start view's button, as a player does.
    GameObject* open = GameObject::Find("/UI/StartView/SettingsBtn");
    ASSERT_NE(open, nullptr);
    Vector3 oc[4];
    open->GetComponent<RectTransform>()->GetWorldCorners(oc);
    rig.Tap({(oc[0].x + oc[2].x) * 0.5f, (oc[0].y + oc[2].y) * 0.5f});
    rig.Step(20);
    Slider& music = *SettingsPanel::Instance->MusicSlider;
    ASSERT_TRUE(music.isActiveAndEnabled());
    EXPECT_FLOAT_EQ(music.Value, 0.3f);

    DragSlider(rig, music, 0.3f, 0.8f, [&] {
        EXPECT_NEAR(AudioListener::groupVolume(AudioGroup::Music), 0.8f, 0.02f) << "heard while dragging";
        EXPECT_EQ(PlayerPrefs::GetInt(std::string(SettingsPanel::MusicVolumeKey)), 30) << "stored only at the end";
    });
    // The drag works with screen positions and may not hit 0.8 exactly, so two percent either way
    // is accepted.
    EXPECT_NEAR(PlayerPrefs::GetInt(std::string(SettingsPanel::MusicVolumeKey)), 80, 2);
    EXPECT_FLOAT_EQ(AudioListener::groupVolume(AudioGroup::Sound), 0.7f) << "the other volume stays";

    // The advert after a level silences everything on top of the player's volumes, and gives them back.
    SettingsPanel::Instance->Close();
    rig.Step(20);
    rig.Open(1);
    ASSERT_NE(rig.Throw(kHit), nullptr);
    ASSERT_TRUE(rig.StepUntil(GameRig::Decided));
    rig.Step(3);
    ASSERT_TRUE(AdSdk::isShowing());
    // The overall volume is separate from the group volumes. The advert changes the first only,
    // which is why the music group is still near 0.8 after closing.
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    AdSdk::Close();
    rig.Step();
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_NEAR(AudioListener::groupVolume(AudioGroup::Music), 0.8f, 0.02f);
}

}  // namespace

namespace {

TEST_F(ScoreTest, TheLoseViewShowsTheLevelsScoreAndItsBest) {
    LevelManager::SaveBestScore(1, 11500);
    rig.Open(1);
    for (Vector2 pull : {kUp, kUp}) {
        ASSERT_NE(rig.Throw(pull), nullptr);
        ASSERT_TRUE(rig.StepUntil(GameRig::TurnOver));
    }
    const int points = ScoreKeeper::Instance->Points();
    ASSERT_TRUE(rig.PlayOut());
    ASSERT_EQ(GameManager::CurrentGameState, GameState::Lost);
    ASSERT_NE(GameObject::Find("/UI/LoseView/Score"), nullptr);
    EXPECT_TRUE(GameObject::Find("/UI/LoseView/Score")->activeInHierarchy());
    EXPECT_EQ(TextOf("/UI/LoseView/Score"), "SCORE " + ScoreKeeper::Format(points));
    EXPECT_EQ(TextOf("/UI/LoseView/Best"), "BEST 11,500");
    EXPECT_EQ(LevelManager::LoadBestScore(1), 11500) << "a lost level stores nothing";
}

// The last flight's dots belong to its level: gone once the player leaves it, by the pause view or the end.
TEST(ShotPathTest, LeavingTheLevelClearsTheLastFlightsDots) {
    for (bool fromPause : {true, false}) {
        SCOPED_TRACE(fromPause ? "left from the pause view" : "the level ended");
        SettingsDir dir;
        GameRig rig(dir.path);
        rig.Open(1);
        ASSERT_NE(rig.Throw(kUp), nullptr);
        ASSERT_TRUE(rig.StepUntil(GameRig::TurnOver));
        ASSERT_FALSE(ShotPath::Instance->Dots().empty());
        if (fromPause) {
            GameController::Instance->Pause();
            rig.Step(20);
            GameController::Instance->LeaveLevel();
        } else {
            ASSERT_NE(rig.Throw(kUp), nullptr);
            ASSERT_TRUE(rig.PlayOut());
        }
        rig.Step();
        EXPECT_TRUE(ShotPath::Instance->Dots().empty());
    }
}

// A press at either end of a volume track gives exactly no sound and full sound, and the handle at 0 keeps
// clear of its label.
TEST(VolumeTest, TheTracksEndsGiveExactlyNoneAndFull) {
    SettingsDir dir;
    GameRig rig(dir.path);
    SettingsPanel::Instance->Open();
    rig.Step(20);
    Slider& sound = *SettingsPanel::Instance->SoundSlider;
    Vector3 c[4];
    sound.GetComponent<RectTransform>()->GetWorldCorners(c);
    const float y = (c[0].y + c[1].y) * 0.5f;
    struct Case {
        float x;
        int stored;
    };
    for (const Case& e : {Case{c[0].x + 3.0f, 0}, Case{c[3].x - 3.0f, 100}, Case{c[0].x + 3.0f, 0}}) {
        rig.Tap({e.x, y});
        EXPECT_EQ(PlayerPrefs::GetInt(std::string(SettingsPanel::SoundVolumeKey)), e.stored);
    }
    EXPECT_EQ(AudioListener::groupVolume(AudioGroup::Sound), 0.0f);
    // The handle at 0 and the label's drawn words.
    SDL_FreeSurface(RenderSystem::current()->Capture());
    Vector3 h[4];
    sound.Handle->GetWorldCorners(h);
    auto* label = GameObject::Find("/UI/SettingsView/SoundLabel")->GetComponent<Text>();
    Vector3 l[4];
    label->rectTransform()->GetWorldCorners(l);
    const float perUnit = (l[3].x - l[0].x) / label->rectTransform()->rect().width;
    const float wordsRight = label->Alignment == TextAnchor::MiddleLeft || label->Alignment == TextAnchor::UpperLeft
                                 ? l[0].x + label->preferredSize().x * perUnit
                                 : l[3].x;
    EXPECT_GE(h[0].x - wordsRight, 10.0f * perUnit) << "the handle touches its label";
}

}  // namespace
