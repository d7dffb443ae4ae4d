#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Assets.h"
#include "platform/content/ContentError.h"
#include "platform/core/Time.h"
#include "support/ScratchDir.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::TestWorld;

namespace {

// Half a second at 1/60 s per frame is 30 frames.
std::shared_ptr<AudioClip> HalfSecond() {
    // 22050 samples of one channel at 44100 a second last 0.5 s. Each call makes a new clip, so
    // two calls give different clips with equal content.
    return AudioClip::Create("beep", 22050, 1, 44100);
}

// Members are initialised in the order they are declared, so `world` has to stay above `source`,
// whose initialiser creates an object in it.
struct AudioTest : ::testing::Test {
    TestWorld world;
    AudioSource* source = world.Create("Speaker")->AddComponent<AudioSource>();
};

TEST_F(AudioTest, ClipPlaysForItsLengthInRealTimeThenStops) {
    source->Clip = HalfSecond();
    Time::SetTimeScale(0.0f);  // sound does not follow game time
    source->Play();
    ASSERT_TRUE(source->isPlaying());
    // After 29 frames the clip is at 29/60 = 0.483 s, just short of its 0.5 s; the single step
    // further down reaches 30/60 and ends it.
    world.Step(29);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 29.0f / 60.0f, 1e-4);
    ASSERT_EQ(AudioSystem::current()->playingSources().size(), 1u);
    world.Step();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(AudioSystem::current()->playingSources().empty());
    EXPECT_TRUE(AudioSystem::current()->silent());
}

TEST_F(AudioTest, LoopingClipWrapsAndFinishesItsPassWhenLoopIsTurnedOff) {
    source->Clip = HalfSecond();
    source->Loop = true;
    source->Play();
    // 40 frames are one full pass of 30 and 10 more, so the time reads 10/60 s rather than 40/60.
    world.Step(40);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 10.0f / 60.0f, 1e-4);
    source->Loop = false;
    // From frame 10 of the pass, 19 more reach frame 29, still playing; the 30th ends it. Turning
    // Loop off neither cuts the pass short nor allows another.
    world.Step(19);
    EXPECT_TRUE(source->isPlaying());
    world.Step();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, ChangingTheClipOrDisablingStops) {
    source->Clip = HalfSecond();
    source->Play();
    // The new clip has the same length and content as the old one: assigning another clip object
    // is enough to stop the source.
    source->Clip = HalfSecond();
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    // The capture has to exist before Play, which is refused here with one warning naming the
    // object, and not with an exception.
    LogCapture log;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning, "Can not play a disabled audio source on 'Speaker'"), 1);
}

TEST_F(AudioTest, PlayOnAwakePlaysWhenEnabled) {
    GameObject* go = world.Create("Ambient");
    // The object is inactive while the component is added, so the clip is in place by the time the
    // source is first enabled. Nothing here asks for playing on awake: it is the default.
    go->SetActive(false);
    auto* ambient = go->AddComponent<AudioSource>();
    ambient->Clip = HalfSecond();
    go->SetActive(true);
    EXPECT_TRUE(ambient->isPlaying());
}

