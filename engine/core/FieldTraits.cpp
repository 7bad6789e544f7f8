/*
 * Turns loaded values into C++ fields: numbers, strings, vectors, colours and the name tables
 * behind enums. Each Load asks the source for the kinds of value it accepts, writes the field and
 * returns true, or reports through Fail and returns false. Vectors share one helper that works on
 * a local float array, so the field is assigned only once the whole value has been read. Enum
 * loading in the header relies on EnumNames here, which splits the declaration's text into names
 * and looks them up by position.
 */
#include "engine/core/FieldTraits.h"

#include <cctype>

namespace velto {
namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: tolower and isspace are undefined for negative char values, which
    // non-ASCII bytes can be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Returns a view into the same characters, so the result lives only as long as the text passed in.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Reads up to `count` numbers from [a, b, ...] or {"x": a, ...}; absent parts keep their value.
bool LoadComponents(float* out, const char* const* names, size_t count, const FieldSource& source) {
    // An array may be shorter than `count` but needs at least two numbers: [5, 6] into a Vector3
    // sets x and y and leaves z alone.
    if (auto size = source.ArraySize()) {
        if (*size < 2 || *size > count) return source.Fail("expected " + std::to_string(count) + " numbers");
        for (size_t i = 0; i < *size; ++i) {
            auto element = source.Element(i);
            auto number = element ? element->GetNumber() : std::nullopt;
            if (!number) return source.Fail("expected numbers");
            out[i] = static_cast<float>(*number);
        }
        return true;
    }
    // An object must hold at least one of the names, so an empty or misspelt one is reported
    // rather than accepted as no change.
    bool any = false;
    for (size_t i = 0; i < count; ++i)
        if (auto member = source.Member(names[i])) {
            auto number = member->GetNumber();
            if (!number) return source.Fail(std::string("expected a number for ") + names[i]);
            out[i] = static_cast<float>(*number);
            any = true;
        }
    return any ? true : source.Fail("expected an array or an object of numbers");
}

}  // namespace

bool FieldTraits<bool>::Load(bool& to, const FieldSource& source) {
    if (auto v = source.GetBool()) {
        to = *v;
        return true;
    }
    if (auto n = source.GetNumber()) {
        to = *n != 0;
        return true;
    }
    return source.Fail("expected true or false");
}

bool FieldTraits<int>::Load(int& to, const FieldSource& source) {
    auto n = source.GetNumber();
    if (!n) return source.Fail("expected a number");
    // The range is tested on the double, before the cast, because converting an out-of-range
    // double to int is undefined. 3.0 passes and 3.5 does not; NaN fails too, since it never
    // equals itself.
    if (*n != std::floor(*n) || *n < -2147483648.0 || *n > 2147483647.0) return source.Fail("expected a whole number");
    to = static_cast<int>(*n);
    return true;
}

bool FieldTraits<float>::Load(float& to, const FieldSource& source) {
    auto n = source.GetNumber();
    if (!n) return source.Fail("expected a number");
    to = static_cast<float>(*n);
    return true;
}

bool FieldTraits<double>::Load(double& to, const FieldSource& source) {
    auto n = source.GetNumber();
    if (!n) return source.Fail("expected a number");
    to = *n;
    return true;
}

bool FieldTraits<std::string>::Load(std::string& to, const FieldSource& source) {
    // Null counts as an empty string, not as an error.
    if (source.IsNull()) {
        to.clear();
        return true;
    }
    auto s = source.GetString();
    if (!s) return source.Fail("expected a string");
    to = std::move(*s);
    return true;
}

bool FieldTraits<Vector2>::Load(Vector2& to, const FieldSource& source) {
    static const char* const names[] = {"x", "y"};
    // Starts from the current values so that parts absent from the source survive.
    float v[2] = {to.x, to.y};
    if (!LoadComponents(v, names, 2, source)) return false;
    to = {v[0], v[1]};
    return true;
}

bool FieldTraits<Vector3>::Load(Vector3& to, const FieldSource& source) {
    static const char* const names[] = {"x", "y", "z"};
    float v[3] = {to.x, to.y, to.z};
    if (!LoadComponents(v, names, 3, source)) return false;
    to = {v[0], v[1], v[2]};
    return true;
}

bool FieldTraits<Color>::Load(Color& to, const FieldSource& source) {
    if (auto text = source.GetString()) {
        if (Color::TryParseHex(*text, to)) return true;
        return source.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + *text + "\"");
    }
    if (auto size = source.ArraySize()) {
        if (*size != 3 && *size != 4) return source.Fail("expected 3 or 4 colour components");
        // Alpha starts at 1, so three components give an opaque colour.
        float v[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < *size; ++i) {
            auto element = source.Element(i);
            auto number = element ? element->GetNumber() : std::nullopt;
            if (!number) return source.Fail("expected colour components");
            v[i] = static_cast<float>(*number);
        }
        to = {v[0], v[1], v[2], v[3]};
        return true;
    }
    return source.Fail("expected a colour");
}

// Takes the enumerator list as written in the source: "A, B = 1" yields "A" and "B". A name's
// index stands for its value, so order matters; empty parts, as after a trailing comma, add
// nothing.
EnumNames::EnumNames(std::string_view list) {
    while (!list.empty()) {
        const size_t comma = list.find(',');
        std::string_view part = Trim(list.substr(0, comma));
        if (const size_t eq = part.find('='); eq != std::string_view::npos) part = Trim(part.substr(0, eq));
        if (!part.empty()) _names.emplace_back(part);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
}

// The first match wins if two names differ only in case.
int EnumNames::Find(std::string_view name) const {
    for (size_t i = 0; i < _names.size(); ++i)
        if (EqualsIgnoreCase(_names[i], name)) return static_cast<int>(i);
    return -1;
}

// Gives an empty view for a value outside the table; otherwise the view points into this object's
// own strings.
std::string_view EnumNames::Name(int value) const {
    if (value < 0 || static_cast<size_t>(value) >= _names.size()) return {};
    return _names[static_cast<size_t>(value)];
}

}  // namespace velto
