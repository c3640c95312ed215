/*
 * Hands every static of Time to the reset macro; a field added to Time belongs in this list too.
 */
#include "platform/Time.h"

#include "platform/EngineStatics.h"

ZELVO_RESET_STATICS(Time::deltaTime, Time::unscaledDeltaTime, Time::time, Time::unscaledTime,
                    Time::realtimeSinceStartup, Time::fixedDeltaTime, Time::fixedTime, Time::timeScale,
                    Time::frameCount, Time::inFixedTimeStep, Time::timeAsDouble, Time::unscaledTimeAsDouble,
                    Time::realtimeAsDouble);
