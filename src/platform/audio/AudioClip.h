#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace krovnik::platform {

// A sound: read from a WAV or OGG (Vorbis) file, or generated in code. Shared as an asset ("sounds/shot").
// A file clip knows its length from the file and keeps only where it is: the sound device reads and decodes
// it when it first plays. Lengths are in seconds.
class AudioClip {
public:
    // Reads the file at `path`; throws ContentError (naming the file) for a missing or broken sound file.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path, std::string name);
    // From the bytes of a WAV or OGG file; `file` names it in messages.
    static std::shared_ptr<AudioClip> FromFileData(std::vector<std::uint8_t> data, std::string name,
                                                   const std::string& file);
    // A silent generated clip of `lengthSamples` frames; fill it with SetData. Throws std::invalid_argument
    // unless all three numbers are positive.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);

    const std::string& name() const { return _name; }
    float length() const { return static_cast<float>(static_cast<double>(_samples) / _frequency); }
    // Frames (one sample per channel).
    std::int64_t samples() const { return _samples; }
    int channels() const { return _channels; }
    int frequency() const { return _frequency; }

    // Generated clips: writes interleaved samples (-1 to 1) from frame `offsetSamples` on. False (and nothing
    // written) for a file clip or data that does not fit.
    bool SetData(std::span<const float> data, std::int64_t offsetSamples);

    // The clip as a sound file: the file's bytes (read again; empty if it can no longer be read), or a 16-bit
    // WAV of the generated samples.
    std::vector<std::uint8_t> encoded() const;
    // Unique per clip; `version` changes with every SetData (so decoded copies can be renewed).
    std::uint64_t id() const { return _id; }
    std::uint64_t version() const { return _version; }

private:
    AudioClip(std::string name, std::int64_t samples, int channels, int frequency);

    std::string _name;
    std::int64_t _samples;
    int _channels;
    int _frequency;
    std::uint64_t _id;
    std::uint64_t _version = 1;
    bool _generated = false;
    std::vector<float> _pcm;                     // generated clips
    std::filesystem::path _path;                 // a clip loaded from a file
    mutable std::vector<std::uint8_t> _encoded;  // bytes given in memory, or the WAV made from _pcm
    mutable std::uint64_t _encodedVersion = 0;
};

}  // namespace krovnik::platform
