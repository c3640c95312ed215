#include "platform/PersistentCall.h"

#include "platform/GameObject.h"
#include "platform/Log.h"

void PersistentCall::Invoke(const Value* override) const {
    GameObject* obj = target.Get();
    if (!obj) return;
    bool handled = false;
    for (const auto& c : obj->Components()) handled |= c->Call(method, override ? *override : argument);
    if (!handled) LogWarning("No operation \"" + method + "\" on " + obj->name);
}
