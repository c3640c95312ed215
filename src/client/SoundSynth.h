#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The game's sounds, synthesized by our own code: 44.1 kHz stereo 16-bit samples.
// "engine", "music1".."music3" are made to loop seamlessly.
namespace SoundSynth {
constexpr int kRate = 44100;
const std::vector<std::string>& Names();
// Empty for an unknown clip name.
std::vector<int16_t> Make(std::string_view name);
// The same sound played faster (pitch > 1) or slower, by linear resampling.
std::vector<int16_t> Resample(const std::vector<int16_t>& stereo, float pitch);
}  // namespace SoundSynth
