#include "game/ZelvoItem.h"

ZELVO_COMPONENT(ZelvoItem);

void ZelvoItem::Start() {}

void ZelvoItem::OnTriggerEnter(Collider&) {}
