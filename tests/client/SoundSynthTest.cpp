/*
 * Checks the synthesised clips: each named clip is stereo and loud enough to hear, the looped ones
 * join end to start, and resampling changes the length by the given factor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/SoundSynth.h"

namespace {
TEST(SoundSynth, EveryClipIsAudibleAndInRange) {
    for (const std::string& name : SoundSynth::Names()) {
        const auto pcm = SoundSynth::Make(name);
        ASSERT_FALSE(pcm.empty()) << name;
        EXPECT_EQ(pcm.size() % 2, 0u) << name << " is stereo";
        int peak = 0;
        for (int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << name;
    }
    EXPECT_TRUE(SoundSynth::Make("nothing").empty());
}

TEST(SoundSynth, LoopsJoinWithoutAJump) {
    for (const char* name : {"engine", "music1", "music2", "music3"}) {
        const auto pcm = SoundSynth::Make(name);
        // Samples of the two channels alternate, so size minus 2 is the last sample of the same
        // channel that pcm[0] opens.
        const int last = pcm[pcm.size() - 2], first = pcm[0];
        const int step = std::abs(pcm[2] - pcm[0]);
        // The seam may jump four times the clip's opening step, with 2500 as a floor for clips
        // that open gently.
        EXPECT_LE(std::abs(first - last), std::max(step * 4, 2500)) << name;
    }
}

TEST(SoundSynth, ResamplingChangesTheLength) {
    const auto pcm = SoundSynth::Make("coin");
    EXPECT_EQ(SoundSynth::Resample(pcm, 1).size(), pcm.size());
    EXPECT_NEAR(static_cast<double>(SoundSynth::Resample(pcm, 2).size()), pcm.size() / 2.0, 4);
    EXPECT_NEAR(static_cast<double>(SoundSynth::Resample(pcm, 0.5f).size()), pcm.size() * 2.0, 4);
}
}  // namespace
