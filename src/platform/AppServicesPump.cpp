/*
 * Calls Messaging::Poll once for each Update the component receives.
 */
#include "platform/AppServicesPump.h"

#include "platform/Messaging.h"

ZELVO_COMPONENT(AppServicesPump);

void AppServicesPump::Update() { Messaging::Poll(); }
