#include "platform/SceneBuilder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BuildInfo.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/LayerTable.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/TemplatePlan.h"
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

// The engine's templates, each with the prototype it was copied from (nullptr for one built here).
struct EngineTemplate {
    GameObject* root = nullptr;
    const GameObject* from = nullptr;
};

std::unordered_map<std::string, EngineTemplate>& TemplateCache() {
    static std::unordered_map<std::string, EngineTemplate> cache;
    return cache;
}

// A load error that already carries file and object path.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A scene's or template's file as last read: scenes load again and again, and many nodes extend the
// same template. Parsed again once its text changes; a reader keeps the parse it was given.
struct ParsedFile {
    std::string text;
    std::shared_ptr<const Json> doc;
};

// Kept for the whole process and never taken apart: freeing every parsed tree at exit only costs.
std::unordered_map<std::string, ParsedFile>& ParsedFiles() {
    static auto& files = *new std::unordered_map<std::string, ParsedFile>;
    return files;
}

// What one load (a scene or a template with all it pulls in) has read: each file is read once per
// load, however many nodes extend it, and each template's own chain is merged once. The next load
// reads the files again, so an edited file counts from then on.
struct LoadPass {
    // A template's file with its own chain merged in, the templates that chain went through
    // (nearest first), so a later use still refuses a loop as merging it anew would, and the files
    // it was merged from.
    struct Base {
        // Shared, as the nodes built from it may point into its children past the pass.
        std::shared_ptr<const Json> node;
        // Set when `node` is the template's own file, read in place: its children are within that
        // template without being marked so.
        std::string unmarked;
        std::vector<std::string> extends;
        std::vector<std::string> files;
    };
    int depth = 0;
    std::unordered_map<std::string, std::shared_ptr<const Json>> files;
    std::unordered_map<std::string, Base> bases;
    // Prototypes found to stand for the files as this load read them.
    std::vector<const void*> fresh;
};

LoadPass& Pass() {
    static LoadPass pass;
    return pass;
}

class LoadPassScope {
public:
    LoadPassScope() { ++Pass().depth; }
    ~LoadPassScope() {
        if (--Pass().depth > 0) return;
        Pass().files.clear();
        Pass().bases.clear();
        Pass().fresh.clear();
    }
    LoadPassScope(const LoadPassScope&) = delete;
    LoadPassScope& operator=(const LoadPassScope&) = delete;
};

// The whole file, read to its end; false when it cannot be opened or read (a directory, say).
bool ReadWhole(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) text.reserve(static_cast<size_t>(st.st_size));
    char chunk[16384];
    bool read = true;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) read = false;
        if (n <= 0) break;
        text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return read;
}

std::shared_ptr<const Json> ReadFileNow(const std::string& relative) {
    const std::string path = (fs::path(Root()) / relative).string();
    std::string text;
    if (!ReadWhole(path, text)) throw LoadError(relative + ": cannot open file");
    ParsedFile& entry = ParsedFiles()[path];
    if (entry.doc && entry.text == text) return entry.doc;
    entry = {};
    try {
        entry.doc = std::make_shared<const Json>(Json::parse(text));
    } catch (const Json::exception& e) {
        // Syntax errors and numbers out of range alike.
        throw LoadError(relative + ": " + e.what());
    }
    entry.text = std::move(text);
    return entry.doc;
}

// Scenes and templates are only read inside a load pass.
std::shared_ptr<const Json> ReadAssetFile(const std::string& relative) {
    LoadPass& pass = Pass();
    if (auto it = pass.files.find(relative); it != pass.files.end()) return it->second;
    std::shared_ptr<const Json> doc = ReadFileNow(relative);
    pass.files.emplace(relative, doc);
    return doc;
}

// A file's nodes with every "extends" merged in, as a load that went through built them. The next
// load of the file builds from it while every file it was merged from reads as it did then, so an
// unchanged scene is not merged again; any change, or a file gone, takes the full path again, with
// its messages.
struct Expanded {
    // A component of the node with its fields in the file's order; a null field is "enabled".
    struct Part {
        const TypeInfo* type = nullptr;
        std::vector<std::pair<const FieldInfo*, const Json*>> fields;
    };
    const Json* node = nullptr;  // its own fields and components; children come from below
    const Json* components = nullptr;  // when not the node's: a base's, left as it is
    std::vector<Expanded> children;
    // Looked up by the first build from the kept node, for the builds after it.
    bool learnt = false;
    std::string name;
    std::string path;
    std::string where;
    std::vector<std::pair<const std::string*, const Json*>> own;
    std::vector<Part> parts;
};

struct ExpandedFile {
    // New for every expansion, so what was built from one knows whether it still stands.
    uint64_t serial = 0;
    std::vector<std::pair<std::string, std::shared_ptr<const Json>>> reads;
    // Merged nodes, renamed roots and templates' merged files the nodes point into.
    std::vector<std::shared_ptr<const Json>> owned;
    std::vector<Expanded> roots;
};

// By the file's full path, as the assets root may change. Never taken apart, as the parses.
std::unordered_map<std::string, ExpandedFile>& ExpandedFiles() {
    static auto& files = *new std::unordered_map<std::string, ExpandedFile>;
    return files;
}

// The kept expansion of a file when everything it was merged from is as it was; nullptr otherwise.
ExpandedFile* KeptExpansion(const std::string& relative) {
    auto it = ExpandedFiles().find((fs::path(Root()) / relative).string());
    if (it == ExpandedFiles().end()) return nullptr;
    for (const auto& [file, doc] : it->second.reads) {
        try {
            if (ReadAssetFile(file) != doc) return nullptr;
        } catch (const LoadError&) {
            return nullptr;
        }
    }
    return &it->second;
}

}  // namespace

