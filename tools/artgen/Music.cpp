/*
 * Composes the looping tunes and renders them to sound. A tune picks a key and one chord degree
 * per bar; Melody, Chords, BassLine and Pattern turn these into notes timed in beats, and the
 * sequencer plays each list through an instrument function at its own gain. The mix is then
 * normalised and handed to the catalog as a loop. Seeds are fixed, so a tune stays the same from
 * run to run until its seed, its chords or the order of the random draws changes.
 */
#include <cmath>
#include <string>
#include <vector>

#include "Art.h"

namespace krovnik::artgen {

namespace {

// Shared by the instruments and the sequencers. It can carry frequencies up to 11025 Hz, which
// leaves room for the hat's noise above 7000.
constexpr int kRate = 22050;

// Instruments. Each renders one note of `seconds` held length plus its own release tail.

Sound Balalaika(double hz, double seconds, float velocity) {
    // long notes are tremolo-picked, as on the real thing
    Sound s(kRate, seconds + 0.6);
    // For a short note the step is longer than the note, so the loop runs once. A note of 0.5 s is
    // picked six times, at 0, 0.085 and so on to 0.425.
    double step = seconds >= 0.45 ? 0.085 : seconds + 1;
    std::uint32_t seed = static_cast<std::uint32_t>(hz * 10);
    for (double t = 0; t < seconds; t += step) {
        // The seed starts from the pitch, so equal notes sound alike, and goes up by one per pick
        // so that the picks of a tremolo differ. Each pluck lasts 0.6 s, the tail added to s, so
        // the last one fits.
        Sound p = Pluck(kRate, hz, 0.6, 0.6f, seed++);
        s.Add(p, t, velocity * (t == 0 ? 1.0f : 0.55f));
    }
    return s;
}

Sound Accordion(double hz, double seconds, float velocity) {
    Osc a(1);
    Osc b(2);
    Osc c(3);
    Filter f;
    // The oscillators and the filter keep their state from sample to sample, so each note starts
    // with its own. The extra 0.1 s has to cover the release, the last argument of Adsr, or the
    // note would be cut off before it fades; the other held instruments keep the same rule.
    return Render(kRate, seconds + 0.1, [&](double t) {
        // The second reed is 0.4 percent sharp, so the pair beats slowly, 1.76 times a second at
        // 440 Hz. The saw adds weight an octave below.
        float x = a.Next(hz, kRate, Wave::Square) + b.Next(hz * 1.004, kRate, Wave::Square, 0.4f) +
                  0.5f * c.Next(hz / 2, kRate, Wave::Saw);
        float tremolo = 1 + 0.12f * static_cast<float>(std::sin(t * 6.2831853 * 6));
        return f.Run(x, 2400, 0.8, kRate).Low * Adsr(t, seconds, 0.02, 0.1, 0.8f, 0.08) * tremolo * velocity * 0.4f;
    });
}

Sound Bass(double hz, double seconds, float velocity) {
    Osc a(4);
    Osc b(5);
    Filter f;
    return Render(kRate, seconds + 0.05, [&](double t) {
        float x = a.Next(hz, kRate, Wave::Triangle) + 0.6f * b.Next(hz, kRate, Wave::Saw);
        // The filter opens at 1200 Hz and closes towards 300, down to about 570 after 0.1 s, which
        // gives the note a plucked start.
        return f.Run(x, 300 + 900 * std::exp(-t * 12), 1.2, kRate).Low * Adsr(t, seconds, 0.005, 0.15, 0.7f, 0.05) *
               velocity;
    });
}

Sound WobbleBass(double hz, double seconds, float velocity) {
    Osc a(6);
    Osc b(7);
    Filter f;
    return Render(kRate, seconds + 0.03, [&](double t) {
        float x = a.Next(hz, kRate, Wave::Saw) + b.Next(hz * 1.01, kRate, Wave::Saw);
        // The cutoff drops from 2600 Hz towards 400, faster and with more resonance than in Bass,
        // for a sharper bite on each note.
        return f.Run(x, 400 + 2200 * std::exp(-t * 18), 3, kRate).Low * Adsr(t, seconds, 0.003, 0.05, 0.6f, 0.03) *
               velocity * 0.6f;
    });
}

Sound Lead(double hz, double seconds, float velocity) {
    Osc a(8);
    return Render(kRate, seconds + 0.08, [&](double t) {
        // Vibrato waits 0.15 s, so short notes stay steady and only longer ones waver, by 0.6
        // percent.
        double vibrato = t > 0.15 ? 1 + 0.006 * std::sin(t * 6.2831853 * 5.5) : 1;
        return a.Next(hz * vibrato, kRate, Wave::Square, 0.25f) * Adsr(t, seconds, 0.01, 0.08, 0.6f, 0.08) * velocity *
               0.45f;
    });
}

Sound Chip(double hz, double seconds, float velocity) {
    Osc a(9);
    return Render(kRate, seconds + 0.02, [&](double t) {
        return a.Next(hz, kRate, Wave::Triangle) * Adsr(t, seconds, 0.004, 0.05, 0.5f, 0.02) * velocity * 0.7f;
    });
}

Sound Pad(double hz, double seconds, float velocity) {
    Osc a(10);
    Osc b(11);
    Filter f;
    return Render(kRate, seconds + 0.5, [&](double t) {
        float x = a.Next(hz * 0.997, kRate, Wave::Saw) + b.Next(hz * 1.003, kRate, Wave::Saw);
        return f.Run(x, 1400, 0.7, kRate).Low * Adsr(t, seconds, 0.3, 0.2, 0.8f, 0.5) * velocity * 0.3f;
    });
}

// Drums take pitch and length only to match the signature of the other instruments; both go
// unused. The pitch falls from 155 Hz towards 45, and that drop makes the thump.
Sound Kick(double, double, float velocity) {
    Osc a(12);
    return Render(kRate, 0.35, [&](double t) {
        return a.Next(45 + 110 * std::exp(-t * 30), kRate, Wave::Sine) * static_cast<float>(std::exp(-t * 9)) *
               velocity;
    });
}

Sound Snare(double, double, float velocity) {
    Osc n(13);
    Osc tone(14);
    Filter f;
    return Render(kRate, 0.25, [&](double t) {
        float x = f.Run(n.Next(0, kRate, Wave::Noise), 2200, 1, kRate).Band + 0.5f * tone.Next(190, kRate, Wave::Sine);
        return x * static_cast<float>(std::exp(-t * 18)) * velocity * 0.8f;
    });
}

Sound Hat(double, double, float velocity) {
    Osc n(15);
    Filter f;
    return Render(kRate, 0.08, [&](double t) {
        // The decay is down to under one percent when the 0.08 s run out, so the cut at the end
        // makes no click.
        return f.Run(n.Next(0, kRate, Wave::Noise), 7000, 1, kRate).High * static_cast<float>(std::exp(-t * 60)) *
               velocity * 0.35f;
    });
}

// Scale degrees to MIDI notes: degree 0 is the tonic; degrees run on past the octave.
struct Key {
    int Tonic;
    std::vector<int> Steps;
    int Midi(int degree) const {
        auto n = static_cast<int>(Steps.size());
        // Division that rounds down, also below zero, so the index stays within Steps. With seven
        // steps, degree -1 gives octave -1 and index 6: in harmonic minor that is Tonic - 12 + 11,
        // one semitone under the tonic. Steps must not be empty.
        int octave = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
        return Tonic + 12 * octave + Steps[static_cast<std::size_t>(degree - octave * n)];
    }
};

// The raised seventh, 11, makes the chord on degree 4 a major one. All three scales have seven
// steps, and Melody, Chords and BassLine count on that when they use 7 as an octave.
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 11};  // harmonic minor
const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};

