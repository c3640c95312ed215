#pragma once
#include <cstdint>

// The engine's one random source. Seeded from the command line or the clock.
class Random {
public:
    static void InitState(uint64_t seed);
    // [a, b): b excluded; returns a when b <= a.
    static int Range(int a, int b);
    // [a, b]: both ends included.
    static float Range(float a, float b);
    // [0, 1], both ends included.
    static float value();

private:
    static uint64_t Next();
    static inline uint64_t state_ = 0x853c49e6748fea9bULL;
};