// Templates as built from their files, once per process, in a store no engine owns or ticks. An
// engine's template is a copy of its prototype whose references to other templates point at that
// engine's copies of them, so no two engines share an object. A prototype is built again once a file
// it was merged from, or a template it refers to, reads otherwise.
struct SceneBuilder::Prototype {
    GameObject* root = nullptr;
    // A scene's: its roots, in a store of its own so that paths in the file find only them.
    std::unique_ptr<Scene> store;
    std::vector<GameObject*> roots;
    bool building = false;  // its references are being resolved
    uint64_t serial = 0;    // of the expansion it was built from
    // The templates its references named, in the order they were first resolved, with the
    // prototypes they named then.
    std::vector<std::pair<std::string, const GameObject*>> uses;
    // Where a copy has what the prototype has: the tree (a scene's root), the child taken at each
    // level, the component.
    struct Spot {
        uint32_t tree = 0;
        std::vector<uint32_t> path;
        uint32_t component = 0;
    };
    // Its components holding such references (a scene's: any reference).
    std::vector<Spot> holders;
    // A scene's objects that a path in it names, which may sit in another root than the reference.
    std::vector<std::pair<const GameObject*, Spot>> targets;
    // What the build met, before it is turned into spots.
    std::vector<const Component*> holding;
    std::vector<const GameObject*> named;
};

