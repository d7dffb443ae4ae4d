#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameRig.h"
#include "flow/Level.h"
#include "flow/LevelButtonLook.h"
#include "flow/WinStars.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameRig;
using krovnik::test::SettingsDir;

namespace {

// Level 1 (two birds, one pig on a plank): a pull that clears it, and one that throws straight up.
constexpr Vector2 kHit{-1.41f, -0.51f};
constexpr Vector2 kUp{0.0f, -1.1f};

std::string TextOf(const std::string& path) {
    GameObject* object = GameObject::Find(path);
    EXPECT_NE(object, nullptr) << path;
    return object != nullptr ? object->GetComponent<Text>()->Value : "";
}

// Which of the images show the full picture, and which are shown at all.
std::vector<bool> Full(const std::vector<Image*>& stars, const std::shared_ptr<Sprite>& full) {
    std::vector<bool> out;
    for (Image* star : stars) {
        out.push_back(star->isActiveAndEnabled() && star->Sprite == full);
    }
    return out;
}

std::vector<bool> FirstOf(int n) {
    return {n >= 1, n >= 2, n >= 3};
}

struct WinSeen {
    int stars = 0;
    std::vector<std::string> sounds;  // the star sounds in the order they started
    std::vector<bool> full;           // the win view's stars once they all stand
};

// Plays level 1 with the pulls, closes the advert, and watches the win view's stars come in.
WinSeen Win(GameRig& rig, const std::vector<Vector2>& pulls) {
    rig.Open(1);
    for (Vector2 pull : pulls) {
        EXPECT_NE(rig.Throw(pull), nullptr);
        EXPECT_TRUE(rig.StepUntil(GameRig::TurnOver));
    }
    EXPECT_TRUE(rig.StepUntil(GameRig::Decided));
    EXPECT_EQ(GameManager::CurrentGameState, GameState::Won);
    WinStars& view = *GameObject::Find("/UI/WinView")->GetComponent<WinStars>();
    // The advert after the level covers the view: the stars wait for the player to close it.
    EXPECT_TRUE(rig.StepUntil(AdSdk::isShowing, 60));
    rig.Step(90);
    EXPECT_EQ(view.Shown(), 0) << "a star came in under the advert";
    AdSdk::Close();
    WinSeen seen;
    for (int frame = 0; frame < 180; ++frame) {
        const int before = view.Shown();
        rig.Step();
        EXPECT_LE(view.Shown() - before, 1) << "two stars at once, frame " << frame;
        SceneManager::GetActiveScene().ForEachObject([&](GameObject& o) {
            auto* source = o.GetComponent<AudioSource>();
            if (source != nullptr && o.activeInHierarchy() && source->isPlaying() && source->Clip &&
                source->Clip->name().find("star_") != std::string::npos) {
                const std::string sound = source->Clip->name().substr(source->Clip->name().find("star_"));
                if (std::find(seen.sounds.begin(), seen.sounds.end(), sound) == seen.sounds.end()) {
                    seen.sounds.push_back(sound);
                }
            }
        });
        // Each with its sound.
        EXPECT_EQ(view.Shown(), static_cast<int>(seen.sounds.size())) << "frame " << frame;
    }
    seen.stars = view.Earned();
    seen.full = Full(view.Stars, view.FullSprite);
    return seen;
}

void BackToMap(GameRig& rig) {
    GameController::Instance->NextLevel();
    rig.Step(30);
}

LevelButtonLook* MapButton(int n) {
    LevelButtonLook* found = nullptr;
    SceneManager::GetActiveScene().ForEachObject([&](GameObject& o) {
        if (o.name() == std::to_string(n) && o.GetComponent<LevelButtonLook>() != nullptr && o.activeInHierarchy()) {
            found = o.GetComponent<LevelButtonLook>();
        }
    });
    EXPECT_NE(found, nullptr) << "no button for level " << n << " on the map";
    return found;
}

TEST(StarsTest, AWinEarnsStarsByScoreKeepsTheBestAndShowsItOnTheMapAndTheCardAfterARestart) {
    SettingsDir dir;
    int best = 0;
    {
        GameRig rig(dir.path);
        const Level& level = *GameObject::Find("/LevelsRoot/Episode1/1")->GetComponent<Level>();
        ASSERT_GT(level.TwoStarScore, 0);
        const std::vector<std::string> all{"star_1", "star_2", "star_3"};

        // Both birds used: no bonus, one star.
        WinSeen plain = Win(rig, {kUp, kHit});
        EXPECT_EQ(plain.stars, 1);
        EXPECT_EQ(plain.sounds, std::vector<std::string>(all.begin(), all.begin() + 1));
        EXPECT_EQ(plain.full, FirstOf(1));
        EXPECT_EQ(LevelManager::LoadStars(1), 1);
        BackToMap(rig);

        // A bird to spare: the bonus earns more, and the stored stars rise.
        WinSeen better = Win(rig, {kHit});
        EXPECT_GE(better.stars, 2);
        EXPECT_EQ(better.sounds, std::vector<std::string>(all.begin(), all.begin() + better.stars));
        EXPECT_EQ(better.full, FirstOf(better.stars));
        EXPECT_EQ(LevelManager::LoadStars(1), better.stars);
        best = better.stars;
        BackToMap(rig);

        // A worse win shows its own star and keeps the best.
        WinSeen worse = Win(rig, {kUp, kHit});
        EXPECT_EQ(worse.stars, 1);
        EXPECT_EQ(worse.full, FirstOf(1));
        EXPECT_EQ(LevelManager::LoadStars(1), best);
        EXPECT_EQ(PlayerPrefs::GetInt("Level.001.StarsCount"), 1) << "the win flag keeps its meaning";
    }

    // A new program on the same data folder.
    GameRig again(dir.path);
    EXPECT_EQ(TextOf("/UI/StartView/PlayEpisode1/Stars/Count"), std::to_string(best) + " / 84");
    EXPECT_EQ(TextOf("/UI/StartView/PlayEpisode2/Stars/Count"), "0 / 84");
    GameController::Instance->Play(1);
    again.Step();
    LevelButtonLook* won = MapButton(1);
    ASSERT_NE(won, nullptr);
    EXPECT_EQ(Full(won->Stars, won->FullStarSprite), FirstOf(best));
    LevelButtonLook* open = MapButton(2);
    ASSERT_NE(open, nullptr);
    for (Image* star : open->Stars) {
        EXPECT_FALSE(star->isActiveAndEnabled()) << "a level not yet won shows no stars";
    }
    GameController::Instance->ReturnHome();
    again.Step();
    EXPECT_EQ(TextOf("/UI/StartView/PlayEpisode1/Stars/Count"), std::to_string(best) + " / 84");
}

}  // namespace
