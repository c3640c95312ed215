#pragma once

// What the last rendered frame cost, for the benchmark and the tests.
struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int uiQuads = 0;
    void Clear() { *this = {}; }
};
