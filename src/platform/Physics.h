#pragma once
#include <limits>
#include <vector>

#include "platform/FieldDecl.h"
#include "platform/Math.h"

class Collider;
class Transform;

struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;
    Transform* transform = nullptr;
};

// Queries of the collision world. They see every collider in play, triggers included. A ray never
// reports a collider whose volume holds its origin.
class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Off (the default): queries see the transforms as of the start of the frame's Update, the last
    // fixed step or SyncTransforms(), so a ray costs the same however many colliders move.
    // On: every query first looks at every collider, which makes many rays quadratic.
    static inline bool autoSyncTransforms = false;
    static void SyncTransforms();

    // The nearest hit within maxDistance along direction (any length but zero).
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask, RaycastHit& hit);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity, int layerMask = AllLayers);
    // Raycast from each of two origins with the same direction, reach and mask, at less than the cost
    // of two: bit k of the answer set where the ray from origins[k] hit, hits[k] then its nearest hit.
    static unsigned RaycastPair(const Vector3 (&origins)[2], Vector3 direction, float maxDistance, int layerMask,
                                RaycastHit (&hits)[2]);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                                              int layerMask = AllLayers);
    // Colliders touching or inside the ball, in creation order.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers);
};
