/*
 * Converts text alignments to and from their scene-file form, using one name table for both
 * directions.
 */
#include "engine/ui/TextAnchorField.h"

#include <array>
#include <cctype>

namespace velto {
namespace {

// The order must match TextAnchor's values, since the index is cast to the enum and back.
constexpr std::array<std::string_view, 9> kNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                    "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                    "LowerLeft",  "LowerCenter",  "LowerRight"};

// Compares ASCII names without regard to case. The unsigned char casts matter because std::tolower
// is undefined for negative values other than EOF.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string_view TextAnchorName(TextAnchor anchor) {
    const auto i = static_cast<size_t>(anchor);
    // A value outside the table reads as UpperLeft.
    return i < kNames.size() ? kNames[i] : std::string_view("UpperLeft");
}

bool FieldTraits<TextAnchor>::Load(TextAnchor& to, const FieldSource& source) {
    if (auto text = source.GetString()) {
        for (size_t i = 0; i < kNames.size(); ++i)
            if (SameLetters(*text, kNames[i])) {
                to = static_cast<TextAnchor>(i);
                return true;
            }
        return source.Fail("unknown alignment \"" + *text + "\"");
    }
    if (auto number = source.GetNumber()) {
        const double v = *number;
        // The range test comes first so the cast to int is defined; 4 passes, while 1.5, 9 and NaN
        // fall through to the error with the target unchanged.
        if (v >= 0 && v < 9 && v == static_cast<int>(v)) {
            to = static_cast<TextAnchor>(static_cast<int>(v));
            return true;
        }
    }
    return source.Fail("expected an alignment name");
}

}  // namespace velto
