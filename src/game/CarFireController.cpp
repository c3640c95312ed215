/*
 * Fires from the listed muzzles at a fixed interval once the run has started; firebullet stamps
 * firetime, which Update compares with the clock. The controller reference is static, so the guns
 * share it and each Awake sets it again.
 */
#include "game/CarFireController.h"

#include "game/ZelvoGameController.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Time.h"

ZELVO_COMPONENT(CarFireController);
ZELVO_RESET_STATICS(CarFireController::gameController);

void CarFireController::Describe(Fields<CarFireController>& f) {
    f.field("firepoint", &CarFireController::firepoint)
     .field("effect", &CarFireController::effect)
     .field("firetime", &CarFireController::firetime)
     .field("prefabbullet", &CarFireController::prefabbullet)
     .message("firebullet", &CarFireController::firebullet);
}

void CarFireController::Awake() {
    gameController = ZelvoGameController::instance ? ZelvoGameController::instance.Get()
                                                   : FindObjectOfType<ZelvoGameController>();
}

void CarFireController::Update() {
    if (!gameController || !gameController->gameStarted) return;
    // After a volley at 3.0 s the next comes on the first frame past 3.5 s.
    if (Time::time > firetime + 0.5f) firebullet();
}

void CarFireController::firebullet() {
    for (const Ref<GameObject>& muzzle : firepoint) {
        if (!muzzle || !prefabbullet) continue;
        Transform* m = muzzle->transform();
        Instantiate(prefabbullet.Get(), m->position(), m->rotation());
    }
    // Effects play even when no muzzle or bullet template is set.
    for (const Ref<ParticleSystem>& fx : effect)
        if (fx) fx->Play();
    firetime = Time::time;
}