// A melody from a motif: the first and third phrases state it, the others answer; strong beats land on chord
// tones, and the last note is the tonic.
std::vector<Note> Melody(const Key& key, const std::vector<int>& chords, int beatsPerBar, std::uint32_t seed) {
    Rng rng(seed);
    const std::vector<std::vector<double>> rhythms = {
        {1, 0.5, 0.5, 1, 1}, {0.5, 0.5, 0.5, 0.5, 1, 1}, {1.5, 0.5, 1, 1}, {0.5, 0.5, 1, 0.5, 0.5, 1}, {1, 1, 1}};
    auto pickRhythm = [&](double beats) {
        std::vector<double> out;
        double sum = 0;
        // Strings random patterns together until the phrase is full. A pattern is broken off at
        // the first length that would overshoot: with 6 beats to fill, 4 beats of one pattern are
        // followed by 1.5 and 0.5 of the next.
        while (sum < beats - 1e-6) {
            const auto& r = rhythms[static_cast<std::size_t>(rng.Int(0, static_cast<int>(rhythms.size())))];
            for (double d : r) {
                if (sum + d > beats + 1e-6) {
                    break;
                }
                out.push_back(d);
                sum += d;
            }
            if (sum < beats - 1e-6 && beats - sum < 0.5 + 1e-6) {
                out.push_back(beats - sum);
                sum = beats;
            }
        }
        return out;
    };
    const int phraseBars = 2;
    double phraseBeats = phraseBars * beatsPerBar;
    std::vector<double> motif = pickRhythm(phraseBeats);
    std::vector<int> motifSteps;
    for (std::size_t i = 0; i < motif.size(); ++i) {
        // Steps are relative moves of -2 to 2 degrees, so a motif can be restated from wherever
        // the melody stands.
        motifSteps.push_back(rng.Int(-2, 3));
    }
    std::vector<Note> notes;
    // Degree 7 is the tonic an octave up, near the middle of the range of 3 to 12 used below.
    int degree = 7;
    // Two bars make a phrase, so an odd last chord would get no melody.
    int phrases = static_cast<int>(chords.size()) / phraseBars;
    for (int ph = 0; ph < phrases; ++ph) {
        bool statement = ph % 2 == 0;
        // Even phrases reuse the motif's rhythm and steps, odd ones draw new ones. A restatement
        // may still differ in pitch, since degree carries on from the phrase before and the strong
        // beats follow the current chords.
        std::vector<double> rhythm = statement ? motif : pickRhythm(phraseBeats);
        double beat = ph * phraseBeats;
        for (std::size_t i = 0; i < rhythm.size(); ++i) {
            int bar = static_cast<int>(beat / beatsPerBar);
            int chord = chords[static_cast<std::size_t>(bar)];
            int step = statement && i < motifSteps.size() ? motifSteps[i] : rng.Int(-2, 3);
            degree = std::clamp(degree + step, 3, 12);
            bool strong = std::fmod(beat, beatsPerBar) < 1e-6;
            if (strong) {
                // nearest chord tone
                int best = degree;
                for (int d = degree - 2; d <= degree + 2; ++d) {
                    // The second % 7 brings a negative remainder back to 0 to 6. Root, third and
                    // fifth of the chord are 0, 2 and 4, in any octave.
                    int rel = ((d - chord) % 7 + 7) % 7;
                    if (rel == 0 || rel == 2 || rel == 4) {
                        // The search goes upwards and a later tone must be strictly nearer, so the
                        // lower one wins a tie. For degree 8 over chord 3, 7 is a fifth and 10 a
                        // root; 7 is nearer and is taken. A degree that is itself a chord tone
                        // stays.
                        if (std::abs(d - degree) < std::abs(best - degree) || best == degree) {
                            best = d;
                        }
                        if (d == degree) {
                            best = d;
                            break;
                        }
                    }
                }
                degree = best;
            }
            bool last = ph == phrases - 1 && i == rhythm.size() - 1;
            if (last) {
                // Overrides the chord tone, so the loop comes to rest on the tonic before it
                // starts again.
                degree = 7;
            }
            // Drops about 8 percent of the weak notes as rests. The draw comes first in the
            // condition and so is spent on every note; moving it behind the other tests would
            // change all that follows.
            if (!(rng.Next() < 0.08f && !strong && !last)) {
                notes.push_back({beat, rhythm[i] * 0.9, key.Midi(degree), strong ? 1.0f : 0.8f});
            }
            // Time moves on for a dropped note too, which is what leaves the rest.
            beat += rhythm[i];
        }
    }
    return notes;
}

