/*
 * Passes collision queries on to the physics world when there is one. Without a world every query
 * still answers, with false, 0 or an empty list, so callers need no check of their own. Single
 * rays and ray pairs fetch the world through RayWorld, the other calls through
 * PhysicsWorld::Existing.
 */
#include "platform/Physics.h"

#include "platform/Engine.h"
#include "platform/PhysicsWorld.h"

namespace {
// A ray runs nobody's code, so the world needs no hold on it meanwhile: a car's feelers take no
// shared count each.
PhysicsWorld* RayWorld() { return Engine::Get().ExistingPhysics().get(); }
}  // namespace

void Physics::SyncTransforms() {
    if (auto world = PhysicsWorld::Existing()) world->SyncTransforms();
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit) {
    PhysicsWorld* world = RayWorld();
    // With no world the && stops early and hit keeps whatever the caller had in it.
    return world && world->Raycast(origin, direction, maxDistance, layerMask, &hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask, RaycastHit& hit) {
    return Raycast(origin, direction, maxDistance, layerMask.value, hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    PhysicsWorld* world = RayWorld();
    // The null hit asks only whether something was struck.
    return world && world->Raycast(origin, direction, maxDistance, layerMask, nullptr);
}

unsigned Physics::RaycastPair(const Vector3 (&origins)[2], Vector3 direction, float maxDistance, int layerMask,
                              RaycastHit (&hits)[2]) {
    PhysicsWorld* world = RayWorld();
    // An answer of 2 has only bit 1 set: the ray from origins[1] hit, the one from origins[0] did
    // not.
    return world ? world->RaycastPair(origins, direction, maxDistance, layerMask, hits) : 0;
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    auto world = PhysicsWorld::Existing();
    return world ? world->RaycastAll(origin, direction, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask) {
    auto world = PhysicsWorld::Existing();
    // An empty list can mean no world as well as nothing in reach.
    return world ? world->OverlapSphere(center, radius, layerMask) : std::vector<Collider*>{};
}
