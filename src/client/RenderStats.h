#pragma once

// What the last rendered frame cost, for the benchmark and the tests.
struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    // Triangles submitted by the scene's meshes, culled faces included: llvmpipe shades and sets up each.
    long triangles = 0;
    int uiQuads = 0;
    void Clear() { *this = {}; }
};
