#include "platform/SceneBuilder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "BuildInfo.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace fs = std::filesystem;

namespace {

std::string& Root() {
    static std::string root = [] {
        const char* env = std::getenv("ZELVO_ASSETS");
        return std::string(env && *env ? env : kAssetsDir);
    }();
    return root;
}

std::unordered_map<std::string, GameObject*>& TemplateCache() {
    static std::unordered_map<std::string, GameObject*> cache;
    return cache;
}

// A load error that already carries file and object path.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Json ReadJsonFile(const std::string& relative) {
    const fs::path path = fs::path(Root()) / relative;
    std::ifstream in(path);
    if (!in) throw LoadError(relative + ": cannot open file");
    try {
        return Json::parse(in);
    } catch (const Json::parse_error& e) {
        throw LoadError(relative + ": " + e.what());
    }
}

std::string TemplateFile(std::string_view path) { return std::string(path) + ".json"; }

Json MergeNodes(const Json& base, const Json& over);

void MergeComponents(Json& base, const Json& over) {
    std::unordered_map<std::string, int> seen;
    for (const Json& oc : over) {
        const std::string type = oc.value("type", "");
        int occurrence = seen[type]++;
        Json* match = nullptr;
        for (Json& bc : base)
            if (bc.value("type", "") == type && occurrence-- == 0) { match = &bc; break; }
        if (match) {
            for (auto it = oc.begin(); it != oc.end(); ++it) (*match)[it.key()] = it.value();
        } else {
            base.push_back(oc);
        }
    }
}

void MergeChildren(Json& base, const Json& over) {
    for (const Json& ochild : over) {
        Json* match = nullptr;
        for (Json& bchild : base)
            if (bchild.value("name", "") == ochild.value("name", "~")) { match = &bchild; break; }
        if (match) *match = MergeNodes(*match, ochild);
        else base.push_back(ochild);
    }
}

Json MergeNodes(const Json& base, const Json& over) {
    Json out = base;
    for (auto it = over.begin(); it != over.end(); ++it) {
        if (it.key() == "extends") continue;
        if (it.key() == "components" && out.contains("components") && it.value().is_array()) {
            MergeComponents(out["components"], it.value());
        } else if (it.key() == "children" && out.contains("children") && it.value().is_array()) {
            MergeChildren(out["children"], it.value());
        } else {
            out[it.key()] = it.value();
        }
    }
    return out;
}

std::string TemplateRef(const Json& node) {
    const std::string ext = node["extends"].get<std::string>();
    if (ext.empty() || ext[0] != '@') throw LoadError("\"extends\" must name a template as \"@templates/...\"");
    return ext.substr(1);
}

Json ResolveNode(const Json& node, int depth = 0) {
    if (!node.is_object() || !node.contains("extends")) return node;
    if (depth > 16) throw LoadError("\"extends\" chain too deep");
    const std::string path = TemplateRef(node);
    Json base = ResolveNode(ReadJsonFile(TemplateFile(path)), depth + 1);
    return MergeNodes(base, node);
}

struct PendingField {
    Component* component;
    const FieldInfo* field;
    Json value;
    std::string objectPath;
};

}  // namespace

class SceneBuilder::Builder : public LoadContext {
public:
    Builder(Scene& scene, std::string file, bool templateFile)
        : scene_(scene), file_(std::move(file)), templateFile_(templateFile) {}

