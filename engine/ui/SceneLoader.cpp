/*
 * Builds node trees from JSON scenes and prefabs in two passes. The first creates objects and
 * components, expands embedded prefabs, applies names, tags, flags and rectangles, and queues the
 * component field values; the second loads the queue in order, so a reference may point at an
 * object written further down. Problems are collected as messages, and a load with even one of
 * them hands out no objects. Each load has a reader of its own, while the loader keeps pictures,
 * sprites and templates by name across loads. A field that needs a template starts a nested load
 * with a separate reader.
 */
#include "engine/ui/SceneLoader.h"

#include <SDL.h>
#include <SDL_image.h>
#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/FieldSource.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/NamingRule.h"
#include "engine/ui/UiTypes.h"

namespace velto {

namespace dom = simdjson::dom;

namespace {

// Deeper object nesting than this is refused, so hostile files cannot exhaust the stack.
constexpr int kMaxDepth = 200;

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Empty parts in the middle are kept, a trailing slash adds none: "A//B" gives "A", "" and "B",
// while "A/" gives only "A". The parts are views into `path` and last no longer than its text.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// Names of pictures and prefabs stay inside the asset folder.
bool SafeAssetName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    // Two dots are refused anywhere, so "a..b" fails as well as "../a", while "icons/coin" passes.
    if (name.find("..") != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    // The names of built-in pictures contain a colon and fail here, which is why Picture() tries
    // those first.
    return name.find(':') == std::string_view::npos;
}

TexturePtr MakeTexture(int w, int h, auto&& pixel) {
    auto tex = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel, rows without padding: in a picture 64 wide, pixel (2, 1)
            // starts at byte (64 + 2) * 4 = 264.
            uint8_t* p = &tex->pixels[(static_cast<size_t>(y) * w + x) * 4];
            pixel(x, y, p);
        }
    return tex;
}

}  // namespace

// ---- One load: a scene or prefab file, with the prefabs it embeds --------------------------------------------

// References are resolved against the file that wrote them: a scene's roots, or a prefab's root.
struct LoadScope {
    // Not owned. Filled as roots are finished, and searched once the queued fields are loaded.
    std::vector<Node*> roots;
    std::string rootNameInFile;  // a prefab's root as its own file names it
};

// One field value waiting for the tree to be complete. It owns none of what it points to: the
// component and `self` belong to the tree, the scope to the reader, and `value` refers into a
// parsed document, so all of these must outlive FinishFields().
struct PendingField {
    Component* component;
    const TypeInfo* type;
    std::string key;
    dom::element value;
    LoadScope* scope;
    Node* self;
    std::string file;
    std::string objectPath;
    std::string site;  // where the file was embedded, for messages
};

// The state of a single load. BuildObject() runs for all roots first, then FinishFields() once;
// the errors and warnings are taken out at the end.
class SceneFileReader {
public:
    explicit SceneFileReader(SceneFileLoader& loader) : _loader(loader) {}

    bool ParseFile(const std::string& file, std::string_view text, dom::element& out) {
        auto parser = std::make_unique<dom::parser>();
        // simdjson reads in blocks beyond the end of the text, so the text is copied into a buffer
        // with padding.
        auto result = parser->parse(simdjson::padded_string(text));
        if (result.error()) {
            Error(file, "", "", std::string("not valid JSON (") + simdjson::error_message(result.error()) + ")");
            return false;
        }
        out = result.value();
        // Elements point into their parser's document. Each file therefore gets a parser that
        // lives as long as the reader; parsing the next file with the same one would invalidate
        // values still in the queue.
        _parsers.push_back(std::move(parser));
        return true;
    }