namespace {

Scene& PrototypeStore() {
    static auto& store = *new Scene("prototypes", false, true);
    return store;
}

// By the file's full path, as the assets root may change. Never taken apart: a copy's plan may
// still name the trees of one built again.
std::unordered_map<std::string, SceneBuilder::Prototype>& Prototypes() {
    static auto& prototypes = *new std::unordered_map<std::string, SceneBuilder::Prototype>;
    return prototypes;
}

std::vector<std::unique_ptr<Scene>>& RetiredStores() {
    static auto& stores = *new std::vector<std::unique_ptr<Scene>>;
    return stores;
}

// Template paths stay inside the assets folder.
bool SafeTemplatePath(std::string_view path) {
    return !path.empty() && path[0] != '/' && path.find("..") == std::string_view::npos;
}

std::string TemplateFile(std::string_view path) { return std::string(path) + ".json"; }

// A template that cannot be had: the message goes to the caller that takes it, else to the log.
GameObject* Refused(std::string* error, const std::string& message) {
    if (error) *error = message;
    else LogError(message);
    return nullptr;
}

std::string FullPath(const std::string& relative) { return (fs::path(Root()) / relative).string(); }

// The prototype still stands for its files and for the prototypes of what it refers to. `seen`
// holds the ones on the way or checked already in this look, so a loop of references ends.
const SceneBuilder::Prototype* FreshFrom(const std::string& file, std::vector<const SceneBuilder::Prototype*>& seen) {
    auto it = Prototypes().find(FullPath(file));
    if (it == Prototypes().end()) return nullptr;
    const SceneBuilder::Prototype& p = it->second;
    if (p.building || std::find(seen.begin(), seen.end(), &p) != seen.end()) return &p;
    seen.push_back(&p);
    const ExpandedFile* kept = KeptExpansion(file);
    if (!kept || kept->serial != p.serial) return nullptr;
    for (const auto& [use, root] : p.uses) {
        // A template this engine made from that prototype is what a copy names, as it always was
        // within one engine, however its file reads now.
        if (auto made = TemplateCache().find(use); made != TemplateCache().end() && made->second.from == root) continue;
        const SceneBuilder::Prototype* used = FreshFrom(TemplateFile(use), seen);
        if (!used || used->root != root) return nullptr;
    }
    return &p;
}

// The prototype of the file when it still stands; what one load found to stand is not looked at again.
const SceneBuilder::Prototype* Fresh(const std::string& file) {
    auto it = Prototypes().find(FullPath(file));
    if (it == Prototypes().end()) return nullptr;
    std::vector<const void*>& known = Pass().fresh;
    if (std::find(known.begin(), known.end(), &it->second) != known.end()) return &it->second;
    std::vector<const SceneBuilder::Prototype*> seen;
    const SceneBuilder::Prototype* p = FreshFrom(file, seen);
    if (p) known.insert(known.end(), seen.begin(), seen.end());
    return p;
}

// The child taken at each level from the object's root down to it.
std::vector<uint32_t> PathFromRoot(const GameObject& obj) {
    std::vector<uint32_t> path;
    for (const Transform* t = obj.transform(); t->parent(); t = t->parent()) {
        const auto& siblings = t->parent()->children();
        path.push_back(static_cast<uint32_t>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

GameObject& At(GameObject& root, const std::vector<uint32_t>& path) {
    Transform* t = root.transform();
    for (const uint32_t child : path) t = t->children()[child];
    return *t->gameObject;
}

// Turns what the build met into spots in the prototype's trees.
void Settle(SceneBuilder::Prototype& p, const std::vector<GameObject*>& trees) {
    const auto spotOf = [&](const GameObject& obj) {
        SceneBuilder::Prototype::Spot spot;
        const Transform* root = obj.transform()->root();
        const auto tree = std::find_if(trees.begin(), trees.end(), [&](const GameObject* t) { return t->transform() == root; });
        spot.tree = static_cast<uint32_t>(tree - trees.begin());
        spot.path = PathFromRoot(obj);
        return spot;
    };
    std::sort(p.holding.begin(), p.holding.end());
    p.holding.erase(std::unique(p.holding.begin(), p.holding.end()), p.holding.end());
    for (const Component* c : p.holding) {
        SceneBuilder::Prototype::Spot spot = spotOf(*c->gameObject);
        const auto& list = c->gameObject->Components();
        const auto at = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == c; });
        spot.component = static_cast<uint32_t>(at - list.begin());
        p.holders.push_back(std::move(spot));
    }
    std::sort(p.named.begin(), p.named.end());
    p.named.erase(std::unique(p.named.begin(), p.named.end()), p.named.end());
    for (const GameObject* obj : p.named) p.targets.emplace_back(obj, spotOf(*obj));
    p.holding = {};
    p.named = {};
}

std::string StringOr(const Json& node, const char* key, std::string fallback) {
    if (!node.is_object()) return fallback;
    auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : fallback;
}

Json MergeNodes(Json base, const Json& over);

void MergeComponents(Json& base, const Json& over) {
    std::unordered_map<std::string, int> seen;
    for (const Json& oc : over) {
        // Entries that are not components are left for the builder to report.
        const std::string type = StringOr(oc, "type", "");
        Json* match = nullptr;
        if (!type.empty()) {
            int occurrence = seen[type]++;
            for (Json& bc : base)
                if (StringOr(bc, "type", "") == type && occurrence-- == 0) { match = &bc; break; }
        }
        if (match) {
            for (auto it = oc.begin(); it != oc.end(); ++it) (*match)[it.key()] = it.value();
        } else {
            base.push_back(oc);
        }
    }
}

// Where a child merges into a list of `count` children: the first of its name, or `count` (added)
// when it has none or no child bears it.
template <class NameAt>
size_t MergeTarget(const Json& child, size_t count, NameAt nameAt) {
    const std::string name = StringOr(child, "name", "");
    if (!name.empty())
        for (size_t i = 0; i < count; ++i)
            if (nameAt(i) == name) return i;
    return count;
}

void MergeChildren(Json& base, const Json& over) {
    for (const Json& ochild : over) {
        const size_t at = MergeTarget(ochild, base.size(), [&](size_t i) { return StringOr(base[i], "name", ""); });
        if (at < base.size()) base[at] = MergeNodes(std::move(base[at]), ochild);
        else base.push_back(ochild);
    }
}

// One key of an extending node into its base's copy.
void MergeKey(Json& out, const std::string& key, const Json& value) {
    const bool lists = value.is_array() && out.contains(key) && out[key].is_array();
    if (key == "components" && lists) {
        MergeComponents(out["components"], value);
    } else if (key == "children" && lists) {
        MergeChildren(out["children"], value);
    } else {
        out[key] = value;
    }
}

Json MergeNodes(Json base, const Json& over) {
    Json out = std::move(base);
    for (auto it = over.begin(); it != over.end(); ++it)
        if (it.key() != "extends") MergeKey(out, it.key(), it.value());
    return out;
}

std::string TemplateRef(const Json& ext) {
    if (!ext.is_string()) throw FieldError("expected \"@templates/...\", got " + JsonTypeName(ext));
    const std::string s = ext.get<std::string>();
    if (s.size() < 2 || s[0] != '@' || !SafeTemplatePath(std::string_view(s).substr(1)))
        throw FieldError("expected \"@templates/...\", got " + JsonTypeName(ext));
    return s.substr(1);
}

const std::string kRootPath = "/";
// Children nest no deeper than this; deeper files are taken for runaway input.
constexpr int kMaxDepth = 64;
// Marks a child that came from a template's own file: the templates it was written in.
constexpr const char* kWithin = "\x01within";

void MarkWithin(Json& child, const std::string& templatePath) {
    if (!child.is_object()) return;
    Json& within = child[kWithin];
    if (!within.is_array()) within = Json::array();
    within.push_back(templatePath);
}

void MarkChildrenWithin(Json& node, const std::string& templatePath) {
    if (!node.contains("children") || !node["children"].is_array()) return;
    for (Json& child : node["children"]) MarkWithin(child, templatePath);
}

struct PendingField {
    Component* component;
    const FieldInfo* field;
    const Json* value;  // in the parsed file or a merged node, both kept through the load
    std::string objectPath;
};

}  // namespace

class SceneBuilder::Builder : public LoadContext {
    // A node merged as its build needs it: the base's children are not copied but built where they
    // stand, each with the children of the extending nodes that merge into it; nor are components
    // that no other list merges into.
    struct Merged {
        struct Child {
            const Json* node;
            bool unmarked;                   // one of the base's own, within `Merged::unmarked`
            std::vector<const Json*> overs;  // merged into it, in order
        };
        Json node;            // without "children" while `listed`, without "components" while `components`
        const Json* components = nullptr;  // as they stand in a base or an extending node, unmerged
        bool listed = false;  // the children are `children`, in the order a merge gives them
        std::vector<Child> children;
        std::string unmarked;  // the template the base's own file is, when read in place
    };

public:
    Builder(Scene& scene, std::string file, bool templateFile, Prototype* prototype = nullptr)
        : scene_(scene), file_(std::move(file)), templateFile_(templateFile), prototype_(prototype) {}

    // Builds the node as written and notes into `kept` what it was merged into; `alsoWithin` names a
    // template whose own file holds the node without marking it.
    GameObject* BuildNode(const Json& raw, Transform* parent, const std::string& parentPath, Expanded& kept, int depth = 0,
                          const std::string* alsoWithin = nullptr) {
        const size_t within = Enter(raw, parent, parentPath, depth);
        if (alsoWithin) within_.push_back(*alsoWithin);
        // Only a node that extends a template is merged into a copy; the others are read in place.
        kept.node = &raw;
        Merged merged;
        try {
            std::vector<std::string> chain;
            if (raw.contains("extends")) {
                merged = ResolveTop(raw, chain);
                kept.node = Keep(std::move(merged.node));
                kept.components = merged.components;
            }
        } catch (const FieldError& e) {
            throw LoadError(Early(raw, parent, parentPath) + ": extends: " + e.what());
        }
        GameObject* obj = BuildMerged(raw, merged, parent, parentPath, kept, depth);
        within_.resize(within);
        return obj;
    }

