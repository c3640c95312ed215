/*
 * Moves a bullet along its own axis each frame and removes it by age or on touching a car not
 * tagged Player. Damage goes through the car's ChangeHealth, which ignores it under a shield,
 * while the bullet is spent either way.
 */
#include "game/BulletFire.h"

#include "game/ZelvoCar.h"
#include "game/ZelvoGameController.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/Time.h"

ZELVO_COMPONENT(BulletFire);

void BulletFire::Describe(Fields<BulletFire>& f) {
    f.field("speed", &BulletFire::speed)
     .field("timetaken", &BulletFire::timetaken)
     .field("damage", &BulletFire::damage)
     .field("hitEffect", &BulletFire::hitEffect)
     .field("removeOnHit", &BulletFire::removeOnHit)
     .field("auto", &BulletFire::autoForward)
     .field("randomRotation", &BulletFire::randomRotation)
     .message("ResetColor", &BulletFire::ResetColor);
}

void BulletFire::Awake() {
    // Overwrites any loaded value with the creation time, from which Update measures the age.
    timetaken = Time::time;
    gameController = ZelvoGameController::instance ? ZelvoGameController::instance.Get()
                                                   : FindObjectOfType<ZelvoGameController>();
}

void BulletFire::Update() {
    Transform* t = transform();
    // At speed 20 and a frame of 0.02 s the bullet moves 0.4 units, forward or backward by the
    // sign.
    if (speed != 0) t->SetPosition(t->position() + (autoForward ? 1.0f : -1.0f) * t->forward() * speed * Time::deltaTime);
    if (Time::time > timetaken + 5) Destroy(gameObject);
}

void BulletFire::OnTriggerEnter(Collider& other) {
    auto* car = other.gameObject->GetComponent<ZelvoCar>();
    // A bullet created at the player's own pose would otherwise hit the player.
    if (!car || other.gameObject->CompareTag("Player")) return;
    Log("firehit");
    car->ChangeHealth(-damage);
    const Vector3 position = transform()->position();
    const Quaternion rotation = transform()->rotation();
    if (car->health - damage > 0 && car->hitEffect) Instantiate(car->hitEffect.Get(), position, rotation);
    if (hitEffect) Instantiate(hitEffect.Get(), position, rotation);
    Destroy(gameObject);
}

void BulletFire::ResetColor() {
    if (auto* renderer = GetComponentInChildren<MeshRenderer>())
        renderer->material.SetColor("_EmissionColor", Color(0, 0, 0, 1));
}
