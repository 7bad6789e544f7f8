#pragma once
// The reflective table of a component or record class: its fields (for Instantiate and the scene loader) and
// its methods callable by name. Built by VELTO_COMPONENT / VELTO_RECORD (Reflection.h).

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velto {

class Argument;
class Component;
class FieldSource;
class Object;
class TypeInfo;

// Originals of a copied subtree mapped to their copies (nodes and components).
class ObjectRemap {
public:
    void Add(const Object* original, Object* copy) { _map[original] = copy; }
    Object* Find(const Object* original) const {
        auto it = _map.find(original);
        return it == _map.end() ? nullptr : it->second;
    }
    // The copy when `original` lies inside the copied subtree, else `original` itself.
    template <class T>
    T* Map(T* original) const {
        if (!original) return nullptr;
        Object* copy = Find(original);
        return copy ? static_cast<T*>(copy) : original;
    }

private:
    std::unordered_map<const Object*, Object*> _map;
};

struct FieldInfo {
    std::string_view name;  // as declared, e.g. "_teamLogo"
    // Both take pointers to the object of the class that declared the field.
    void (*copy)(const void* from, void* to, const ObjectRemap& remap) = nullptr;
    bool (*load)(void* target, const FieldSource& source) = nullptr;
};

struct MethodInfo {
    std::string_view name;
    // `self` points at the object of the declaring class; false when the argument does not fit (logged).
    bool (*invoke)(Component& component, void* self, const Argument& argument) = nullptr;
};

namespace detail {
struct FieldList {
    std::vector<FieldInfo> fields;
};
struct MethodList {
    std::vector<MethodInfo> methods;
};
}  // namespace detail

// Field table of a plain record struct (VELTO_RECORD).
class RecordInfo {
public:
    explicit RecordInfo(std::string_view name, detail::FieldList fields = {})
        : _name(name), _fields(std::move(fields.fields)) {}
    std::string_view Name() const { return _name; }
    const std::vector<FieldInfo>& Fields() const { return _fields; }
    const FieldInfo* FindField(std::string_view name) const;

private:
    std::string_view _name;
    std::vector<FieldInfo> _fields;
};

class TypeInfo {
public:
    using CreateFn = std::unique_ptr<Component> (*)();
    using SelfFn = void* (*)(Component*);

    TypeInfo(std::string_view name, const TypeInfo* base, CreateFn create, SelfFn self);
    TypeInfo(std::string_view name, const TypeInfo* base, CreateFn create, SelfFn self, detail::FieldList fields);
    TypeInfo(std::string_view name, const TypeInfo* base, CreateFn create, SelfFn self, detail::MethodList methods);
    TypeInfo(std::string_view name, const TypeInfo* base, CreateFn create, SelfFn self, detail::FieldList fields,
             detail::MethodList methods);
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    std::string_view Name() const { return _name; }
    const TypeInfo* Base() const { return _base; }
    bool IsA(const TypeInfo& other) const;  // itself or a base
    bool CanCreate() const { return _create != nullptr; }
    std::unique_ptr<Component> Create() const;

    const std::vector<FieldInfo>& OwnFields() const { return _fields; }
    const std::vector<MethodInfo>& OwnMethods() const { return _methods; }
    // Searches this class, then its bases. A field matches "_url" or "url".
    const FieldInfo* FindField(std::string_view name, const TypeInfo** declaredIn = nullptr) const;
    const MethodInfo* FindMethod(std::string_view name, const TypeInfo** declaredIn = nullptr) const;

    // Copies every field, bases first.
    void CopyFields(const Component& from, Component& to, const ObjectRemap& remap) const;
    // Loads one field by name; false (reported through the source) when unknown or malformed.
    bool LoadField(Component& target, std::string_view field, const FieldSource& source) const;
    // Calls a method by name; false and one log line ("<Class> has no method <name>") when unknown.
    bool CallMethod(Component& target, std::string_view method, const Argument& argument) const;

    // Pointer to the part of `component` that this class declares (for FieldInfo / MethodInfo).
    void* Self(Component* component) const { return _self(component); }

private:
    std::string_view _name;
    const TypeInfo* _base;
    CreateFn _create;
    SelfFn _self;
    std::vector<FieldInfo> _fields;
    std::vector<MethodInfo> _methods;
};

// Component types by name, for scene files ("type": "Text"). Types register themselves through
// VELTO_COMPONENT when their header is part of the program; Add them explicitly when only a scene uses them.
class TypeRegistry {
public:
    static bool Add(const TypeInfo& type);
    static const TypeInfo* Find(std::string_view name);
};

}  // namespace velto
