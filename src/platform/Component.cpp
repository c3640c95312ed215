/*
 * Forwards a component's requests to its game object or to the engine singleton, passing itself
 * along so the engine knows whose routines and timed calls are meant. Call instead looks the name
 * up in the component's own type data and runs what it finds. transform and CompareTag need
 * gameObject to be set, while isActiveAndEnabled answers false when it is null.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

Transform* Component::transform() const { return gameObject->transform(); }

void Component::SetEnabled(bool value) { Engine::Get().SetComponentEnabled(*this, value); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject && gameObject->activeInHierarchy(); }

bool Component::CompareTag(std::string_view tag) const { return gameObject->CompareTag(tag); }

void Component::StartRoutine(Routine routine) { Engine::Get().StartRoutine(*this, std::move(routine)); }

void Component::StopAllRoutines() { Engine::Get().StopRoutines(*this); }

void Component::Invoke(std::string_view method, float delay) {
    Engine::Get().AddInvoke(*this, std::string(method), delay, -1);
}

void Component::InvokeRepeating(std::string_view method, float first, float every) {
    // Invoke passes -1 as the period of a call that does not repeat, so a negative period is
    // raised to 0 here to keep it from reading as that marker.
    Engine::Get().AddInvoke(*this, std::string(method), first, every < 0 ? 0 : every);
}

void Component::CancelInvoke() { Engine::Get().CancelInvokes(*this, {}); }

void Component::CancelInvoke(std::string_view method) { Engine::Get().CancelInvokes(*this, method); }

bool Component::IsInvoking(std::string_view method) const { return Engine::Get().IsInvoking(*this, method); }

bool Component::Call(std::string_view method, const Value& arg) {
    const MessageInfo* m = type_->FindMessage(method);
    if (!m) return false;
    m->call(type_->downcast(this), arg);
    return true;
}
