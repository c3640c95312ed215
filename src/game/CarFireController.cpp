#include "game/CarFireController.h"

#include "game/ZelvoGameController.h"
#include "platform/Engine.h"
#include "platform/Time.h"

ZELVO_COMPONENT(CarFireController);
ZELVO_RESET_STATICS(CarFireController::gameController);

void CarFireController::Awake() {
    gameController = ZelvoGameController::instance ? ZelvoGameController::instance.Get()
                                                   : FindObjectOfType<ZelvoGameController>();
}

void CarFireController::Update() {
    if (!gameController || !gameController->gameStarted) return;
    if (Time::time > firetime + 0.5f) firebullet();
}

void CarFireController::firebullet() {
    for (const Ref<GameObject>& muzzle : firepoint) {
        if (!muzzle || !prefabbullet) continue;
        Transform* m = muzzle->transform();
        Instantiate(prefabbullet.Get(), m->position(), m->rotation());
    }
    for (const Ref<ParticleSystem>& fx : effect)
        if (fx) fx->Play();
    firetime = Time::time;
}
