#include "platform/Routine.h"

#include <exception>

#include "platform/Log.h"

void Routine::promise_type::unhandled_exception() {
    // Components never throw across their boundary; a throw here is a bug to see at once.
    LogError("unhandled exception in a routine");
    std::terminate();
}
