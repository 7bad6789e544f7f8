/*
 * Looks up fields and methods by name in a chain of class tables, then runs the function pointer
 * stored in the matching entry on a component. Each table lists what its own class declares, so a
 * lookup walks from the most derived class towards the bases and reports the table where it
 * stopped. That table also supplies the pointer conversion the entry's function relies on. A
 * separate registry maps type names to tables; it stores plain pointers, so a registered table
 * must outlive its use.
 */
#include "engine/core/TypeInfo.h"

#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldSource.h"
#include "engine/core/Log.h"

namespace velto {
namespace {

// The underscore is optional in one direction: a field declared "_url" answers to "_url" and
// "url", but one declared "url" does not answer to "_url". The size test runs first, which also
// guarantees that declared[0] exists.
bool NameMatches(std::string_view declared, std::string_view wanted) {
    if (declared == wanted) return true;
    return declared.size() == wanted.size() + 1 && declared[0] == '_' && declared.substr(1) == wanted;
}

std::map<std::string, const TypeInfo*, std::less<>>& Registry() {
    // Built on first use, so types can register from static initialisers in any file order. The
    // transparent comparator lets Find search with a string_view without building a string.
    static std::map<std::string, const TypeInfo*, std::less<>> registry;
    return registry;
}

}  // namespace

const FieldInfo* RecordInfo::FindField(std::string_view name) const {
    for (const auto& f : _fields)
        if (NameMatches(f.name, name)) return &f;
    return nullptr;
}

TypeInfo::TypeInfo(std::string_view name, const TypeInfo* base, CreateFn create, SelfFn self)
    : _name(name), _base(base), _create(create), _self(self) {}

TypeInfo::TypeInfo(std::string_view name, const TypeInfo* base, CreateFn create, SelfFn self, detail::FieldList fields)
    : TypeInfo(name, base, create, self) {
    _fields = std::move(fields.fields);
}

TypeInfo::TypeInfo(std::string_view name, const TypeInfo* base, CreateFn create, SelfFn self,
                   detail::MethodList methods)
    : TypeInfo(name, base, create, self) {
    _methods = std::move(methods.methods);
}

TypeInfo::TypeInfo(std::string_view name, const TypeInfo* base, CreateFn create, SelfFn self, detail::FieldList fields,
                   detail::MethodList methods)
    : TypeInfo(name, base, create, self) {
    _fields = std::move(fields.fields);
    _methods = std::move(methods.methods);
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    // Types are compared by address, which works because a TypeInfo cannot be copied.
    for (const TypeInfo* t = this; t; t = t->_base)
        if (t == &other) return true;
    return false;
}

std::unique_ptr<Component> TypeInfo::Create() const { return _create ? _create() : nullptr; }

const FieldInfo* TypeInfo::FindField(std::string_view name, const TypeInfo** declaredIn) const {
    // The walk starts at the most derived class, so a field there hides one of the same name in a
    // base.
    for (const TypeInfo* t = this; t; t = t->_base)
        for (const auto& f : t->_fields)
            if (NameMatches(f.name, name)) {
                if (declaredIn) *declaredIn = t;
                return &f;
            }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name, const TypeInfo** declaredIn) const {
    for (const TypeInfo* t = this; t; t = t->_base)
        for (const auto& m : t->_methods)
            if (m.name == name) {
                if (declaredIn) *declaredIn = t;
                return &m;
            }
    return nullptr;
}

void TypeInfo::CopyFields(const Component& from, Component& to, const ObjectRemap& remap) const {
    // Each level copies its own fields through its own _self, because the copy functions expect a
    // pointer to the declaring class's part of the object.
    if (_base) _base->CopyFields(from, to, remap);
    if (_fields.empty()) return;
    const void* source = _self(const_cast<Component*>(&from));
    void* target = _self(&to);
    for (const auto& f : _fields) f.copy(source, target, remap);
}

bool TypeInfo::LoadField(Component& target, std::string_view field, const FieldSource& source) const {
    const TypeInfo* level = nullptr;
    const FieldInfo* f = FindField(field, &level);
    if (!f) return source.Fail(std::string(_name) + " has no field " + std::string(field));
    // The pointer comes from the declaring level, not from this type: a base part may sit at
    // another address inside the object.
    return f->load(level->_self(&target), source);
}

bool TypeInfo::CallMethod(Component& target, std::string_view method, const Argument& argument) const {
    const TypeInfo* level = nullptr;
    const MethodInfo* m = FindMethod(method, &level);
    if (!m) {
        Log::Warning(std::string(_name) + " has no method " + std::string(method));
        return false;
    }
    return m->invoke(target, level->_self(&target), argument);
}

bool TypeRegistry::Add(const TypeInfo& type) {
    // emplace keeps the first table under a name. Adding the same table again returns false
    // without a warning.
    auto [it, added] = Registry().emplace(std::string(type.Name()), &type);
    if (!added && it->second != &type) Log::Warning("Two component types named " + std::string(type.Name()));
    return added;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& registry = Registry();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second;
}

}  // namespace velto
