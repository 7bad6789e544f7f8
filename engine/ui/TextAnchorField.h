#pragma once
// Scene-file names of the nine alignments: "UpperLeft" ... "LowerRight" (or 0..8).

#include <string_view>

#include "engine/core/FieldTraits.h"
#include "engine/render/TextLayout.h"

namespace velto {

template <>
struct FieldTraits<TextAnchor> : PlainFieldCopy<TextAnchor> {
    static bool Load(TextAnchor& to, const FieldSource& source);
};

std::string_view TextAnchorName(TextAnchor anchor);

}  // namespace velto