TEST(AudioListenerTest, VolumeIsClampedAndStartsAtOneWithEveryEngine) {
    {
        // The volume is static, so this world lives in its own scope: it must be gone, with the
        // volume left at 0, before the next one shows that a new engine starts at 1.
        TestWorld world;
        AudioListener::SetVolume(3.0f);
        EXPECT_EQ(AudioListener::volume(), 1.0f);
        AudioListener::SetVolume(0.0f);
        EXPECT_EQ(AudioListener::volume(), 0.0f);
    }
    TestWorld next;
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

// The player's music and sound volumes sit under the global one, which adverts turn to 0.
TEST(AudioListenerTest, ASourceIsHeardAtItsVolumeTimesItsGroupsTimesTheGlobalOne) {
    {
        TestWorld world;
        auto* music = world.Create("Music")->AddComponent<AudioSource>();
        music->Group = AudioGroup::Music;
        music->Volume = 0.5f;
        // This source sets neither Group nor Volume, so the figures below also hold the defaults:
        // the Sound group at volume 1.
        auto* sound = world.Create("Sound")->AddComponent<AudioSource>();
        struct Case {
            float musicGroup, soundGroup, global, heardMusic, heardSound;
        };
        // Each case sets all three volumes, so none depends on the one before. The second gives
        // music 0.5 * 0.4 * 1 = 0.2. In the last, the groups' 2 and -1 are clamped to 1 and 0
        // before multiplying, which leaves 0.5 and 0.
        for (const Case& c : {Case{1, 1, 1, 0.5f, 1}, Case{0.4f, 1, 1, 0.2f, 1}, Case{1, 0.25f, 1, 0.5f, 0.25f},
                              Case{0.4f, 0.25f, 0, 0, 0}, Case{2, -1, 1, 0.5f, 0}}) {
            AudioListener::SetGroupVolume(AudioGroup::Music, c.musicGroup);
            AudioListener::SetGroupVolume(AudioGroup::Sound, c.soundGroup);
            AudioListener::SetVolume(c.global);
            EXPECT_FLOAT_EQ(AudioSystem::AudibleVolume(*music), c.heardMusic);
            EXPECT_FLOAT_EQ(AudioSystem::AudibleVolume(*sound), c.heardSound);
        }
    }
    TestWorld next;
    EXPECT_EQ(AudioListener::groupVolume(AudioGroup::Music), 1.0f);
}

// Gives each test an asset root of its own, with an empty `sounds` directory in it. `dir` is
// copied from `scratch`, so `scratch` has to be declared first.
struct AudioFileTest : ::testing::Test {
    krovnik::test::ScratchDir scratch{"audio-test"};
    std::filesystem::path dir = scratch.path;
    void SetUp() override {
        std::filesystem::remove_all(dir);  // left by an earlier process of the same number, if any
        std::filesystem::create_directories(dir / "sounds");
        Assets::SetRoot(dir);
    }
    // The root is static: left on the scratch directory, it would make later tests in this process
    // look for the game's assets there.
    void TearDown() override { Assets::SetRoot(KROVNIK_ASSET_DIR); }
    // The stream is a temporary, closed at the end of the statement, so the bytes are on file when
    // the caller loads them. `name` may only use directories that already exist.
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// One Ogg page: the Vorbis identification header, with `granule` as the stream's last position.
std::vector<std::uint8_t> OggPage(std::uint64_t granule, int channels, std::uint32_t rate) {
    std::vector<std::uint8_t> packet = {1,   'v', 'o', 'r', 'b', 'i',
                                        's', 0,   0,   0,   0,   static_cast<std::uint8_t>(channels)};
    // The rate goes in lowest byte first, at packet bytes 12 to 15, right after the channel count
    // at byte 11.
    for (int i = 0; i < 4; ++i) {
        packet.push_back(static_cast<std::uint8_t>(rate >> (8 * i)));
    }
    packet.resize(30, 0);
    std::vector<std::uint8_t> page = {'O', 'g', 'g', 'S', 0, 2};
    for (int i = 0; i < 8; ++i) {
        page.push_back(static_cast<std::uint8_t>(granule >> (8 * i)));
    }
    // These 14 bytes follow 6 of header and 8 of granule, so the packet starts at byte 28 of the
    // page. The last two say one segment of 30 bytes; a single segment holds at most 255. The
    // checksum stays 0.
    page.insert(page.end(), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, static_cast<std::uint8_t>(packet.size())});
    page.insert(page.end(), packet.begin(), packet.end());
    return page;
}

TEST_F(AudioFileTest, WavAndOggFilesKnowTheirLength) {
    // 11025 frames at 22050 a second last 0.5 s. With two channels that takes 22050 values, the
    // size of the data set below.
    auto generated = AudioClip::Create("g", 11025, 2, 22050);
    std::vector<float> ramp(22050, 0.25f);
    ASSERT_TRUE(generated->SetData(ramp, 0));
    Write("sounds/shot.wav", generated->encoded());
    Write("sounds/menu.ogg", OggPage(88200, 2, 44100));

    auto wav = AudioClip::Load(dir / "sounds/shot.wav", "sounds/shot");
    EXPECT_FLOAT_EQ(wav->length(), 0.5f);
    EXPECT_EQ(wav->channels(), 2);
    EXPECT_EQ(wav->frequency(), 22050);
    // The length comes from the granule position over the rate: 88200 / 44100 = 2 s, though the
    // page holds no sound at all.
    auto ogg = AudioClip::Load(dir / "sounds/menu.ogg", "sounds/menu");
    EXPECT_FLOAT_EQ(ogg->length(), 2.0f);
    EXPECT_EQ(ogg->channels(), 2);
    // A file clip holds no copy of its bytes: they are read when it is decoded, and a file gone since gives
    // nothing to play rather than a failure.
    EXPECT_EQ(wav->encoded(), generated->encoded());
    std::filesystem::remove(dir / "sounds/shot.wav");
    EXPECT_TRUE(wav->encoded().empty());
}

TEST_F(AudioFileTest, BrokenSoundFilesAreRejectedNamingTheFile) {
    std::vector<std::uint8_t> truncatedOgg = OggPage(100, 1, 8000);
    // The packet starts at byte 28, so 40 bytes end just after the channel count and before the
    // rate.
    truncatedOgg.resize(40);
    std::vector<std::uint8_t> opus = OggPage(100, 1, 8000);
    // Byte 29 is the second of the packet, the 'v' of "vorbis": the page is still Ogg, but its
    // codec is no longer recognised.
    opus[29] = 'x';
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'},
        truncatedOgg,
        opus,
        OggPage(100, 0, 8000),
        OggPage(100, 1, 0),
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Write("sounds/bad.wav", cases[i]);
        try {
            AudioClip::Load(dir / "sounds/bad.wav", "sounds/bad");
            // Recorded without leaving the loop, so one case that wrongly loads does not hide the
            // others.
            ADD_FAILURE() << "case " << i << " loaded";
        } catch (const ContentError& e) {
            // The error names the file from the root directory's own name on, not by its full
            // path.
            EXPECT_EQ(e.where().file, dir.filename().string() + "/sounds/bad.wav") << "case " << i;
        }
    }
}

