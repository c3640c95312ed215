#include "game/ZelvoCar.h"

ZELVO_COMPONENT(ZelvoCar);

void ZelvoCar::Start() {}
void ZelvoCar::Update() {}
void ZelvoCar::OnTriggerStay(Collider&) {}
void ZelvoCar::Rotate(float) {}
float ZelvoCar::ChaseAngle(Vector3, Vector3, Vector3) const { return 0; }
void ZelvoCar::DetectGround() {}
void ZelvoCar::ChangeHealth(float) {}
void ZelvoCar::DelayedDie() {}
void ZelvoCar::Die() {}
void ZelvoCar::ShowContinuePage() {}
void ZelvoCar::ContinueGame() {}
void ZelvoCar::FailGame() {}
void ZelvoCar::Setshield() {}
void ZelvoCar::SetFire() {}
void ZelvoCar::Startshieldtimer() {}
void ZelvoCar::StartFiretimer() {}
void ZelvoCar::firebullet() {}
bool ZelvoCar::IsPlayer() const { return false; }
