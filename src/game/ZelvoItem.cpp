/*
 * Turns a pickup by a random yaw at start and, when the player car enters its trigger, sends
 * touchFunction with functionParameter to the object tagged functionTarget, then destroys the
 * pickup. The player car is recognised through the controller all items share, so while there is
 * no controller or player car a touch does nothing.
 */
#include "game/ZelvoItem.h"

#include "game/ZelvoCar.h"
#include "game/ZelvoGameController.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Random.h"

ZELVO_COMPONENT(ZelvoItem);
ZELVO_RESET_STATICS(ZelvoItem::gameController);

void ZelvoItem::Describe(Fields<ZelvoItem>& f) {
    f.field("touchFunction", &ZelvoItem::touchFunction).field("functionParameter", &ZelvoItem::functionParameter)
     .field("functionTarget", &ZelvoItem::functionTarget).field("pickupEffect", &ZelvoItem::pickupEffect)
     .field("randomRotation", &ZelvoItem::randomRotation);
}

void ZelvoItem::Start() {
    transform()->Rotate(Vector3(0, Random::Range(-randomRotation, randomRotation), 0), Space::World);
    if (!gameController) gameController = FindObjectOfType<ZelvoGameController>();
}

void ZelvoItem::OnTriggerEnter(Collider& other) {
    if (!gameController || !gameController->playerObject) return;
    if (other.gameObject != gameController->playerObject->gameObject) return;

    if (!touchFunction.empty())
        if (GameObject* receiver = GameObject::FindWithTag(functionTarget))
            receiver->SendMessage(touchFunction, Value(functionParameter));
    // Also reached when no receiver has the tag: the pickup is used up either way.
    if (pickupEffect) Instantiate(pickupEffect.Get(), transform()->position(), transform()->rotation());
    Destroy(gameObject);
}
