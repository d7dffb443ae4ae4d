#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <list>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/LateLibrary.h"
#include "platform/core/Log.h"

namespace krovnik::platform {

namespace {

// The mixer's functions, bound when a sound device is first opened: a headless run never opens one, and the
// mixer brings a decoder library for every format it knows. The page links the mixer into itself.
struct MixerApi {
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_Quit) Quit = nullptr;
    decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_LoadMUS_RW) LoadMUS_RW = nullptr;
    decltype(&Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_GetChunk) GetChunk = nullptr;
    decltype(&Mix_Init) Init = nullptr;
    decltype(&Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_SetPostMix) SetPostMix = nullptr;

    bool Bind(std::string& error) {
#ifdef __EMSCRIPTEN__
        (void)error;
        AllocateChannels = &Mix_AllocateChannels;
        HaltChannel = &Mix_HaltChannel;
        FreeChunk = &Mix_FreeChunk;
        CloseAudio = &Mix_CloseAudio;
        Quit = &Mix_Quit;
        VolumeMusic = &Mix_VolumeMusic;
        Volume = &Mix_Volume;
        PlayingMusic = &Mix_PlayingMusic;
        LoadWAV_RW = &Mix_LoadWAV_RW;
        LoadMUS_RW = &Mix_LoadMUS_RW;
        PlayMusic = &Mix_PlayMusic;
        FreeMusic = &Mix_FreeMusic;
        HaltMusic = &Mix_HaltMusic;
        PlayChannel = &Mix_PlayChannel;
        Playing = &Mix_Playing;
        GetChunk = &Mix_GetChunk;
        Init = &Mix_Init;
        OpenAudioDevice = &Mix_OpenAudioDevice;
        QuerySpec = &Mix_QuerySpec;
        SetPostMix = &Mix_SetPostMix;
        return true;
#else
        static LateLibrary lib("libSDL2_mixer-2.0.so.0");
        if (!(lib.Bind(AllocateChannels, "Mix_AllocateChannels") && lib.Bind(HaltChannel, "Mix_HaltChannel") &&
              lib.Bind(FreeChunk, "Mix_FreeChunk") && lib.Bind(CloseAudio, "Mix_CloseAudio") &&
              lib.Bind(Quit, "Mix_Quit") && lib.Bind(VolumeMusic, "Mix_VolumeMusic") &&
              lib.Bind(Volume, "Mix_Volume") && lib.Bind(PlayingMusic, "Mix_PlayingMusic") &&
              lib.Bind(LoadWAV_RW, "Mix_LoadWAV_RW") && lib.Bind(LoadMUS_RW, "Mix_LoadMUS_RW") &&
              lib.Bind(PlayMusic, "Mix_PlayMusic") && lib.Bind(FreeMusic, "Mix_FreeMusic") &&
              lib.Bind(HaltMusic, "Mix_HaltMusic") && lib.Bind(PlayChannel, "Mix_PlayChannel") &&
              lib.Bind(Playing, "Mix_Playing") && lib.Bind(GetChunk, "Mix_GetChunk") && lib.Bind(Init, "Mix_Init") &&
              lib.Bind(OpenAudioDevice, "Mix_OpenAudioDevice") && lib.Bind(QuerySpec, "Mix_QuerySpec") &&
              lib.Bind(SetPostMix, "Mix_SetPostMix"))) {
            error = lib.error();
            return false;
        }
        return true;
#endif
    }
};
MixerApi mix;

class SilentBackend final : public AudioBackend {
public:
    bool silent() const override { return true; }
    Voice Start(const AudioClip& /*clip*/, bool /*loop*/, float /*volume*/) override { return ++_next; }
    void Stop(Voice /*voice*/) override {}
    void SetVolume(Voice /*voice*/, float /*volume*/) override {}

private:
    Voice _next = 0;
};

