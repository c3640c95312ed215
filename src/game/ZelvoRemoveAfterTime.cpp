/*
 * Start schedules Remove by name after removeAfterTime, so the name given to Invoke and the one
 * registered in Describe have to match.
 */
#include "game/ZelvoRemoveAfterTime.h"

#include "platform/Engine.h"
#include "platform/FieldCodecs.h"

ZELVO_COMPONENT(ZelvoRemoveAfterTime);

void ZelvoRemoveAfterTime::Describe(Fields<ZelvoRemoveAfterTime>& f) {
    f.field("removeAfterTime", &ZelvoRemoveAfterTime::removeAfterTime)
     .message("Remove", &ZelvoRemoveAfterTime::Remove);
}

void ZelvoRemoveAfterTime::Start() { Invoke("Remove", removeAfterTime); }

void ZelvoRemoveAfterTime::Remove() { Destroy(gameObject); }
