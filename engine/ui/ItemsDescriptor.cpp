/*
 * Keeps the row sizes and their running starts side by side, so finding a row's position is a
 * lookup and finding the row at an offset is a binary search. SetSize leaves the starts stale
 * inside a bracket, and EndChangingItemsSizes brings them up to date in one pass. Reset, Insert
 * and Remove recompute at once, bracket or not.
 */
#include "engine/ui/ItemsDescriptor.h"

#include <algorithm>
#include <cmath>

namespace velto {

float ItemsDescriptor::Size(int index) const {
    return index >= 0 && index < Count() ? _sizes[static_cast<size_t>(index)] : 0;
}

float ItemsDescriptor::Start(int index) const {
    if (index <= 0 || _starts.empty()) return 0;
    // Past the end this is where one more row would start: two rows of 100 with spacing 10 give
    // 210 + 10 = 220.
    if (index >= Count()) return TotalSize() + _spacing;
    return _starts[static_cast<size_t>(index)];
}

float ItemsDescriptor::TotalSize() const {
    if (_sizes.empty()) return 0;
    return _starts.back() + _sizes.back();
}

void ItemsDescriptor::BeginChangingItemsSizes(int) { _changing = true; }

void ItemsDescriptor::SetSize(int index, float size) {
    if (index < 0 || index >= Count()) return;
    if (!std::isfinite(size) || size < 0) size = 0;  // a broken size must not break scrolling
    _sizes[static_cast<size_t>(index)] = size;
    if (!_changing) Recompute();
}

void ItemsDescriptor::EndChangingItemsSizes() {
    _changing = false;
    Recompute();
}

void ItemsDescriptor::Reset(int count, float defaultSize, float spacing) {
    _defaultSize = defaultSize;
    _spacing = spacing;
    _sizes.assign(static_cast<size_t>(std::max(count, 0)), defaultSize);
    Recompute();
}

void ItemsDescriptor::Insert(int index, int count) {
    index = std::clamp(index, 0, Count());
    _sizes.insert(_sizes.begin() + index, static_cast<size_t>(std::max(count, 0)), _defaultSize);
    Recompute();
}

void ItemsDescriptor::Remove(int index, int count) {
    index = std::clamp(index, 0, Count());
    // A count reaching past the last row removes up to the end; a negative one removes nothing.
    const int end = std::clamp(index + std::max(count, 0), index, Count());
    _sizes.erase(_sizes.begin() + index, _sizes.begin() + end);
    Recompute();
}

int ItemsDescriptor::IndexAt(float offset) const {
    if (_sizes.empty()) return -1;
    // The last row starting at or above the offset.
    auto it = std::upper_bound(_starts.begin(), _starts.end(), offset);
    // With starts 0 and 110, offset 105 in the gap gives row 0 and 110 gives row 1. An offset
    // above the first row gives -1, which the clamp turns into 0.
    const int index = static_cast<int>(it - _starts.begin()) - 1;
    return std::clamp(index, 0, Count() - 1);
}

void ItemsDescriptor::Recompute() {
    _starts.resize(_sizes.size());
    float at = 0;
    for (size_t i = 0; i < _sizes.size(); ++i) {
        _starts[i] = at;
        at += _sizes[i] + _spacing;
    }
}

}  // namespace velto
