#pragma once
#include <string>

#include "platform/FieldDecl.h"
#include "platform/Value.h"

// A call wired in the scene: the named operation on the target object, with an optional argument.
struct PersistentCall {
    Ref<GameObject> target;
    std::string method;
    Value argument;

    // Sends the call; a given value replaces the wired argument (a slider's value).
    void Invoke(const Value* override = nullptr) const;

    static void Describe(Fields<PersistentCall>& f);
};