TEST_F(AudioFileTest, SoundAssetsByName) {
    TestWorld world;  // registers the loader
    Write("sounds/shot.wav", HalfSecond()->encoded());
    auto clip = Assets::Load<AudioClip>("sounds/shot");
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    // Comparing shared pointers compares addresses: the second load has to return the very same
    // clip, not an equal one.
    EXPECT_EQ(clip, Assets::Load<AudioClip>("sounds/shot"));
    EXPECT_THROW(Assets::Load<AudioClip>("sounds/missing"), ContentError);
}

// The dummy sound driver stands in for a sound card.
TEST(MixerBackendTest, PlaysOnChannelsAndAStaleVoiceNeverStopsTheNextSound) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto backend = AudioBackend::OpenMixer(error);
    ASSERT_NE(backend, nullptr) << error;
    EXPECT_FALSE(backend->silent());
    auto clip = AudioClip::Create("tone", 44100, 1, 44100);
    AudioBackend::Voice first = backend->Start(*clip, false, 1.0f);
    ASSERT_NE(first, 0u);
    backend->Stop(first);
    // Looped, so it cannot run out by itself: if the channel is found idle below, the stale Stop
    // did it.
    AudioBackend::Voice second = backend->Start(*clip, true, 0.5f);
    ASSERT_NE(second, 0u);
    // The low 16 bits of a voice are its channel. Both sounds must land on the same channel, or
    // stopping the stale voice would prove nothing.
    int channel = static_cast<int>(second & 0xFFFF);
    ASSERT_EQ(channel, static_cast<int>(first & 0xFFFF));
    backend->Stop(first);
    EXPECT_EQ(Mix_Playing(channel), 1);
    // A volume of -1 only asks. The mixer's full volume is 128, so 0.5 reads as 64.
    EXPECT_EQ(Mix_Volume(channel, -1), 64);
    backend->Stop(second);
    EXPECT_EQ(Mix_Playing(channel), 0);
}

// Music is long: it plays as the mixer's music stream, at once. Another long sound meanwhile decodes on a worker
// and its voice starts on a later frame, at the volume set meanwhile, unless it was stopped before; once it
// stops, its decoded copy goes.
TEST(MixerBackendTest, LongSoundsStreamOneAtATimeOrStartWhenDecoded) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto backend = AudioBackend::OpenMixer(error);
    ASSERT_NE(backend, nullptr) << error;
    auto music = AudioClip::Create("music", 4 * 44100, 2, 44100);  // 700 KB as a WAV
    // Counts busy mixer channels; the music stream is not one of them. Allocating -1 channels only
    // returns how many there are.
    auto playing = [] {
        int n = 0;
        for (int c = 0; c < Mix_AllocateChannels(-1); ++c) {
            n += Mix_Playing(c);
        }
        return n;
    };
    AudioBackend::Voice streamed = backend->Start(*music, true, 1.0f);
    ASSERT_NE(streamed, 0u);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(playing(), 0);
    backend->SetVolume(streamed, 0.5f);
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    // The stream is taken, so these two have to be decoded. Each gets its voice at once, before
    // anything can be heard, and the stop and the volume below must be remembered for a sound that
    // has not started.
    AudioBackend::Voice dropped = backend->Start(*music, true, 1.0f);
    AudioBackend::Voice kept = backend->Start(*music, true, 1.0f);
    ASSERT_NE(dropped, 0u);
    ASSERT_NE(kept, dropped);
    backend->Stop(dropped);
    backend->SetVolume(kept, 0.25f);
    // Waits up to about 5 s for the worker; Update is called each time round because the voice
    // starts from there.
    for (int frame = 0; frame < 5000 && playing() == 0; ++frame) {
        backend->Update();
        SDL_Delay(1);
    }
    ASSERT_EQ(playing(), 1);
    int channel = 0;
    // Ends only because the check above found one channel playing; without it the search could run
    // on for ever.
    while (Mix_Playing(channel) == 0) {
        ++channel;
    }
    EXPECT_EQ(Mix_Volume(channel, -1), 32);
    backend->Stop(kept);
    EXPECT_EQ(playing(), 0);
    // Stopped, it is let go at the next frame (it is large): started again, it waits for a new decoding.
    backend->Update();
    AudioBackend::Voice again = backend->Start(*music, false, 1.0f);
    EXPECT_EQ(playing(), 0);
    for (int frame = 0; frame < 5000 && playing() == 0; ++frame) {
        backend->Update();
        SDL_Delay(1);
    }
    EXPECT_EQ(playing(), 1);
    backend->Stop(again);
    backend->Update();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // The stream is free once stopped; its stale voice leaves the next one alone.
    backend->Stop(streamed);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    AudioBackend::Voice next = backend->Start(*music, false, 1.0f);
    backend->Stop(streamed);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    backend->Stop(next);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

}  // namespace

