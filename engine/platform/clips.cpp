/*
 * Renders short sounds as mono float samples from sine tones, square tones and filtered noise.
 * Most clips are recipes run on a fresh Synth, whose buffer grows as voices are added into it and
 * is then moved into the map under the clip's name. The two loops are built apart, because their
 * length must be exact for the end to meet the start. Nothing here is random or kept between
 * calls, so the same rate gives the same samples.
 */
#include "engine/platform/clips.h"

#include <cmath>
#include <cstdint>

namespace eng::platform {

namespace {
constexpr double kTau = 6.283185307179586;

// Mixes by addition: each voice adds to what is already in `out`, so voices may overlap and be
// laid down in any order. Times are in seconds from the clip's start and must not be negative, as
// they become unsigned sample indices.
struct Synth {
    int rate;
    Clip out;
    explicit Synth(int r) : rate(r) {}
    std::size_t at(double s) const { return static_cast<std::size_t>(s * rate); }
    /// A tone from `start` for `len` s with a quick attack and an exponential fade.
    void tone(double start, double len, double hz, float amp, double decay = 6, bool square = false) {
        std::size_t a = at(start), n = at(len);
        // Only grows, and fills with zeros, so a shorter voice added later keeps the longer tail
        // and gaps between notes stay silent.
        if (out.size() < a + n) out.resize(a + n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / rate;
            // The ramp reaches full level after 5 ms (t * 200 = 1); starting from zero avoids a
            // click. With decay 6 the level is down to about 5% after 0.5 s.
            double env = std::min(1.0, t * 200) * std::exp(-t * decay);
            double ph = std::sin(kTau * hz * t);
            out[a + i] += static_cast<float>(amp * env * (square ? (ph >= 0 ? 0.6 : -0.6) : ph));
        }
    }
    /// Noise with a falling low-pass, for blasts and the nitro whoosh.
    void noise(double start, double len, float amp, double decay, double smooth) {
        std::size_t a = at(start), n = at(len);
        if (out.size() < a + n) out.resize(a + n, 0);
        // The xorshift state must not be zero, or it would stay zero for good.
        std::uint32_t x = 0x9e3779b9u;
        double lp = 0;
        for (std::size_t i = 0; i < n; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            double w = static_cast<double>(x) / 4294967295.0 * 2 - 1;
            double t = static_cast<double>(i) / rate;
            // One-pole low-pass: each sample closes `smooth` of the gap to the new noise value. 1
            // would pass the noise unchanged; the blast's 0.08 sounds duller than the nitro's 0.3.
            lp += (w - lp) * smooth;
            out[a + i] += static_cast<float>(amp * lp * std::min(1.0, t * 100) * std::exp(-t * decay));
        }
    }
};

// Whole cycles of every partial, so the loop has no click at its seam.
Clip engineHum(int rate) {
    const double len = 0.5, base = 60;  // 30 cycles of 60 Hz
    Clip c(static_cast<std::size_t>(len * rate));
    for (std::size_t i = 0; i < c.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double v = 0.5 * std::sin(kTau * base * t) + 0.3 * std::sin(kTau * base * 2 * t) +
                   0.15 * std::sin(kTau * base * 3 * t + 0.5) + 0.08 * std::sin(kTau * base * 6 * t);
        // The partials' amplitudes sum to 1.03, so the hum stays within about 0.36.
        c[i] = static_cast<float>(0.35 * v);
    }
    return c;
}

Clip music(int rate) {
    Synth s(rate);
    const double beat = 0.25;
    const double notes[] = {220.0,  277.18, 329.63, 440.0,  329.63, 277.18, 246.94, 293.66,
                            369.99, 493.88, 369.99, 293.66, 196.0,  246.94, 293.66, 392.0};
    for (int bar = 0; bar < 2; ++bar)
        for (int i = 0; i < 16; ++i) {
            double t = (bar * 16 + i) * beat;
            // Each note lasts 0.375 s against a 0.25 s beat, so it rings into the next one.
            s.tone(t, beat * 1.5, notes[i], 0.12f, 5);
            // Every fourth note adds a longer voice an octave below, such as 98 Hz under 196 Hz.
            if (i % 4 == 0) s.tone(t, beat * 3.5, notes[i] / 2, 0.12f, 1.5);
        }
    // The last note starts at 7.75 s and would run to 8.125 s; this cuts that tail.
    s.out.resize(s.at(32 * beat));  // exactly 8 s, so it loops on the beat
    return s.out;
}
}  // namespace

std::map<std::string, Clip> makeClips(int rate) {
    std::map<std::string, Clip> clips;
    auto make = [&](const char* name, auto fn) {
        Synth s(rate);
        fn(s);
        clips[name] = std::move(s.out);
    };
    make("coin", [](Synth& s) {
        s.tone(0, 0.08, 988, 0.35f, 10, true);
        s.tone(0.07, 0.3, 1319, 0.35f, 9, true);
    });
    make("checkpoint", [](Synth& s) {
        s.tone(0, 0.15, 660, 0.35f, 8);
        s.tone(0.12, 0.35, 880, 0.35f, 6);
    });
    make("win", [](Synth& s) {
        const double n[] = {523.25, 659.25, 783.99, 1046.5};
        // Notes start 0.14 s apart but last 0.2 s, so they overlap; the last is held from 0.42 s
        // to 1.32 s with a slower fade.
        for (int i = 0; i < 4; ++i) s.tone(i * 0.14, i == 3 ? 0.9 : 0.2, n[i], 0.3f, i == 3 ? 3 : 8);
    });
    make("tick", [](Synth& s) { s.tone(0, 0.05, 1800, 0.3f, 60); });
    make("click", [](Synth& s) { s.tone(0, 0.04, 900, 0.3f, 80, true); });
    make("blast", [](Synth& s) {
        s.noise(0, 1.2, 0.9f, 3.5, 0.08);
        s.tone(0, 0.6, 55, 0.5f, 5);
    });
    make("nitro", [](Synth& s) { s.noise(0, 0.9, 0.6f, 2.5, 0.3); });
    make("star", [](Synth& s) {
        s.tone(0, 0.5, 1568, 0.25f, 7);
        s.tone(0.05, 0.5, 2093, 0.2f, 7);
    });
    // A bright rising arpeggio for a car bought.
    make("purchase", [](Synth& s) {
        const double n[] = {659.25, 830.61, 987.77, 1318.5};
        for (int i = 0; i < 4; ++i) s.tone(i * 0.07, i == 3 ? 0.5 : 0.12, n[i], 0.28f, i == 3 ? 5 : 12, true);
    });
    // Two low dull knocks: "not that one".
    make("locked", [](Synth& s) {
        // Ends at 0.09 s, leaving 20 ms of silence before the second knock.
        s.tone(0, 0.09, 196, 0.4f, 25, true);
        s.tone(0.11, 0.14, 147, 0.4f, 20, true);
    });
    // Three quick notes up to a held one: the complete panel.
    make("finish", [](Synth& s) {
        const double n[] = {783.99, 987.77, 1174.66, 1567.98};
        for (int i = 0; i < 4; ++i) s.tone(i * 0.09, i == 3 ? 0.6 : 0.1, n[i], 0.26f, i == 3 ? 5 : 14);
    });
    // A falling minor line for a failed run.
    make("fail", [](Synth& s) {
        const double n[] = {392.0, 349.23, 311.13, 233.08};
        for (int i = 0; i < 4; ++i) s.tone(i * 0.18, i == 3 ? 0.9 : 0.24, n[i], 0.3f, i == 3 ? 3 : 7);
    });
    // These come back as finished clips, so they are stored directly rather than through `make`.
    clips["engine"] = engineHum(rate);
    clips["music"] = music(rate);
    return clips;
}

}  // namespace eng::platform
