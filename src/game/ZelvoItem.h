#pragma once
#include <string>

#include "platform/FieldDecl.h"
#include "platform/Ref.h"

class ZelvoGameController;

// A pickup that sends one message to a tagged receiver when the player car drives through it.
class ZelvoItem : public Component {
public:
    // Shared by all items; found again by the first item that starts after a scene load.
    static inline Ref<ZelvoGameController> gameController;

    std::string touchFunction = "ChangeScore";
    float functionParameter = 100.0f;
    std::string functionTarget = "GameController";
    Ref<GameObject> pickupEffect;
    float randomRotation = 360;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    static void Describe(Fields<ZelvoItem>& f);
};
