#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Left-handed, y up: forward is +z, right is +x. Colours are RGBA in 0..1.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Color = glm::vec4;
using Matrix4x4 = glm::mat4;

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;

float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
// t wrapped into [0, length).
float Repeat(float t, float length);
// Shortest signed difference from a to b, in (-180, 180].
float DeltaAngle(float a, float b);
// Interpolates along the shorter way round; t clamped to 0..1.
float LerpAngle(float a, float b, float t);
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
Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3(0, 1, 0));
