#include "platform/PersistentCall.h"

#include "platform/FieldCodecs.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

void PersistentCall::Invoke(const Value* override) const {
    GameObject* obj = target.Get();
    // Without a target the call is dropped silently, before the warning below can be reached.
    if (!obj) return;
    // As in the editor, a wired call may switch its target object on or off.
    if (method == "SetActive") {
        obj->SetActive((override ? *override : argument).AsBool());
        return;
    }
    bool handled = false;
    // The |= does not short-circuit, so each component is offered the call even after one has
    // taken it; the warning comes only when none did.
    for (const auto& c : obj->Components()) handled |= c->Call(method, override ? *override : argument);
    if (!handled) LogWarning("No operation \"" + method + "\" on " + obj->name);
}

void PersistentCall::Describe(Fields<PersistentCall>& f) {
    f.field("target", &PersistentCall::target).field("method", &PersistentCall::method)
     .field("argument", &PersistentCall::argument);
}
