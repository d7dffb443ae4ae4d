/*
 * Synthesises mono audio in float buffers and writes it as 16-bit WAV. Oscillators, envelopes and
 * filters work one sample at a time; the oscillator and filter carry state between calls, so a
 * voice needs its own instance and must call it once per sample in time order. Finished buffers
 * are summed by Sound::Add, which the Sequencer uses with wrapping to build loops. Mixing goes
 * sample for sample without resampling, so both sounds must share one rate.
 */
#include "Audio.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace krovnik::artgen {

namespace {
constexpr double kTau = 6.283185307179586;
}

Sound::Sound(int rate, double seconds) : _rate(rate), _samples(static_cast<std::size_t>(seconds * rate), 0.0f) {}

void Sound::Add(const Sound& src, double at, float gain, bool wrap) {
    auto start = static_cast<long>(std::lround(at * _rate));
    auto n = static_cast<long>(_samples.size());
    for (std::size_t i = 0; i < src._samples.size(); ++i) {
        long j = start + static_cast<long>(i);
        if (wrap && n > 0) {
            // A tail longer than the loop goes round more than once: with n = 100 and start = 90,
            // source sample 115 lands on 205 % 100 = 5.
            j %= n;
        }
        if (j >= 0 && j < n) {
            _samples[static_cast<std::size_t>(j)] += src._samples[i] * gain;
        }
    }
}

void Sound::Normalise(float peak) {
    float p = Peak();
    if (p <= 0) {
        return;
    }
    for (float& s : _samples) {
        s *= peak / p;
    }
}

void Sound::Declick(double seconds) {
    // Half the length is the limit, so the two fades cannot overlap; 3 ms at 44100 Hz is 132
    // samples. An empty sound gives n = 0 and skips the division below.
    auto n = std::min(_samples.size() / 2, static_cast<std::size_t>(seconds * _rate));
    for (std::size_t i = 0; i < n; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(n);
        _samples[i] *= k;
        _samples[_samples.size() - 1 - i] *= k;
    }
}

float Sound::Peak() const {
    float p = 0;
    for (float s : _samples) {
        p = std::max(p, std::fabs(s));
    }
    return p;
}

float Sound::RmsDb() const {
    double sum = 0;
    for (float s : _samples) {
        sum += static_cast<double>(s) * s;
    }
    double rms = _samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(_samples.size()));
    return rms > 0 ? static_cast<float>(20 * std::log10(rms)) : -200.0f;
}

bool SaveWav(const Sound& sound, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.put(static_cast<char>((v >> (8 * i)) & 0xff));
        }
    };
    auto u16 = [&out](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    auto data = static_cast<std::uint32_t>(sound.Samples().size() * 2);
    auto rate = static_cast<std::uint32_t>(sound.Rate());
    out.write("RIFF", 4);
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data);
    for (float s : sound.Samples()) {
        auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        u16(static_cast<std::uint16_t>(v));
    }
    return static_cast<bool>(out);
}

float Osc::Next(double frequency, int rate, Wave wave, float pulseWidth) {
    // The phase from before the step is used, so a fresh oscillator starts at 0, and floor keeps
    // it in 0..1 however long the sound runs.
    double p = _phase;
    _phase += frequency / rate;
    _phase -= std::floor(_phase);
    switch (wave) {
        case Wave::Sine:
            return static_cast<float>(std::sin(kTau * p));
        case Wave::Square:
            return p < pulseWidth ? 0.8f : -0.8f;
        case Wave::Saw:
            return static_cast<float>(2 * p - 1) * 0.8f;
        case Wave::Triangle:
            return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
        case Wave::Noise:
            // Xorshift never leaves a zero state, so the seed must not be 0; the top 24 bits are
            // then mapped to -1 up to just below 1.
            _noise ^= _noise << 13;
            _noise ^= _noise >> 17;
            _noise ^= _noise << 5;
            return static_cast<float>(_noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
    return 0;
}

float Adsr(double t, double held, double attack, double decay, float sustain, double release) {
    auto level = [&](double u) -> double {
        if (u < attack) {
            return u / attack;
        }
        if (u < attack + decay) {
            return 1 - (1 - sustain) * (u - attack) / decay;
        }
        return sustain;
    };
    if (t < 0) {
        return 0;
    }
    if (t < held) {
        return static_cast<float>(level(t));
    }
    double r = t - held;
    if (r >= release) {
        return 0;
    }
    // Release starts from the level reached, not from sustain, so a note let go during the attack
    // does not jump: attack 0.1 and held 0.05 give 0.5, and 0.25 halfway through the release.
    return static_cast<float>(level(held) * (1 - r / release));
}

Filter::Out Filter::Run(float x, double cutoff, double resonance, int rate) {
    // Capping the cutoff at a sixth of the rate keeps f at 2 * sin(30 degrees) = 1 or less; far
    // above that this kind of filter blows up.
    auto f = static_cast<float>(2 * std::sin(kTau / 2 * std::min(cutoff, rate / 6.0) / rate));
    auto q = static_cast<float>(1.0 / std::max(resonance, 0.5));
    _low += f * _band;
    float high = x - _low - q * _band;
    _band += f * high;
    return {_low, _band, high};
}

Sound Render(int rate, double seconds, const std::function<float(double)>& fn) {
    Sound s(rate, seconds);
    for (std::size_t i = 0; i < s.Samples().size(); ++i) {
        s.Samples()[i] = fn(static_cast<double>(i) / rate);
    }
    return s;
}

Sound Pluck(int rate, double frequency, double seconds, float brightness, std::uint32_t seed) {
    Sound s(rate, seconds);
    // The delay line holds one period in whole samples: 44100 / 440 = 100.2 becomes 100. Two is
    // the least that gives the averaging a different neighbour.
    auto period = std::max<std::size_t>(2, static_cast<std::size_t>(rate / frequency));
    std::vector<float> line(period);
    Osc noise(seed);
    // a duller excitation for a softer pick
    float smooth = 0;
    for (float& v : line) {
        smooth += (noise.Next(0, rate, Wave::Noise) - smooth) * (0.3f + 0.7f * brightness);
        v = smooth;
    }
    std::size_t at = 0;
    float damping = 0.5f * (0.985f + 0.014f * brightness);
    for (float& out : s.Samples()) {
        std::size_t next = (at + 1) % period;
        float v = line[at];
        // Averaging neighbours wears down high harmonics first, as on a real string; the factor
        // just under one half makes the whole tone die away.
        line[at] = (v + line[next]) * damping;
        out = v;
        at = next;
    }
    return s;
}

double MidiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Sequencer::Sequencer(int rate, double bpm, double beats) : _bpm(bpm), _mix(rate, beats * 60.0 / bpm) {}

void Sequencer::Play(const std::vector<Note>& notes, const Instrument& instrument, float gain) {
    for (const Note& n : notes) {
        Sound s = instrument(MidiToHz(n.Midi), n.Beats * SecondsPerBeat(), n.Velocity);
        // a tail cut off while still ringing would click
        auto& v = s.Samples();
        std::size_t fade = std::min(v.size(), static_cast<std::size_t>(0.01 * s.Rate()));
        for (std::size_t i = 0; i < fade; ++i) {
            v[v.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
        }
        // Wrapped, so a note on beat 15 of 16 that rings for 2 beats ends over beat 0; repeated
        // Play calls stack parts in the same mix.
        _mix.Add(s, n.Beat * SecondsPerBeat(), gain, true);
    }
}

}  // namespace krovnik::artgen
