#pragma once
// SceneFileLoader: the scene-file loader that plugs into core's SceneManager (whose loader function type is
// named SceneLoader, hence the class name).
//
// Builds scenes and prefabs from the JSON files under the asset folder:
//   assets/scenes/NAME.json   {"roots": [OBJECT, ...]}
//   assets/prefabs/NAME.json  OBJECT   (NAME may hold folders: "showcase/Row")
// OBJECT: {"name", "tag", "active", "rect": {...}, "components": [{"type": "Text", "enabled": true, FIELD: VALUE,
// ...}], "children": [OBJECT, ...]} or {"prefab": "NAME", "name", "active", "rect", "overrides": {"Child/Path:Type":
// {FIELD: VALUE}}} to embed a prefab (the given keys override the prefab's own; "" or "." is the prefab's root).
// rect: "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta", "offsetMin", "offsetMax" ([x, y]),
// "scale", "rotation" ([x, y, z]), "stretch": true (anchors 0..1, offsets 0: covers the parent).
// In a component entry "type" and "enabled" are the loader's own keys, so no component field may be named so.
// Values: numbers, strings, true/false, colours "#RRGGBBAA"/"#RRGGBB", vectors [x, y(, z)], enum names,
// pictures by name ("builtin:white", "builtin:checker", "builtin:circle", "builtin:gradient", or a file under
// assets/pictures/), references "@Root/Child/Leaf" and "@Root/Child/Leaf:Type" (inside a prefab the first name
// is the prefab's root; "@." is the component's own object, "@./A" and "@../A" are relative to it), templates
// "prefab:NAME" (a detached copy owned by the loader, for Instantiate), and button bindings
// {"target": REF, "method": "Name", "argument": VALUE | "object": REF, "enabled": bool}.
//
// Any problem (unreadable file, unknown component or field, wrong type, missing reference, unknown prefab)
// fails the whole load with one log line naming the file, the object path and the field; nothing of the
// failed load is kept. A missing picture is no failure: it shows a placeholder and is logged once.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Texture.h"

namespace velto {

class Engine;
class Node;

class SceneFileLoader {
public:
    // Resolves an asset name of one C++ type (sounds and the like that other layers own).
    using AssetResolver = std::function<std::shared_ptr<void>(const std::string& name)>;

    explicit SceneFileLoader(std::string assetFolder = "assets");
    ~SceneFileLoader();
    SceneFileLoader(const SceneFileLoader&) = delete;
    SceneFileLoader& operator=(const SceneFileLoader&) = delete;

    // Makes a loader the engine's scene loader (engine.Scenes().LoadScene(name) then reads NAME.json).
    // The engine's scene manager keeps the loader, and with it the templates, alive.
    static std::shared_ptr<SceneFileLoader> Install(Engine& engine, std::string assetFolder = "assets");

    // Detached roots of assets/scenes/NAME.json; false (roots untouched, one log line) on any problem.
    bool LoadScene(const std::string& name, std::vector<std::unique_ptr<Node>>& roots);
    // The same from text; `fileName` is what messages name.
    bool LoadSceneText(std::string_view json, const std::string& fileName, std::vector<std::unique_ptr<Node>>& roots);
    // A detached copy of assets/prefabs/NAME.json; null on any problem.
    std::unique_ptr<Node> LoadPrefab(const std::string& name);
    std::unique_ptr<Node> LoadPrefabText(std::string_view json, const std::string& fileName);
    // The loader's own detached copy of a prefab, loaded once: what "prefab:NAME" fields point at.
    Node* Template(const std::string& name);

    // Problems of the last load ("FILE: object "PATH", field "FIELD": PROBLEM"); empty after a success.
    const std::vector<std::string>& Errors() const { return _errors; }
    // Reference fields of the last load whose target's name breaks the naming rule ("FILE: ...").
    const std::vector<std::string>& NamingWarnings() const { return _namingWarnings; }

    // Pictures by name: built-in ones, then files under assets/pictures/ (".png"/".jpg" may be left off).
    // An unknown name gives the placeholder, logged once per name.
    TexturePtr Picture(const std::string& name);
    SpritePtr PictureSprite(const std::string& name);
    static TexturePtr Placeholder();
    // The built-in pictures ("builtin:white" and the like); null for other names.
    static TexturePtr BuiltinPicture(std::string_view name);

    // Adds a resolver for assets of type T (a sound type, say): fields of std::shared_ptr<T> then load by name.
    template <class T>
    void AddAssetResolver(std::function<std::shared_ptr<T>(const std::string&)> resolve) {
        _resolvers[std::type_index(typeid(T))] = [resolve](const std::string& n) -> std::shared_ptr<void> {
            return resolve(n);
        };
    }

    const std::string& AssetFolder() const { return _assetFolder; }

private:
    friend class SceneFileReader;
    std::shared_ptr<void> ResolveAsset(const std::type_info& kind, const std::string& name);
    bool ReadFile(const std::string& path, std::string& text);

    std::string _assetFolder;
    std::vector<std::string> _errors;
    std::vector<std::string> _namingWarnings;
    std::map<std::string, TexturePtr> _pictures;
    std::map<std::string, SpritePtr> _sprites;
    std::set<std::string> _reported;
    std::map<std::string, std::unique_ptr<Node>> _templates;
    std::map<std::string, std::string> _templateErrors;
    bool _quiet = false;
    std::set<std::string> _loadingTemplates;  // guards against templates that contain themselves
    std::map<std::type_index, AssetResolver> _resolvers;
};

}  // namespace velto
