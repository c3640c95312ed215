#include "game/ZelvoObstacle.h"

ZELVO_COMPONENT(ZelvoObstacle);

void ZelvoObstacle::Start() {}

void ZelvoObstacle::OnTriggerStay(Collider&) {}

void ZelvoObstacle::ResetColor() {}
