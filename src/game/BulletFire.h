#pragma once
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"

class ZelvoGameController;

// A bullet: flies straight, hurts the first pursuer it touches, expires after 5 s.
class BulletFire : public Component {
public:
    // 0 keeps the bullet where it was created.
    float speed = 0;
    float timetaken = 0;
    float damage = 1;
    Ref<ZelvoGameController> gameController;
    Ref<GameObject> hitEffect;
    bool removeOnHit = false;
    // "auto" in scene files; set flies along forward, clear flies backwards.
    bool autoForward = false;
    float randomRotation = 360;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void ResetColor();

    static void Describe(Fields<BulletFire>& f);
};
