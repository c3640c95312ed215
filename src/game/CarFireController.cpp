#include "game/CarFireController.h"

ZELVO_COMPONENT(CarFireController);

void CarFireController::Awake() {}
void CarFireController::Update() {}
void CarFireController::firebullet() {}
