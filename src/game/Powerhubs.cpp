#include "game/Powerhubs.h"

ZELVO_COMPONENT(Powerhubs);

void Powerhubs::Start() {}

void Powerhubs::Update() { Startshieldtimer(); }

void Powerhubs::OnTriggerEnter(Collider&) {}

void Powerhubs::Startshieldtimer() {}

void Powerhubs::CheckKey() {}

void Powerhubs::SetFrease() {}

void Powerhubs::Checkfreaseobject() {}
