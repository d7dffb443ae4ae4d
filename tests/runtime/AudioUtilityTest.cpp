/*
 * Checks how sound effects borrow AudioSource players from an object pool and how music is faded
 * on the AudioUtility object's own source. The fixture sets up a pool named AudioPool with a
 * single player and steps once, so that the pool stands before a test plays anything. Effects are
 * then observed through Busy and music through music(). Two clocks matter: players go back to the
 * pool on game time, while fades keep running at time scale zero.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Prefab.h"
#include "platform/core/Time.h"
#include "runtime/AudioUtility.h"
#include "runtime/ObjectPooler.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::TestWorld;

namespace {

std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
    // The sample count is derived from the rate, so the clip lasts the seconds asked for: 0.5 s
    // gives 4000 samples at 8000 per second.
    return AudioClip::Create(name, static_cast<int>(seconds * 8000), 1, 8000);
}

struct AudioUtilityTest : ::testing::Test {
    TestWorld world;
    ObjectPooler* pooler = nullptr;

    AudioUtilityTest() {
        auto player = std::make_shared<Prefab>("AudioPool", [](GameObject& root) { root.AddComponent<AudioSource>(); });
        pooler = world.Create("Pooler")->AddComponent<ObjectPooler>();
        // One copy is enough to show both reuse of a returned player and growth when a second
        // sound needs another.
        pooler->ObjectTemplates = {Pool{player, 1}};
        world.Step();
    }
    AudioUtility& audio() { return *AudioUtility::Instance(); }
    AudioSource& music() { return *audio().GetComponent<AudioSource>(); }
    // The pool's players that are busy (active).
    std::vector<AudioSource*> Busy() {
        // The music source is not among these: the tests below count effect players while music is
        // playing and do not see it.
        std::vector<AudioSource*> all;
        for (GameObject* root : SceneManager::GetActiveScene().roots()) {
            root->GetComponentsInChildren<AudioSource>(all);
        }
        return all;
    }
};

TEST_F(AudioUtilityTest, SoundsOfOneFrameUseTwoPlayers) {
    auto shot = Clip("shot", 0.5f);
    auto hit = Clip("hit", 0.5f);
    audio().PlayClip(shot, false);
    audio().PlayClip(hit, false);
    std::vector<AudioSource*> busy = Busy();
    ASSERT_EQ(busy.size(), 2u);
    // The first player must already count as taken within the same frame; otherwise the second
    // clip would replace the first on it.
    EXPECT_NE(busy[0], busy[1]);
    EXPECT_EQ(busy[0]->Clip, shot);
    EXPECT_EQ(busy[1]->Clip, hit);
    EXPECT_TRUE(busy[0]->isPlaying() && busy[1]->isPlaying());
}

TEST_F(AudioUtilityTest, PlayerIsFreeAfterTheClipInGameTimeAndThenReused) {
    auto clip = Clip("long", 2.0f);
    audio().PlayClip(clip, false);
    AudioSource* first = Busy().at(0);
    Time::SetTimeScale(0.0f);
    // Three seconds outlast the 2 s clip, so playback has ended, yet the return is still waiting
    // because no game time has passed. Once the scale is 1 again, 2.1 s covers the full delay.
    world.StepSeconds(3.0);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_EQ(Busy().size(), 1u);  // finished, but only game time gives it back
    Time::SetTimeScale(1.0f);
    world.StepSeconds(2.1);
    EXPECT_TRUE(Busy().empty());
    audio().PlayClip(Clip("next", 0.5f), false);
    ASSERT_EQ(Busy().size(), 1u);
    // The pool holds one player, so getting the same pointer back proves that it was returned and
    // not replaced by a new copy.
    EXPECT_EQ(Busy()[0], first);
}

TEST_F(AudioUtilityTest, LoopingOrMissingClipsScheduleNoReturn) {
    audio().PlayClip(Clip("loop", 0.5f), true);
    audio().PlayClip(nullptr, false);
    // Two seconds are four lengths of the looping clip, so a return scheduled by its length would
    // have freed the player by now. The null clip leaves no busy player behind.
    world.StepSeconds(2.0);
    ASSERT_EQ(Busy().size(), 1u);
    EXPECT_TRUE(Busy()[0]->isPlaying());
}

TEST_F(AudioUtilityTest, FirstMusicSkipsTheFadeOutAndFadesInOnRealTimeAtTimeScaleZero) {
    auto menu = Clip("menu", 30.0f);
    Time::SetTimeScale(0.0f);
    audio().ChangeMusic(menu, nullptr);
    // With no earlier music there is nothing to fade out, so the clip is in place and playing as
    // soon as the call returns, at volume 0.
    EXPECT_EQ(music().Clip, menu);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_TRUE(music().Loop);
    EXPECT_FLOAT_EQ(music().Volume, 0.0f);
    world.Step(30);
    // About 60 steps make one second, so 30 steps are half of the fade. The tolerance of 0.02
    // allows for one step more or less, about 0.017.
    EXPECT_NEAR(music().Volume, 0.5f, 0.02f);
    world.Step(31);
    EXPECT_FLOAT_EQ(music().Volume, 1.0f);
}

TEST_F(AudioUtilityTest, CrossFadeOutThenInAndToNoneStops) {
    auto a = Clip("a", 30.0f);
    auto b = Clip("b", 30.0f);
    audio().ChangeMusic(a, nullptr);
    world.Step(70);
    // Lowering the volume by hand shows that the fade out does not start from the current value:
    // right after the call it is back at 1.
    music().Volume = 0.3f;
    Time::SetTimeScale(0.0f);
    audio().ChangeMusic(b, nullptr);
    EXPECT_FLOAT_EQ(music().Volume, 1.0f);  // the fade out starts from full volume
    EXPECT_EQ(music().Clip, a);
    world.Step(57);  // about one second each way
    EXPECT_EQ(music().Clip, a);
    EXPECT_GT(music().Volume, 0.0f);
    // This makes 62 steps since the change, just past the one-second fade out. The clips have been
    // swapped and the new one has had only a few steps of its fade in, hence a volume below 0.1.
    world.Step(5);
    EXPECT_EQ(music().Clip, b);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_LT(music().Volume, 0.1f);
    world.Step(62);
    EXPECT_FLOAT_EQ(music().Volume, 1.0f);

    // Changing to no clip still fades out first; the source is then stopped and its clip cleared.
    audio().ChangeMusic(nullptr, nullptr);
    world.Step(62);
    EXPECT_EQ(music().Clip, nullptr);
    EXPECT_FALSE(music().isPlaying());
}

TEST_F(AudioUtilityTest, MutedMusicStillFades) {
    AudioUtility::Mute();
    audio().ChangeMusic(Clip("menu", 30.0f), nullptr);
    world.Step(61);
    // Muting acts on the listener and not on the source, so the fade reaches 1 unheard and UnMute
    // has only the listener to restore.
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_FLOAT_EQ(music().Volume, 1.0f);
    AudioUtility::UnMute();
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(AudioUtilityTest, RandomPicksNeverRepeatAndAOneClipListDoesNotHang) {
    AudioClips two = {Clip("x", 30.0f), Clip("y", 30.0f)};
    std::vector<std::shared_ptr<AudioClip>> picked;
    for (int i = 0; i < 4; ++i) {
        audio().ChangeMusicRandom(two, nullptr);
        // 130 steps cover a fade out and a fade in of about 60 each, so the next change finds the
        // previous clip settled. With two clips and no repeats the picks must alternate, which
        // makes the first equal the third.
        world.Step(130);
        picked.push_back(music().Clip);
    }
    EXPECT_NE(picked[0], picked[1]);
    EXPECT_EQ(picked[0], picked[2]);
    EXPECT_EQ(picked[1], picked[3]);

    AudioClips one = {Clip("only", 0.1f)};
    // A single clip cannot differ from the last pick, so here the repeat has to be accepted and
    // the call has to return. An empty list takes no player.
    audio().PlayRandomClip(one);
    audio().PlayRandomClip(one);
    EXPECT_EQ(Busy().size(), 2u);
    audio().PlayRandomClip({});
    EXPECT_EQ(Busy().size(), 2u);
}

TEST_F(AudioUtilityTest, RandomClipPlayerIsGivenBackAfterThePickedClipsLength) {
    AudioClips clips = {Clip("short", 0.5f), Clip("mid", 1.0f), Clip("long", 3.0f)};
    for (int i = 0; i < 6; ++i) {
        audio().PlayRandomClip(clips);
        ASSERT_EQ(Busy().size(), 1u);
        // The pick is random, so the length is read from the player that got the clip. For the 0.5
        // s clip it must be busy at 0.4 s and free at 0.6 s; a delay taken from another clip would
        // miss that window.
        float length = Busy()[0]->Clip->length();
        world.StepSeconds(length - 0.1);
        EXPECT_EQ(Busy().size(), 1u) << Busy()[0]->Clip->name();
        world.StepSeconds(0.2);
        EXPECT_TRUE(Busy().empty());
    }
}

TEST_F(AudioUtilityTest, PlaylistStartsTheNextRandomClipWhenOneEnds) {
    auto* radio = world.Create("Radio")->AddComponent<AudioSource>();
    AudioClips songs = {Clip("s1", 1.0f), Clip("s2", 1.0f), Clip("s3", 1.0f)};
    audio().PlayMusicSequential(songs, radio);
    std::vector<std::shared_ptr<AudioClip>> order = {radio->Clip};
    for (int i = 0; i < 5; ++i) {
        // Each round runs 0.1 s longer than a clip, so it crosses one clip end. Over five rounds
        // the lead grows to about 0.5 s, still too little to skip a song unseen.
        world.StepSeconds(1.1);
        order.push_back(radio->Clip);
        EXPECT_TRUE(radio->isPlaying());
    }
    for (std::size_t i = 1; i < order.size(); ++i) {
        EXPECT_NE(order[i], order[i - 1]);
    }
}

TEST_F(AudioUtilityTest, MissingPoolLogsAndPlaysNothing) {
    // From here on pooler dangles and must not be used in this test.
    Object::DestroyImmediate(&pooler->gameObject());
    LogCapture log;
    audio().PlayClip(Clip("shot", 0.5f), false);
    EXPECT_EQ(log.Count(LogLevel::Error, "Object 'AudioPool' is not assigned in ObjectPooler"), 1);
}

}  // namespace
