/*
 * Checks the bounds and repeatability of a random generator whose state is shared by static calls,
 * so each test seeds it first.
 */
#include <gtest/gtest.h>

#include "platform/Random.h"

TEST(RandomTest, IntRangeExcludesTheUpperEndFloatRangeIncludesBoth) {
    Random::InitState(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 10000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        sawHigh |= v == 2;
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    // In 10000 draws from 0, 1 and 2, missing an end by chance is practically impossible.
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range gives its lower end.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, SameSeedSameSequence) {
    Random::InitState(11);
    std::vector<float> a;
    for (int i = 0; i < 10; ++i) a.push_back(Random::value());
    Random::InitState(11);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::value(), a[i]);
}