    // A child of a merge: as it stands, or with the children of the extending node that merge into it.
    GameObject* BuildChild(const Merged::Child& child, const std::string& unmarked, Transform* parent,
                           const std::string& parentPath, Expanded& kept, int depth) {
        const std::string* alsoWithin = child.unmarked ? &unmarked : nullptr;
        if (child.overs.empty()) return BuildNode(*child.node, parent, parentPath, kept, depth, alsoWithin);
        if (child.node->contains("extends")) {
            // It is merged with its own template when built: that takes the whole merge as written.
            Json copy(*child.node);
            if (alsoWithin) MarkWithin(copy, *alsoWithin);
            for (const Json* over : child.overs) copy = MergeNodes(std::move(copy), *over);
            return BuildNode(*Keep(std::move(copy)), parent, parentPath, kept, depth);
        }
        Merged merged = Shallow(*child.node);
        if (alsoWithin) MarkWithin(merged.node, *alsoWithin);
        for (const Json* over : child.overs) MergeInto(merged, *over);
        kept.node = Keep(std::move(merged.node));
        kept.components = merged.components;
        const size_t within = Enter(*kept.node, parent, parentPath, depth);
        GameObject* obj = BuildMerged(*kept.node, merged, parent, parentPath, kept, depth);
        within_.resize(within);
        return obj;
    }

    // Checks a node before its build and enters the templates it is within; what to leave after.
    size_t Enter(const Json& raw, Transform* parent, const std::string& parentPath, int depth) {
        if (!raw.is_object())
            throw LoadError(file_ + ": " + parentPath + ": an object must be a JSON object, got " + JsonTypeName(raw));
        if (depth > kMaxDepth) throw LoadError(Early(raw, parent, parentPath) + ": children nest deeper than " + std::to_string(kMaxDepth));
        // Within the templates its file came from, for itself and its whole subtree.
        const size_t within = within_.size();
        if (auto w = raw.find(kWithin); w != raw.end() && w->is_array())
            for (const Json& t : *w)
                if (t.is_string()) within_.push_back(t.get<std::string>());
        return within;
    }

    // Where a message about the node as written points.
    std::string Early(const Json& raw, Transform* parent, const std::string& parentPath) const {
        return file_ + ": " + PathOf(StringOr(raw, "name", "GameObject"), parentPath, templateFile_ && !parent);
    }

    // The object of a node as `kept` holds it, with its children.
    GameObject* BuildMerged(const Json& raw, const Merged& merged, Transform* parent, const std::string& parentPath,
                            Expanded& kept, int depth) {
        const bool fileRoot = templateFile_ && !parent;
        const Json& node = *kept.node;
        if (node.contains("name") && !node["name"].is_string())
            throw LoadError(Early(raw, parent, parentPath) + ": name: expected a string, got " + JsonTypeName(node["name"]));
        std::string path;
        GameObject* obj = MakeObject(node, kept.components, parent, parentPath, fileRoot, path);
        const std::string childBase = fileRoot ? "/" : path;
        if (merged.listed) {
            kept.children.reserve(merged.children.size());
            for (const Merged::Child& child : merged.children)
                BuildChild(child, merged.unmarked, obj->transform(), childBase, kept.children.emplace_back(), depth + 1);
        } else if (node.contains("children")) {
            const Json& list = node["children"];
            if (!list.is_array()) throw LoadError(file_ + ": " + path + ": children: expected a list, got " + JsonTypeName(list));
            kept.children.reserve(list.size());
            for (const Json& child : list)
                BuildNode(child, obj->transform(), childBase, kept.children.emplace_back(), depth + 1);
        }
        return obj;
    }

    // Builds a node as an earlier load of the same files merged it; the first such build learns
    // what its keys name, so the next ones neither compare keys nor look up types and fields.
    GameObject* BuildKept(Expanded& kept, Transform* parent, const std::string& parentPath) {
        const bool fileRoot = templateFile_ && !parent;
        if (!kept.learnt) Learn(kept, parentPath, fileRoot);
        GameObject* obj = scene_.CreateObject(kept.name, parent);
        if (!root_) root_ = obj;
        for (const auto& [key, v] : kept.own) SetOwn(*obj, *key, *v, kept.where);
        for (const Expanded::Part& part : kept.parts) {
            Component* c = obj->AddComponentOfType(*part.type);
            for (const auto& [f, v] : part.fields) SetField(*c, *part.type, f, *v, kept.where);
        }
        const std::string& childBase = fileRoot ? kRootPath : kept.path;
        for (Expanded& child : kept.children) BuildKept(child, obj->transform(), childBase);
        return obj;
    }

    // What the load merged, for the next load of the same files.
    ExpandedFile TakeExpansion(std::vector<Expanded> roots) {
        static uint64_t expansions = 0;
        ExpandedFile out;
        out.serial = ++expansions;
        for (const std::string& f : reads_) out.reads.emplace_back(f, ReadAssetFile(f));
        out.owned = std::move(owned_);
        out.roots = std::move(roots);
        return out;
    }

    // A merged node or a renamed root, kept where the expansion's nodes may point.
    const Json* Keep(Json node) {
        owned_.push_back(std::make_shared<const Json>(std::move(node)));
        return owned_.back().get();
    }
    void Reads(const std::string& relative) {
        if (std::find(reads_.begin(), reads_.end(), relative) == reads_.end()) reads_.push_back(relative);
    }