// One mixer channel per playing voice. Clips are decoded into device format when they first play and kept,
// the ones not playing dropped oldest first past a memory budget. A long clip (music) is not decoded whole:
// it plays as the mixer's music stream, read and resampled as it plays, from its file's bytes (a few times
// smaller than decoded). Only one clip can stream at a time: a second long one is decoded on a worker
// thread, its voice starting a frame or so late, and let go as soon as it stops.
class MixerBackend final : public AudioBackend {
public:
    static constexpr int kInitialChannels = 32;
    static constexpr int kMaxChannels = 256;
    static constexpr std::size_t kDecodedBudget = 12u << 20;  // the music in play and the common sounds
    static constexpr std::size_t kLongBytes = 256u << 10;

    MixerBackend() { _owner.assign(static_cast<std::size_t>(mix.AllocateChannels(kInitialChannels)), 0); }

    ~MixerBackend() override {
        EndStream();
        mix.HaltChannel(-1);
        for (Decoding& d : _decoding) {
            if (Mix_Chunk* chunk = d.result.get().chunk) {
                mix.FreeChunk(chunk);
            }
        }
        for (Decoded& d : _decoded) {
            mix.FreeChunk(d.chunk);
        }
        mix.CloseAudio();
        mix.Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool silent() const override { return false; }

    Voice Start(const AudioClip& clip, bool loop, float volume) override {
        if (Mix_Chunk* chunk = Cached(clip)) {
            return Play(chunk, loop, volume, 0);
        }
        auto same = [&](const Decoding& d) { return d.clip == clip.id() && d.version == clip.version(); };
        if (std::none_of(_decoding.begin(), _decoding.end(), same)) {
            auto data = std::make_shared<const std::vector<std::uint8_t>>(clip.encoded());
            std::future<Result> later;
            if (data->size() > kLongBytes) {
                if (Voice voice = Stream(data, loop, volume)) {
                    return voice;
                }
                try {
                    later = std::async(std::launch::async, [data] {
                        Result r = Decode(*data);
                        SDL_TLSCleanup();  // what SDL kept for this thread, which SDL did not start
                        return r;
                    });
                } catch (const std::system_error&) {
                    // No threads here (a browser without them): decoded at once.
                }
            }
            if (!later.valid()) {
                Result r = Decode(*data);
                if (r.chunk == nullptr) {
                    Log::Error("Sound '" + clip.name() + "' cannot be played: " + r.error);
                    return 0;
                }
                Keep(clip.id(), clip.version(), r.chunk);
                return Play(r.chunk, loop, volume, 0);
            }
            _decoding.push_back({clip.id(), clip.version(), clip.name(), std::move(later)});
        }
        const Voice voice = (++_serial << 16) | kLate;
        _waiting.push_back({voice, clip.id(), clip.version(), loop, volume});
        return voice;
    }

    void Stop(Voice voice) override {
        if (voice != 0 && voice == _stream.voice) {
            EndStream();
            return;
        }
        std::erase_if(_waiting, [&](const Waiting& w) { return w.voice == voice; });
        if (int channel = ChannelOf(voice); channel >= 0) {
            mix.HaltChannel(channel);
            _owner[static_cast<std::size_t>(channel)] = 0;
        }
    }

    void SetVolume(Voice voice, float volume) override {
        if (voice != 0 && voice == _stream.voice) {
            mix.VolumeMusic(Level(volume));
            return;
        }
        for (Waiting& w : _waiting) {
            if (w.voice == voice) {
                w.volume = volume;
            }
        }
        if (int channel = ChannelOf(voice); channel >= 0) {
            mix.Volume(channel, Level(volume));
        }
    }

    void Update() override {
        if (_stream.music != nullptr && mix.PlayingMusic() == 0) {
            EndStream();  // it came to its end
        }
        // A long sound that has stopped goes at once: it decodes again on a worker, without a hitch.
        std::erase_if(_decoded, [this](const Decoded& d) {
            if (!d.decodedAhead || Playing(d.chunk)) {
                return false;
            }
            _bytes -= d.chunk->alen;
            mix.FreeChunk(d.chunk);
            return true;
        });
        for (auto it = _decoding.begin(); it != _decoding.end();) {
            if (it->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                ++it;
                continue;
            }
            Result r = it->result.get();
            if (r.chunk == nullptr) {
                Log::Error("Sound '" + it->name + "' cannot be played: " + r.error);
            } else {
                Keep(it->clip, it->version, r.chunk, true);
            }
            std::erase_if(_waiting, [&](const Waiting& w) {
                if (w.clip != it->clip || w.version != it->version) {
                    return false;
                }
                if (r.chunk != nullptr) {
                    Play(r.chunk, w.loop, w.volume, w.voice);
                }
                return true;
            });
            it = _decoding.erase(it);
        }
    }

private:
    // In a voice's channel bits: started after its decoding; the music stream.
    static constexpr Voice kLate = 0xFFFF;
    static constexpr Voice kStreamed = 0xFFFE;

    struct Result {
        Mix_Chunk* chunk = nullptr;
        std::string error;
    };
    struct Streamed {
        Mix_Music* music = nullptr;
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;  // read by the mixer as it plays
        Voice voice = 0;
    };
    struct Decoded {
        std::uint64_t clip;
        std::uint64_t version;
        Mix_Chunk* chunk;
        bool decodedAhead;  // on a worker: a long sound
    };
    struct Decoding {
        std::uint64_t clip;
        std::uint64_t version;
        std::string name;
        std::future<Result> result;
    };
    struct Waiting {
        Voice voice;
        std::uint64_t clip;
        std::uint64_t version;
        bool loop;
        float volume;
    };

    static int Level(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 128)); }

    // Reads only the mixer's device format: safe on any thread.
    static Result Decode(const std::vector<std::uint8_t>& data) {
        Result r;
        r.chunk = mix.LoadWAV_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1);
        if (r.chunk == nullptr) {
            r.error = Mix_GetError();
        }
        return r;
    }

    // The music stream's new voice; 0 if it is taken or the data cannot be streamed.
    Voice Stream(std::shared_ptr<const std::vector<std::uint8_t>> data, bool loop, float volume) {
        if (_stream.music != nullptr && mix.PlayingMusic() != 0) {
            return 0;
        }
        EndStream();
        Mix_Music* music = mix.LoadMUS_RW(SDL_RWFromConstMem(data->data(), static_cast<int>(data->size())), 1);
        if (music == nullptr) {
            return 0;
        }
        mix.VolumeMusic(Level(volume));
        if (mix.PlayMusic(music, loop ? -1 : 0) != 0) {
            mix.FreeMusic(music);
            return 0;
        }
        _stream = {music, std::move(data), (++_serial << 16) | kStreamed};
        return _stream.voice;
    }

    void EndStream() {
        if (_stream.music != nullptr) {
            mix.HaltMusic();
            mix.FreeMusic(_stream.music);
        }
        _stream = {};
    }

    // `voice` 0: a new one named by its channel.
    Voice Play(Mix_Chunk* chunk, bool loop, float volume, Voice voice) {
        int channel = mix.PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 && static_cast<int>(_owner.size()) < kMaxChannels) {
            _owner.resize(static_cast<std::size_t>(mix.AllocateChannels(static_cast<int>(_owner.size()) * 2)), 0);
            channel = mix.PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (channel < 0 || channel >= static_cast<int>(_owner.size())) {
            return 0;  // every channel busy: this one is not heard, its source still keeps time
        }
        if (voice == 0) {
            voice = (++_serial << 16) | static_cast<Voice>(channel);
        }
        _owner[static_cast<std::size_t>(channel)] = voice;
        mix.Volume(channel, Level(volume));
        return voice;
    }

    // A channel that finished on its own may since play another voice: only the owner may stop it.
    int ChannelOf(Voice voice) const {
        if (voice == 0) {
            return -1;
        }
        if ((voice & 0xFFFF) == kLate) {
            auto it = std::find(_owner.begin(), _owner.end(), voice);
            return it != _owner.end() ? static_cast<int>(it - _owner.begin()) : -1;
        }
        auto channel = static_cast<std::size_t>(voice & 0xFFFF);
        return channel < _owner.size() && _owner[channel] == voice ? static_cast<int>(channel) : -1;
    }

    Mix_Chunk* Cached(const AudioClip& clip) {
        for (auto it = _decoded.begin(); it != _decoded.end(); ++it) {
            if (it->clip == clip.id()) {
                if (it->version == clip.version()) {
                    _decoded.splice(_decoded.begin(), _decoded, it);
                    return it->chunk;
                }
                _bytes -= it->chunk->alen;
                mix.FreeChunk(it->chunk);
                _decoded.erase(it);
                break;
            }
        }
        return nullptr;
    }

    void Keep(std::uint64_t clip, std::uint64_t version, Mix_Chunk* chunk, bool decodedAhead = false) {
        _decoded.push_front({clip, version, chunk, decodedAhead});
        _bytes += chunk->alen;
        Evict();
    }

    void Evict() {
        for (auto it = std::prev(_decoded.end()); _bytes > kDecodedBudget && it != _decoded.begin();) {
            auto victim = it--;
            if (!Playing(victim->chunk)) {
                _bytes -= victim->chunk->alen;
                mix.FreeChunk(victim->chunk);
                _decoded.erase(victim);
            }
        }
    }

    bool Playing(Mix_Chunk* chunk) const {
        for (int c = 0; c < static_cast<int>(_owner.size()); ++c) {
            if (mix.Playing(c) != 0 && mix.GetChunk(c) == chunk) {
                return true;
            }
        }
        return false;
    }

    Streamed _stream;
    std::vector<Voice> _owner;    // per channel: the voice that last started there
    std::list<Decoded> _decoded;  // most recently used first
    std::list<Decoding> _decoding;
    std::vector<Waiting> _waiting;
    std::size_t _bytes = 0;
    Voice _serial = 0;
};

