/*
 * Holds three sizes per axis and hands them out through ILayoutElement, with axis 0 as width and
 * any other axis as height. LayoutUtility reads them when it combines the components of an object,
 * and takes the ignore flag from here to leave the object out. The size queries compute nothing,
 * so they are right at any moment without a calculation pass before them.
 */
#pragma once
// Sizes an object asks of its layout group, overriding what its text or picture would ask (priority 1).
// A value below 0 leaves that size to the other components. IgnoreLayout takes the object out of the group.

#include "engine/core/Reflection.h"
#include "engine/ui/ILayoutElement.h"

namespace velto {

class LayoutElement : public Component, public ILayoutElement {
public:
    bool IgnoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool value);
    float MinWidth() const { return _minWidth; }
    float MinHeight() const { return _minHeight; }
    float PreferredWidth() const { return _preferredWidth; }
    float PreferredHeight() const { return _preferredHeight; }
    float FlexibleWidth() const { return _flexibleWidth; }
    float FlexibleHeight() const { return _flexibleHeight; }
    void SetMinWidth(float value);
    void SetMinHeight(float value);
    void SetPreferredWidth(float value);
    void SetPreferredHeight(float value);
    void SetFlexibleWidth(float value);
    void SetFlexibleHeight(float value);
    void SetLayoutPriority(int priority);

    float MinSize(int axis) const override { return axis == 0 ? _minWidth : _minHeight; }
    float PreferredSize(int axis) const override { return axis == 0 ? _preferredWidth : _preferredHeight; }
    float FlexibleSize(int axis) const override { return axis == 0 ? _flexibleWidth : _flexibleHeight; }
    int LayoutPriority() const override { return _layoutPriority; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Takes the field by reference, so the six size setters share one path of compare, store and
    // mark.
    void Set(float& field, float value);

    bool _ignoreLayout = false;
    // Negative means no request, so a newly added element changes no size until one is set. Zero
    // is a real request and does override lower priorities.
    float _minWidth = -1, _minHeight = -1;
    float _preferredWidth = -1, _preferredHeight = -1;
    float _flexibleWidth = -1, _flexibleHeight = -1;
    // Beats elements of priority 0; at equal priority the larger value wins.
    int _layoutPriority = 1;

    VELTO_COMPONENT(LayoutElement, Component,
                    FIELDS(_ignoreLayout, _minWidth, _minHeight, _preferredWidth, _preferredHeight, _flexibleWidth,
                           _flexibleHeight, _layoutPriority),
                    METHODS(SetMinWidth, SetMinHeight, SetPreferredWidth, SetPreferredHeight, SetFlexibleWidth,
                            SetFlexibleHeight, SetIgnoreLayout));
};

}  // namespace velto
