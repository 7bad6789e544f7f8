/*
 * Plain values with arithmetic, passed by copy and sharing no state. Colour text becomes bytes in
 * TryParseHex and then floats in FromRGBA8, and ToByte leads back to a byte. Rect stores a corner
 * and a size and derives its far edges from them, so moving x or y moves the whole rectangle.
 */
#pragma once
// Small value types shared by every layer: vectors, colours and rectangles in layout units.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace velto {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // s must not be zero if the result is to stay finite.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Compares floats exactly, so two results reached by different arithmetic may differ in the
    // last bit and count as unequal.
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // t is not clamped: from 0 to 10, t = 0.5 gives 5 and t = 1.5 gives 15.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Explicit, so a Vector2 does not silently turn into a Vector3 with z = 0.
    constexpr explicit Vector3(Vector2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector2 XY() const { return {x, y}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
};

// Colour with components in 0..1, as layouts write it ("#RRGGBBAA").
struct Color {
    // A default colour is opaque white, not transparent black.
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    // Dividing by the float 255.f avoids integer division, which would turn 128 into 0 instead of
    // about 0.502.
    static constexpr Color FromRGBA8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // Alpha is blended on its own, like the other channels; the colour channels are not weighted
    // by it.
    static constexpr Color Lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // "#RRGGBB" or "#RRGGBBAA" (the leading '#' may be left out); false when malformed.
    static bool TryParseHex(std::string_view text, Color& out) {
        if (!text.empty() && text.front() == '#') text.remove_prefix(1);
        // The length check makes every digit pair complete, so text[k] below stays in range. Empty
        // text fails here as well.
        if (text.size() != 6 && text.size() != 8) return false;
        // The last entry stays 255 for six digits, which makes "#RRGGBB" opaque.
        uint8_t bytes[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < text.size(); i += 2) {
            int value = 0;
            for (size_t k = i; k < i + 2; ++k) {
                const char c = text[k];
                const int digit = c >= '0' && c <= '9'   ? c - '0'
                                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : -1;
                if (digit < 0) return false;
                // For "80" this gives 8 * 16 + 0 = 128; two digits reach at most 255, so the cast
                // to a byte loses nothing.
                value = value * 16 + digit;
            }
            bytes[i / 2] = static_cast<uint8_t>(value);
        }
        // Written only after every digit has parsed, so out keeps its old value on failure.
        out = FromRGBA8(bytes[0], bytes[1], bytes[2], bytes[3]);
        return true;
    }
    // Clamping first keeps the result within 0..255. Rounding to nearest makes 0.5 (127.5) become
    // 128 and brings a value from FromRGBA8 back to its original byte.
    static uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
};

// Axis-aligned rectangle: position of the lower-left corner (y up) and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr bool operator==(const Rect&) const = default;
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    // The lower edges belong to the rectangle and the upper ones do not: with x = 0 and width =
    // 10, 0 is inside and 10 is not. Neighbours sharing an edge therefore never both contain a
    // point, and a zero-sized rectangle contains none.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // Strict comparisons mean that touching is not overlapping: 0..10 and 10..20 fail because 10 <
    // 10 is false.
    constexpr bool Overlaps(const Rect& o) const {
        return x < o.XMax() && o.x < XMax() && y < o.YMax() && o.y < YMax();
    }
};

}  // namespace velto
