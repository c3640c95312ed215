#pragma once
#include <array>

// What the last rendered frame cost, for the benchmark and the tests.
struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    // Triangles submitted by the scene's meshes, culled faces included: llvmpipe shades and sets up each.
    long triangles = 0;
    // Vertices those meshes run through the vertex stage (llvmpipe shades each on the drawing thread).
    long vertices = 0;
    // The merged meshes' instances, vertices and triangles by variant (level, then the levels from above).
    struct Level {
        int instances = 0;
        long vertices = 0, triangles = 0;
    };
    std::array<Level, 10> merged{};
    int uiQuads = 0;
    void Clear() { *this = {}; }
};
