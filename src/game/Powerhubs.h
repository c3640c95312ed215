#pragma once
#include <string>

#include "platform/FieldDecl.h"
#include "platform/Ref.h"

class ZelvoGameController;

// A power-up pickup of one kind ("rocket", "fire", "bom", "shield", "frease", "Key"),
// or an armed freeze trap that stops the first pursuer driving into it.
class Powerhubs : public Component {
public:
    // Found before the first frame.
    Ref<ZelvoGameController> GameController;
    std::string powername;
    Ref<GameObject> freaseobject;
    bool canfrease = false;
    Ref<GameObject> shield;
    float freastime = 10;
    float currentTime = 0;
    float _startTime = 0;
    bool freas = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    // The freeze timer: thaws the pursuer and removes the trap once `freastime` has passed.
    void Startshieldtimer();
    void CheckKey();
    void SetFrease();
    void Checkfreaseobject();

    static void Describe(Fields<Powerhubs>& f);

private:
    // The reaction of this kind to the player car driving through it.
    void Collect();
    // Any other car touching an armed trap: the first one is frozen.
    void CheckFreeze(GameObject& other);
    // Once at work (worn, holding a car) the pickup no longer expires with its removal timer.
    void KeepPastLifetime();
};
