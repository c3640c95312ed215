/*
 * Converts described C++ members to JSON and back, with the codec picked at compile time from the
 * member's type. Fields<T>::field wraps a member pointer and its codec in type-erased functions
 * and adds them to the type's field list. Codecs for structs, lists and shared lists hand their
 * parts to the codecs of those parts, so nesting follows the types. Input that does not fit throws
 * FieldError, and each struct or list it passes through puts its key or index in front of the
 * message. Remap is a separate pass that points references at copied objects.
 */
#pragma once
// How each field type loads from and saves to scene files (JSON), and Fields<T>::field itself.
// Only .cpp files include this: the ones with Describe bodies and the scene builder.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/FieldDecl.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/SharedList.h"

// ---- Fields<T>::field ------------------------------------------------------------

template <class T>
template <class M, class C>
Fields<T>& Fields<T>::field(const char* name, M C::*member) {
    // C may be a base of T, so a type can describe members it inherits.
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = name;
    // The void pointer must have been made from a T*, not from a base pointer: static_cast from
    // void* adjusts no offsets.
    f.load = [member](void* obj, const Json& j, LoadContext& ctx) {
        FieldCodec<M>::Load(static_cast<T*>(obj)->*member, j, ctx);
    };
    // Two tests: kHasRefs drops types that can never hold a reference at compile time, so their
    // codecs need neither HoldsRefs nor Remap. HoldsRefs then looks into structs at run time.
    // Without references remap stays empty, and callers must check it before calling.
    if constexpr (FieldCodec<M>::kHasRefs) {
        if (FieldCodec<M>::HoldsRefs())
            f.remap = [member](void* obj, const RemapTable& table) {
                FieldCodec<M>::Remap(static_cast<T*>(obj)->*member, table);
            };
    }
    f.save = [member](const void* obj) { return FieldCodec<M>::Save(static_cast<const T*>(obj)->*member); };
    info_.fields.push_back(std::move(f));
    return *this;
}

// ---- field codecs -------------------------------------------------------------

std::string JsonTypeName(const Json& j);

template <class T>
struct FieldCodec {
    // The general case takes what no specialisation below matches, so a member of an unsupported
    // type stops the build here.
    static_assert(Described<T>, "no codec for this field type: give it a static Describe");
    // What Describe lists is known only at run time, so this says yes for every struct and
    // HoldsRefs gives the real answer.
    static constexpr bool kHasRefs = true;
    static const TypeInfo& Info() {
        // Describe runs once, at first use, and the table is shared by every later load, save and
        // remap of T.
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
        // Goes by the keys in the JSON, not by the fields: a field without a key keeps the value
        // it had, and a misspelt key is an error instead of being ignored.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = Info().FindField(it.key());
            if (!f) throw FieldError("unknown field \"" + it.key() + "\"");
            try {
                f->load(&v, it.value(), ctx);
            } catch (const FieldError& e) {
                // The path grows from the inside out: a bad "count" in the third item of "drops"
                // reads "drops: [2]: count: expected an integer, ...".
                throw FieldError(it.key() + ": " + e.what());
            }
        }
    }
    // A struct of plain values needs no remapping in a copy.
    static bool HoldsRefs() {
        static const bool holds = Info().HasReferences();
        return holds;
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
        // bool has to come first, as it counts as an integral type too.
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) throw FieldError("expected true or false, got " + JsonTypeName(j));
            v = j.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            // A number written as 3.0 is a float to the JSON library and is refused here, while a
            // float field accepts a plain 3.
            if (!j.is_number_integer()) throw FieldError("expected an integer, got " + JsonTypeName(j));
            // The check uses the signedness the JSON value is stored with. Read as signed,
            // 18446744073709551615 would become -1 and pass for an int; read as unsigned, -1 would
            // become a huge number.
            const bool fits = j.is_number_unsigned() ? std::in_range<T>(j.get<std::uint64_t>())
                                                     : std::in_range<T>(j.get<std::int64_t>());
            if (!fits) throw FieldError("out of range: " + j.dump());
            v = j.get<T>();
        } else {
            if (!j.is_number()) throw FieldError("expected a number, got " + JsonTypeName(j));
            // Checked as a double before narrowing: 1e39 is beyond a float's largest value, about
            // 3.4e38, and converting it would be undefined.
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
            // The position of the name becomes the value, so the names must stand in value order
            // from 0: the third name loads as 2.
            for (size_t i = 0; i < names.size(); ++i)
                if (j.get<std::string>() == names[i]) { v = static_cast<E>(i); return; }
            throw FieldError("unknown value \"" + j.get<std::string>() + "\"");
        }
        throw FieldError("expected an enumerator, got " + JsonTypeName(j));
    }
    // Saved as a number, which Load takes as well as a name.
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
    // glm stores the components side by side, so the address of the first serves as an array of N
    // floats, and one plain function handles every size.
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
        // Clearing first makes every item start from its default, so a key left out of an item
        // never keeps a value from the list's former contents.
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
    // Compiled only where used, and field asks only when kHasRefs is true, so element codecs
    // without HoldsRefs do no harm.
    static bool HoldsRefs() { return FieldCodec<E>::HoldsRefs(); }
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

template <class E>
struct FieldCodec<SharedList<E>> {
    using List = FieldCodec<std::vector<E>>;
    static constexpr bool kHasRefs = List::kHasRefs;
    static void Load(SharedList<E>& v, const Json& j, LoadContext& ctx) {
        // Items are read into a list of their own and assigned at the end, so a bad item throws
        // before v has changed.
        std::vector<E> items;
        List::Load(items, j, ctx);
        v = std::move(items);
    }
    static bool HoldsRefs() { return List::HoldsRefs(); }
    // A copy's references point into its own tree: its items become its own.
    static void Remap(SharedList<E>& v, const RemapTable& table) {
        if constexpr (kHasRefs) List::Remap(v.Edit(), table);
    }
    static Json Save(const SharedList<E>& v) { return List::Save(std::vector<E>(v.begin(), v.end())); }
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
            // The text names an object; the reference goes to that object's U component, and an
            // object without one is an error, not a null reference.
            U* c = obj->GetComponent<U>();
            if (!c) throw FieldError("\"" + j.get<std::string>() + "\" has no " + TypeRegistry::Get<U>().name);
            v = c;
        }
    }
    static bool HoldsRefs() { return true; }
    static void Remap(Ref<U>& v, const RemapTable& table) {
        U* target = v.Get();
        // An empty reference stays as it is, and so does one whose target is not in the table: a
        // copy goes on pointing at objects outside the copied tree.
        if (!target) return;
        // The table is keyed by Object address, hence the cast before the lookup. The cast back
        // relies on each copy having the same type as its original.
        if (Object* copy = table.Find(static_cast<const Object*>(target))) v = static_cast<U*>(copy);
    }
    // An empty reference saves as JSON null, which Load turns back into an empty one.
    static Json Save(const Ref<U>& v) { return v ? Json(v.Get()->name) : Json(); }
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
