#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace krovnik::artgen {

// Mono float samples in -1..1.
class Sound {
public:
    Sound(int rate, double seconds);
    int Rate() const { return _rate; }
    double Seconds() const { return static_cast<double>(_samples.size()) / _rate; }
    std::vector<float>& Samples() { return _samples; }
    const std::vector<float>& Samples() const { return _samples; }

    // Mixes src in at `at` seconds; with wrap the part past the end continues from the start (seamless loops).
    void Add(const Sound& src, double at, float gain = 1, bool wrap = false);
    // Scales so that the loudest sample is `peak`.
    void Normalise(float peak);
    // Short fades at both ends so that a one-shot never starts or stops with a click.
    void Declick(double seconds = 0.003);
    float Peak() const;
    float RmsDb() const;

private:
    int _rate;
    std::vector<float> _samples;
};

bool SaveWav(const Sound& sound, const std::string& path);

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// Phase-accumulating oscillator, so pitch sweeps stay continuous.
class Osc {
public:
    explicit Osc(std::uint32_t seed = 1) : _noise(seed) {}
    float Next(double frequency, int rate, Wave wave, float pulseWidth = 0.5f);

private:
    double _phase = 0;
    std::uint32_t _noise;
};

// Attack, decay, sustain level, release, for a note held `held` seconds; t in seconds from its start.
float Adsr(double t, double held, double attack, double decay, float sustain, double release);

// Chamberlin state-variable filter.
class Filter {
public:
    struct Out {
        float Low, Band, High;
    };
    Out Run(float x, double cutoff, double resonance, int rate);

private:
    float _low = 0;
    float _band = 0;
};

// Renders `seconds` by calling fn(t) per sample.
Sound Render(int rate, double seconds, const std::function<float(double)>& fn);
// Plucked string (Karplus-Strong).
Sound Pluck(int rate, double frequency, double seconds, float brightness, std::uint32_t seed);

double MidiToHz(double midi);

struct Note {
    double Beat;
    double Beats;
    int Midi;
    float Velocity = 1;
};
using Instrument = std::function<Sound(double frequency, double seconds, float velocity)>;

// Lays notes on a beat grid into one loop; notes that ring past the end wrap to its start.
class Sequencer {
public:
    Sequencer(int rate, double bpm, double beats);
    double SecondsPerBeat() const { return 60.0 / _bpm; }
    void Play(const std::vector<Note>& notes, const Instrument& instrument, float gain);
    Sound& Mix() { return _mix; }

private:
    double _bpm;
    Sound _mix;
};

}  // namespace krovnik::artgen
