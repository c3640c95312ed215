#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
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

// Template object or component -> its copy.
using RemapTable = std::unordered_map<const Object*, Object*>;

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
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    void* (*downcast)(Component*) = nullptr;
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

    template <class M, class C>
    Fields& field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.load = [member](void* obj, const Json& j, LoadContext& ctx) {
            FieldCodec<M>::Load(static_cast<T*>(obj)->*member, j, ctx);
        };
        if constexpr (FieldCodec<M>::kHasRefs) {
            f.remap = [member](void* obj, const RemapTable& table) {
                FieldCodec<M>::Remap(static_cast<T*>(obj)->*member, table);
            };
        }
        f.save = [member](const void* obj) { return FieldCodec<M>::Save(static_cast<const T*>(obj)->*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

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
        info.clone = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
        info.downcast = [](Component* c) -> void* { return static_cast<T*>(c); };
        info.callbacks = Callbacks<T>();
        Fields<T> f(info);
        if constexpr (Described<T>) T::Describe(f);
        // A fresh engine has no instances yet.
        if constexpr (requires { T::instance = nullptr; }) EngineStatics::OnReset([] { T::instance = nullptr; });
        ByName()[info.name] = &info;
        return info;
    }
    template <class T>
    static const TypeInfo& Get() {
        const TypeInfo& info = Slot(typeid(T));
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

// ---- field codecs -------------------------------------------------------------

std::string JsonTypeName(const Json& j);

template <class T>
struct FieldCodec {
    static_assert(Described<T>, "no codec for this field type: give it a static Describe");
    static constexpr bool kHasRefs = true;
    static const TypeInfo& Info() {
        static TypeInfo info = [] {
            TypeInfo i;
            Fields<T> f(i);
            T::Describe(f);
            return i;
        }();
        return info;
    }
    static void Load(T& v, const Json& j, LoadContext& ctx) {
        if (!j.is_object()) throw FieldError("expected an object, got " + JsonTypeName(j));
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = Info().FindField(it.key());
            if (!f) throw FieldError("unknown field \"" + it.key() + "\"");
            try {
                f->load(&v, it.value(), ctx);
            } catch (const FieldError& e) {
                throw FieldError(it.key() + ": " + e.what());
            }
        }
    }
    static void Remap(T& v, const RemapTable& table) {
        for (const FieldInfo& f : Info().fields)
            if (f.remap) f.remap(&v, table);
    }
    static Json Save(const T& v) {
        Json j = Json::object();
        for (const FieldInfo& f : Info().fields) j[f.name] = f.save(&v);
        return j;
    }
};

template <class T>
    requires(std::is_arithmetic_v<T>)
struct FieldCodec<T> {
    static constexpr bool kHasRefs = false;
    static void Load(T& v, const Json& j, LoadContext&) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) throw FieldError("expected true or false, got " + JsonTypeName(j));
            v = j.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) throw FieldError("expected an integer, got " + JsonTypeName(j));
            const bool fits = j.is_number_unsigned() ? std::in_range<T>(j.get<std::uint64_t>())
                                                     : std::in_range<T>(j.get<std::int64_t>());
            if (!fits) throw FieldError("out of range: " + j.dump());
            v = j.get<T>();
        } else {
            if (!j.is_number()) throw FieldError("expected a number, got " + JsonTypeName(j));
            if (std::abs(j.get<double>()) > static_cast<double>(std::numeric_limits<T>::max()))
                throw FieldError("out of range: " + j.dump());
            v = static_cast<T>(j.get<double>());
        }
    }
    static Json Save(const T& v) { return v; }
};

template <class E>
    requires(std::is_enum_v<E>)
