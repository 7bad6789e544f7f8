/*
 * Compares two call arguments and names their kinds for log messages. Equality first requires the
 * same kind, then compares the held value, by content for numbers and text and by identity for
 * objects.
 */
#include "engine/core/Argument.h"

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace velto {

bool Argument::operator==(const Argument& other) const {
    // No conversion between kinds: int 1 and float 1.0 are unequal. Once the indexes match, the
    // typed reads below cannot return null.
    if (_value.index() != other._value.index()) return false;
    switch (GetKind()) {
        case Kind::None:
            return true;
        case Kind::Int:
            return *AsInt() == *other.AsInt();
        case Kind::Float:
            return *AsFloat() == *other.AsFloat();
        case Kind::Bool:
            return *AsBool() == *other.AsBool();
        case Kind::String:
            return *AsString() == *other.AsString();
        case Kind::Node:
            // Two references that both give null are equal.
            return AsNode()->get() == other.AsNode()->get();
        case Kind::Component:
            return AsComponent()->get() == other.AsComponent()->get();
    }
    return false;
}

const char* Argument::KindName(Kind kind) {
    switch (kind) {
        case Kind::None:
            return "none";
        case Kind::Int:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::Bool:
            return "bool";
        case Kind::String:
            return "string";
        case Kind::Node:
            return "object";
        case Kind::Component:
            return "component";
    }
    return "?";
}

}  // namespace velto