    // Building a template's own file: nothing in it may extend that template again.
    void Within(std::string templatePath) { within_.push_back(std::move(templatePath)); }

    void BuildComponent(GameObject& obj, const Json& cj, const std::string& where) {
        if (!cj.is_object()) throw LoadError(where + ": components: expected objects, got " + JsonTypeName(cj));
        if (!cj.contains("type") || !cj["type"].is_string()) throw LoadError(where + ": a component needs a \"type\"");
        const std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) throw LoadError(where + ": unknown component type \"" + typeName + "\"");
        // Every object has its one transform already; files give position, rotation and scale.
        if (type == &TypeRegistry::Get<Transform>()) throw LoadError(where + ": Transform: set \"position\", \"rotation\" and \"scale\" on the object");
        Component* c = obj.AddComponentOfType(*type);
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            const FieldInfo* f = key == "enabled" ? nullptr : type->FindField(key);
            if (!f && key != "enabled") throw LoadError(where + ": " + typeName + "." + key + ": unknown field");
            SetField(*c, *type, f, it.value(), where);
        }
    }

    void ResolvePending() {
        for (PendingField& p : pending_) {
            current_ = p.component->gameObject;
            resolveError_.clear();
            try {
                p.field->load(p.component->Type().downcast(p.component), *p.value, *this);
                if (prototype_ && (named_ || !templateFile_)) prototype_->holding.push_back(p.component);
                named_ = false;
            } catch (const FieldError& e) {
                throw LoadError(p.objectPath + ": " + e.what() + (resolveError_.empty() ? "" : " (" + resolveError_ + ")"));
            } catch (const Json::exception& e) {
                throw LoadError(p.objectPath + ": " + e.what());
            }
        }
        pending_.clear();
    }

    GameObject* ResolveObject(std::string_view ref) override {
        if (ref.empty()) return nullptr;
        if (ref[0] == '@') {
            // The template's own error goes into this file's line.
            if (!prototype_) return SceneBuilder::Template(ref.substr(1), &resolveError_);
            GameObject* used = PrototypeOf(std::string(ref.substr(1)), &resolveError_);
            if (!used) return nullptr;
            named_ = true;
            auto& uses = prototype_->uses;
            if (std::none_of(uses.begin(), uses.end(), [&](const auto& u) { return u.first == ref.substr(1); }))
                uses.emplace_back(ref.substr(1), used);
            return used;
        }
        if (ref[0] == '.') return Relative(ref);
        if (ref[0] != '/') return nullptr;
        if (templateFile_) {
            if (!root_) return nullptr;
            if (ref == "/") return root_;
            Transform* t = root_->transform()->Find(ref.substr(1));
            return t ? t->gameObject : nullptr;
        }
        GameObject* found = scene_.FindPath(ref);
        if (found && prototype_) prototype_->named.push_back(found);
        return found;
    }

    GameObject* root() const { return root_; }

