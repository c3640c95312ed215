#pragma once
#include "platform/FieldDecl.h"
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

    static void Describe(Fields<ZelvoObstacle>& f);
};
