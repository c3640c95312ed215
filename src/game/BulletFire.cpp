#include "game/BulletFire.h"

ZELVO_COMPONENT(BulletFire);

void BulletFire::Awake() {}
void BulletFire::Update() {}
void BulletFire::OnTriggerEnter(Collider&) {}
void BulletFire::ResetColor() {}
