#include "game/ZelvoRemoveAfterTime.h"

#include "platform/Engine.h"

ZELVO_COMPONENT(ZelvoRemoveAfterTime);

void ZelvoRemoveAfterTime::Start() { Destroy(gameObject, removeAfterTime); }
