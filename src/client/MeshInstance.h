#pragma once
#include "platform/Math.h"

// What one instance of an instanced mesh draw carries: colours, emission and texture offsets
// travel per instance, so a thousand copies sharing a mesh cost one draw.
struct MeshInstance {
    Matrix4x4 model;
    Color color;
    Color emission;
    Vector4 uv;      // offset xy, scale zw
    Vector4 params;  // smoothness
};
