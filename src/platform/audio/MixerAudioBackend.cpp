#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace krovnik::platform {

namespace {

class SilentBackend final : public AudioBackend {
public:
    bool silent() const override { return true; }
    Voice Start(const AudioClip& /*clip*/, bool /*loop*/, float /*volume*/) override { return ++_next; }
    void Stop(Voice /*voice*/) override {}
    void SetVolume(Voice /*voice*/, float /*volume*/) override {}

private:
    Voice _next = 0;
};

// One mixer channel per playing voice. Clips are decoded into device format when they first play; decoded
// clips that are not playing are dropped, oldest first, when they pass a memory budget (music is large).
class MixerBackend final : public AudioBackend {
public:
    static constexpr int kInitialChannels = 32;
    static constexpr int kMaxChannels = 256;
    static constexpr std::size_t kDecodedBudget = 12u << 20;  // the music in play and the common sounds

    MixerBackend() { _owner.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)), 0); }

    ~MixerBackend() override {
        Mix_HaltChannel(-1);
        for (Decoded& d : _decoded) {
            Mix_FreeChunk(d.chunk);
        }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool silent() const override { return false; }

    Voice Start(const AudioClip& clip, bool loop, float volume) override {
        Mix_Chunk* chunk = ChunkOf(clip);
        if (chunk == nullptr) {
            return 0;
        }
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 && static_cast<int>(_owner.size()) < kMaxChannels) {
            _owner.resize(static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(_owner.size()) * 2)), 0);
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (channel < 0 || channel >= static_cast<int>(_owner.size())) {
            return 0;  // every channel busy: this one is not heard, its source still keeps time
        }
        Voice voice = (++_serial << 16) | static_cast<Voice>(channel);
        _owner[static_cast<std::size_t>(channel)] = voice;
        Mix_Volume(channel, Level(volume));
        return voice;
    }

    void Stop(Voice voice) override {
        if (int channel = ChannelOf(voice); channel >= 0) {
            Mix_HaltChannel(channel);
            _owner[static_cast<std::size_t>(channel)] = 0;
        }
    }

    void SetVolume(Voice voice, float volume) override {
        if (int channel = ChannelOf(voice); channel >= 0) {
            Mix_Volume(channel, Level(volume));
        }
    }

private:
    struct Decoded {
        std::uint64_t clip;
        std::uint64_t version;
        Mix_Chunk* chunk;
    };

    static int Level(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 128)); }

    // A channel that finished on its own may since play another voice: only the owner may stop it.
    int ChannelOf(Voice voice) const {
        auto channel = static_cast<std::size_t>(voice & 0xFFFF);
        return voice != 0 && channel < _owner.size() && _owner[channel] == voice ? static_cast<int>(channel) : -1;
    }

    Mix_Chunk* ChunkOf(const AudioClip& clip) {
        for (auto it = _decoded.begin(); it != _decoded.end(); ++it) {
            if (it->clip == clip.id()) {
                if (it->version == clip.version()) {
                    _decoded.splice(_decoded.begin(), _decoded, it);
                    return it->chunk;
                }
                _bytes -= it->chunk->alen;
                Mix_FreeChunk(it->chunk);
                _decoded.erase(it);
                break;
            }
        }
        const std::vector<std::uint8_t> data = clip.encoded();
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1);
        if (chunk == nullptr) {
            Log::Error("Sound '" + clip.name() + "' cannot be played: " + Mix_GetError());
            return nullptr;
        }
        _decoded.push_front({clip.id(), clip.version(), chunk});
        _bytes += chunk->alen;
        Evict();
        return chunk;
    }

    void Evict() {
        for (auto it = std::prev(_decoded.end()); _bytes > kDecodedBudget && it != _decoded.begin();) {
            auto victim = it--;
            if (!Playing(victim->chunk)) {
                _bytes -= victim->chunk->alen;
                Mix_FreeChunk(victim->chunk);
                _decoded.erase(victim);
            }
        }
    }

    bool Playing(Mix_Chunk* chunk) const {
        for (int c = 0; c < static_cast<int>(_owner.size()); ++c) {
            if (Mix_Playing(c) != 0 && Mix_GetChunk(c) == chunk) {
                return true;
            }
        }
        return false;
    }

    std::vector<Voice> _owner;    // per channel: the voice that last started there
    std::list<Decoded> _decoded;  // most recently used first
    std::size_t _bytes = 0;
    Voice _serial = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> AudioBackend::Silent() {
    return std::make_unique<SilentBackend>();
}

std::unique_ptr<AudioBackend> AudioBackend::OpenMixer(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<MixerBackend>();
}

}  // namespace krovnik::platform