    GameObject* BuildNode(const Json& raw, Transform* parent, const std::string& parentPath) {
        const Json node = ResolveNode(raw);
        if (!node.is_object()) throw LoadError(file_ + ": " + parentPath + ": an object must be a JSON object");
        const std::string name = node.value("name", "GameObject");
        const std::string path = parentPath == "/" ? "/" + name : parentPath + "/" + name;
        const std::string where = file_ + ": " + (templateFile_ && !parent ? "/" : path);
        GameObject* obj = scene_.CreateObject(name, parent);
        if (!root_) root_ = obj;
        try {
            for (auto it = node.begin(); it != node.end(); ++it) {
                const std::string& key = it.key();
                const Json& v = it.value();
                if (key == "name" || key == "children" || key == "components") continue;
                if (key == "tag") obj->tag = v.get<std::string>();
                else if (key == "layer") obj->layer = LayerOf(v);
                else if (key == "active") obj->activeSelf_ = v.get<bool>();
                else if (key == "position") FieldCodec<Vector3>::Load(obj->transform()->localPosition, v, *this);
                else if (key == "rotation") FieldCodec<Quaternion>::Load(obj->transform()->localRotation, v, *this);
                else if (key == "scale") FieldCodec<Vector3>::Load(obj->transform()->localScale, v, *this);
                else throw FieldError("unknown key \"" + key + "\"");
            }
        } catch (const FieldError& e) {
            throw LoadError(where + ": " + e.what());
        } catch (const Json::exception& e) {
            throw LoadError(where + ": " + e.what());
        }
        if (node.contains("components")) {
            for (const Json& cj : node["components"]) BuildComponent(*obj, cj, where);
        }
        if (node.contains("children")) {
            const std::string childBase = templateFile_ && !parent ? "" : path;
            for (const Json& child : node["children"]) BuildNode(child, obj->transform(), childBase.empty() ? "/" : childBase);
        }
        return obj;
    }

    void BuildComponent(GameObject& obj, const Json& cj, const std::string& where) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            throw LoadError(where + ": a component needs a \"type\"");
        const std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) throw LoadError(where + ": unknown component type \"" + typeName + "\"");
        Component* c = obj.AddComponentOfType(*type);
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            const std::string fieldWhere = where + ": " + typeName + "." + key;
            if (key == "enabled") {
                if (!it.value().is_boolean()) throw LoadError(fieldWhere + ": expected true or false");
                c->enabled_ = it.value().get<bool>();
                continue;
            }
            const FieldInfo* f = type->FindField(key);
            if (!f) throw LoadError(fieldWhere + ": unknown field");
            if (f->remap) {
                pending_.push_back({c, f, it.value(), fieldWhere});
                continue;
            }
            try {
                f->load(type->downcast(c), it.value(), *this);
            } catch (const FieldError& e) {
                throw LoadError(fieldWhere + ": " + e.what());
            }
        }
    }

    void ResolvePending() {
        for (PendingField& p : pending_) {
            current_ = p.component->gameObject;
            try {
                p.field->load(p.component->Type().downcast(p.component), p.value, *this);
            } catch (const FieldError& e) {
                throw LoadError(p.objectPath + ": " + e.what());
            }
        }
        pending_.clear();
    }

    GameObject* ResolveObject(std::string_view ref) override {
        if (ref.empty()) return nullptr;
        if (ref[0] == '@') return SceneBuilder::Template(ref.substr(1));
        if (ref[0] == '.') return Relative(ref);
        if (ref[0] != '/') return nullptr;
        if (templateFile_) {
            if (!root_) return nullptr;
            if (ref == "/") return root_;
            Transform* t = root_->transform()->Find(ref.substr(1));
            return t ? t->gameObject : nullptr;
        }
        return scene_.FindPath(ref);
    }

    GameObject* root() const { return root_; }

private:
    // "./A/B" from the object that holds the field, "../A" from its parent; such references
    // stay right when a template is placed into a scene.
    GameObject* Relative(std::string_view ref) const {
        if (!current_) return nullptr;
        Transform* t = current_->transform();
        while (!ref.empty()) {
            if (ref.substr(0, 3) == "../") { t = t->parent(); ref.remove_prefix(3); }
            else if (ref == "..") { t = t->parent(); ref = {}; }
            else if (ref.substr(0, 2) == "./") ref.remove_prefix(2);
            else if (ref == ".") ref = {};
            else break;
            if (!t) return nullptr;
        }
        if (ref.empty()) return t->gameObject;
        Transform* found = t->Find(ref);
        return found ? found->gameObject : nullptr;
    }

    static int LayerOf(const Json& v) {
        if (v.is_number_integer()) return v.get<int>();
        const int layer = LayerMask::NameToLayer(v.get<std::string>());
        if (layer < 0) throw FieldError("unknown layer \"" + v.get<std::string>() + "\"");
        return layer;
    }
    Scene& scene_;
    std::string file_;
    bool templateFile_;
    GameObject* root_ = nullptr;
    GameObject* current_ = nullptr;
    std::vector<PendingField> pending_;
};

std::string SceneBuilder::AssetsRoot() { return Root(); }
void SceneBuilder::SetAssetsRoot(std::string root) { Root() = std::move(root); }

