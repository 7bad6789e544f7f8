#pragma once
// A tab of the "Latest News" page (News, Social, Baseline): the label takes the active or inactive colour and
// the pictures the active or inactive sprite and tint, at once.

#include "app/league/TabButton.h"

namespace velto {

class LatestTabButton final : public TabButton {
public:
    void SetState(bool state) override;

protected:
    void OnEnable() override { SetState(_isActive); }
    Text* Label() override { return _text ? _text.get() : TabButton::Label(); }

private:
    Ref<Text> _text;
    Color _imageActiveColor = Color::White();
    Color _imageNotActiveColor = Color::White();

    VELTO_COMPONENT(LatestTabButton, TabButton, FIELDS(_text, _imageActiveColor, _imageNotActiveColor));
};

}  // namespace velto
