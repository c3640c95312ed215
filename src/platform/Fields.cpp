/*
 * Keeps the table of described types and turns JSON into floats, rotations, layer masks and plain
 * values. Slot owns one TypeInfo per C++ type; ByName points at those same records under their
 * registered names, which Find and All read. The loaders refuse bad input by throwing FieldError.
 */
#include "platform/FieldCodecs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <cstdlib>

#include "platform/LayerTable.h"
#include "platform/Transform.h"

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MessageInfo* TypeInfo::FindMessage(std::string_view n) const {
    for (const MessageInfo& m : messages)
        if (m.name == n) return &m;
    return nullptr;
}

// Binary search, so originals must be sorted by address. std::less gives unrelated pointers a
// total order, which a plain < does not promise.
Object* RemapTable::Find(const Object* original) const {
    auto it = std::lower_bound(originals.begin(), originals.end(), original,
                               [](const auto& entry, const Object* o) { return std::less<const Object*>()(entry.first, o); });
    return it != originals.end() && it->first == original ? copies[it->second] : nullptr;
}

bool TypeInfo::HasReferences() const {
    for (const FieldInfo& f : fields)
        if (f.remap) return true;
    return false;
}

// Creates an empty record on first request; its empty name is how Register and Get tell that the
// type is not registered yet. The unique_ptr keeps the record's address fixed when the map
// rehashes, and ByName and Get's cached reference rely on that.
TypeInfo& TypeRegistry::Slot(std::type_index type) {
    static std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> slots;
    auto& slot = slots[type];
    if (!slot) slot = std::make_unique<TypeInfo>();
    return *slot;
}

// Built on first use, so registrations that run during static initialisation find it ready
// whichever source file comes first.
std::unordered_map<std::string, TypeInfo*, std::hash<std::string>, std::equal_to<>>& TypeRegistry::ByName() {
    static std::unordered_map<std::string, TypeInfo*, std::hash<std::string>, std::equal_to<>> byName;
    return byName;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto it = ByName().find(std::string(name));
    return it == ByName().end() ? nullptr : it->second;
}

// The order is that of a hash map: callers that need a stable order must sort.
std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : ByName()) out.push_back(info);
    return out;
}

std::string JsonTypeName(const Json& j) {
    if (j.is_string()) return "the string \"" + j.get<std::string>() + "\"";
    return j.type_name();
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Fills n floats from a list, or from a colour string when n is 3 or more. Values are written as
// they are checked, so a bad entry late in a list leaves the earlier ones already in out.
void LoadFloats(float* out, int n, const Json& j) {
    if (j.is_string() && n >= 3) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            // Each step reads two digits after the '#': "#FF8000" gives 255, 128 and 0, stored as
            // 1, about 0.502 and 0. Without a fourth pair alpha keeps its initial 1.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) throw FieldError("bad colour \"" + s + "\"");
                c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            // With n of 3 the alpha of an eight-digit colour is dropped.
            for (int i = 0; i < n; ++i) out[i] = c[i];
            return;
        }
        throw FieldError("expected a list of numbers or \"#RRGGBB\", got " + JsonTypeName(j));
    }
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        // Colours may leave out alpha.
        if (!(n == 4 && j.is_array() && j.size() == 3))
            throw FieldError("expected a list of " + std::to_string(n) + " numbers, got " + JsonTypeName(j));
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) throw FieldError("expected numbers in the list");
        // Checked as a double before narrowing: 1e39 is a valid double but does not fit a float.
        if (std::abs(j[i].get<double>()) > std::numeric_limits<float>::max())
            throw FieldError("out of range: " + j[i].dump());
        out[i] = static_cast<float>(j[i].get<double>());
    }
    if (n == 4 && j.size() == 3) out[3] = 1;
}

// Reads into a local first, so v keeps its old rotation when the input is refused.
void FieldCodec<Quaternion>::Load(Quaternion& v, const Json& j, LoadContext&) {
    Vector3 e;
    LoadFloats(&e[0], 3, j);
    v = EulerToQuaternion(e);
}

// Several sets of angles describe one rotation, so the saved numbers may differ from those loaded.
Json FieldCodec<Quaternion>::Save(const Quaternion& v) {
    const Vector3 e = QuaternionToEuler(v);
    return Json::array({e.x, e.y, e.z});
}

int LayerMask::NameToLayer(std::string_view name) { return LayerTable::Get().NameToLayer(name); }

std::string_view LayerMask::LayerToName(int layer) { return LayerTable::Get().LayerToName(layer); }

void FieldCodec<LayerMask>::Load(LayerMask& v, const Json& j, LoadContext&) {
    // True for signed and unsigned JSON integers alike; the range test differs because a large
    // unsigned number would turn negative if read as int64.
    if (j.is_number_integer()) {
        // Any 32 bits: -1 is every layer.
        const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= 0xFFFFFFFFu
                                                 : std::in_range<std::int32_t>(j.get<std::int64_t>());
        if (!fits) throw FieldError("expected a 32-bit mask, got " + j.dump());
        // 4294967295 and -1 both end as all 32 bits set.
        v.value = static_cast<int>(static_cast<std::uint32_t>(j.get<std::int64_t>()));
        return;
    }
    if (!j.is_array()) throw FieldError("expected a mask or a list of layers, got " + JsonTypeName(j));
    // An empty list leaves 0, a mask that contains no layer.
    v.value = 0;
    for (const Json& e : j) {
        // Stays -1 for entries that are neither integer nor string, such as true or 2.5, so they
        // reach the error below.
        std::int64_t layer = -1;
        if (e.is_number_unsigned()) layer = e.get<std::uint64_t>() <= 31 ? e.get<std::int64_t>() : -1;
        else if (e.is_number_integer()) layer = e.get<std::int64_t>();
        else if (e.is_string()) layer = LayerMask::NameToLayer(e.get<std::string>());
        if (layer < 0 || layer > 31) throw FieldError("unknown layer " + e.dump());
        // The shift is unsigned so that layer 31 can set the top bit. The list [0, 3] gives 1 | 8
        // = 9, and a repeated layer changes nothing.
        v.value = static_cast<int>(static_cast<std::uint32_t>(v.value) | 1u << layer);
    }
}

ZELVO_COMPONENT(Transform);

// The order of the tests decides the type: integers that fit an int stay int, larger ones fall
// through to float and may be rounded (2147483649 becomes 2147483648). A number written as 1.0 is
// a float.
void FieldCodec<Value>::Load(Value& v, const Json& j, LoadContext&) {
    if (j.is_null()) v = Value();
    else if (j.is_boolean()) v = Value(j.get<bool>());
    else if (j.is_number_integer() && !j.is_number_unsigned() && std::in_range<int>(j.get<std::int64_t>()))
        v = Value(j.get<int>());
    else if (j.is_number_unsigned() && j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        v = Value(j.get<int>());
    else if (j.is_number() && std::abs(j.get<double>()) <= std::numeric_limits<float>::max())
        v = Value(static_cast<float>(j.get<double>()));
    else if (j.is_number()) throw FieldError("out of range: " + j.dump());
    else if (j.is_string()) v = Value(j.get<std::string>());
    else throw FieldError("expected a plain value, got " + JsonTypeName(j));
}

// Anything but none is written as its text, so Load reads it back as a string.
Json FieldCodec<Value>::Save(const Value& v) { return v.IsNone() ? Json() : Json(v.AsString()); }
