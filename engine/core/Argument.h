/*
 * Holds a value in a variant whose index doubles as its kind, so a receiver checks GetKind or
 * tests a typed read for null before using it. The constructors are implicit, which lets callers
 * pass plain values, text or object pointers directly.
 */
#pragma once
// The one optional argument of a call by name: none, int, float, bool, text or an object.

#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/core/Ref.h"

namespace velto {

class Node;
class Component;

class Argument {
public:
    // Must list the kinds in the order of the variant's alternatives, since GetKind casts the
    // index; Float is 2 in both.
    enum class Kind { None, Int, Float, Bool, String, Node, Component };

    Argument() = default;
    Argument(int v) : _value(v) {}
    Argument(float v) : _value(v) {}
    // Narrowed, so a double beyond float precision compares as its rounded float.
    Argument(double v) : _value(static_cast<float>(v)) {}
    Argument(bool v) : _value(v) {}
    // Without this overload a literal would convert to bool instead of text; null becomes an empty
    // string.
    Argument(const char* v) : _value(std::string(v ? v : "")) {}
    Argument(std::string v) : _value(std::move(v)) {}
    Argument(std::string_view v) : _value(std::string(v)) {}
    Argument(Ref<Node> v) : _value(std::move(v)) {}
    Argument(Ref<Component> v) : _value(std::move(v)) {}
    Argument(Node* v) : _value(Ref<Node>(v)) {}
    template <class T>
    requires std::is_base_of_v<Component, T> Argument(T* v) : _value(Ref<Component>(v)) {}

    Kind GetKind() const { return static_cast<Kind>(_value.index()); }
    bool IsNone() const { return GetKind() == Kind::None; }

    // Typed reads; null when the argument holds another kind.
    const int* AsInt() const { return std::get_if<int>(&_value); }
    const float* AsFloat() const { return std::get_if<float>(&_value); }
    const bool* AsBool() const { return std::get_if<bool>(&_value); }
    const std::string* AsString() const { return std::get_if<std::string>(&_value); }
    const Ref<Node>* AsNode() const { return std::get_if<Ref<Node>>(&_value); }
    const Ref<Component>* AsComponent() const { return std::get_if<Ref<Component>>(&_value); }

    bool operator==(const Argument& other) const;

    static const char* KindName(Kind kind);

private:
    std::variant<std::monostate, int, float, bool, std::string, Ref<Node>, Ref<Component>> _value;
};

}  // namespace velto
