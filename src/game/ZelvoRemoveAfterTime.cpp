#include "game/ZelvoRemoveAfterTime.h"

#include "platform/Engine.h"

ZELVO_COMPONENT(ZelvoRemoveAfterTime);

void ZelvoRemoveAfterTime::Start() { Invoke("Remove", removeAfterTime); }

void ZelvoRemoveAfterTime::Remove() { Destroy(gameObject); }