private:
    static std::string PathOf(const std::string& name, const std::string& parentPath, bool fileRoot) {
        return fileRoot ? "/" : parentPath == "/" ? "/" + name : parentPath + "/" + name;
    }

    // The object of a merged node with its own fields and components; `path` is where it stands.
    GameObject* MakeObject(const Json& node, const Json* components, Transform* parent, const std::string& parentPath,
                           bool fileRoot, std::string& path) {
        const std::string name = node.value("name", "GameObject");
        path = PathOf(name, parentPath, fileRoot);
        const std::string where = file_ + ": " + path;
        GameObject* obj = scene_.CreateObject(name, parent);
        if (!root_) root_ = obj;
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!Structural(it.key())) SetOwn(*obj, it.key(), it.value(), where);
        if (!components && node.contains("components")) components = &node["components"];
        if (components) {
            if (!components->is_array()) throw LoadError(where + ": components: expected a list, got " + JsonTypeName(*components));
            for (const Json& cj : *components) BuildComponent(*obj, cj, where);
        }
        return obj;
    }

    // Keys that shape the tree rather than set the object.
    static bool Structural(const std::string& key) {
        return key == "name" || key == "children" || key == "components" || key == "extends" || key == kWithin;
    }

    void SetOwn(GameObject& obj, const std::string& key, const Json& v, const std::string& where) {
        try {
            if (key == "tag") obj.tag = Text(v);
            else if (key == "layer") obj.layer = LayerOf(v);
            else if (key == "active") obj.activeSelf_ = Flag(v);
            else if (key == "position") FieldCodec<Vector3>::Load(obj.transform()->localPosition, v, *this);
            else if (key == "rotation") FieldCodec<Quaternion>::Load(obj.transform()->localRotation, v, *this);
            else if (key == "scale") FieldCodec<Vector3>::Load(obj.transform()->localScale, v, *this);
            else throw FieldError("unknown key");
        } catch (const FieldError& e) {
            throw LoadError(where + ": " + key + ": " + e.what());
        } catch (const Json::exception& e) {
            throw LoadError(where + ": " + key + ": " + e.what());
        }
    }

    // A component's field from the file; a null field is "enabled". References wait for the tree.
    void SetField(Component& c, const TypeInfo& type, const FieldInfo* f, const Json& v, const std::string& where) {
        // Built only for a message or a field resolved later.
        const auto fieldWhere = [&] { return where + ": " + type.name + "." + (f ? f->name : "enabled"); };
        if (!f) {
            if (!v.is_boolean()) throw LoadError(fieldWhere() + ": expected true or false");
            c.enabled_ = v.get<bool>();
            return;
        }
        if (f->remap) {
            pending_.push_back({&c, f, &v, fieldWhere()});
            return;
        }
        try {
            f->load(type.downcast(&c), v, *this);
        } catch (const FieldError& e) {
            throw LoadError(fieldWhere() + ": " + e.what());
        } catch (const Json::exception& e) {
            throw LoadError(fieldWhere() + ": " + e.what());
        }
    }

    // What a kept node's keys name; it built once as it stands, so every name is known.
    void Learn(Expanded& kept, const std::string& parentPath, bool fileRoot) {
        const Json& node = *kept.node;
        kept.name = node.value("name", "GameObject");
        kept.path = PathOf(kept.name, parentPath, fileRoot);
        kept.where = file_ + ": " + kept.path;
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!Structural(it.key())) kept.own.emplace_back(&it.key(), &it.value());
        const auto list = node.find("components");
        if (const Json* components = kept.components ? kept.components : list != node.end() ? &*list : nullptr)
            for (const Json& cj : *components) {
                Expanded::Part& part = kept.parts.emplace_back();
                part.type = TypeRegistry::Find(cj["type"].get<std::string>());
                for (auto it = cj.begin(); it != cj.end(); ++it)
                    if (it.key() != "type")
                        part.fields.emplace_back(it.key() == "enabled" ? nullptr : part.type->FindField(it.key()), &it.value());
            }
        kept.learnt = true;
    }

    // The base's own keys, copied but for its list of children and its components.
    static Merged Shallow(const Json& from) {
        Merged m;
        const auto kids = from.find("children");
        m.listed = kids != from.end() && kids->is_array();
        m.node = Json::object();
        for (auto it = from.begin(); it != from.end(); ++it) {
            if (m.listed && it == kids) continue;
            if (it.key() == "components") m.components = &*it;
            else m.node[it.key()] = it.value();
        }
        if (m.listed)
            for (const Json& child : *kids) m.children.push_back({&child, false, {}});
        return m;
    }

    // One extending node into a merge, as MergeNodes would: a named child merges into the first
    // child of that name, the others are added.
    static void MergeInto(Merged& m, const Json& over) {
        for (auto it = over.begin(); it != over.end(); ++it) {
            if (it.key() == "extends") continue;
            if (it.key() == "components" && !m.node.contains("components")) {
                // Components that would replace those so far are taken where they stand; those
                // merging into a list by type get a copy of it to merge into.
                if (!it.value().is_array() || !m.components || !m.components->is_array()) {
                    m.components = &it.value();
                    continue;
                }
                m.node["components"] = *m.components;
                m.components = nullptr;
            }
            if (it.key() != "children" || !m.listed) {
                MergeKey(m.node, it.key(), it.value());
                continue;
            }
            if (!it.value().is_array()) {
                // Not a list: it stands instead of the base's, for the build to refuse.
                m.listed = false;
                m.node["children"] = it.value();
                continue;
            }
            for (const Json& ochild : it.value()) {
                const size_t at = MergeTarget(ochild, m.children.size(),
                                              [&](size_t i) { return StringOr(*m.children[i].node, "name", ""); });
                if (at == m.children.size()) m.children.push_back({&ochild, false, {}});
                else m.children[at].overs.push_back(&ochild);
            }
        }
    }

    Merged ResolveTop(const Json& node, std::vector<std::string>& chain) {
        const LoadPass::Base& base = BaseOf(node, chain);
        Merged m = Shallow(*base.node);
        owned_.push_back(base.node);
        m.unmarked = base.unmarked;
        if (!m.unmarked.empty())
            for (Merged::Child& child : m.children) child.unmarked = true;
        MergeInto(m, node);
        return m;
    }

    // The node with its "extends" chain merged in. A template that would contain a copy of itself
    // (through the chain, or a child written in its own file) expands without end: refused.
    // `files` gathers the template files merged in.
    Json Resolve(const Json& node, std::vector<std::string>& chain, std::vector<std::string>* files = nullptr) {
        return MergeNodes(Copy(BaseOf(node, chain, files)), node);
    }

    // The base the node's "extends" names, a loop refused, its files noted as read (and into `files`).
    const LoadPass::Base& BaseOf(const Json& node, std::vector<std::string>& chain, std::vector<std::string>* files = nullptr) {
        const std::string path = TemplateRef(node["extends"]);
        RefuseLoop(path, chain);
        const LoadPass::Base& base = Base(path, chain);
        for (const std::string& f : base.files) {
            Reads(f);
            if (files) files->push_back(f);
        }
        return base;
    }

    // The base as merging it takes it: a file read in place gets its children marked.
    static Json Copy(const LoadPass::Base& base) {
        Json copy(*base.node);
        if (!base.unmarked.empty()) MarkChildrenWithin(copy, base.unmarked);
        return copy;
    }

    void RefuseLoop(const std::string& path, std::vector<std::string>& chain) const {
        if (std::find(within_.begin(), within_.end(), path) != within_.end() ||
            std::find(chain.begin(), chain.end(), path) != chain.end())
            throw FieldError("\"@" + path + "\" would contain itself");
        chain.push_back(path);
    }

    // The template's file with its own chain merged in, once per load; a later node extending it
    // still has that chain checked against where it stands.
    const LoadPass::Base& Base(const std::string& path, std::vector<std::string>& chain) {
        LoadPass& pass = Pass();
        if (auto it = pass.bases.find(path); it != pass.bases.end()) {
            for (const std::string& further : it->second.extends) RefuseLoop(further, chain);
            return it->second;
        }
        const size_t from = chain.size();
        std::shared_ptr<const Json> file;
        try {
            file = ReadAssetFile(TemplateFile(path));
        } catch (const LoadError& e) {
            throw FieldError(e.what());
        }
        if (!file->is_object()) throw FieldError(TemplateFile(path) + ": a template must be a JSON object");
        std::vector<std::string> files{TemplateFile(path)};
        std::shared_ptr<const Json> node = file;
        if (file->contains("extends")) {
            Json base = Resolve(*file, chain, &files);
            MarkChildrenWithin(base, path);
            node = std::make_shared<const Json>(std::move(base));
        }
        LoadPass::Base& kept = pass.bases[path];
        kept.node = std::move(node);
        if (kept.node == file) kept.unmarked = path;
        kept.extends.assign(chain.begin() + static_cast<std::ptrdiff_t>(from), chain.end());
        kept.files = std::move(files);
        return kept;
    }

    static std::string Text(const Json& v) {
        if (!v.is_string()) throw FieldError("expected a string, got " + JsonTypeName(v));
        return v.get<std::string>();
    }
    static bool Flag(const Json& v) {
        if (!v.is_boolean()) throw FieldError("expected true or false, got " + JsonTypeName(v));
        return v.get<bool>();
    }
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
        if (v.is_number_integer()) {
            const int64_t layer = v.get<int64_t>();
            if (layer < 0 || layer > 31 || (v.is_number_unsigned() && v.get<uint64_t>() > 31))
                throw FieldError("expected a layer 0-31, got " + v.dump());
            return static_cast<int>(layer);
        }
        if (!v.is_string()) throw FieldError("expected a layer name or number, got " + JsonTypeName(v));
        const int layer = LayerMask::NameToLayer(v.get<std::string>());
        if (layer < 0) throw FieldError("unknown layer \"" + v.get<std::string>() + "\"");
        return layer;
    }
    Scene& scene_;
    std::string file_;
    bool templateFile_;
    // Set while a prototype is built: references to templates name their prototypes.
    Prototype* prototype_;
    bool named_ = false;
    GameObject* root_ = nullptr;
    GameObject* current_ = nullptr;
    std::vector<PendingField> pending_;
    std::vector<std::string> within_;
    std::string resolveError_;
    // The files this build read and merged, and the merged copies its nodes stand in.
    std::vector<std::string> reads_;
    std::vector<std::shared_ptr<const Json>> owned_;
};

