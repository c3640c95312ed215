#pragma once
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Left-handed, y up: forward is +z, right is +x. Colours are RGBA in 0..1.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Color = glm::vec4;
using Matrix4x4 = glm::mat4;

// Whether two values hold the same bits. A kept answer holds only for exactly the input it was
// worked out from: -0 is not +0 there, and a NaN matches only itself.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;

// The small ones are inline: animation samples call them a few times per key pair.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float MoveTowards(float current, float target, float maxDelta);
// std::fmod(x, y), bit for bit. A clip's time is a few lengths past its start: that case is a
// division and a subtraction in double, both exact (the quotient below 2^29 keeps q * y exact).
inline float Fmod(float x, float y) {
    if (x >= 0 && x < y) return x;
    if (x >= y && std::isfinite(y) && static_cast<double>(x) < static_cast<double>(y) * 0x1p29) {
        const double d = y;
        // The rounded quotient is at most one too high, which leaves the remainder below zero.
        const double r = x - std::floor(x / d) * d;
        return static_cast<float>(r < 0 ? r + d : r);
    }
    return std::fmod(x, y);
}
// t wrapped into [0, length).
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Shortest signed difference from a to b, in (-180, 180].
inline float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
// Interpolates along the shorter way round; t clamped to 0..1.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
// Halves go to the even neighbour, as the game's original runtime rounds.
// Out-of-range values give the nearest int; NaN gives 0.
int SaturatingInt(double v);
int RoundToInt(float v);
int FloorToInt(float v);
float Sign(float v);
bool Approximately(float a, float b);
}  // namespace Mathf

// Euler degrees applied z, then x, then y.
Quaternion EulerToQuaternion(Vector3 eulerDegrees);
// Read back in [0, 360) per axis.
Vector3 QuaternionToEuler(Quaternion q);
// QuaternionToEuler(q).y, bit for bit, without the other two axes.
float QuaternionToYaw(Quaternion q);
// EulerToQuaternion(QuaternionToEuler(q) + Vector3(0, degrees, 0)), bit for bit: a turn about up
// as steering gives it, cheaper for a rotation about up alone.
Quaternion TurnedAboutUp(Quaternion q, float degrees);
Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3(0, 1, 0));
