/*
 * Computes sound clips from formulas instead of loading recordings. Make picks a formula by name
 * and hands it to Render, which calls it once per frame with the time in seconds and stores the
 * result as interleaved left and right samples. Formulas that use noise carry their own generator,
 * so they rely on Render calling them in time order. Resample works on a finished clip and does
 * not touch the formulas.
 */
#include "client/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace {
constexpr float kTau = 6.2831853f;

// Renders seconds of mono sound through fn(t) and writes it as stereo.
std::vector<int16_t> Render(float seconds, const std::function<float(float)>& fn) {
    // One second gives 44100 frames and 88200 samples, as both channels get the same value.
    const int n = static_cast<int>(seconds * SoundSynth::kRate);
    std::vector<int16_t> out(static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        // The clamp comes before the conversion: a formula may pass 1, and a value beyond the
        // 16-bit range would not convert. Full level is 32000, a little under the 32767 limit.
        const float v = std::clamp(fn(static_cast<float>(i) / SoundSynth::kRate), -1.0f, 1.0f);
        out[2 * i] = out[2 * i + 1] = static_cast<int16_t>(v * 32000);
    }
    return out;
}

// The phase of these three waves counts cycles, not radians, so callers pass Hz times seconds
// without kTau. Saw climbs from -1 to 1: phase 0 gives 0, 0.25 gives 0.5, and 0.5 drops to -1.
float Saw(float phase) { return 2 * (phase - std::floor(phase + 0.5f)); }
// Starts at -1 on a whole phase and peaks at 1 half a cycle later.
float Tri(float phase) { return 4 * std::abs(phase - std::floor(phase + 0.5f)) - 1; }
float Square(float phase) { return phase - std::floor(phase) < 0.5f ? 1.0f : -1.0f; }

// Seeded noise so every start-up makes the same sounds.
struct Noise {
    std::minstd_rand rng{7};
    std::uniform_real_distribution<float> d{-1, 1};
    float lowpassed = 0;
    float operator()() { return d(rng); }
    // One-pole low-pass filter: each call moves the kept value a fraction k towards fresh noise,
    // so a smaller k sounds duller. It needs one call per frame to keep its tone.
    float Low(float k) { return lowpassed += (d(rng) - lowpassed) * k; }
};

// Equal temperament: -12 halves 440 Hz to 220, and 3 gives about 523 Hz.
float NoteHz(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

// The variant, 0 to 2, picks the progression, tempo and third; it indexes the table unchecked. At
// 112 beats a minute a bar lasts about 2.14 s and the whole loop about 8.57 s.
std::vector<int16_t> Music(int variant) {
    // Four bars of a chord progression with bass, arpeggio and a soft beat; whole bars so it loops.
    static const int progressions[3][4] = {{0, -4, -7, -2}, {-3, -7, 0, -5}, {2, -2, -5, -7}};
    const float bpm = variant == 0 ? 112.0f : variant == 1 ? 96.0f : 128.0f;
    const float beat = 60.0f / bpm, bar = beat * 4;
    const int* prog = progressions[variant];
    Noise noise;
    const float length = bar * 4;
    // The lambda is mutable because the captured noise advances with each frame.
    return Render(length, [=](float t) mutable {
        // A few milliseconds of fade at both ends hide the seam of the loop.
        const float edge = std::min({1.0f, t / 0.004f, (length - t) / 0.004f});
        // The cap keeps rounding near the end of the clip from reading a fifth bar.
        const int barIndex = std::min(3, static_cast<int>(t / bar));
        const int root = prog[barIndex] - 12;
        const float inBeat = std::fmod(t, beat);
        // Eight half-beat steps fill a bar, matching the eight entries of arp.
        const int step = static_cast<int>(t / (beat / 2)) % 8;
        static const int arp[8] = {0, 4, 7, 12, 7, 4, 0, 7};
        const int third = variant == 1 ? 3 : 4;
        // The table is written with a major third; variant 1 swaps each 4 for a 3, which makes its
        // chords minor.
        const int note = arp[step] == 4 ? third : arp[step];
        const float inStep = std::fmod(t, beat / 2);
        const float bass = 0.28f * Tri(NoteHz(root - 12) * t) * std::exp(-inBeat * 3);
        const float lead = 0.16f * Square(NoteHz(root + 12 + note) * t) * std::exp(-inStep * 7) * 0.6f;
        const float pad = 0.07f * (std::sin(kTau * NoteHz(root) * t) + std::sin(kTau * NoteHz(root + third) * t) +
                                   std::sin(kTau * NoteHz(root + 7) * t));
        // The bracket makes the pitch fall within the beat, from 82.5 Hz at its start.
        const float kick = 0.5f * std::sin(kTau * 55 * inBeat * (1.5f - inBeat)) * std::exp(-inBeat * 18);
        // Sounds on the odd half beats, between the kicks.
        const float hat = (static_cast<int>(t / (beat / 2)) % 2 ? 0.05f : 0.0f) * noise() * std::exp(-inStep * 40);
        return 0.8f * edge * (bass + lead + pad + kick + hat);
    });
}
}  // namespace