    // Builds an object (and its subtree) without field values; those wait for FinishFields.
    std::unique_ptr<Node> BuildObject(dom::element json, const std::string& file, const std::string& parentPath,
                                      LoadScope* scope, int depth) {
        // Children and embedded prefabs both add 1, so the limit covers a chain of files as well
        // as nesting within one. The outermost object has depth 0.
        if (depth > kMaxDepth) {
            Error(file, parentPath, "", "objects nested too deeply");
            return nullptr;
        }
        dom::object object;
        // get() returns an error code, so a true condition here and below means that the value is
        // absent or of another type.
        if (json.get_object().get(object)) {
            Error(file, parentPath, "", "expected an object");
            return nullptr;
        }
        std::string name;
        if (auto v = object["name"]; !v.error()) {
            std::string_view s;
            if (v.get_string().get(s)) {
                Error(file, parentPath, "name", "expected a text");
                return nullptr;
            }
            name = std::string(s);
        }
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;

        std::unique_ptr<Node> node;
        if (auto prefab = object["prefab"]; !prefab.error()) {
            std::string_view prefabName;
            if (prefab.get_string().get(prefabName)) {
                Error(file, path, "prefab", "expected a prefab name");
                return nullptr;
            }
            // The prefab's root becomes this object itself, not a child of it. A name given here
            // replaces its own, and the remaining keys, such as "rect" or "components", apply on
            // top of what the prefab set up.
            node = Embed(std::string(prefabName), file, path, depth);
            if (!node) return nullptr;
            if (!name.empty()) node->SetName(name);
            // Embed() has already queued the prefab's own values, so these come later in the queue
            // and win.
            if (auto overrides = object["overrides"]; !overrides.error()) ReadOverrides(*node, overrides.value(), file, path, scope);
        } else {
            node = std::make_unique<Node>(name);
        }

        for (auto [key, value] : object) {
            if (key == "name" || key == "prefab" || key == "comment" || key.starts_with("//")) continue;
            // Only an object with a prefab may carry overrides; on others the key falls through to
            // the unknown key error.
            if (key == "overrides" && object["prefab"].error() == simdjson::SUCCESS) continue;
            if (key == "tag") {
                std::string_view tag;
                if (value.get_string().get(tag)) Error(file, path, "tag", "expected a text");
                else node->SetTag(std::string(tag));
            } else if (key == "active") {
                bool active;
                if (value.get_bool().get(active)) Error(file, path, "active", "expected true or false");
                else node->SetActive(active);
            } else if (key == "rect") {
                ReadRect(*node, value, file, path, scope);
            } else if (key == "components") {
                ReadComponents(*node, value, file, path, scope);
            } else if (key == "children") {
                dom::array children;
                if (value.get_array().get(children)) {
                    Error(file, path, "children", "expected an array");
                    continue;
                }
                // A child that fails is left out with its error recorded, and its siblings are
                // still read, so one load reports the problems of them all.
                for (dom::element child : children)
                    if (auto built = BuildObject(child, file, path, scope, depth + 1)) node->AddChild(std::move(built));
            } else {
                Error(file, path, std::string(key), "unknown object key");
            }
        }
        // The null returns above come before any field of this object is queued, so no entry in
        // the queue points into a discarded object. A new check that gives up after the loop has
        // begun would break this.
        return node;
    }

    // Loads the field values of everything built so far; references see the whole tree.
    void FinishFields() {
        for (size_t i = 0; i < _pending.size(); ++i) {
            // The reference stays valid during the load: a value that needs a template is served
            // by another reader, which has its own queue.
            const PendingField& f = _pending[i];
            FieldValue source(*this, f, f.key, f.value);
            f.type->LoadField(*f.component, f.key, source);
            CheckNaming(f);
        }
        _pending.clear();
    }

    // Scopes are held by pointer, so the addresses stored in queued fields survive the growth of
    // the list.
    LoadScope& NewScope() {
        _scopes.push_back(std::make_unique<LoadScope>());
        return *_scopes.back();
    }

    void Error(const std::string& file, const std::string& objectPath, const std::string& field,
               const std::string& problem) {
        ErrorAt(file, objectPath, field, problem, Site());
    }
    // For problems found after the tree is built, when _sites is empty again: the caller passes
    // the site saved with the field. Error() takes the current one instead.
    void ErrorAt(const std::string& file, const std::string& objectPath, const std::string& field,
                 const std::string& problem, const std::string& site) {
        // Gives lines such as: scenes/main.json: object "Root/Title", field "size": expected a
        // number.
        std::string line = file + ": object " + Quote(objectPath);
        if (!field.empty()) line += ", field " + Quote(field);
        line += ": " + problem + site;
        _errors.push_back(std::move(line));
    }
    // " (embedded by FILE, object PATH)" for each prefab being expanded, innermost first.
    std::string Site() const {
        std::string out;
        for (auto it = _sites.rbegin(); it != _sites.rend(); ++it) out += " (embedded by " + *it + ")";
        return out;
    }

    std::vector<std::string>& Errors() { return _errors; }
    std::vector<std::string>& NamingWarnings() { return _namingWarnings; }

private:
    // The loader's view of one JSON value being loaded into a field.
    class FieldValue final : public FieldSource {
    public:
        // Holds the queued field by reference, as do the values made by Element() and Member(), so
        // the field must outlive them. The path grows with each step, for example
        // "_bursts[1].count", and lets Report() name the exact spot.
        FieldValue(SceneFileReader& reader, const PendingField& field, std::string fieldPath, dom::element value)
            : _reader(reader), _field(field), _fieldPath(std::move(fieldPath)), _value(value) {}