// Offbeat: short chords on every beat but the first ("oom-pah-pah"); otherwise one chord held per bar.
std::vector<Note> Chords(const Key& key, const std::vector<int>& chords, int beatsPerBar, int octave, bool offbeat) {
    std::vector<Note> notes;
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        auto start = static_cast<double>(bar) * beatsPerBar;
        // With offbeat set, b runs from 1, so a bar of three gets chords on its second and third
        // beats. Otherwise the loop runs once, at the start of the bar.
        for (int b = offbeat ? 1 : 0; b < (offbeat ? beatsPerBar : 1); ++b) {
            for (int t : {0, 2, 4}) {
                notes.push_back({start + b, offbeat ? 0.5 : static_cast<double>(beatsPerBar),
                                 key.Midi(chords[bar] + t + 7 * octave), 0.7f});
            }
        }
    }
    return notes;
}

std::vector<Note> BassLine(const Key& key, const std::vector<int>& chords, int beatsPerBar, bool alternate) {
    std::vector<Note> notes;
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        for (int b = 0; b < beatsPerBar; ++b) {
            // With alternate set, odd beats take the fifth, four degrees up: chord 0 gives 0, 4,
            // 0, 4 over four beats. Without it, the first beat alone sounds, held for most of the
            // bar.
            int degree = chords[bar] + (alternate && b % 2 == 1 ? 4 : 0);
            if (!alternate && b > 0) {
                continue;
            }
            notes.push_back({static_cast<double>(bar) * beatsPerBar + b, alternate ? 0.5 : beatsPerBar * 0.9,
                             key.Midi(degree - 7), 1.0f});
        }
    }
    return notes;
}