const std::vector<std::string>& SoundSynth::Names() {
    static const std::vector<std::string> names = {"engine", "skid", "hit", "explosion", "coin", "pickup",
                                                   "gameover", "click", "music1", "music2", "music3"};
    return names;
}

std::vector<int16_t> SoundSynth::Make(std::string_view name) {
    if (name == "engine") {
        // Whole cycles of every partial in one second, so the loop has no seam.
        return Render(1.0f, [](float t) {
            const float wobble = 1 + 0.15f * std::sin(kTau * 6 * t);
            return 0.35f * wobble * (0.6f * Saw(60 * t) + 0.3f * std::sin(kTau * 120 * t) + 0.15f * Saw(181 * t));
        });
    }
    if (name == "skid") {
        Noise n;
        return Render(0.6f, [n](float t) mutable {
            const float env = std::min(1.0f, t * 30) * std::exp(-t * 3);
            return env * (0.35f * std::sin(kTau * (1300 + 80 * std::sin(kTau * 9 * t)) * t) + 0.3f * n.Low(0.3f));
        });
    }
    if (name == "hit") {
        Noise n;
        return Render(0.3f, [n](float t) mutable {
            // The tone slides down as it fades: the phase (90 - 120t)t has a slope of 90 Hz at the
            // start and 18 Hz at 0.3 s.
            return std::exp(-t * 18) * (0.6f * n() + 0.7f * std::sin(kTau * (90 - 120 * t) * t));
        });
    }
    if (name == "explosion") {
        Noise n;
        return Render(1.4f, [n](float t) mutable {
            const float env = std::min(1.0f, t * 60) * std::exp(-t * 2.8f);
            return env * (1.6f * n.Low(0.08f) + 0.4f * std::sin(kTau * 45 * t) * std::exp(-t * 4));
        });
    }
    if (name == "coin") {
        return Render(0.4f, [](float t) {
            const float f = t < 0.08f ? 988.0f : 1319.0f;
            // Restarts the decay for the second note, so it is struck afresh.
            const float local = t < 0.08f ? t : t - 0.08f;
            return 0.4f * Square(f * t) * 0.5f * std::exp(-local * 9);
        });
    }
    if (name == "pickup") {
        return Render(0.45f, [](float t) {
            // Every 75 ms the pitch jumps a quarter octave, so four jumps take 520 Hz to 1040 Hz.
            const float f = 520 * std::pow(2.0f, std::floor(t / 0.075f) / 4.0f);
            return 0.3f * Tri(f * t) * std::exp(-t * 4);
        });
    }
    if (name == "gameover") {
        return Render(1.6f, [](float t) {
            static const float notes[] = {523.25f, 440.0f, 349.23f, 261.63f};
            // The last note holds from 0.9 s to the end, hence the cap at 3 and its slower decay
            // below.
            const int i = std::min(3, static_cast<int>(t / 0.3f));
            const float local = t - i * 0.3f;
            return 0.4f * Tri(notes[i] * t) * std::exp(-local * (i == 3 ? 2.0f : 5.0f));
        });
    }
    if (name == "click") {
        return Render(0.05f, [](float t) { return 0.5f * std::sin(kTau * 1800 * t) * std::exp(-t * 120); });
    }
    if (name == "music1") return Music(0);
    if (name == "music2") return Music(1);
    if (name == "music3") return Music(2);
    return {};
}

// A pitch of zero or less, or within 0.001 of 1, returns the clip unchanged. Otherwise length
// scales by 1/pitch: 100 frames at pitch 2 become 50, and at 0.5 become 200.
std::vector<int16_t> SoundSynth::Resample(const std::vector<int16_t>& stereo, float pitch) {
    if (pitch <= 0 || std::abs(pitch - 1) < 1e-3f) return stereo;
    const size_t frames = stereo.size() / 2;
    const auto outFrames = static_cast<size_t>(static_cast<double>(frames) / pitch);
    std::vector<int16_t> out(outFrames * 2);
    for (size_t i = 0; i < outFrames; ++i) {
        const double src = i * static_cast<double>(pitch);
        const auto a = static_cast<size_t>(src);
        // The last frame has no successor, so it blends with itself. At pitch 0.5, output frame 3
        // reads position 1.5, halfway between frames 1 and 2.
        const size_t b = std::min(a + 1, frames - 1);
        const auto f = static_cast<float>(src - a);
        for (int c = 0; c < 2; ++c)
            out[2 * i + c] = static_cast<int16_t>(stereo[2 * a + c] + (stereo[2 * b + c] - stereo[2 * a + c]) * f);
    }
    return out;
}