bool SceneBuilder::SceneExists(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos)
        return false;
    return fs::exists(fs::path(Root()) / "scenes" / (std::string(name) + ".json"));
}

bool SceneBuilder::BuildScene(std::string_view name, Scene& into, std::vector<GameObject*>& roots, std::string& error) {
    const std::string file = "scenes/" + std::string(name) + ".json";
    try {
        const Json doc = ReadJsonFile(file);
        if (!doc.contains("objects") || !doc["objects"].is_array())
            throw LoadError(file + ": a scene needs an \"objects\" list");
        Builder b(into, file, false);
        for (const Json& node : doc["objects"]) roots.push_back(b.BuildNode(node, nullptr, "/"));
        b.ResolvePending();
        return true;
    } catch (const LoadError& e) {
        error = e.what();
        return false;
    }
}

GameObject* SceneBuilder::Template(std::string_view path, std::string* error) {
    const std::string key(path);
    auto& cache = TemplateCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (key.find("..") != std::string::npos) return nullptr;
    Scene& store = Engine::Get().TemplateScene();
    const std::string file = TemplateFile(key);
    try {
        Builder b(store, file, true);
        Json node = ReadJsonFile(file);
        if (!node.contains("name")) node["name"] = fs::path(key).filename().string();
        GameObject* root = b.BuildNode(node, nullptr, "/");
        // Cached before its references resolve, so templates may refer to each other.
        cache[key] = root;
        b.ResolvePending();
        Engine::Get().RefreshActivity(*root);
        return root;
    } catch (const LoadError& e) {
        cache.erase(key);
        if (error) *error = e.what();
        else LogError(e.what());
        return nullptr;
    }
}

// The cached templates lived in the old engine's template store.
void SceneBuilder::ClearTemplateCache() { TemplateCache().clear(); }
ZELVO_RESET_WITH(&SceneBuilder::ClearTemplateCache);

Json SceneBuilder::ResolvedTemplateJson(std::string_view path) { return ResolveNode(ReadJsonFile(TemplateFile(path))); }

GameObject* SceneBuilder::CloneTree(const GameObject& original, Scene& into, Transform* parent) {
    RemapTable table;
    std::vector<Component*> copies;
    std::function<GameObject*(const GameObject&, Transform*)> clone = [&](const GameObject& src, Transform* p) {
        GameObject* dst = into.CreateObject(src.name, p);
        dst->tag = src.tag;
        dst->layer = src.layer;
        dst->activeSelf_ = src.activeSelf_;
        Transform* st = src.transform();
        Transform* dt = dst->transform();
        dt->localPosition = st->localPosition;
        dt->localRotation = st->localRotation;
        dt->localScale = st->localScale;
        table[&src] = dst;
        table[st] = dt;
        for (const auto& c : src.components_) {
            if (c.get() == st) continue;
            std::unique_ptr<Component> copy = c->type_->clone(*c);
            copy->type_ = c->type_;
            copy->gameObject = dst;
            table[c.get()] = copy.get();
            copies.push_back(copy.get());
            dst->components_.push_back(std::move(copy));
        }
        for (Transform* child : st->children()) clone(*child->gameObject, dt);
        return dst;
    };
    GameObject* root = clone(original, parent);
    for (Component* c : copies)
        for (const FieldInfo& f : c->type_->fields)
            if (f.remap) f.remap(c->type_->downcast(c), table);
    return root;
}

bool SceneBuilder::CheckAll(std::string& error, std::vector<std::string>* checked) {
    std::vector<fs::path> files;
    for (const char* dir : {"templates", "scenes"}) {
        const fs::path base = fs::path(Root()) / dir;
        if (!fs::exists(base)) continue;
        for (const auto& e : fs::recursive_directory_iterator(base))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        const std::string rel = fs::relative(p, Root()).string();
        if (checked) checked->push_back(rel);
        if (rel.rfind("templates/", 0) == 0) {
            const std::string key = rel.substr(0, rel.size() - 5);
            if (!Template(key, &error)) return false;
        } else {
            Scene scratch(p.stem().string(), false);
            std::vector<GameObject*> roots;
            if (!BuildScene(p.stem().string(), scratch, roots, error)) return false;
        }
    }
    return true;
}

GameObject* Resources::Load(std::string_view name) { return SceneBuilder::Template("templates/" + std::string(name)); }