        bool IsNull() const override { return _value.is_null(); }
        std::optional<double> GetNumber() const override {
            double d;
            // Whole numbers pass too: simdjson turns 5 into 5.0. A number written as text does
            // not.
            if (_value.is_number() && !_value.get_double().get(d)) return d;
            return std::nullopt;
        }
        std::optional<bool> GetBool() const override {
            bool b;
            if (!_value.get_bool().get(b)) return b;
            return std::nullopt;
        }
        std::optional<std::string> GetString() const override {
            std::string_view s;
            if (!_value.get_string().get(s)) return std::string(s);
            return std::nullopt;
        }
        std::optional<size_t> ArraySize() const override {
            dom::array a;
            if (!_value.get_array().get(a)) return a.size();
            return std::nullopt;
        }
        std::unique_ptr<FieldSource> Element(size_t index) const override {
            dom::array a;
            if (_value.get_array().get(a)) return nullptr;
            dom::element e;
            // simdjson walks the array from its front, so the cost grows with the index. An index
            // past the end is an error and gives null.
            if (a.at(index).get(e)) return nullptr;
            return std::make_unique<FieldValue>(_reader, _field, _fieldPath + "[" + std::to_string(index) + "]", e);
        }
        std::unique_ptr<FieldSource> Member(std::string_view name) const override {
            dom::object o;
            if (_value.get_object().get(o)) return nullptr;
            dom::element e;
            if (o.at_key(name).get(e)) return nullptr;
            return std::make_unique<FieldValue>(_reader, _field, _fieldPath + "." + std::string(name), e);
        }

        // Accepts "prefab:NAME" or {"prefab": NAME} for a shared template and "@PATH" for an
        // object of this load. Other values, and paths that lead nowhere, give null without a
        // report from here.
        Node* ResolveNode() const override {
            std::string_view s;
            if (!_value.get_string().get(s)) {
                if (s.starts_with("prefab:")) return Template(s.substr(7));
                if (s.starts_with("@")) return _reader.ResolvePath(s.substr(1), _field);
                return nullptr;
            }
            dom::object o;
            if (!_value.get_object().get(o)) {
                std::string_view name;
                if (!o.at_key("prefab").get_string().get(name)) return Template(name);
            }
            return nullptr;
        }
        Component* ResolveComponent(const TypeInfo& type) const override {
            std::string_view s;
            if (_value.get_string().get(s) || !s.starts_with("@")) return nullptr;
            s.remove_prefix(1);
            // The last colon separates path and type: "@Panel/Sparks:ParticleSystem" looks for the
            // object Panel/Sparks and a ParticleSystem on it. Without a colon the whole text is
            // the path and the field's own type decides.
            const size_t colon = s.rfind(':');
            const std::string_view typeName = colon == std::string_view::npos ? std::string_view() : s.substr(colon + 1);
            Node* node = _reader.ResolvePath(colon == std::string_view::npos ? s : s.substr(0, colon), _field);
            if (!node) return nullptr;
            const TypeInfo* named = nullptr;
            if (!typeName.empty()) {
                named = TypeRegistry::Find(typeName);
                if (!named) {
                    Report("unknown component type " + Quote(typeName));
                    return nullptr;
                }
            } else if (&type == &Component::StaticType()) {
                return nullptr;  // a bare object: the caller wants the object itself
            }
            // The first match in component order is taken. A type named in the text narrows the
            // search but does not replace the field's type; both must fit.
            for (size_t i = 0; i < node->ComponentCount(); ++i) {
                Component* c = node->ComponentAt(i);
                if (c->Type().IsA(type) && (!named || c->Type().IsA(*named))) return c;
            }
            return nullptr;
        }
        std::shared_ptr<void> ResolveAsset(const std::type_info& kind) const override {
            std::string_view s;
            if (_value.get_string().get(s)) return nullptr;
            return _reader._loader.ResolveAsset(kind, std::string(s));
        }
        void Report(std::string_view problem) const override {
            _reader.ErrorAt(_field.file, _field.objectPath, _fieldPath, std::string(problem), _field.site);
        }

    private:
        Node* Template(std::string_view name) const {
            // The template's own load logs nothing, so its first problem is fetched from
            // _templateErrors and reported as a problem of the field that asked.
            Node* t = _reader._loader.Template(std::string(name));
            if (!t) {
                auto it = _reader._loader._templateErrors.find(std::string(name));
                Report("template " + Quote(name) + " failed to load" +
                       (it != _reader._loader._templateErrors.end() ? " (" + it->second + ")" : std::string()));
            }
            return t;
        }

        SceneFileReader& _reader;
        const PendingField& _field;
        std::string _fieldPath;
        dom::element _value;
    };

