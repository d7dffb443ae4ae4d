/*
 * Turns sound files or generated samples into clips that know their length without keeping decoded
 * file audio. Load and FromFileData pass the bytes to ReadOgg or ReadWav, which check them and
 * return only frame count, channels and rate. Create makes a silent buffer that SetData fills.
 * Whatever the origin, encoded() hands the clip out as the bytes of a sound file, and the version
 * number tells whether the WAV built from generated samples is still current.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/content/Assets.h"
#include "platform/content/ContentError.h"

namespace krovnik::platform {

namespace {

// Atomic, so that clips made on different threads still get different ids; counting from 1 leaves
// 0 unused.
std::atomic<std::uint64_t> g_nextClipId{1};

struct SoundInfo {
    std::int64_t samples = 0;
    int channels = 0;
    int frequency = 0;
};

[[noreturn]] void Broken(const std::string& file, const std::string& problem) {
    ContentLocation where;
    where.file = file;
    throw ContentError(where, problem);
}

// Built byte by byte, so neither the host's byte order nor the alignment of `p` matters. The
// caller makes sure that four bytes are there.
std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t Le64(const std::uint8_t* p) {
    return Le32(p) | static_cast<std::uint64_t>(Le32(p + 4)) << 32;
}

// SDL's WAV reader checks the file thoroughly; the decoded samples are only counted here.
SoundInfo ReadWav(const std::vector<std::uint8_t>& data, const std::string& file) {
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 lets SDL close `rw`, also when loading fails, so no path here has to free it.
    if (rw == nullptr || SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length) == nullptr) {
        Broken(file, std::string("not a readable WAV file: ") + SDL_GetError());
    }
    SDL_FreeWAV(buffer);
    // Bytes per frame over all channels: 16-bit stereo gives 16 / 8 * 2 = 4, so 176400 bytes are
    // 44100 frames. It must be checked for zero before the division below.
    int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    if (spec.freq <= 0 || frameBytes <= 0) {
        Broken(file, "WAV file without sample rate or channels");
    }
    return {static_cast<std::int64_t>(length / static_cast<Uint32>(frameBytes)), spec.channels, spec.freq};
}

// Reads the Ogg pages: the Vorbis identification header gives channels and rate, the last page's granule
// position the number of frames. The audio itself is decoded by the sound device's library.
SoundInfo ReadOgg(const std::vector<std::uint8_t>& data, const std::string& file) {
    SoundInfo info;
    std::size_t pos = 0;
    std::uint32_t serial = 0;
    bool first = true;
    std::uint64_t lastGranule = 0;
    while (pos < data.size()) {
        // A page starts with 27 fixed bytes, the last of which is the number of segments. The size
        // is tested first, so the comparison and page[26] stay inside the data.
        if (data.size() - pos < 27 || std::memcmp(&data[pos], "OggS", 4) != 0) {
            Broken(file, "broken Ogg page at byte " + std::to_string(pos));
        }
        const std::uint8_t* page = &data[pos];
        std::size_t segments = page[26];
        if (data.size() - pos < 27 + segments) {
            Broken(file, "truncated Ogg page at byte " + std::to_string(pos));
        }
        // The segment table holds one length byte per segment. Two segments of 255 and 10 give a
        // body of 265 and a header of 29, so the next page starts 294 bytes on.
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) {
            body += page[27 + i];
        }
        std::size_t header = 27 + segments;
        // Cannot wrap below zero: the check above has shown that the whole header fits.
        if (data.size() - pos - header < body) {
            Broken(file, "truncated Ogg page at byte " + std::to_string(pos));
        }
        const std::uint8_t* packet = page + header;
        if (first) {
            // 16 bytes cover all that is read from the packet: its type, the name, the channel
            // count at 11 and the rate at 12 to 15.
            if (body < 16 || packet[0] != 1 || std::memcmp(packet + 1, "vorbis", 6) != 0) {
                Broken(file, "not an Ogg Vorbis file");
            }
            info.channels = packet[11];
            info.frequency = static_cast<int>(Le32(packet + 12));
            serial = Le32(page + 14);
            first = false;
        }
        std::uint64_t granule = Le64(page + 6);
        // Pages of other streams in the file do not count, and a granule position of all ones
        // means that no packet ends on the page, so it carries no position.
        if (Le32(page + 14) == serial && granule != ~std::uint64_t{0}) {
            lastGranule = granule;
        }
        pos += header + body;
    }
    if (first) {
        Broken(file, "empty Ogg file");
    }
    // A rate above the int range has turned negative in the cast and is refused here too. The
    // bound on the granule position keeps an absurd length from a damaged file out of the clip.
    if (info.channels <= 0 || info.frequency <= 0 || lastGranule > (std::uint64_t{1} << 40)) {
        Broken(file, "Ogg Vorbis file with a bad header");
    }
    info.samples = static_cast<std::int64_t>(lastGranule);
    return info;
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::int64_t samples, int channels, int frequency)
    : _name(std::move(name)), _samples(samples), _channels(channels), _frequency(frequency), _id(g_nextClipId++) {}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path, std::string name) {
    std::string file = Assets::DisplayPath(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Broken(file, "cannot read the sound file");
    }
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto clip = FromFileData(std::move(data), std::move(name), file);
    // Music is large and plays now and then: the file is read again when the clip is decoded. (Assigning `{}`
    // would keep the capacity.)
    std::vector<std::uint8_t>().swap(clip->_encoded);
    // Set only after the bytes have been parsed and dropped; from now on encoded() goes to the
    // file instead of `_encoded`.
    clip->_path = path;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFileData(std::vector<std::uint8_t> data, std::string name,
                                                   const std::string& file) {
    // ReadWav passes the size to SDL as an int, so this must come before it.
    if (data.size() > static_cast<std::size_t>(INT32_MAX)) {
        Broken(file, "sound file too large");
    }
    // The content decides, not the file's extension. Anything that does not start as an Ogg page,
    // data under four bytes included, goes to the WAV reader and fails there if it is none.
    bool ogg = data.size() >= 4 && std::memcmp(data.data(), "OggS", 4) == 0;
    SoundInfo info = ogg ? ReadOgg(data, file) : ReadWav(data, file);
    // The constructor is private, so make_shared cannot be used.
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), info.samples, info.channels, info.frequency));
    clip->_encoded = std::move(data);
    clip->_encodedVersion = clip->_version;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    // More than 8 channels are refused as well.
    if (lengthSamples <= 0 || channels <= 0 || channels > 8 || frequency <= 0) {
        throw std::invalid_argument("AudioClip '" + name + "': length, channels and frequency must be positive");
    }
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), lengthSamples, channels, frequency));
    clip->_generated = true;
    clip->_pcm.assign(static_cast<std::size_t>(lengthSamples) * static_cast<std::size_t>(channels), 0.0f);
    return clip;
}

bool AudioClip::SetData(std::span<const float> data, std::int64_t offsetSamples) {
    if (!_generated || offsetSamples < 0) {
        return false;
    }
    std::size_t start = static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(_channels);
    // Compares with the room left rather than adding the sizes. A stereo clip of 100 frames holds
    // 200 floats: from frame 90 the start is 180, so 20 floats fit and 21 are refused whole.
    if (start > _pcm.size() || data.size() > _pcm.size() - start) {
        return false;
    }
    std::copy(data.begin(), data.end(), _pcm.begin() + static_cast<std::ptrdiff_t>(start));
    ++_version;
    return true;
}

std::vector<std::uint8_t> AudioClip::encoded() const {
    if (!_path.empty()) {
        std::ifstream in(_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A generated clip starts at version 1 with encoded version 0, so the first call always builds
    // the WAV; later calls reuse it until SetData raises the version.
    if (!_generated || _encodedVersion == _version) {
        return _encoded;
    }
    auto bytes = static_cast<std::uint32_t>(_pcm.size() * 2);
    _encoded.clear();
    _encoded.reserve(44 + bytes);
    for (char c : std::string_view("RIFF")) {
        _encoded.push_back(static_cast<std::uint8_t>(c));
    }
    // The size field leaves out the first 8 bytes of the 44-byte header, hence 36. For 100 stereo
    // frames the samples take 400 bytes, this field is 436 and the whole file 444.
    Put32(_encoded, 36 + bytes);
    for (char c : std::string_view("WAVEfmt ")) {
        _encoded.push_back(static_cast<std::uint8_t>(c));
    }
    Put32(_encoded, 16);
    Put16(_encoded, 1);  // PCM
    Put16(_encoded, static_cast<std::uint32_t>(_channels));
    Put32(_encoded, static_cast<std::uint32_t>(_frequency));
    // Bytes per second, then bytes per frame, then bits per sample: 44100 Hz stereo gives 176400,
    // 4 and 16.
    Put32(_encoded, static_cast<std::uint32_t>(_frequency * _channels * 2));
    Put16(_encoded, static_cast<std::uint32_t>(_channels * 2));
    Put16(_encoded, 16);
    for (char c : std::string_view("data")) {
        _encoded.push_back(static_cast<std::uint8_t>(c));
    }
    Put32(_encoded, bytes);
    for (float s : _pcm) {
        // NaN and infinity become silence, and clamping keeps the product within 16 bits: 1
        // becomes 32767, -1 becomes -32767 and 0.5 becomes 16384.
        float clamped = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        auto v = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
        Put16(_encoded, static_cast<std::uint16_t>(v));
    }
    // Marks the cached bytes as current; without it every call would build the WAV again.
    _encodedVersion = _version;
    return _encoded;
}

}  // namespace krovnik::platform