struct FieldCodec<E> {
    static constexpr bool kHasRefs = false;
    static void Load(E& v, const Json& j, LoadContext&) {
        if (j.is_number_integer()) { v = static_cast<E>(j.get<int>()); return; }
        if (j.is_string()) {
            const auto names = EnumNames<E>::Get();
            for (size_t i = 0; i < names.size(); ++i)
                if (j.get<std::string>() == names[i]) { v = static_cast<E>(i); return; }
            throw FieldError("unknown value \"" + j.get<std::string>() + "\"");
        }
        throw FieldError("expected an enumerator, got " + JsonTypeName(j));
    }
    static Json Save(const E& v) { return static_cast<int>(v); }
};

template <>
struct FieldCodec<std::string> {
    static constexpr bool kHasRefs = false;
    static void Load(std::string& v, const Json& j, LoadContext&) {
        if (!j.is_string()) throw FieldError("expected a string, got " + JsonTypeName(j));
        v = j.get<std::string>();
    }
    static Json Save(const std::string& v) { return v; }
};

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static constexpr bool kHasRefs = false;
    static void Load(V& v, const Json& j, LoadContext&);
    static Json Save(const V& v) {
        Json a = Json::array();
        for (glm::length_t i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};
// Vectors load from [x, y, ...]; four-component values also from "#RRGGBB" / "#RRGGBBAA".
void LoadFloats(float* out, int n, const Json& j);
template <glm::length_t N>
void FieldCodec<glm::vec<N, float, glm::defaultp>>::Load(V& v, const Json& j, LoadContext&) {
    LoadFloats(&v[0], N, j);
}

template <>
struct FieldCodec<Quaternion> {
    static constexpr bool kHasRefs = false;
    static void Load(Quaternion& v, const Json& j, LoadContext&);  // Euler degrees [x, y, z]
    static Json Save(const Quaternion& v);
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static constexpr bool kHasRefs = FieldCodec<E>::kHasRefs;
    static void Load(std::vector<E>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) throw FieldError("expected a list, got " + JsonTypeName(j));
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<E>::Load(v[i], j[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    }
    static void Remap(std::vector<E>& v, const RemapTable& table) {
        if constexpr (kHasRefs)
            for (E& e : v) FieldCodec<E>::Remap(e, table);
    }
    static Json Save(const std::vector<E>& v) {
        Json a = Json::array();
        for (const E& e : v) a.push_back(FieldCodec<E>::Save(e));
        return a;
    }
};

template <class U>
struct FieldCodec<Ref<U>> {
    static constexpr bool kHasRefs = true;
    static void Load(Ref<U>& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) { v = nullptr; return; }
        if (!j.is_string()) throw FieldError("expected a \"/path\" or \"@template\" reference, got " + JsonTypeName(j));
        GameObject* obj = ctx.ResolveObject(j.get<std::string>());
        if (!obj) throw FieldError("cannot resolve \"" + j.get<std::string>() + "\"");
        if constexpr (std::is_same_v<U, GameObject>) {
            v = obj;
        } else {
            U* c = obj->GetComponent<U>();
            if (!c) throw FieldError("\"" + j.get<std::string>() + "\" has no " + TypeRegistry::Get<U>().name);
            v = c;
        }
    }
    static void Remap(Ref<U>& v, const RemapTable& table) {
        U* target = v.Get();
        if (!target) return;
        auto it = table.find(static_cast<const Object*>(target));
        if (it != table.end()) v = static_cast<U*>(it->second);
    }
    static Json Save(const Ref<U>& v) { return v ? Json(v.Get()->name) : Json(); }
};

// Bits of layers 0-31; scene files give an int or a list of layer names/numbers.
struct LayerMask {
    int value = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer & 1); }
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string_view LayerToName(int layer);
};

template <>
struct FieldCodec<LayerMask> {
    static constexpr bool kHasRefs = false;
    static void Load(LayerMask& v, const Json& j, LoadContext&);
    static Json Save(const LayerMask& v) { return v.value; }
};

// A boxed argument in a scene file: true/false, an integer, a number or a string.
template <>
struct FieldCodec<Value> {
    static constexpr bool kHasRefs = false;
    static void Load(Value& v, const Json& j, LoadContext&);
    static Json Save(const Value& v);
};
