#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"

class ZelvoGameController;

// An automatic gun on a car template: a volley from every muzzle every 0.5 s of the run.
class CarFireController : public Component {
public:
    static inline Ref<ZelvoGameController> gameController;
    std::vector<Ref<GameObject>> firepoint;
    std::vector<Ref<ParticleSystem>> effect;
    float firetime = 0;
    Ref<GameObject> prefabbullet;

    void Awake() override;
    void Update() override;
    void firebullet();

    static void Describe(Fields<CarFireController>& f);
};