// Mixed in floats, which SDL does not clip, then through a limiter: it follows the mix's peak (at once going
// up, over about a fifth of a second coming down) and, above the knee, scales the sound so that the peak is
// bent smoothly towards the ceiling and never passes it. Below the knee the mix is untouched. A tower falling
// with music and sound at full volume sums to more than twice full scale; this keeps it whole, unclipped.
struct Limiter {
    static constexpr float kKnee = 0.7f;
    static constexpr float kCeiling = 0.98f;
    float envelope = 0.0f;
    float release = 1.0f;  // per sample frame
};

void Limit(void* udata, Uint8* stream, int bytes) {
    auto& limiter = *static_cast<Limiter*>(udata);
    constexpr float kRoom = Limiter::kCeiling - Limiter::kKnee;
    auto* samples = reinterpret_cast<float*>(stream);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    for (int i = 0; i < frames; ++i) {
        float& left = samples[2 * i];
        float& right = samples[2 * i + 1];
        const float peak = std::max(std::fabs(left), std::fabs(right));
        limiter.envelope = std::max(peak, limiter.envelope * limiter.release);
        if (limiter.envelope > Limiter::kKnee) {
            const float bent = Limiter::kKnee + kRoom * std::tanh((limiter.envelope - Limiter::kKnee) / kRoom);
            const float gain = bent / limiter.envelope;
            left *= gain;
            right *= gain;
        }
    }
}

Limiter& TheLimiter() {
    static Limiter limiter;
    return limiter;
}

}  // namespace

std::unique_ptr<AudioBackend> AudioBackend::Silent() {
    return std::make_unique<SilentBackend>();
}

std::unique_ptr<AudioBackend> AudioBackend::OpenMixer(std::string& error) {
    if (!mix.Bind(error)) {
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    mix.Init(MIX_INIT_OGG);
    // Floats, whatever the device takes (SDL converts): the sum of many loud voices keeps its peaks for the
    // limiter instead of being clipped in the mix.
    if (mix.OpenAudioDevice(44100, AUDIO_F32SYS, 2, 1024, nullptr, 0) != 0) {
        error = Mix_GetError();
        mix.Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 44100;
    mix.QuerySpec(&frequency, nullptr, nullptr);
    TheLimiter() = {};
    TheLimiter().release = std::exp(-1.0f / (0.2f * static_cast<float>(frequency)));
    mix.SetPostMix(Limit, &TheLimiter());
    return std::make_unique<MixerBackend>();
}

}  // namespace krovnik::platform