    Node* ResolvePath(std::string_view path, const PendingField& field) {
        // "@." is the component's own object; "./A" and "../A" are relative to it.
        if (path == "." || path.starts_with("./") || path.starts_with("../") || path == "..") {
            Node* node = field.self;
            // From Panel/Row, "../Title" steps up to Panel and then looks for Title. Steps that
            // are "." or empty stay where they are.
            for (std::string_view part : SplitPath(path)) {
                if (!node) return nullptr;
                if (part == "." || part.empty()) continue;
                node = part == ".." ? node->Parent() : node->Find(part);
            }
            return node;
        }
        const auto parts = SplitPath(path);
        if (parts.empty()) return nullptr;
        // Roots may share a name, so when the rest of the path is not found under one match, the
        // search goes on with the next.
        for (Node* root : field.scope->roots) {
            // A prefab's root answers to its name in its own file even when the embedding renamed it.
            const bool match = root->Name() == parts[0] ||
                               (!field.scope->rootNameInFile.empty() && parts[0] == field.scope->rootNameInFile);
            if (!match) continue;
            Node* node = root;
            for (size_t i = 1; i < parts.size() && node; ++i) node = node->Find(parts[i]);
            if (node) return node;
        }
        return nullptr;
    }

    // Compares the last name of a reference with the one the rule derives from the field's key. A
    // mismatch is only a warning and does not fail the load. References inside arrays or objects
    // are not checked, since the whole value has to be a text.
    void CheckNaming(const PendingField& f) {
        std::string_view s;
        if (f.value.get_string().get(s) || !s.starts_with("@")) return;
        s.remove_prefix(1);
        if (const size_t colon = s.rfind(':'); colon != std::string_view::npos) s = s.substr(0, colon);
        const auto parts = SplitPath(s);
        // Relative references to the object itself or its parent name no object of their own.
        if (parts.empty() || parts.back() == "." || parts.back() == "..") return;
        // The toolkit's own wiring ("content" of a scroll view, "targetGraphic" of a button) is structure every
        // widget shares; the rule is for the fields of our own components.
        const TypeInfo* declaredIn = nullptr;
        if (f.type && f.type->FindField(f.key, &declaredIn) && declaredIn && UiTypes::IsToolkitType(*declaredIn))
            return;
        const std::string expected = NamingRule::ObjectNameForField(f.key);
        if (parts.back() != expected)
            _namingWarnings.push_back(f.file + ": object " + Quote(f.objectPath) + ", field " + Quote(f.key) +
                                      " refers to " + Quote(parts.back()) + ", which the naming rule calls " +
                                      Quote(expected));
    }

    std::unique_ptr<Node> Embed(const std::string& name, const std::string& file, const std::string& path, int depth) {
        if (!SafeAssetName(name)) {
            Error(file, path, "prefab", "bad prefab name " + Quote(name));
            return nullptr;
        }
        // The names being expanded form a stack, so A inside B inside A is refused, while A used
        // twice side by side is allowed because its name is popped in between.
        if (std::find(_embedding.begin(), _embedding.end(), name) != _embedding.end()) {
            Error(file, path, "prefab", "prefab " + Quote(name) + " embeds itself");
            return nullptr;
        }
        const std::string prefabFile = _loader.AssetFolder() + "/prefabs/" + name + ".json";
        std::string text;
        if (!_loader.ReadFile(prefabFile, text)) {
            Error(file, path, "prefab", "prefab " + Quote(name) + " not found (" + prefabFile + ")");
            return nullptr;
        }
        dom::element root;
        if (!ParseFile(prefabFile, text, root)) return nullptr;
        // Pushed only after the file has parsed, and popped below whether or not BuildObject()
        // succeeds, so both stacks stay balanced.
        _embedding.push_back(name);
        _sites.push_back(file + ", object " + Quote(path));
        // With a scope of its own, a path such as "@Root/Icon" in the prefab starts at the
        // prefab's root and not at the roots of the embedding file.
        LoadScope& scope = NewScope();
        scope.rootNameInFile = RootName(root);
        auto node = BuildObject(root, prefabFile, "", &scope, depth + 1);
        // Fields queued in the subtree already hold the scope's address, so adding the root after
        // the build is early enough.
        if (node) scope.roots.push_back(node.get());
        _sites.pop_back();
        _embedding.pop_back();
        return node;
    }

    static std::string RootName(dom::element root) {
        std::string_view s;
        // Without a readable name the result is empty, and ResolvePath() then matches by the
        // node's name alone.
        if (!root["name"].get_string().get(s)) return std::string(s);
        return {};
    }

