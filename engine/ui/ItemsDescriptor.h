#pragma once
// Row sizes of a recycling list by item index. The adapter changes them inside one begin / end bracket; rows
// it does not touch keep the list's default size.

#include <vector>

namespace velto {

class ItemsDescriptor {
public:
    int Count() const { return static_cast<int>(_sizes.size()); }
    float DefaultSize() const { return _defaultSize; }
    float Size(int index) const;
    // Distance from the first row's top to this row's top, spacing included.
    float Start(int index) const;
    // Height of all rows with the spacing between them.
    float TotalSize() const;
    float Spacing() const { return _spacing; }

    void BeginChangingItemsSizes(int firstIndex);
    void SetSize(int index, float size);  // outside the bracket this still works, it is just slower
    void EndChangingItemsSizes();
    bool Changing() const { return _changing; }

    // ---- Used by the list view
    void Reset(int count, float defaultSize, float spacing);
    void Insert(int index, int count);
    void Remove(int index, int count);
    // The first row whose bottom lies below `offset` (distance from the top), clamped to the rows.
    int IndexAt(float offset) const;

private:
    void Recompute();

    std::vector<float> _sizes;
    std::vector<float> _starts;  // prefix sums, valid outside a bracket
    float _defaultSize = 100;
    float _spacing = 0;
    bool _changing = false;
};

}  // namespace velto