// A tower collapsing with music and sound at full volume: every break and squeal at once over the music, mixed
// by the sound card stand-in that writes the mix to a file. Not one sample reaches full scale.
TEST(MixerBackendTest, ALoudCollapseAtFullVolumeDoesNotClip) {
    // Declared outside the block below, so the directory outlives the backend that writes into it.
    krovnik::test::ScratchDir dir("disk-audio");
    const std::string file = (dir.path / "mix.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    std::string error;
    // Starts at -1 so that only a real count can give the 0 expected at the end.
    int clipped = -1;
    long samples = 0;
    int fmt = 0;
    {
        auto backend = AudioBackend::OpenMixer(error);
        ASSERT_NE(backend, nullptr) << error;
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        // The result is how many times the device is open, so 1 also shows that no earlier backend
        // still holds it. The format decides how the file is read back.
        ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
        fmt = format;
        const std::filesystem::path sounds = std::filesystem::path(KROVNIK_ASSET_DIR) / "sounds";
        const std::filesystem::path music = std::filesystem::path(KROVNIK_ASSET_DIR) / "music/level_4.wav";
        std::vector<std::shared_ptr<AudioClip>> clips{AudioClip::Load(music, "music")};
        // Names given twice start the same waveform twice almost together, so their peaks add up.
        for (const char* name : {"stone_break", "stone_break", "wood_break", "wood_break", "glass_break", "glass_break",
                                 "pig_squeal", "pig_squeal", "explosion", "meme_horn"}) {
            clips.push_back(AudioClip::Load(sounds / (std::string(name) + ".wav"), name));
        }
        for (const auto& clip : clips) {
            ASSERT_NE(backend->Start(*clip, false, 1.0f), 0u) << clip->name();
        }
        // The file fills at the pace of a sound card: the loudest second and a half.
        for (int i = 0; i < 300; ++i) {  // the decoded music joins a frame or so later
            backend->Update();
            SDL_Delay(5);
        }
        // The backend goes before the file is read; while it lives, the mix can still grow.
        backend.reset();
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        clipped = 0;
        if (format == AUDIO_F32SYS) {
            samples = static_cast<long>(bytes.size() / sizeof(float));
            for (long i = 0; i < samples; ++i) {
                float v;
                // Copied out because the bytes are a char buffer, which may not be read through a
                // float pointer.
                std::memcpy(&v, bytes.data() + i * sizeof(float), sizeof v);
                clipped += std::fabs(v) >= 1.0f;
            }
        } else {
            // Any format but these two fails here instead of being read as the wrong kind of
            // number. For 16-bit samples full scale is either end of the range.
            ASSERT_EQ(format, AUDIO_S16SYS);
            samples = static_cast<long>(bytes.size() / sizeof(std::int16_t));
            for (long i = 0; i < samples; ++i) {
                std::int16_t v;
                std::memcpy(&v, bytes.data() + i * sizeof v, sizeof v);
                clipped += v >= 32767 || v <= -32768;
            }
        }
    }
    // The environment outlasts the test: later backends in this process should get the dummy
    // driver, not write to this file.
    unsetenv("SDL_DISKAUDIOFILE");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::printf("%ld samples mixed, %d at full scale (format %x)\n", samples, clipped, fmt);
    // Samples are counted over all channels, so 44100 is half a second of stereo at 44100 Hz.
    // Without this check an empty file would pass with no clipped samples.
    EXPECT_GT(samples, 44100L) << "less than half a second was mixed";
    EXPECT_EQ(clipped, 0);
}