std::vector<Note> Pattern(int bars, int beatsPerBar, const std::vector<double>& hitsInBar, float velocity = 1) {
    std::vector<Note> notes;
    for (int bar = 0; bar < bars; ++bar) {
        for (double h : hitsInBar) {
            // Kick, Snare and Hat ignore pitch and length, so 60 and 0.1 don't shape their sound;
            // start and velocity do.
            notes.push_back({static_cast<double>(bar) * beatsPerBar + h, 0.1, 60, velocity});
        }
    }
    return notes;
}

template <class T>
std::vector<T> Repeat(const std::vector<T>& v, int times) {
    std::vector<T> out;
    for (int i = 0; i < times; ++i) {
        out.insert(out.end(), v.begin(), v.end());
    }
    return out;
}

}  // namespace

void MakeMusic(Catalog& out) {
    {
        // menu 1: a balalaika waltz in A minor
        Key key{57, kMinor};
        std::vector<int> chords = Repeat(std::vector<int>{0, 3, 4, 0, 5, 3, 4, 0}, 2);
        // The length is bars times beats per bar, here 16 * 3 = 48 beats. The 3 has to agree with
        // the one given to Melody, BassLine and Chords, or the parts won't fill the loop.
        Sequencer seq(kRate, 126, static_cast<double>(chords.size()) * 3);
        seq.Play(Melody(key, chords, 3, 101), Balalaika, 0.9f);
        seq.Play(BassLine(key, chords, 3, false), Bass, 0.5f);
        seq.Play(Chords(key, chords, 3, 0, true), Accordion, 0.22f);
        Sound s = seq.Mix();
        s.Normalise(0.85f);
        // The final true marks a loop, which the catalog writes without faded ends; a fade would
        // be heard as a gap at each repeat.
        out.Sound("music/menu_1", s, "menu loop: balalaika waltz", true);
    }
    {
        // menu 2: slow chip lounge in D dorian
        Key key{62, kDorian};
        std::vector<int> chords = Repeat(std::vector<int>{0, 3, 6, 4}, 3);
        Sequencer seq(kRate, 100, static_cast<double>(chords.size()) * 4);
        seq.Play(Melody(key, chords, 4, 202), Chip, 0.7f);
        // Octave -1 puts the held chords seven degrees lower, leaving the room above to the
        // melody.
        seq.Play(Chords(key, chords, 4, -1, false), Pad, 0.6f);
        seq.Play(BassLine(key, chords, 4, true), Bass, 0.45f);
        seq.Play(Pattern(static_cast<int>(chords.size()), 4, {0, 2.5}), Kick, 0.5f);
        seq.Play(Pattern(static_cast<int>(chords.size()), 4, {1, 3}), Snare, 0.25f);
        seq.Play(Pattern(static_cast<int>(chords.size()), 4, {0.5, 1.5, 2.5, 3.5}), Hat, 0.5f);
        Sound s = seq.Mix();
        s.Normalise(0.85f);
        out.Sound("music/menu_2", s, "menu loop: slow chip lounge", true);
    }
    {
        // level 1: accordion polka in G major
        Key key{67, kMajor};
        std::vector<int> chords = Repeat(std::vector<int>{0, 4, 4, 0, 0, 3, 4, 0}, 2);
        Sequencer seq(kRate, 152, static_cast<double>(chords.size()) * 4);
        seq.Play(Melody(key, chords, 4, 303), Accordion, 0.8f);
        seq.Play(BassLine(key, chords, 4, true), Bass, 0.6f);
        seq.Play(Chords(key, chords, 4, -1, true), Chip, 0.25f);
        seq.Play(Pattern(static_cast<int>(chords.size()), 4, {0, 2}), Kick, 0.6f);
        seq.Play(Pattern(static_cast<int>(chords.size()), 4, {1, 3}), Snare, 0.35f);
        Sound s = seq.Mix();
        s.Normalise(0.85f);
        out.Sound("music/level_1", s, "level loop: accordion polka", true);
    }
    {
        // level 2: squat-and-bounce techno in E minor
        Key key{64, kMinor};
        std::vector<int> chords = Repeat(std::vector<int>{0, 0, 5, 4}, 4);
        int bars = static_cast<int>(chords.size());
        Sequencer seq(kRate, 140, static_cast<double>(bars) * 4);
        std::vector<Note> offbeats;
        for (int bar = 0; bar < bars; ++bar) {
            for (int b = 0; b < 4; ++b) {
                // The half beat puts each bass note between two kicks, which fall on all four
                // beats; the - 7 lowers the chord's root by an octave.
                offbeats.push_back({bar * 4.0 + b + 0.5, 0.4, key.Midi(chords[static_cast<std::size_t>(bar)] - 7), 1});
            }
        }
        seq.Play(offbeats, WobbleBass, 0.7f);
        seq.Play(Pattern(bars, 4, {0, 1, 2, 3}), Kick, 0.9f);
        seq.Play(Pattern(bars, 4, {1, 3}), Snare, 0.3f);
        seq.Play(Pattern(bars, 4, {0.5, 1.5, 2.5, 3.5}), Hat, 0.8f);
        std::vector<Note> lead = Melody(key, chords, 4, 404);
        for (Note& n : lead) {
            // Lifts the lead by an octave, away from the bass. The loop needs the reference, as it
            // changes the notes in place.
            n.Midi += 12;
        }
        seq.Play(lead, Lead, 0.35f);
        Sound s = seq.Mix();
        s.Normalise(0.85f);
        out.Sound("music/level_2", s, "level loop: bouncy techno", true);
    }
    {
        // level 3: chip march in C minor
        Key key{60, kMinor};
        std::vector<int> chords = Repeat(std::vector<int>{0, 5, 3, 4}, 4);
        int bars = static_cast<int>(chords.size());
        Sequencer seq(kRate, 128, static_cast<double>(bars) * 4);
        seq.Play(Melody(key, chords, 4, 505), Lead, 0.7f);
        std::vector<Note> arps;
        for (int bar = 0; bar < bars; ++bar) {
            for (int i = 0; i < 8; ++i) {
                // Eight half beats fill the bar, climbing the chord to its octave and coming back:
                // chord 5 gives degrees 5, 7, 9, 12, 9, 7, 5, 7.
                int tone = std::vector<int>{0, 2, 4, 7, 4, 2, 0, 2}[static_cast<std::size_t>(i)];
                arps.push_back(
                    {bar * 4.0 + i * 0.5, 0.4, key.Midi(chords[static_cast<std::size_t>(bar)] + tone), 0.8f});
            }
        }
        seq.Play(arps, Chip, 0.35f);
        seq.Play(BassLine(key, chords, 4, true), Bass, 0.55f);
        seq.Play(Pattern(bars, 4, {0, 2, 2.5}), Kick, 0.6f);
        seq.Play(Pattern(bars, 4, {1, 3, 3.75}), Snare, 0.35f);
        seq.Play(Pattern(bars, 4, {0.5, 1.5, 2.5, 3.5}), Hat, 0.6f);
        Sound s = seq.Mix();
        s.Normalise(0.85f);
        out.Sound("music/level_3", s, "level loop: chip march", true);
    }
    {
        // level 4: a night gallop in D minor, balalaika over accordion, for the capital
        Key key{62, kMinor};
        std::vector<int> chords = Repeat(std::vector<int>{0, 0, 3, 4, 0, 5, 4, 0}, 2);
        int bars = static_cast<int>(chords.size());
        // Two rounds of eight chords make 16 bars, or 64 beats. The drum patterns take bars, so
        // they follow when the chord list changes.
        Sequencer seq(kRate, 168, static_cast<double>(bars) * 4);
        seq.Play(Melody(key, chords, 4, 606), Balalaika, 0.9f);
        seq.Play(Chords(key, chords, 4, -1, true), Accordion, 0.2f);
        seq.Play(BassLine(key, chords, 4, true), Bass, 0.6f);
        seq.Play(Pattern(bars, 4, {0, 2}), Kick, 0.7f);
        seq.Play(Pattern(bars, 4, {1, 3}), Snare, 0.3f);
        seq.Play(Pattern(bars, 4, {0.5, 1.5, 2.5, 3.5}), Hat, 0.5f);
        Sound s = seq.Mix();
        s.Normalise(0.85f);
        out.Sound("music/level_4", s, "level loop: balalaika night gallop", true);
    }
}

}  // namespace krovnik::artgen