    void ReadRect(Node& node, dom::element json, const std::string& file, const std::string& path, LoadScope* scope) {
        dom::object rect;
        if (json.get_object().get(rect)) {
            Error(file, path, "rect", "expected an object");
            return;
        }
        // Rectangles are applied at once, as they hold plain numbers and refer to no object. This
        // entry only lends FieldValue its place for messages and never enters the queue, so
        // component and type may be null.
        PendingField context{nullptr, nullptr, "rect", json, scope, &node, file, path, Site()};
        RectTransform& t = node.Transform();
        auto vec2 = [&](std::string_view key, auto&& apply) {
            dom::element e;
            // An absent key leaves the transform as it is; so does a value that does not load.
            if (rect.at_key(key).get(e)) return;
            FieldValue source(*this, context, "rect." + std::string(key), e);
            Vector2 v;
            if (FieldTraits<Vector2>::Load(v, source)) apply(v);
        };
        auto vec3 = [&](std::string_view key, auto&& apply) {
            dom::element e;
            if (rect.at_key(key).get(e)) return;
            FieldValue source(*this, context, "rect." + std::string(key), e);
            Vector3 v;
            // Two numbers are enough: z becomes 1 for a scale and 0 for a rotation, so a scale of
            // [2, 2] is applied as (2, 2, 1).
            if (e.is_array() && e.get_array().size() == 2) {
                Vector2 v2;
                if (FieldTraits<Vector2>::Load(v2, source)) apply(Vector3(v2, key == "scale" ? 1.f : 0.f));
            } else if (FieldTraits<Vector3>::Load(v, source)) {
                apply(v);
            }
        };
        // The readers below pass over absent keys silently, so a misspelt one is noticed only
        // through this list. A new rectangle key needs an entry here as well as its reader.
        static constexpr std::string_view kKeys[] = {"stretch",   "anchorMin", "anchorMax", "pivot",
                                                     "sizeDelta", "anchoredPosition", "offsetMin", "offsetMax",
                                                     "scale",     "rotation"};
        for (auto [key, value] : rect)
            if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys) && !key.starts_with("//"))
                Error(file, path, "rect." + std::string(key), "unknown rectangle key");
        // The order is fixed here, whatever the file's order: "stretch" sets a base, then come
        // anchors and pivot, then the sizes and offsets measured against them. So "stretch" with a
        // "sizeDelta" of [-20, 0] fills the parent but stays 20 narrower.
        if (dom::element e; !rect.at_key("stretch").get(e)) {
            bool stretch;
            if (e.get_bool().get(stretch)) {
                Error(file, path, "rect.stretch", "expected true or false");
            } else if (stretch) {
                t.SetAnchorMin({0, 0});
                t.SetAnchorMax({1, 1});
                t.SetAnchoredPosition({0, 0});
                t.SetSizeDelta({0, 0});
            }
        }
        vec2("anchorMin", [&](Vector2 v) { t.SetAnchorMin(v); });
        vec2("anchorMax", [&](Vector2 v) { t.SetAnchorMax(v); });
        vec2("pivot", [&](Vector2 v) { t.SetPivot(v); });
        vec2("sizeDelta", [&](Vector2 v) { t.SetSizeDelta(v); });
        vec2("anchoredPosition", [&](Vector2 v) { t.SetAnchoredPosition(v); });
        vec2("offsetMin", [&](Vector2 v) { t.SetOffsetMin(v); });
        vec2("offsetMax", [&](Vector2 v) { t.SetOffsetMax(v); });
        vec3("scale", [&](Vector3 v) { t.SetLocalScale(v); });
        vec3("rotation", [&](Vector3 v) { t.SetLocalRotation(v); });
    }

    // {"Child/Path:Type": {FIELD: VALUE}}: field values of components inside an embedded prefab ("" or "."
    // is its root), loaded after the prefab's own values.
    void ReadOverrides(Node& node, dom::element json, const std::string& file, const std::string& path,
                       LoadScope* scope) {
        dom::object overrides;
        if (json.get_object().get(overrides)) {
            Error(file, path, "overrides", "expected an object");
            return;
        }
        for (auto [key, fields] : overrides) {
            const std::string where = "overrides." + std::string(key);
            // "Panel/Sparks:ParticleSystem" splits at the last colon into the path below the
            // prefab's root and the component type.
            const size_t colon = key.rfind(':');
            if (colon == std::string_view::npos) {
                Error(file, path, where, "expected \"Path:Type\"");
                continue;
            }
            const std::string_view childPath = key.substr(0, colon);
            Node* target = childPath.empty() || childPath == "." ? &node : node.Find(childPath);
            if (!target) {
                Error(file, path, where, "no object " + Quote(childPath) + " in the prefab");
                continue;
            }
            const TypeInfo* type = TypeRegistry::Find(key.substr(colon + 1));
            Component* component = nullptr;
            // An unknown type skips the loop and ends in the same message as a component that is
            // not there. IsA() also accepts a base type, and the first match is used.
            for (size_t i = 0; type && i < target->ComponentCount() && !component; ++i)
                if (target->ComponentAt(i)->Type().IsA(*type)) component = target->ComponentAt(i);
            if (!component) {
                Error(file, path, where, "no component " + Quote(key.substr(colon + 1)) + " there");
                continue;
            }
            dom::object values;
            if (fields.get_object().get(values)) {
                Error(file, path, where, "expected an object of field values");
                continue;
            }
            const std::string targetPath = childPath.empty() || childPath == "." ? path : path + "/" + std::string(childPath);
            for (auto [field, value] : values) {
                // Looked up in the component's actual type, so a key that names a base type can
                // still set fields of the derived one.
                if (!component->Type().FindField(field)) {
                    Error(file, targetPath, std::string(field),
                          std::string(component->Type().Name()) + " has no field " + Quote(field));
                    continue;
                }
                // The scope is that of the file writing the override, so its "@" paths start at
                // that file's roots; `self` is the object inside the prefab, so "@./" and "@../"
                // start there.
                _pending.push_back(
                    PendingField{component, &component->Type(), std::string(field), value, scope, target, file,
                                 targetPath, Site()});
            }
        }
    }

    void ReadComponents(Node& node, dom::element json, const std::string& file, const std::string& path,
                        LoadScope* scope) {
        dom::array list;
        if (json.get_array().get(list)) {
            Error(file, path, "components", "expected an array");
            return;
        }
        size_t index = 0;
        for (dom::element entry : list) {
            // Counted before any check, so the number in a message is the entry's position in the
            // file even after entries that failed.
            const std::string where = "components[" + std::to_string(index++) + "]";
            dom::object object;
            if (entry.get_object().get(object)) {
                Error(file, path, where, "expected an object");
                continue;
            }
            std::string_view typeName;
            if (object.at_key("type").get_string().get(typeName)) {
                Error(file, path, where + ".type", "missing component type");
                continue;
            }
            const TypeInfo* type = TypeRegistry::Find(typeName);
            if (!type) {
                Error(file, path, where + ".type", "unknown component type " + Quote(typeName));
                continue;
            }
            if (!type->CanCreate()) {
                Error(file, path, where + ".type", "component type " + Quote(typeName) + " cannot be created");
                continue;
            }
            Component* component = node.AddComponent(*type);
            if (!component) {
                Error(file, path, where + ".type", "component " + Quote(typeName) + " could not be added");
                continue;
            }
            for (auto [key, value] : object) {
                if (key == "type" || key == "comment" || key.starts_with("//")) continue;
                // Set at once and not queued; it is handled before the field lookup, so no
                // component type needs a field of this name.
                if (key == "enabled") {
                    bool enabled;
                    if (value.get_bool().get(enabled)) Error(file, path, std::string(typeName) + ".enabled", "expected true or false");
                    else component->SetEnabled(enabled);
                    continue;
                }
                if (!type->FindField(key)) {
                    Error(file, path, std::string(key), std::string(typeName) + " has no field " + Quote(key));
                    continue;
                }
                _pending.push_back(PendingField{component, type, std::string(key), value, scope, &node, file, path, Site()});
            }
        }
    }

    SceneFileLoader& _loader;
    // Keep the documents alive that queued values point into.
    std::vector<std::unique_ptr<dom::parser>> _parsers;
    std::vector<std::unique_ptr<LoadScope>> _scopes;
    // Loaded from front to back; where a field is set twice, the later entry wins.
    std::vector<PendingField> _pending;
    // Names of the prefabs being expanded, outermost first, in step with _sites.
    std::vector<std::string> _embedding;
    std::vector<std::string> _sites;
    std::vector<std::string> _errors;
    std::vector<std::string> _namingWarnings;
};

