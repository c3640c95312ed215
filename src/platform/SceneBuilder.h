#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/FieldDecl.h"

class GameObject;
class Scene;
class Transform;

// Builds scenes and templates from the JSON files under assets/ and copies object trees.
class SceneBuilder {
public:
    static std::string AssetsRoot();
    static void SetAssetsRoot(std::string root);

    static bool SceneExists(std::string_view name);
    static bool BuildScene(std::string_view name, Scene& into, std::vector<GameObject*>& roots, std::string& error);
    // "templates/Cars/Police" (the part after "@"); loaded once, kept in the template store.
    static GameObject* Template(std::string_view path, std::string* error = nullptr);
    static void ClearTemplateCache();
    // Loads every scene and template; on the first bad file returns false with the message.
    static bool CheckAll(std::string& error, std::vector<std::string>* checked = nullptr);

    // A template as the process built it once, which engines copy (SceneBuilder.cpp).
    struct Prototype;

private:
    class Builder;
    // The process's own build of the template, shared by no engine; nullptr with the message.
    static GameObject* PrototypeOf(const std::string& key, std::string* error);
    // Builds the template from its files into the store. `placed` is told the root before its
    // references resolve. Throws the load's error.
    static GameObject* BuildTemplate(const std::string& key, Scene& store, Prototype* prototype,
                                     const std::function<void(GameObject*)>& placed);
    // Builds the scene from its files into the scene given. Throws the load's error.
    static void BuildSceneFile(const std::string& file, Scene& into, std::vector<GameObject*>& roots, Prototype* prototype);
    // Whether this engine's templates are those the prototype's references name.
    static bool CopiesFit(const Prototype& p);
    // Points the references of the copies (each beside its prototype tree) at this engine's objects;
    // false with the message when a template it names cannot be had.
    static bool Wire(const Prototype& p, const std::vector<std::pair<const GameObject*, GameObject*>>& trees, std::string& why);
};

namespace Resources {
// The template named by its path under assets/templates ("Effects/CoinSound"); nullptr when absent.
GameObject* Load(std::string_view name);
}