std::string SceneBuilder::AssetsRoot() { return Root(); }
void SceneBuilder::SetAssetsRoot(std::string root) { Root() = std::move(root); }

bool SceneBuilder::SceneExists(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos)
        return false;
    return fs::exists(fs::path(Root()) / "scenes" / (std::string(name) + ".json"));
}

bool SceneBuilder::CopiesFit(const Prototype& p) {
    // A template it refers to that this engine made from another prototype (its file changed while
    // the engine ran) is not what the prototype's references name: then it is built here, as it reads.
    const auto& cache = TemplateCache();
    return std::all_of(p.uses.begin(), p.uses.end(), [&](const auto& use) {
        auto it = cache.find(use.first);
        return it == cache.end() || it->second.from == use.second;
    });
}

bool SceneBuilder::Wire(const Prototype& p, const std::vector<std::pair<const GameObject*, GameObject*>>& trees, std::string& why) {
    // Each prototype object beside what stands for it here: the engine's templates (their root and
    // its components, which is what a reference to a template names) and the copies of the objects a
    // scene's paths name (one root may name another's).
    std::vector<std::pair<const Object*, uint32_t>> originals;
    std::vector<Object*> copies;
    const auto add = [&](const GameObject& from, GameObject& to) {
        originals.emplace_back(&from, static_cast<uint32_t>(copies.size()));
        copies.push_back(&to);
        const auto& theirs = from.Components();
        const auto& ours = to.Components();
        for (size_t i = 0; i < theirs.size() && i < ours.size(); ++i) {
            originals.emplace_back(theirs[i].get(), static_cast<uint32_t>(copies.size()));
            copies.push_back(ours[i].get());
        }
    };
    for (const auto& [use, from] : p.uses) {
        GameObject* here = Template(use, &why);
        if (!here) {
            why = "\"@" + use + "\": " + why;
            return false;
        }
        add(*from, *here);
    }
    for (const auto& [target, spot] : p.targets) add(*target, At(*trees[spot.tree].second, spot.path));
    std::sort(originals.begin(), originals.end(),
              [](const auto& a, const auto& b) { return std::less<const Object*>()(a.first, b.first); });
    const RemapTable table{originals, copies};
    for (const Prototype::Spot& spot : p.holders) {
        Component* c = At(*trees[spot.tree].second, spot.path).Components()[spot.component].get();
        for (const FieldInfo& f : c->Type().fields)
            if (f.remap) f.remap(c->Type().downcast(c), table);
    }
    return true;
}

void SceneBuilder::BuildSceneFile(const std::string& file, Scene& into, std::vector<GameObject*>& roots, Prototype* prototype) {
    Builder b(into, file, false, prototype);
    if (ExpandedFile* kept = KeptExpansion(file)) {
        for (Expanded& node : kept->roots) roots.push_back(b.BuildKept(node, nullptr, kRootPath));
        b.ResolvePending();
        if (prototype) prototype->serial = kept->serial;
        return;
    }
    const std::shared_ptr<const Json> parsed = ReadAssetFile(file);
    const Json& doc = *parsed;
    if (!doc.contains("objects") || !doc["objects"].is_array())
        throw LoadError(file + ": a scene needs an \"objects\" list");
    b.Reads(file);
    std::vector<Expanded> expanded;
    expanded.reserve(doc["objects"].size());
    for (const Json& node : doc["objects"]) roots.push_back(b.BuildNode(node, nullptr, "/", expanded.emplace_back()));
    b.ResolvePending();
    ExpandedFile& made = ExpandedFiles()[FullPath(file)];
    made = b.TakeExpansion(std::move(expanded));
    if (prototype) prototype->serial = made.serial;
}

