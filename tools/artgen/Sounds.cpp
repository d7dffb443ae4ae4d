/*
 * Synthesises the game's sound effects from oscillators and filtered noise. Small helpers return
 * curves of time for pitch, cutoff and loudness; Voice, Hiss and Vocal turn such curves into
 * sounds, and Mixed, Knock and Scatter layer those. Each result goes through Done, which sets its
 * peak, and then to the catalog, which writes it. Noise and random placement start from fixed
 * seeds, so a changed seed changes the sound. No effect uses another's output, so one can be
 * retuned alone.
 */
#include <cmath>
#include <string>

#include "Art.h"

namespace krovnik::artgen {

namespace {

// Buffers, oscillators and filters here all run at this one rate, so parts line up sample for
// sample when they are added.
constexpr int kRate = 44100;

using Curve = std::function<double(double)>;

// One oscillator, its pitch and loudness given as curves of time.
Sound Voice(double seconds, const Curve& hz, Wave wave, const Curve& env, std::uint32_t seed = 1) {
    // The oscillator lives outside the lambda because its phase must carry over from sample to
    // sample; a fresh one per call would restart the wave each time. Capturing it by reference is
    // fine, as Render has finished before this function returns.
    Osc osc(seed);
    return Render(kRate, seconds, [&](double t) { return osc.Next(hz(t), kRate, wave) * static_cast<float>(env(t)); });
}

// Noise through a state-variable filter whose cutoff follows a curve; band picks the band-pass output.
Sound Hiss(double seconds, const Curve& cutoff, double resonance, const Curve& env, bool band, std::uint32_t seed) {
    Osc noise(seed);
    Filter f;
    return Render(kRate, seconds, [&](double t) {
        // The noise is given no pitch of its own; what the ear hears as pitch comes from the
        // moving cutoff. The filter keeps state between samples, so it too is shared by all calls.
        Filter::Out o = f.Run(noise.Next(0, kRate, Wave::Noise), cutoff(t), resonance, kRate);
        return (band ? o.Band : o.Low) * static_cast<float>(env(t));
    });
}

// The exponential already runs during the linear attack, so the peak stays a little below 1.
// Decay(9) gives about 0.98 at 0.002 s, 0.11 at 0.25 s and 0.01 at 0.5 s. An attack of 0 skips the
// ramp and never divides by it.
Curve Decay(double rate, double attack = 0.002) {
    return [=](double t) { return (t < attack ? t / attack : 1.0) * std::exp(-t * rate); };
}
Curve Sweep(double from, double to, double seconds) {
    // Moves by equal ratios in equal times, which the ear hears as a steady glide, then holds the
    // end value. Sweep(190, 55, 0.25) passes about 102 Hz at 0.125 s, not the arithmetic middle
    // 122.5. Both ends must be above zero, and so must the duration.
    return [=](double t) { return from * std::pow(to / from, std::min(t / seconds, 1.0)); };
}
Curve Const(double v) {
    return [=](double) { return v; };
}

// All parts start at 0, and a part shorter than the mix simply ends early. The gains only set the
// balance between parts, since Done rescales the sum.
Sound Mixed(double seconds, std::initializer_list<std::pair<Sound, float>> parts) {
    Sound s(kRate, seconds);
    for (const auto& [part, gain] : parts) {
        s.Add(part, 0, gain);
    }
    return s;
}

// The default peak of 0.89 is about 1 dB below full scale. Callers pass less for sounds that
// should sit lower: 0.7 is about -3 dB, 0.5 about -6 dB.
Sound Done(Sound s, float peak = 0.89f) {
    s.Normalise(peak);
    return s;
}

// Formant-ish cartoon voice: a buzzy saw through a band-pass that opens and closes like a mouth.
Sound Vocal(double seconds, const Curve& hz, const Curve& mouth, const Curve& env) {
    Osc osc(3);
    Filter f1;
    Filter f2;
    return Render(kRate, seconds, [&](double t) {
        // A vibrato of 2 percent either way; 37 radians per second is just under 6 swings a
        // second.
        float x = osc.Next(hz(t) * (1 + 0.02 * std::sin(t * 37)), kRate, Wave::Saw);
        // Two band-passes follow the same mouth curve, the upper one 2.3 times higher, so a mouth
        // at 1000 Hz also stresses 2300 Hz. Each needs its own filter because the state must not
        // be mixed.
        float a = f1.Run(x, mouth(t), 4, kRate).Band;
        float b = f2.Run(x, mouth(t) * 2.3, 5, kRate).Band;
        return (a + 0.5f * b) * static_cast<float>(env(t));
    });
}

Sound Knock(double hz, double decay, double seconds, std::uint32_t seed) {
    // A body tone, an overtone at 2.7 times its pitch, off the harmonic series so that it sounds
    // struck rather than sung, and a burst of noise. The higher parts die faster: a decay of 30
    // becomes 54 for the overtone and 90 for the noise.
    return Mixed(seconds, {{Voice(seconds, Const(hz), Wave::Sine, Decay(decay)), 1.0f},
                           {Voice(seconds, Const(hz * 2.7), Wave::Sine, Decay(decay * 1.8)), 0.4f},
                           {Hiss(seconds, Const(hz * 4), 2, Decay(decay * 3), true, seed), 0.8f}});
}

Sound Scatter(double seconds, int count, double minHz, double maxHz, double decay, std::uint32_t seed, bool pings) {
    Sound s(kRate, seconds);
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // The product of two random numbers leans towards 0, so pieces crowd at the start and thin
        // out; the average start is 0.15 of the length and the latest stays below 0.6. An extra
        // draw from rng in this loop would shift all later pieces.
        double at = seconds * 0.6 * rng.Next() * rng.Next();
        double hz = minHz + (maxHz - minHz) * rng.Next();
        // Each knock gets its own noise seed, otherwise the bursts would be identical copies.
        // Later pieces are quieter, down to a gain of just over 0.4.
        Sound part = pings ? Voice(0.3, Const(hz), Wave::Sine, Decay(decay)) : Knock(hz, decay, 0.25, seed + i);
        s.Add(part, at, 1.0f - static_cast<float>(at / seconds));
    }
    return s;
}

}  // namespace

