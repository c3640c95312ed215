#pragma once
#include "platform/Fields.h"
#include "platform/Ref.h"

// Takes health from any car touching it, at every physics step of the contact.
class ZelvoObstacle : public Component {
public:
    float damage = 1.0f;
    Ref<GameObject> hitEffect;
    bool removeOnHit = false;
    float randomRotation = 360;

    void Start() override;
    void OnTriggerStay(Collider& other) override;
    void ResetColor();

    static void Describe(Fields<ZelvoObstacle>& f) {
        f.field("damage", &ZelvoObstacle::damage).field("hitEffect", &ZelvoObstacle::hitEffect)
         .field("removeOnHit", &ZelvoObstacle::removeOnHit).field("randomRotation", &ZelvoObstacle::randomRotation)
         .message("ResetColor", &ZelvoObstacle::ResetColor);
    }
};
