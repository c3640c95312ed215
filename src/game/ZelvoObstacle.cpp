/*
 * Turns the obstacle at start, then charges each touching car for every trigger callback, spawning
 * hit effects at the obstacle's own pose.
 */
#include "game/ZelvoObstacle.h"

#include "game/ZelvoCar.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/MeshRenderer.h"
#include "platform/Random.h"

ZELVO_COMPONENT(ZelvoObstacle);

void ZelvoObstacle::Describe(Fields<ZelvoObstacle>& f) {
    f.field("damage", &ZelvoObstacle::damage).field("hitEffect", &ZelvoObstacle::hitEffect)
     .field("removeOnHit", &ZelvoObstacle::removeOnHit).field("randomRotation", &ZelvoObstacle::randomRotation)
     .message("ResetColor", &ZelvoObstacle::ResetColor);
}

void ZelvoObstacle::Start() {
    // With the default 360 the yaw is drawn between -360 and 360 about the world's vertical axis,
    // so an obstacle placed at a tilt keeps that tilt.
    transform()->Rotate(Vector3(0, Random::Range(-randomRotation, randomRotation), 0), Space::World);
}

// No cooldown: a car resting in the obstacle pays at every physics step.
void ZelvoObstacle::OnTriggerStay(Collider& other) {
    ZelvoCar* car = other.gameObject->GetComponent<ZelvoCar>();
    if (!car) return;
    car->ChangeHealth(-damage);
    const Vector3 position = transform()->position();
    const Quaternion rotation = transform()->rotation();
    if (car->health - damage > 0 && car->hitEffect) Instantiate(car->hitEffect.Get(), position, rotation);
    if (hitEffect) Instantiate(hitEffect.Get(), position, rotation);
    // Other cars pay the damage too, but only one tagged Player uses the obstacle up.
    if (removeOnHit && car->CompareTag("Player")) Destroy(gameObject);
}

void ZelvoObstacle::ResetColor() {
    // The obstacle's body may sit on a child of its root.
    auto* renderer = GetComponentInChildren<MeshRenderer>();
    if (!renderer) return;
    // Black emission adds no light, so any glow set on the material goes out.
    renderer->material.SetColor("_EmissionColor", Color(0, 0, 0, 1));
}
