/*
 * Loads the template and scene files through SceneBuilder and writes the resulting object trees as
 * JSON. DumpLoadedTrees loads everything first, then renames objects and components to their
 * paths, dumps the trees and puts the names back. The renaming covers all trees before the first
 * dump, so that a reference from one tree into another also reads as a path. RunSceneDump wraps
 * this in engine resets and prints the result.
 */
#include "app/SceneDumpCommand.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneBuilder.h"
#include "platform/Transform.h"

namespace fs = std::filesystem;

namespace {

struct TreeFile {
    std::string key;  // "templates/cars/Car00" or "scenes/ZelvoGame"
    std::vector<GameObject*> roots;
};

// Searches a folder of the assets root, subfolders included, and returns sorted keys relative to
// that root. A folder that does not exist gives an empty list, not an error.
std::vector<std::string> AssetFiles(const char* dir) {
    std::vector<std::string> keys;
    const fs::path base = fs::path(SceneBuilder::AssetsRoot()) / dir;
    if (!fs::exists(base)) return keys;
    for (const auto& e : fs::recursive_directory_iterator(base)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        const std::string rel = fs::relative(e.path(), SceneBuilder::AssetsRoot()).string();
        // Cuts the 5 characters of ".json": "scenes/ZelvoGame.json" becomes "scenes/ZelvoGame".
        keys.push_back(rel.substr(0, rel.size() - 5));
    }
    // Directory iteration has no specified order; sorting fixes the load order, and with it which
    // bad file is named first.
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Object names become their paths while dumping, so a reference saves as the path of its target.
void NameByPath(GameObject& obj, const std::string& path, std::map<const Object*, std::string>& names) {
    // The name is saved before it is overwritten. The map is keyed by address, so the objects must
    // stay alive until the names are restored.
    names[&obj] = obj.name;
    obj.name = path;
    std::map<std::string, int> seen;
    for (const auto& c : obj.Components()) {
        names[c.get()] = c->name;
        // The count before the increment is 0 for the first component of a type, which gets no
        // number: two of type Foo on one object end in "#Foo" and "#Foo1".
        const int occurrence = seen[c->Type().name]++;
        // append(), not "#" + a temporary: GCC 12 reports a false -Wrestrict on that form.
        c->name = path + "#" + c->Type().name + (occurrence ? std::string("#").append(std::to_string(occurrence)) : "");
    }
    // The child still has its own name when the path is built; it is replaced only inside the
    // call.
    for (Transform* child : obj.transform()->children())
        NameByPath(*child->gameObject, path + "/" + child->gameObject->name, names);
}

Json DumpComponent(const Component& c) {
    const TypeInfo& type = c.Type();
    // A newly created component supplies the defaults: a field is written only if its saved value
    // differs from the one saved here.
    const std::unique_ptr<Component> fresh = type.create();
    Json j = {{"type", type.name}};
    if (!c.enabled()) j["enabled"] = false;
    for (const FieldInfo& f : type.fields) {
        Json value = f.save(type.downcast(const_cast<Component*>(&c)));
        if (value != f.save(type.downcast(fresh.get()))) j[f.name] = std::move(value);
    }
    return j;
}

Json DumpObject(const GameObject& obj, const std::map<const Object*, std::string>& names) {
    const Transform& t = *obj.transform();
    // The name comes from the map because obj.name holds the path by now. at() throws for an
    // object that NameByPath did not visit.
    Json j = {{"name", names.at(&obj)}};
    if (obj.tag != "Untagged") j["tag"] = obj.tag.str();
    if (obj.layer) j["layer"] = obj.layer;
    if (!obj.activeSelf()) j["active"] = false;
    j["position"] = FieldCodec<Vector3>::Save(t.localPosition);
    j["rotation"] = FieldCodec<Quaternion>::Save(t.localRotation);
    j["scale"] = FieldCodec<Vector3>::Save(t.localScale);
    Json components = Json::array();
    // The transform is already written as position, rotation and scale, so it is left out of the
    // components.
    for (const auto& c : obj.Components())
        if (c.get() != obj.transform()) components.push_back(DumpComponent(*c));
    if (!components.empty()) j["components"] = std::move(components);
    Json children = Json::array();
    for (Transform* child : t.children()) children.push_back(DumpObject(*child->gameObject, names));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

// Indented objects; arrays of plain values on one line, as the asset files keep them.
void Print(std::ostream& out, const Json& j, int indent) {
    const std::string pad(indent, ' ');
    if (j.is_object() && !j.empty()) {
        out << "{";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            out << (first ? "\n" : ",\n") << pad << "  " << Json(it.key()).dump() << ": ";
            Print(out, it.value(), indent + 2);
            first = false;
        }
        out << "\n" << pad << "}";
        return;
    }
    // An array is flat when no element is an array or object: [1, 2, 3] stays on one line, while
    // [[1, 2], [3]] gets a line for each inner array.
    const bool flat = j.is_array() && std::none_of(j.begin(), j.end(), [](const Json& e) { return e.is_structured(); });
    if (!j.is_array() || flat || j.empty()) {
        out << j.dump();
        return;
    }
    out << "[";
    for (size_t i = 0; i < j.size(); ++i) {
        out << (i ? ",\n" : "\n") << pad << "  ";
        Print(out, j[i], indent + 2);
    }
    out << "\n" << pad << "]";
}

}  // namespace

// On a failed load this returns a null value before any name has been changed, so there is nothing
// to restore.
Json DumpLoadedTrees(std::string& error) {
    std::vector<TreeFile> files;
    for (const std::string& key : AssetFiles("templates")) {
        GameObject* root = SceneBuilder::Template(key, &error);
        if (!root) return {};
        files.push_back({key, {root}});
    }
    // Held until the function returns, because the trees built for these scenes are renamed and
    // read further down.
    std::vector<std::unique_ptr<Scene>> scenes;
    for (const std::string& key : AssetFiles("scenes")) {
        const std::string name = fs::path(key).filename().string();
        scenes.push_back(std::make_unique<Scene>(name, false));
        TreeFile file{key, {}};
        if (!SceneBuilder::BuildScene(name, *scenes.back(), file.roots, error)) return {};
        files.push_back(std::move(file));
    }
    std::map<const Object*, std::string> names;
    for (const TreeFile& f : files) {
        const bool isTemplate = f.key.rfind("templates/", 0) == 0;
        for (GameObject* root : f.roots) {
            const std::string original = root->name;
            // A template root becomes "@templates/cars/Car00", a scene root named Road in
            // ZelvoGame "scenes/ZelvoGame:/Road".
            NameByPath(*root, isTemplate ? "@" + f.key : f.key + ":/" + root->name, names);
            names[root] = original;
        }
    }
    Json out = Json::object();
    for (const TreeFile& f : files) {
        Json roots = Json::array();
        for (const GameObject* root : f.roots) roots.push_back(DumpObject(*root, names));
        out[f.key] = std::move(roots);
    }
    // Templates are not owned by this function, so without this step they would keep their path
    // names after it returns.
    for (auto& [object, name] : names) const_cast<Object*>(object)->name = name;
    return out;
}

int RunSceneDump(std::ostream& out, std::ostream& err) {
    LogSink::echoToStderr = false;
    Engine::Reset();
    std::string error;
    const Json dump = DumpLoadedTrees(error);
    // The dump holds plain values and no pointers to objects, so the engine can be reset before
    // printing.
    Engine::Reset();
    if (!error.empty()) {
        err << "scene dump failed: " << error << "\n";
        return 1;
    }
    Print(out, dump, 0);
    out << "\n";
    return 0;
}
