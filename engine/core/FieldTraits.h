#pragma once
// How each field type is copied (with reference remapping) and loaded from a FieldSource.
// Other layers add their own types by specialising FieldTraits<T> with
//     static void Copy(const T& from, T& to, const ObjectRemap& remap);
//     static bool Load(T& to, const FieldSource& source);
// Enums declared with VELTO_ENUM and records declared with VELTO_RECORD work without a specialisation.

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/FieldSource.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace velto {

template <class T>
struct FieldTraits;  // no generic form: an unsupported field type fails to compile here

// Assignment copy, for values that hold no object reference.
template <class T>
struct PlainFieldCopy {
    static void Copy(const T& from, T& to, const ObjectRemap&) { to = from; }
};

template <>
struct FieldTraits<bool> : PlainFieldCopy<bool> {
    static bool Load(bool& to, const FieldSource& source);
};
template <>
struct FieldTraits<int> : PlainFieldCopy<int> {
    static bool Load(int& to, const FieldSource& source);
};
template <>
struct FieldTraits<float> : PlainFieldCopy<float> {
    static bool Load(float& to, const FieldSource& source);
};
template <>
struct FieldTraits<double> : PlainFieldCopy<double> {
    static bool Load(double& to, const FieldSource& source);
};
template <>
struct FieldTraits<std::string> : PlainFieldCopy<std::string> {
    static bool Load(std::string& to, const FieldSource& source);
};
template <>
struct FieldTraits<Vector2> : PlainFieldCopy<Vector2> {
    static bool Load(Vector2& to, const FieldSource& source);  // [x, y] or {"x":, "y":}
};
template <>
struct FieldTraits<Vector3> : PlainFieldCopy<Vector3> {
    static bool Load(Vector3& to, const FieldSource& source);  // [x, y, z] or {"x":, "y":, "z":}
};
template <>
struct FieldTraits<Color> : PlainFieldCopy<Color> {
    static bool Load(Color& to, const FieldSource& source);  // "#RRGGBBAA", "#RRGGBB" or [r, g, b, a] in 0..1
};

// ---- Enums: VELTO_ENUM(Name, A, B, C) declares `enum class Name { A, B, C }` and its names (values 0..n-1).

class EnumNames {
public:
    explicit EnumNames(std::string_view commaSeparated);
    int Find(std::string_view name) const;  // case-insensitive; -1 when unknown
    std::string_view Name(int value) const;
    size_t Count() const { return _names.size(); }

private:
    std::vector<std::string> _names;
};

#define VELTO_ENUM(Name, ...)                                \
    enum class Name { __VA_ARGS__ };                         \
    inline const ::velto::EnumNames& VeltoEnumNames(Name) {  \
        static const ::velto::EnumNames names(#__VA_ARGS__); \
        return names;                                        \
    }

template <class T>
concept NamedEnum = std::is_enum_v<T> && requires(T t) {
    { VeltoEnumNames(t) } -> std::same_as<const EnumNames&>;
};

template <class T>
std::string_view EnumName(T value) requires NamedEnum<T> {
    return VeltoEnumNames(value).Name(static_cast<int>(value));
}

template <class T>
bool ParseEnum(std::string_view name, T& out) requires NamedEnum<T> {
    const int v = VeltoEnumNames(T{}).Find(name);
    if (v < 0) return false;
    out = static_cast<T>(v);
    return true;
}

template <NamedEnum T>
struct FieldTraits<T> : PlainFieldCopy<T> {
    static bool Load(T& to, const FieldSource& source) {
        if (auto text = source.GetString()) {
            if (ParseEnum(*text, to)) return true;
            return source.Fail("unknown name \"" + *text + "\"");
        }
        if (auto number = source.GetNumber()) {
            // Range first: casting a huge or fractional number to int is not meaningful.
            const double n = *number;
            if (n >= 0 && n < static_cast<double>(VeltoEnumNames(T{}).Count()) && n == static_cast<int>(n)) {
                to = static_cast<T>(static_cast<int>(n));
                return true;
            }
        }
        return source.Fail("expected a name");
    }
};

// ---- Records: plain structs with their own table (VELTO_RECORD).

template <class T>
concept ReflectedRecord = requires {
    { T::StaticRecord() } -> std::same_as<const RecordInfo&>;
};

template <ReflectedRecord T>
struct FieldTraits<T> {
    static void Copy(const T& from, T& to, const ObjectRemap& remap) {
        for (const FieldInfo& f : T::StaticRecord().Fields()) f.copy(&from, &to, remap);
    }
    static bool Load(T& to, const FieldSource& source) {
        if (source.IsNull()) return true;
        bool ok = true;
        for (const FieldInfo& f : T::StaticRecord().Fields()) {
            auto member = source.Member(f.name);
            if (!member && f.name.size() > 1 && f.name[0] == '_') member = source.Member(f.name.substr(1));
            if (member && !f.load(&to, *member)) ok = false;
        }
        return ok;
    }
};

// ---- Object references: copies point at the copy when the target lies inside the copied subtree.

template <class T>
struct FieldTraits<Ref<T>> {
    static void Copy(const Ref<T>& from, Ref<T>& to, const ObjectRemap& remap) { to = remap.Map(from.get()); }
    static bool Load(Ref<T>& to, const FieldSource& source) {
        to.Reset();
        if (source.IsNull()) return true;
        if constexpr (std::is_same_v<T, Node>) {
            to = source.ResolveNode();
        } else {
            static_assert(std::is_base_of_v<Component, T>, "Ref fields point at a Node or a Component");
            to = dynamic_cast<T*>(source.ResolveComponent(T::StaticType()));
        }
        return to ? true : source.Fail("reference not found");
    }
};

// ---- Assets (Texture, Sprite, sounds...) are shared, never copied.

template <class T>
struct FieldTraits<std::shared_ptr<T>> {
    static void Copy(const std::shared_ptr<T>& from, std::shared_ptr<T>& to, const ObjectRemap&) { to = from; }
    static bool Load(std::shared_ptr<T>& to, const FieldSource& source) {
        to.reset();
        if (source.IsNull()) return true;
        to = source.template ResolveAsset<T>();
        return to ? true : source.Fail("unknown asset");
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void Copy(const std::vector<T>& from, std::vector<T>& to, const ObjectRemap& remap) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) FieldTraits<T>::Copy(from[i], to[i], remap);
    }
    static bool Load(std::vector<T>& to, const FieldSource& source) {
        to.clear();
        if (source.IsNull()) return true;
        const auto size = source.ArraySize();
        if (!size) return source.Fail("expected an array");
        to.resize(*size);
        bool ok = true;
        for (size_t i = 0; i < *size; ++i) {
            auto element = source.Element(i);
            if (!element || !FieldTraits<T>::Load(to[i], *element)) ok = false;
        }
        return ok;
    }
};

}  // namespace velto
