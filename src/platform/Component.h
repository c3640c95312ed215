#pragma once
#include <cstdint>
#include <string_view>

#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Value.h"

class GameObject;
class Transform;
class Collider;
class Routine;
struct TypeInfo;

// Base of every behaviour on a scene object. Override any of the callbacks.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    ~Component() override = default;

    GameObject* gameObject = nullptr;
    Transform* transform() const;
    const TypeInfo& Type() const { return *type_; }

    bool enabled() const { return enabled_; }
    // Calls OnEnable / OnDisable when the object is active.
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    bool CompareTag(std::string_view tag) const;

    // Runs at once up to its first wait; ends when this component is destroyed or its object
    // deactivated. On an inactive object nothing runs and an error is logged.
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    // Delayed and repeating calls of this component's operations, in scaled time.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float first, float every);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;
    // Calls the named operation of this component, when declared; false otherwise.
    bool Call(std::string_view method, const Value& arg = {});

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class GameObject;
    friend class TypeRegistry;
    friend class SceneBuilder;
    friend class TemplatePlan;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    // Between an OnEnable and its OnDisable: keeps the two in pairs whatever the callbacks do.
    bool enableSent_ = false;
    bool started_ = false;
    bool dead_ = false;
    // Set by its first routine: switching off a component that never ran one searches nothing.
    bool ranRoutine_ = false;
    // Its place in each of the engine's per-frame lists it is in.
    uint32_t listSlots_[5] = {};
};
