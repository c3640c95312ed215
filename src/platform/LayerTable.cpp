/*
 * Turns the JSON layer file into one shared table that answers lookups between layer names and
 * numbers and finds named groups. Get() loads it on the first call and keeps it until Forget()
 * drops it. Load() reads the layer names before the groups, because a group's layer names become
 * mask bits by looking them up in the names just read.
 */
#include "platform/LayerTable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/EngineStatics.h"
#include "platform/Log.h"
#include "platform/SceneBuilder.h"

namespace {
constexpr const char* kFile = "config/layers.json";

std::unique_ptr<LayerTable>& Current() {
    static std::unique_ptr<LayerTable> table;
    return table;
}
}  // namespace

ZELVO_RESET_WITH(&LayerTable::Forget);

// Either match is enough. With layers 0 and 3 in the group the mask is 9, and 9 >> 3 & 1 is 1, so
// layer 3 belongs whatever its tag. The range check keeps the shift defined; a layer outside 0-31
// can still match by tag.
bool LayerTable::Group::Has(int layer, std::string_view tag) const {
    if (layer >= 0 && layer < 32 && (static_cast<unsigned>(mask) >> layer & 1u)) return true;
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// A failed load is logged once and leaves an empty table in place, so later calls don't open the
// file again until Forget(). The returned reference ends with Forget() too.
const LayerTable& LayerTable::Get() {
    auto& table = Current();
    if (!table) {
        table = std::make_unique<LayerTable>();
        std::string error;
        if (!Load(SceneBuilder::AssetsRoot(), *table, error)) LogError(error);
    }
    return *table;
}

void LayerTable::Forget() { Current().reset(); }

bool LayerTable::Load(const std::string& assetsRoot, LayerTable& out, std::string& error) {
    out = LayerTable();
    std::ifstream in(std::filesystem::path(assetsRoot) / kFile);
    if (!in) {
        error = std::string(kFile) + ": cannot open file";
        return false;
    }
    // With exceptions off, malformed text yields a discarded value, which the object check below
    // turns into an error.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    // Clears what was read so far, so a caller never sees half a table after false.
    const auto fail = [&](const std::string& where, const std::string& problem) {
        error = std::string(kFile) + ": " + where + ": " + problem;
        out = LayerTable();
        return false;
    };
    if (!doc.is_object()) return fail("/", "expected a JSON object");
    if (!doc.contains("layers") || !doc["layers"].is_object()) return fail("layers", "expected an object of names");
    for (const auto& [name, number] : doc["layers"].items()) {
        if (name.empty()) return fail("layers", "a layer needs a name");
        if (!number.is_number_unsigned() || number.get<std::uint64_t>() > 31) return fail("layers." + name, "expected 0-31");
        const auto layer = number.get<std::size_t>();
        if (!out.names_[layer].empty()) return fail("layers." + name, "layer taken by \"" + out.names_[layer] + "\"");
        out.names_[layer] = name;
    }
    if (!doc.contains("groups")) return true;
    if (!doc["groups"].is_object()) return fail("groups", "expected an object of groups");
    for (const auto& [name, g] : doc["groups"].items()) {
        if (!g.is_object()) return fail("groups." + name, "expected {\"layers\": [...], \"tags\": [...]}");
        Group group;
        for (const auto& [key, list] : g.items()) {
            if (key != "layers" && key != "tags") return fail("groups." + name + "." + key, "unknown key");
            if (!list.is_array()) return fail("groups." + name + "." + key, "expected a list of names");
            for (const auto& e : list) {
                if (!e.is_string()) return fail("groups." + name + "." + key, "expected a list of names");
                if (key == "tags") {
                    group.tags.push_back(e.get<std::string>());
                    continue;
                }
                const int layer = out.NameToLayer(e.get<std::string>());
                if (layer < 0) return fail("groups." + name + ".layers", "unknown layer " + e.dump());
                // The shift is done unsigned because layer 31 sets the sign bit of an int.
                group.mask = static_cast<int>(static_cast<unsigned>(group.mask) | 1u << layer);
            }
        }
        out.groups_[name] = std::move(group);
    }
    return true;
}

// Unnamed slots hold empty strings, so without this check an empty name would match the first of
// them.
int LayerTable::NameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string_view LayerTable::LayerToName(int layer) const {
    if (layer < 0 || layer >= 32) return {};
    return names_[static_cast<size_t>(layer)];
}

const LayerTable::Group& LayerTable::GroupNamed(std::string_view name) const {
    static const Group kEmpty;
    auto it = groups_.find(std::string(name));
    return it == groups_.end() ? kEmpty : it->second;
}
