#pragma once
// A value being loaded into a field, as the scene-file loader presents it (one JSON value and its context).
// Core's field traits read through it; the loader implements it and reports problems with the file, the
// object path and the field in its message.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

namespace velto {

class Node;
class Component;
class TypeInfo;

class FieldSource {
public:
    virtual ~FieldSource() = default;

    virtual bool IsNull() const = 0;
    virtual std::optional<double> GetNumber() const = 0;
    virtual std::optional<bool> GetBool() const = 0;
    virtual std::optional<std::string> GetString() const = 0;
    // nullopt when the value is not an array.
    virtual std::optional<size_t> ArraySize() const = 0;
    virtual std::unique_ptr<FieldSource> Element(size_t index) const = 0;
    // null when the value is not an object or has no such member.
    virtual std::unique_ptr<FieldSource> Member(std::string_view name) const = 0;

    // The object the value names: a path ("@Canvas/Menu/Title") or a template (a prefab); null when none.
    virtual Node* ResolveNode() const = 0;
    // The component the value names ("@Canvas/Menu/Title:Text"); null when none or not of `type`.
    virtual Component* ResolveComponent(const TypeInfo& type) const = 0;
    // An asset by name (picture, sprite, sound...), of the C++ type `kind` (Texture, Sprite...); null when unknown.
    virtual std::shared_ptr<void> ResolveAsset(const std::type_info& kind) const = 0;

    // Records a problem with this value; loading goes on.
    virtual void Report(std::string_view problem) const = 0;

    bool Fail(std::string_view problem) const {
        Report(problem);
        return false;
    }
    template <class T>
    std::shared_ptr<T> ResolveAsset() const {
        return std::static_pointer_cast<T>(ResolveAsset(typeid(T)));
    }
};

}  // namespace velto
