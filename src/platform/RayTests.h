#pragma once
#include <algorithm>
#include <cmath>

#include "platform/Math.h"

// The ray tests of boxes and balls, shared by the volumes' own tests and the query grid's quick
// look at the candidates in its cells: both make the same products in the same order, so a miss in
// one is a miss in the other, to the bit.
namespace RayTests {

// Strictly inside a box of these half sizes, o in its own frame.
inline bool HoldsLocal(const Vector3& extents, Vector3 o) {
    return std::abs(o.x) < extents.x && std::abs(o.y) < extents.y && std::abs(o.z) < extents.z;
}

// A box's slab test in its own frame: o the origin there, d the direction; axis the face entered.
inline bool BoxEnter(const Vector3& extents, Vector3 o, Vector3 d, float maxDistance, float& enterAt, int& enterAxis) {
    float enter = -INFINITY, leave = INFINITY;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (std::abs(o[i]) > extents[i]) return false;
            continue;
        }
        float t1 = (-extents[i] - o[i]) / d[i];
        float t2 = (extents[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) { enter = t1; axis = i; }
        leave = std::min(leave, t2);
        // Neither is ever NaN and the axes left only narrow them: a miss now stays one.
        if (enter > leave || leave < 0 || enter > maxDistance) return false;
    }
    // A ray starting inside enters behind its origin.
    if (axis < 0 || enter > leave || enter < 0 || enter > maxDistance) return false;
    enterAt = enter;
    enterAxis = axis;
    return true;
}

// The x of q * v, as the whole product makes it.
inline float TurnedX(const Quaternion& q, const Vector3& v) {
    const Vector3 uv(q.y * v.z - v.y * q.z, q.z * v.x - v.z * q.x, q.x * v.y - v.x * q.y);
    const float uuvX = q.y * uv.z - uv.y * q.z;
    return v.x + ((uv.x * q.w) + uuvX) * 2.0f;
}

// Whether BoxEnter's first step, on x, rules the ray out: ox the origin's x in the box's frame, dx
// the direction's. From inside the slab it never does, so this holds from outside the box too.
inline bool MissedOnX(const Vector3& extents, float ox, float dx, float maxDistance) {
    if (dx == 0) return std::abs(ox) > extents.x;
    float t1 = (-extents.x - ox) / dx;
    float t2 = (extents.x - ox) / dx;
    if (t1 > t2) std::swap(t1, t2);
    return t2 < 0 || t1 > maxDistance;
}

template <bool kFromOutside>
inline bool SphereEnter(const Vector3& center, float r, Vector3 origin, Vector3 unitDirection, float maxDistance,
                        float& distance) {
    const Vector3 oc = origin - center;
    const float b = glm::dot(oc, unitDirection);
    const float along = glm::dot(oc, oc);
    if (kFromOutside && along < r * r) return false;
    const float c = along - r * r;
    if (c > 0 && b > 0) return false;
    const float disc = b * b - c;
    if (disc < 0) return false;
    const float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return false;
    distance = t;
    return true;
}

}  // namespace RayTests
