#include "platform/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Mathf {
int SaturatingInt(double v) {
    // A plain cast of an out-of-range value is undefined; NaN counts as zero.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

int RoundToInt(float v) { return SaturatingInt(std::nearbyint(v)); }
int FloorToInt(float v) { return SaturatingInt(std::floor(v)); }
float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8);
}
}  // namespace Mathf

namespace {
// Most turns leave two axes at zero. sin(+-0) is +-0 and cos(+-0) is 1, exactly, so those axes
// skip the calls and give glm::angleAxis's bits.
Quaternion AngleAxis(float angle, Vector3 axis) {
    const float half = angle * 0.5f;
    if (half == 0) return Quaternion(1.0f, axis * half);
    return Quaternion(std::cos(half), axis * std::sin(half));
}

// atan2(+-0, x) is +-0 for x > 0 and asin(+-0) is +-0, exactly.
double Atan2(double y, double x) { return y == 0 && x > 0 ? y : std::atan2(y, x); }
double Asin(double v) { return v == 0 ? v : std::asin(v); }
}  // namespace

Quaternion EulerToQuaternion(Vector3 e) {
    const Quaternion qx = AngleAxis(e.x * Mathf::Deg2Rad, Vector3(1, 0, 0));
    const Quaternion qy = AngleAxis(e.y * Mathf::Deg2Rad, Vector3(0, 1, 0));
    const Quaternion qz = AngleAxis(e.z * Mathf::Deg2Rad, Vector3(0, 0, 1));
    return qy * qx * qz;
}

namespace {
float Wrap360(double deg) {
    // fmod returns a value smaller than the divisor as it is: angles read back from a rotation
    // lie within a half turn.
    double d = std::fabs(deg) < 360.0 ? deg : std::fmod(deg, 360.0);
    if (d < 0) d += 360.0;
    float f = static_cast<float>(d);
    return f >= 360.0f ? 0.0f : f;
}
}  // namespace

Vector3 QuaternionToEuler(Quaternion q) {
    const glm::dmat3 m = glm::mat3_cast(glm::dquat(q.w, q.x, q.y, q.z));
    // glm is column-major: m[col][row]. R = Ry * Rx * Rz.
    const double m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1];
    const double sx = std::clamp(-m12, -1.0, 1.0);
    const double x = Asin(sx);
    double y, z;
    if (std::fabs(sx) < 0.9999999) {
        y = Atan2(m02, m22);
        z = Atan2(m10, m11);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = Atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    constexpr double k = 180.0 / 3.14159265358979323846;
    return {Wrap360(x * k), Wrap360(y * k), Wrap360(z * k)};
}

float QuaternionToYaw(Quaternion q) {
    const glm::dmat3 m = glm::mat3_cast(glm::dquat(q.w, q.x, q.y, q.z));
    const double sx = std::clamp(-m[2][1], -1.0, 1.0);
    const double y = std::fabs(sx) < 0.9999999 ? Atan2(m[2][0], m[2][2]) : Atan2(-m[0][2], m[0][0]);
    constexpr double k = 180.0 / 3.14159265358979323846;
    return Wrap360(y * k);
}

Quaternion TurnedAboutUp(Quaternion q, float degrees) {
    const auto general = [&] { return EulerToQuaternion(QuaternionToEuler(q) + Vector3(0, degrees, 0)); };
    // With no x and z parts (either zero) pitch and roll read back as zeros of some sign, which the
    // added +0 makes +0: only the yaw is read back. Its quaternion times the two unit turns of +0
    // is (cos, +0, sin, +0) when cos and sin are not zero: each product adds zeros to them.
    if (q.x != 0 || q.z != 0 || !std::isfinite(q.w) || !std::isfinite(q.y)) return general();
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    constexpr double k = 180.0 / 3.14159265358979323846;
    const float yaw = Wrap360(Atan2(2.0 * (x * z + w * y), 1.0 - 2.0 * (x * x + y * y)) * k) + degrees;
    const Quaternion turn = AngleAxis(yaw * Mathf::Deg2Rad, Vector3(0, 1, 0));
    if (!std::isfinite(turn.w) || !std::isfinite(turn.y) || turn.w == 0 || turn.y == 0) return general();
    return Quaternion(turn.w, 0.0f, turn.y, 0.0f);
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    if (glm::length(forward) < 1e-6f) return Quaternion(1, 0, 0, 0);
    const Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vector3(1, 0, 0);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}