void MakeSounds(Catalog& out) {
    // slingshot and meme layer
    out.Sound("sounds/shot",
              Done(Mixed(0.5, {{Voice(0.5, Sweep(190, 55, 0.25), Wave::Triangle, Decay(9)), 1.0f},
                               {Hiss(0.5, Sweep(3000, 500, 0.3), 3, Decay(10, 0.01), true, 4), 0.9f}})),
              "slingshot release (MlgManager ShootSound)");
    // The second tone is 1.5 times the first, a fifth above it.
    out.Sound("sounds/hitmarker",
              Done(Mixed(0.14, {{Voice(0.14, Const(2100), Wave::Sine, Decay(40)), 1.0f},
                                {Voice(0.14, Const(3150), Wave::Sine, Decay(55)), 0.5f},
                                {Hiss(0.14, Const(6000), 1, Decay(120), true, 8), 0.6f}})),
              "hit marker tick (MlgManager HitmarkSound)");
    // The low-pass closing from 4000 to 150 Hz turns the blast into a rumble. The two noise layers
    // have different seeds so that they don't move together.
    out.Sound("sounds/explosion",
              Done(Mixed(1.6, {{Hiss(1.6, Sweep(4000, 150, 1.2), 1, Decay(2.6, 0.005), false, 9), 1.0f},
                               {Voice(1.6, Sweep(70, 28, 1.0), Wave::Sine, Decay(3)), 0.9f},
                               {Hiss(1.6, Sweep(900, 120, 1.5), 2, Decay(1.6, 0.05), true, 10), 0.6f}})),
              "bomb and explosive bodies");

    // materials
    out.Sound("sounds/wood_hit", Done(Knock(330, 30, 0.25, 11), 0.7f), "wood knock");
    out.Sound("sounds/wood_break", Done(Scatter(0.6, 7, 250, 600, 22, 12, false)), "wood splinters");
    out.Sound(
        "sounds/stone_hit",
        Done(Mixed(0.3, {{Knock(140, 28, 0.3, 13), 1.0f}, {Hiss(0.3, Const(1200), 1, Decay(30), false, 14), 0.8f}}),
             0.7f),
        "stone thud");
    out.Sound("sounds/stone_break",
              Done(Mixed(0.8, {{Scatter(0.8, 9, 90, 260, 16, 15, false), 1.0f},
                               {Hiss(0.8, Sweep(1800, 200, 0.7), 1, Decay(5, 0.01), false, 16), 0.7f}})),
              "stone crumbles");
    out.Sound("sounds/glass_hit", Done(Voice(0.4, Const(2600), Wave::Sine, Decay(14)), 0.6f), "glass ping");
    // Passing true makes the pieces pure sine pings instead of knocks.
    out.Sound("sounds/glass_break",
              Done(Mixed(1.0, {{Scatter(1.0, 26, 1800, 6000, 18, 17, true), 1.0f},
                               {Hiss(1.0, Const(7000), 1, Decay(7, 0.002), true, 18), 0.5f}})),
              "glass shatters");

    // pigs
    out.Sound("sounds/pig_hit",
              Done(Vocal(
                  0.32, [](double t) { return 230 + 90 * std::sin(t * 12); }, Sweep(500, 900, 0.3),
                  [](double t) { return Adsr(t, 0.22, 0.01, 0.05, 0.8, 0.1); })),
              "grunt when a pig is hit");
    // The slow sine lifts the pitch to about 1000 Hz near 0.17 s and drops it to about 240 Hz near
    // 0.52 s, while the fast one adds a tremble of 30 Hz. Held time plus release, 0.45 + 0.15,
    // fills the 0.6 s exactly; a longer note would be cut off.
    out.Sound("sounds/pig_squeal",
              Done(Vocal(
                  0.6, [](double t) { return 620 + 380 * std::sin(t * 9) + 30 * std::sin(t * 70); },
                  Sweep(900, 1800, 0.5), [](double t) { return Adsr(t, 0.45, 0.02, 0.1, 0.8, 0.15); })),
              "squeal when a pig is destroyed");
    {
        Sound laugh(kRate, 0.9);
        for (int i = 0; i < 3; ++i) {
            // Each syllable starts 20 Hz lower than the one before: 260, 240, 220. They are 0.22 s
            // long and 0.25 s apart, so a short gap separates them, and the last ends at 0.72 s.
            laugh.Add(Vocal(0.22, Sweep(260 - 20 * i, 200 - 20 * i, 0.2), Const(700),
                            [](double t) { return Adsr(t, 0.1, 0.01, 0.04, 0.7, 0.1); }),
                      0.25 * i);
        }
        out.Sound("sounds/pig_laugh", Done(laugh), "pigs mock a miss");
    }

    // bird cries, one per kind, plus the abilities
    auto cry = [](const Curve& hz, const Curve& mouth, double seconds) {
        // Held time is derived from the length: 0.5 s gives 0.38 s held and a release of 0.1 s,
        // ending 0.02 s early. The length must therefore stay above 0.12 s.
        return Done(
            Vocal(seconds, hz, mouth, [seconds](double t) { return Adsr(t, seconds - 0.12, 0.02, 0.05, 0.85, 0.1); }));
    };
    // The pitch jumps from 300 to 210 Hz at 0.18 s without a click, because the oscillator's phase
    // runs on through the jump.
    out.Sound("sounds/bird_boyar", cry([](double t) { return t < 0.18 ? 300 : 210; }, Sweep(600, 1100, 0.45), 0.5),
              "launch cry: deep two-note shout");
    out.Sound("sounds/bird_lada", cry(Sweep(400, 1300, 0.5), Sweep(800, 2400, 0.5), 0.55), "launch cry: rising wheee");
    // The hiss has a constant envelope and no ending of its own, so its clean edges depend on the
    // fade the catalog gives one-shots.
    out.Sound("sounds/bird_nuke",
              Done(Mixed(0.7, {{Vocal(0.7, Sweep(160, 110, 0.6), Const(500),
                                      [](double t) { return Adsr(t, 0.55, 0.02, 0.1, 0.8, 0.1); }),
                                1.0f},
                               {Hiss(0.7, Const(5000), 1, Const(0.25), true, 19), 0.6f}})),
              "launch cry: low growl with fuse hiss");
    {
        Sound s(kRate, 0.6);
        for (int i = 0; i < 3; ++i) {
            s.Add(Vocal(0.14, Sweep(520, 700, 0.1), Const(1400),
                        [](double t) { return Adsr(t, 0.08, 0.005, 0.03, 0.8, 0.05); }),
                  0.16 * i);
        }
        out.Sound("sounds/bird_soviet", Done(s), "launch cry: three quick chirps");
    }
    // The pitch wobbles about 9.5 times a second around 330 Hz, first up to about 429 Hz, and
    // settles as the exponential dies away.
    out.Sound("sounds/bird_poland",
              Done(Voice(
                  0.6, [](double t) { return 330 * (1 + 0.35 * std::exp(-t * 6) * std::sin(t * 60)); }, Wave::Triangle,
                  Decay(4, 0.01))),
              "launch cry: springy boing");
    out.Sound("sounds/bird_speedup", Done(Hiss(0.5, Sweep(600, 5000, 0.4), 4, Decay(4, 0.03), true, 20)),
              "speed boost whoosh");
    {
        Sound s(kRate, 0.4);
        for (int i = 0; i < 3; ++i) {
            // Pops last 0.12 s but start 0.05 s apart, so they overlap, each pitched higher than
            // the one before.
            s.Add(Voice(0.12, Sweep(500 + 200 * i, 1600 + 300 * i, 0.06), Wave::Sine, Decay(40)), 0.05 * i);
        }
        out.Sound("sounds/bird_split", Done(s), "cluster split pops");
    }
    // The final true marks a loop, so the ends are written unfaded. The envelope is constant for
    // the same reason: any fade would be heard as a dip at each repeat.
    out.Sound("sounds/bomb_fuse",
              Done(Hiss(
                       1.0, [](double t) { return 4500 + 1500 * std::sin(t * 31); }, 1.5, Const(1), true, 21),
                   0.5f),
              "fuse hiss, loops", true);

    // interface
    out.Sound("sounds/button_click",
              Done(Mixed(0.07, {{Voice(0.07, Sweep(1500, 900, 0.05), Wave::Sine, Decay(70)), 1.0f},
                                {Hiss(0.07, Const(4000), 1, Decay(200), true, 22), 0.5f}})),
              "button press");
    out.Sound("sounds/score_pop", Done(Voice(0.15, Sweep(600, 1800, 0.08), Wave::Sine, Decay(30)), 0.6f),
              "score pop-up");
    // the win view's stars, one chime each, a step higher for every star
    {
        const int notes[] = {76, 79, 84};
        for (int i = 0; i < 3; ++i) {
            const double hz = MidiToHz(notes[i]);
            // The 3.01 instead of 3 puts the top partial slightly out of tune, for a bell-like
            // shimmer. The short upward sweep adds a sparkle at the onset.
            Sound chime = Mixed(0.5, {{Voice(0.5, Const(hz), Wave::Sine, Decay(9)), 1.0f},
                                      {Voice(0.5, Const(hz * 2), Wave::Sine, Decay(14)), 0.35f},
                                      {Voice(0.5, Const(hz * 3.01), Wave::Triangle, Decay(22)), 0.15f},
                                      {Voice(0.12, Sweep(hz * 4, hz * 6, 0.1), Wave::Sine, Decay(40)), 0.2f}});
            out.Sound("sounds/star_" + std::to_string(i + 1), Done(chime),
                      "win view: star " + std::to_string(i + 1) + " appears");
        }
    }
    {
        Sound win(kRate, 2.2);
        const int notes[] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i) {
            double hz = MidiToHz(notes[i]);
            win.Add(Voice(0.6, Const(hz), Wave::Square, Decay(6, 0.005)), 0.14 * i, 0.5f);
        }
        // The four notes just played one by one return together as a held chord. It starts at 0.6
        // s and lasts 1.6 s, which ends exactly at the buffer's 2.2 s.
        for (int n : {72, 76, 79, 84}) {
            win.Add(Voice(1.6, Const(MidiToHz(n)), Wave::Triangle,
                          [](double t) { return Adsr(t, 1.1, 0.02, 0.3, 0.6, 0.4); }),
                    0.6, 0.5f);
        }
        out.Sound("sounds/win_jingle", Done(win), "level won");
    }
    {
        Sound lose(kRate, 2.8);
        const int notes[] = {67, 66, 65, 64};
        for (int i = 0; i < 4; ++i) {
            // Notes start 0.45 s apart but the first three last 0.53 s with their tail, so each
            // release runs into the next note. The long last one ends at 1.35 + 1.25 = 2.6 s,
            // inside the 2.8 s buffer.
            double held = i == 3 ? 1.1 : 0.38;
            double base = MidiToHz(notes[i]) / 2;
            lose.Add(Vocal(
                         held + 0.15, [=](double t) { return base * (1 + (i == 3 ? 0.025 * std::sin(t * 34) : 0.0)); },
                         [](double t) { return 500 + 400 * std::min(t * 4, 1.0); },
                         [=](double t) { return Adsr(t, held, 0.03, 0.1, 0.8, 0.15); }),
                     0.45 * i);
        }
        out.Sound("sounds/lose_jingle", Done(lose), "level lost: sad trombone");
    }

    // full-view meme effects
    {
        Sound horn(kRate, 1.3);
        for (int i = 0; i < 3; ++i) {
            double held = i == 2 ? 0.55 : 0.16;
            // The saws at 440 and 446 Hz beat six times a second, which gives the horn its rough
            // edge; the square at 660 Hz adds a fifth.
            Sound blast = Mixed(held + 0.1, {{Voice(held + 0.1, Const(440), Wave::Saw,
                                                    [=](double t) { return Adsr(t, held, 0.01, 0.02, 0.9, 0.08); }),
                                              1.0f},
                                             {Voice(
                                                  held + 0.1, Const(446), Wave::Saw,
                                                  [=](double t) { return Adsr(t, held, 0.01, 0.02, 0.9, 0.08); }, 2),
                                              1.0f},
                                             {Voice(held + 0.1, Const(660), Wave::Square,
                                                    [=](double t) { return Adsr(t, held, 0.01, 0.02, 0.9, 0.08); }),
                                              0.4f}});
            horn.Add(blast, 0.22 * i);
        }
        out.Sound("sounds/meme_horn", Done(horn), "air horn blasts");
    }
    // The mouth opens from 500 to 1400 Hz at 0.4 s and closes again by 0.8 s. The min stops the
    // sine at half a turn; beyond that it would go negative and pull the cutoff below 500.
    out.Sound(
        "sounds/meme_wow",
        Done(Vocal(
            0.9, Sweep(190, 150, 0.9), [](double t) { return 500 + 900 * std::sin(std::min(t / 0.8, 1.0) * 3.14159); },
            [](double t) { return Adsr(t, 0.7, 0.05, 0.1, 0.85, 0.2); })),
        "drawn-out wow");
    // Both layers turn at 0.9 s: the shimmer reaches full level there and falls away, and the
    // bell, silent until then, strikes.
    out.Sound(
        "sounds/meme_flare",
        Done(Mixed(
            1.4,
            {{Hiss(
                  1.4, Sweep(300, 8000, 1.0), 3,
                  [](double t) { return std::min(t / 0.9, 1.0) * std::exp(-std::max(t - 0.9, 0.0) * 8); }, true, 23),
              1.0f},
             {Voice(1.4, Const(1760), Wave::Sine, [](double t) { return t < 0.9 ? 0.0 : std::exp(-(t - 0.9) * 5); }),
              0.7f}})),
        "rising shimmer and a bell");
    out.Sound("sounds/meme_shades",
              Done(Mixed(0.9, {{Voice(0.9, Sweep(140, 38, 0.6), Wave::Sine, Decay(3, 0.005)), 1.0f},
                               {Hiss(0.9, Sweep(2500, 300, 0.2), 2, Decay(20), true, 24), 0.6f}})),
              "bass drop as the shades land");
    {
        Sound choir(kRate, 2.0);
        for (int n : {60, 64, 67, 72}) {
            for (double detune : {-0.08, 0.0, 0.08}) {
                // Twelve voices, four notes at three tunings 0.08 semitone apart, drift against
                // each other like singers. Each needs its own oscillator and filter, and both
                // outlive the Render call that refers to them.
                Osc osc(static_cast<std::uint32_t>(n));
                Filter f;
                double hz = MidiToHz(n + detune);
                choir.Add(Render(kRate, 2.0,
                                 [&, hz](double t) {
                                     float x = osc.Next(hz, kRate, Wave::Saw);
                                     return f.Run(x, 1200, 1, kRate).Low * Adsr(t, 1.4, 0.5, 0.2, 0.8, 0.6);
                                 }),
                          0, 0.2f);
            }
        }
        out.Sound("sounds/meme_rays", Done(choir), "choir swell for the rainbow rays");
    }
    // 220 and 233 Hz beat 13 times a second, which makes the unease; the quieter 330 Hz enters
    // more slowly.
    out.Sound(
        "sounds/meme_eye",
        Done(Mixed(
            2.0,
            {{Voice(2.0, Const(220), Wave::Sine, [](double t) { return Adsr(t, 1.4, 0.4, 0.2, 0.8, 0.6); }), 1.0f},
             {Voice(2.0, Const(233), Wave::Sine, [](double t) { return Adsr(t, 1.4, 0.4, 0.2, 0.8, 0.6); }), 1.0f},
             {Voice(2.0, Const(330), Wave::Triangle, [](double t) { return 0.3 * Adsr(t, 1.4, 0.6, 0.2, 0.8, 0.6); }),
              1.0f}})),
        "eerie beating tones");
    out.Sound("sounds/meme_rekt",
              Done(Mixed(1.0, {{Voice(1.0, Sweep(110, 45, 0.2), Wave::Sine, Decay(6, 0.002)), 1.0f},
                               {Hiss(1.0, Const(9000), 1, Decay(3.5, 0.002), true, 25), 0.6f}})),
              "stamp and cymbal");
    out.Sound("sounds/meme_confetti",
              Done(Mixed(1.0, {{Hiss(1.0, Const(2500), 1, Decay(40), true, 26), 1.0f},
                               {Scatter(1.0, 18, 2500, 5000, 30, 27, true), 0.6f}})),
              "party popper");
}

}  // namespace krovnik::artgen
