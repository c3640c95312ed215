#pragma once
// The light half of the field declarations: type registry, the Fields<T> builder, layer masks.
// Headers include this; the .cpp that holds a Describe body includes platform/FieldCodecs.h.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/EngineStatics.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Value.h"

class Routine;
using Json = nlohmann::json;

// A bad scene or template value; the loader adds file and object path.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Resolves "/path" and "@template" references while a file loads; fields holding
// references are loaded after the whole tree exists.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // nullptr with an error message when the reference cannot be resolved.
    virtual GameObject* ResolveObject(std::string_view reference) = 0;
};

// Template object or component -> its copy, for the references of a copied tree.
struct RemapTable {
    std::span<const std::pair<const Object*, uint32_t>> originals;  // by address, with the copy's slot
    std::span<Object* const> copies;                                 // by slot
    // nullptr for an object outside the copied tree.
    Object* Find(const Object* original) const;
};

struct FieldInfo {
    std::string name;
    std::function<void(void*, const Json&, LoadContext&)> load;
    std::function<void(void*, const RemapTable&)> remap;  // only for fields holding references
    std::function<Json(const void*)> save;
};

struct MessageInfo {
    std::string name;
    std::function<void(void*, const Value&)> call;
};

enum CallbackBits : unsigned {
    kCbStart = 1, kCbFixedUpdate = 2, kCbUpdate = 4, kCbLateUpdate = 8, kCbTrigger = 16, kCbFocus = 32,
};

struct TypeInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<MessageInfo> messages;
    unsigned callbacks = 0;
    std::function<std::unique_ptr<Component>()> create;
    // A copy of a component of this type built at `at`, which has room for `size` bytes (a template
    // copy lays out its whole tree in one block).
    Component* (*copyAt)(void* at, const Component&) = nullptr;
    std::size_t size = 0;
    void* (*downcast)(Component*) = nullptr;
    // Asks for what the type's frame callbacks read beyond the component's first lines; dispatch
    // calls it a few components ahead of the component's turn. Set when the class has Prefetch().
    void (*prefetch)(const Component&) = nullptr;
    // Per looked-up class (ComponentQuery ids): where its part sits in a component of this type, learnt
    // on first lookup, so GetComponent needs no dynamic_cast after that.
    mutable std::vector<int> casts;
    const FieldInfo* FindField(std::string_view n) const;
    const MessageInfo* FindMessage(std::string_view n) const;
    bool HasReferences() const;
};

// Names of enumerators for scene files; specialise for an enum to load it by name.
template <class E>
struct EnumNames {
    static std::span<const char* const> Get() { return {}; }
};

template <class T> struct FieldCodec;
template <class T> class Fields;

template <class T>
concept Described = requires(Fields<T>& f) { T::Describe(f); };

// The one declaration of a component's (or record's) fields and named operations.
template <class T>
class Fields {
public:
    explicit Fields(TypeInfo& info) : info_(info) {}

    // Defined with the codecs (FieldCodecs.h): only .cpp files that describe fields need JSON.
    template <class M, class C>
    Fields& field(const char* name, M C::*member);

    template <class R, class C>
    Fields& message(const char* name, R (C::*fn)()) {
        info_.messages.push_back({name, [fn](void* obj, const Value&) {
            T* self = static_cast<T*>(obj);
            if constexpr (std::is_void_v<R>) (self->*fn)();
            else Finish(self, (self->*fn)());
        }});
        return *this;
    }

    template <class R, class C, class A>
    Fields& message(const char* name, R (C::*fn)(A)) {
        info_.messages.push_back({name, [fn](void* obj, const Value& v) {
            T* self = static_cast<T*>(obj);
            if constexpr (std::is_void_v<R>) (self->*fn)(Convert<std::remove_cvref_t<A>>(v));
            else Finish(self, (self->*fn)(Convert<std::remove_cvref_t<A>>(v)));
        }});
        return *this;
    }

    template <class R, class C>
    Fields& message(const char* name, R (C::*fn)() const) {
        info_.messages.push_back({name, [fn](void* obj, const Value&) { (static_cast<T*>(obj)->*fn)(); }});
        return *this;
    }

private:
    template <class A>
    static A Convert(const Value& v) {
        if constexpr (std::is_same_v<A, Value>) return v;
        else if constexpr (std::is_same_v<A, bool>) return v.AsBool();
        else if constexpr (std::is_same_v<A, int>) return v.AsInt();
        else if constexpr (std::is_same_v<A, float>) return v.AsFloat();
        else if constexpr (std::is_same_v<A, std::string>) return v.AsString();
        else if constexpr (std::is_enum_v<A>) return static_cast<A>(v.AsInt());
        else static_assert(sizeof(A) == 0, "unsupported argument type for a call by name");
    }
    // A routine called by name runs as a routine of its component.
    template <class R>
    static void Finish(T* self, R&& result) {
        if constexpr (std::is_same_v<std::remove_cvref_t<R>, Routine>) self->StartRoutine(std::move(result));
    }
    TypeInfo& info_;
};

// Maps component classes to their descriptions and names.
class TypeRegistry {
public:
    template <class T>
    static const TypeInfo& Register(std::string name) {
        TypeInfo& info = Slot(typeid(T));
        if (!info.name.empty()) return info;
        info.name = std::move(name);
        info.create = [] { return std::unique_ptr<Component>(new T()); };
        info.copyAt = [](void* at, const Component& c) -> Component* { return ::new (at) T(static_cast<const T&>(c)); };
        info.size = sizeof(T);
        info.downcast = [](Component* c) -> void* { return static_cast<T*>(c); };
        info.callbacks = Callbacks<T>();
        if constexpr (requires(const T& t) { t.Prefetch(); })
            info.prefetch = [](const Component& c) { static_cast<const T&>(c).Prefetch(); };
        Fields<T> f(info);
        if constexpr (Described<T>) T::Describe(f);
        // A fresh engine has no instances yet.
        if constexpr (requires { T::instance = nullptr; }) EngineStatics::OnReset([] { T::instance = nullptr; });
        ByName()[info.name] = &info;
        return info;
    }
    template <class T>
    static const TypeInfo& Get() {
        // A slot never moves: each type's is looked up once, not hashed at every call.
        static const TypeInfo& info = Slot(typeid(T));
        return info.name.empty() ? Register<T>(typeid(T).name()) : info;
    }
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();

private:
    template <class T>
    static unsigned Callbacks() {
        unsigned bits = 0;
        if (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) bits |= kCbStart;
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) bits |= kCbFixedUpdate;
        if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= kCbUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= kCbLateUpdate;
        if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>) bits |= kCbTrigger;
        if (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>) bits |= kCbTrigger;
        if (!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>) bits |= kCbTrigger;
        if (!std::is_same_v<decltype(&T::OnApplicationFocus), void (Component::*)(bool)>) bits |= kCbFocus;
        return bits;
    }
    static TypeInfo& Slot(std::type_index type);
    static std::unordered_map<std::string, TypeInfo*, std::hash<std::string>, std::equal_to<>>& ByName();
};

// Registers a component class for scene files under its own name. A static `instance` field of the
// class is cleared on every Engine::Reset; other statics register with one line (EngineStatics.h).
#define ZELVO_COMPONENT(T) \
    static const TypeInfo& zelvo_registered_##T [[maybe_unused]] = TypeRegistry::Register<T>(#T)

// Bits of layers 0-31; scene files give an int or a list of layer names/numbers. The names come
// from the layer table (LayerTable.h).
struct LayerMask {
    int value = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer & 1); }
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string_view LayerToName(int layer);
};