// ---- SceneFileLoader ------------------------------------------------------------------------------------------

SceneFileLoader::SceneFileLoader(std::string assetFolder) : _assetFolder(std::move(assetFolder)) { UiTypes::Register(); }
SceneFileLoader::~SceneFileLoader() = default;

std::shared_ptr<SceneFileLoader> SceneFileLoader::Install(Engine& engine, std::string assetFolder) {
    auto loader = std::make_shared<SceneFileLoader>(std::move(assetFolder));
    // The callback shares ownership, so the loader stays alive while the callback is held, even
    // when the caller drops the returned pointer.
    engine.Scenes().SetLoader([loader](const std::string& name, std::vector<std::unique_ptr<Node>>& roots) {
        return loader->LoadScene(name, roots);
    });
    return loader;
}

bool SceneFileLoader::ReadFile(const std::string& path, std::string& text) {
    // Binary mode keeps the bytes as they are on disk. An empty file counts as read; the parser
    // then refuses its empty text.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

namespace {

// Logs the first problem and the number of the others: three errors end in "(and 2 more
// problems)". The full list remains with the loader.
void Finish(const std::vector<std::string>& errors, const std::vector<std::string>& warnings, bool quiet) {
    if (quiet) return;
    for (const std::string& w : warnings) Log::Warning("Naming rule: " + w);
    if (errors.empty()) return;
    std::string line = "Cannot load " + errors.front();
    if (errors.size() > 1) line += " (and " + std::to_string(errors.size() - 1) + " more problems)";
    Log::Error(line);
}

}  // namespace

bool SceneFileLoader::LoadScene(const std::string& name, std::vector<std::unique_ptr<Node>>& roots) {
    const std::string file = _assetFolder + "/scenes/" + name + ".json";
    std::string text;
    // The name is checked first, and the short circuit keeps a refused one from being opened.
    if (!SafeAssetName(name) || !ReadFile(file, text)) {
        _errors = {file + ": object \"\": scene file not found"};
        _namingWarnings.clear();
        Finish(_errors, {}, _quiet);
        return false;
    }
    return LoadSceneText(text, file, roots);
}

bool SceneFileLoader::LoadSceneText(std::string_view json, const std::string& fileName,
                                std::vector<std::unique_ptr<Node>>& roots) {
    SceneFileReader reader(*this);
    // Trees gather here, and `roots` is touched only after a load without problems. A failed load
    // leaves the caller's list as it was, and the partial trees are freed on return.
    std::vector<std::unique_ptr<Node>> built;
    dom::element document;
    if (reader.ParseFile(fileName, json, document)) {
        dom::object top;
        dom::array list;
        if (document.get_object().get(top)) {
            reader.Error(fileName, "", "", "expected an object with \"roots\"");
        } else {
            for (auto [key, value] : top)
                if (key != "roots" && key != "name" && key != "comment" && !key.starts_with("//"))
                    reader.Error(fileName, "", std::string(key), "unknown scene key");
            if (top.at_key("roots").get_array().get(list)) {
                reader.Error(fileName, "", "roots", "expected an array of objects");
            } else {
                LoadScope& scope = reader.NewScope();
                for (dom::element object : list)
                    if (auto node = reader.BuildObject(object, fileName, "", &scope, 0)) {
                        scope.roots.push_back(node.get());
                        built.push_back(std::move(node));
                    }
                // Runs after the last root, so a field in the first root can refer to an object in
                // any later one.
                reader.FinishFields();
            }
        }
    }
    _errors = std::move(reader.Errors());
    _namingWarnings = std::move(reader.NamingWarnings());
    Finish(_errors, _namingWarnings, _quiet);
    if (!_errors.empty()) return false;
    for (auto& node : built) roots.push_back(std::move(node));
    return true;
}

std::unique_ptr<Node> SceneFileLoader::LoadPrefab(const std::string& name) {
    const std::string file = _assetFolder + "/prefabs/" + name + ".json";
    std::string text;
    if (!SafeAssetName(name) || !ReadFile(file, text)) {
        _errors = {file + ": object \"\": prefab file not found"};
        _namingWarnings.clear();
        Finish(_errors, {}, _quiet);
        return nullptr;
    }
    return LoadPrefabText(text, file);
}

std::unique_ptr<Node> SceneFileLoader::LoadPrefabText(std::string_view json, const std::string& fileName) {
    SceneFileReader reader(*this);
    std::unique_ptr<Node> node;
    dom::element document;
    if (reader.ParseFile(fileName, json, document)) {
        LoadScope& scope = reader.NewScope();
        std::string_view rootName;
        if (!document["name"].get_string().get(rootName)) scope.rootNameInFile = std::string(rootName);
        node = reader.BuildObject(document, fileName, "", &scope, 0);
        // Has to precede FinishFields(), because "@" paths start from the scope's roots.
        if (node) scope.roots.push_back(node.get());
        reader.FinishFields();
    }
    _errors = std::move(reader.Errors());
    _namingWarnings = std::move(reader.NamingWarnings());
    Finish(_errors, _namingWarnings, _quiet);
    // Any problem, even in one field, discards the whole tree when `node` goes out of scope.
    if (!_errors.empty()) return nullptr;
    return node;
}

// Loads a template on first use and keeps it. Later calls return the same node, which _templates
// owns, so the caller must not delete it.
Node* SceneFileLoader::Template(const std::string& name) {
    if (auto it = _templates.find(name); it != _templates.end()) return it->second.get();
    // Reached when a field inside template A, directly or through other templates, asks for A
    // while it is still loading. Returning null ends what would be an endless recursion.
    if (_loadingTemplates.count(name)) {
        _templateErrors[name] = "the template refers to itself";
        return nullptr;
    }
    _loadingTemplates.insert(name);
    // A nested load must not replace the outer load's problem lists.
    auto errors = std::move(_errors);
    auto warnings = std::move(_namingWarnings);
    // Its problems reach the log through the field that asked for it.
    const bool quiet = _quiet;
    _quiet = true;
    std::unique_ptr<Node> node = LoadPrefab(name);
    _quiet = quiet;
    // Saved under the name for the field that asked, because the next lines put the outer load's
    // lists back.
    if (!node && !_errors.empty()) _templateErrors[name] = _errors.front();
    _errors = std::move(errors);
    _namingWarnings = std::move(warnings);
    // Removed after a failure too. A failed template is not kept, so the next request tries the
    // file again.
    _loadingTemplates.erase(name);
    if (!node) return nullptr;
    Node* raw = node.get();
    _templates[name] = std::move(node);
    return raw;
}

std::shared_ptr<void> SceneFileLoader::ResolveAsset(const std::type_info& kind, const std::string& name) {
    if (kind == typeid(Texture)) return Picture(name);
    if (kind == typeid(Sprite)) return PictureSprite(name);
    // The result carries no static type, so a resolver must return an object of exactly the kind
    // it is registered under.
    if (auto it = _resolvers.find(std::type_index(kind)); it != _resolvers.end()) return it->second(name);
    return nullptr;
}

TexturePtr SceneFileLoader::BuiltinPicture(std::string_view name) {
    if (name == "builtin:white")
        return MakeTexture(4, 4, [](int, int, uint8_t* p) { p[0] = p[1] = p[2] = p[3] = 255; });
    if (name == "builtin:checker")
        return MakeTexture(64, 64, [](int x, int y, uint8_t* p) {
            // Squares of 8 pixels: (0, 0) gives an even sum and 120, (8, 0) gives 1 and the
            // lighter 200.
            const uint8_t v = ((x / 8 + y / 8) % 2) ? 200 : 120;
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        });
    if (name == "builtin:circle")
        return MakeTexture(128, 128, [](int x, int y, uint8_t* p) {
            const float dx = x + 0.5f - 64, dy = y + 0.5f - 64;
            // Measured from the pixel's centre to the middle of the picture, with an edge one
            // pixel soft: up to a distance of 63 alpha is full, at 63.25 it is 0.75 * 255 = 191,
            // and from 64 on it is 0.
            const float edge = std::clamp(64.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(edge * 255);
        });
    if (name == "builtin:gradient")
        return MakeTexture(64, 64, [](int x, int y, uint8_t* p) {
            // With x and y up to 63 the values fit a byte: red reaches 229, green 216, and blue
            // falls to 94. A larger picture would need smaller steps.
            p[0] = static_cast<uint8_t>(40 + x * 3);
            p[1] = static_cast<uint8_t>(90 + y * 2);
            p[2] = static_cast<uint8_t>(220 - y * 2);
            p[3] = 255;
        });
    return nullptr;
}

TexturePtr SceneFileLoader::Placeholder() {
    // Created on the first call and shared by all loaders, so a change to its pixels would show
    // wherever a picture was not found.
    static const TexturePtr placeholder = BuiltinPicture("builtin:checker");
    return placeholder;
}

TexturePtr SceneFileLoader::Picture(const std::string& name) {
    if (auto it = _pictures.find(name); it != _pictures.end()) return it->second;
    TexturePtr texture = BuiltinPicture(name);
    if (!texture && SafeAssetName(name)) {
        // The bare name comes first, so "coin.png" is used as written, while "coin" is tried as
        // coin, coin.png and coin.jpg.
        for (const char* ext : {"", ".png", ".jpg"}) {
            const std::string path = _assetFolder + "/pictures/" + name + ext;
            std::ifstream probe(path, std::ios::binary);
            if (!probe) continue;
            if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
                // The conversion makes a second surface with bytes in the order red, green, blue,
                // alpha, so both surfaces have to be freed.
                if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0)) {
                    texture = std::make_shared<Texture>(rgba->w, rgba->h);
                    // Copied row by row because a surface's rows may be padded: `pitch` can exceed
                    // width * 4, while the texture's rows are packed.
                    for (int y = 0; y < rgba->h; ++y)
                        std::memcpy(&texture->pixels[static_cast<size_t>(y) * rgba->w * 4],
                                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                                    static_cast<size_t>(rgba->w) * 4);
                    SDL_FreeSurface(rgba);
                }
                SDL_FreeSurface(loaded);
            }
            // A file that opens but cannot be decoded leaves the texture empty, and the next
            // extension gets its turn.
            if (texture) break;
        }
    }
    if (!texture) {
        if (_reported.insert(name).second)
            Log::Warning("Picture " + Quote(name) + " not found; showing the placeholder");
        texture = Placeholder();
    }
    // The placeholder is stored like a found picture, so a name that was not found is searched for
    // on disk only once while the entry stays.
    _pictures[name] = texture;
    return texture;
}

SpritePtr SceneFileLoader::PictureSprite(const std::string& name) {
    if (auto it = _sprites.find(name); it != _sprites.end()) return it->second;
    // Picture() supplies the placeholder for an unknown name, so the sprite is always built from a
    // texture. Keeping it by name lets its users share one sprite.
    SpritePtr sprite = Sprite::FromTexture(Picture(name));
    _sprites[name] = sprite;
    return sprite;
}

}  // namespace velto