bool SceneBuilder::BuildScene(std::string_view name, Scene& into, std::vector<GameObject*>& roots, std::string& error) {
    const std::string file = "scenes/" + std::string(name) + ".json";
    LoadPassScope pass;
    try {
        const Prototype* fresh = Fresh(file);
        if (!fresh) {
            Prototype& p = Prototypes()[FullPath(file)];
            if (p.store) RetiredStores().push_back(std::move(p.store));
            p = Prototype{};
            p.store = std::make_unique<Scene>(std::string(name), false, true);
            try {
                BuildSceneFile(file, *p.store, p.roots, &p);
            } catch (const LoadError&) {
                RetiredStores().push_back(std::move(p.store));
                Prototypes().erase(FullPath(file));
                throw;
            }
            Settle(p, p.roots);
            fresh = &p;
        }
        const Prototype& p = *fresh;
        if (!CopiesFit(p)) {
            BuildSceneFile(file, into, roots, nullptr);
            return true;
        }
        std::vector<std::pair<const GameObject*, GameObject*>> trees;
        for (const GameObject* root : p.roots) {
            roots.push_back(TemplatePlan::CopyTree(*root, into, nullptr));
            trees.emplace_back(root, roots.back());
        }
        std::string why;
        if (!Wire(p, trees, why)) throw LoadError(file + ": " + why);
        return true;
    } catch (const LoadError& e) {
        error = e.what();
        return false;
    }
}

GameObject* SceneBuilder::BuildTemplate(const std::string& key, Scene& store, Prototype* prototype,
                                        const std::function<void(GameObject*)>& placed) {
    const std::string file = TemplateFile(key);
    Builder b(store, file, true, prototype);
    b.Within(key);
    ExpandedFile* kept = KeptExpansion(file);
    std::vector<Expanded> expanded;
    GameObject* root = nullptr;
    if (kept) {
        root = b.BuildKept(kept->roots.front(), nullptr, kRootPath);
    } else {
        const std::shared_ptr<const Json> doc = ReadAssetFile(file);
        if (!doc->is_object()) throw LoadError(file + ": a template must be a JSON object, got " + JsonTypeName(*doc));
        b.Reads(file);
        // A file without a name is named after itself; only then is it copied.
        const Json* node = doc.get();
        if (!doc->contains("name")) {
            Json named = *doc;
            named["name"] = fs::path(key).filename().string();
            node = b.Keep(std::move(named));
        }
        root = b.BuildNode(*node, nullptr, "/", expanded.emplace_back());
    }
    // Known before its references resolve, so templates may refer to each other.
    placed(root);
    b.ResolvePending();
    Engine::Get().RefreshActivity(*root);
    if (!kept) {
        ExpandedFile& made = ExpandedFiles()[FullPath(file)];
        made = b.TakeExpansion(std::move(expanded));
        kept = &made;
    }
    if (prototype) prototype->serial = kept->serial;
    return root;
}

GameObject* SceneBuilder::PrototypeOf(const std::string& key, std::string* error) {
    const std::string at = FullPath(TemplateFile(key));
    if (auto it = Prototypes().find(at); it != Prototypes().end() && it->second.building) return it->second.root;
    if (const Prototype* p = Fresh(TemplateFile(key))) return p->root;
    Prototype& p = Prototypes()[at];
    p = Prototype{};
    p.building = true;
    try {
        BuildTemplate(key, PrototypeStore(), &p, [&](GameObject* root) { p.root = root; });
    } catch (const LoadError& e) {
        Prototypes().erase(at);
        return Refused(error, e.what());
    }
    p.building = false;
    Settle(p, {p.root});
    return p.root;
}

GameObject* SceneBuilder::Template(std::string_view path, std::string* error) {
    const std::string key(path);
    auto& cache = TemplateCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second.root;
    if (!SafeTemplatePath(key)) {
        return Refused(error, "\"@" + key + "\": not a template path");
    }
    LoadPassScope pass;
    const GameObject* prototype = PrototypeOf(key, error);
    if (!prototype) return nullptr;
    const Prototype& p = Prototypes()[FullPath(TemplateFile(key))];
    Scene& store = Engine::Get().TemplateScene();
    if (!CopiesFit(p)) {
        try {
            return BuildTemplate(key, store, nullptr, [&](GameObject* root) { cache[key] = {root, nullptr}; });
        } catch (const LoadError& e) {
            cache.erase(key);
            return Refused(error, e.what());
        }
    }
    GameObject* root = TemplatePlan::CopyTree(*p.root, store, nullptr);
    cache[key] = {root, p.root};
    if (std::string why; !Wire(p, {{p.root, root}}, why)) {
        cache.erase(key);
        return Refused(error, TemplateFile(key) + ": " + why);
    }
    Engine::Get().RefreshActivity(*root);
    return root;
}

// The cached templates lived in the old engine's template store; a fresh engine builds them anew.
// What was parsed and merged stays: each use still checks the files it came from.
void SceneBuilder::ClearTemplateCache() { TemplateCache().clear(); }
ZELVO_RESET_WITH(&SceneBuilder::ClearTemplateCache);

bool SceneBuilder::CheckAll(std::string& error, std::vector<std::string>* checked) {
    // Scene files name their layers from the table.
    LayerTable layers;
    if (!LayerTable::Load(Root(), layers, error)) return false;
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
