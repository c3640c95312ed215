/*
 * Schedules the removal once in Awake, with no per-frame timer.
 */
#include "game/DestroyInSec.h"

#include "platform/Engine.h"

ZELVO_COMPONENT(DestroyInSec);

void DestroyInSec::Awake() { Destroy(gameObject, 2.0f); }
