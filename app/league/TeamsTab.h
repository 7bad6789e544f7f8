#pragma once
// A team filter tab of the players page. Its object name is the team code it filters by; the label has its
// own active and inactive colours.

#include <string>

#include "app/league/TabButton.h"

namespace velto {

class TeamsTab final : public TabButton {
public:
    void SetState(bool state) override;

    int TeamID() const { return _teamId; }
    const std::string& TeamName() const { return _teamName; }
    // The filter key: the object's name.
    const std::string& TeamCode() const { return Name(); }

protected:
    void OnEnable() override;
    // The layout's label when it names one.
    Text* Label() override { return _text ? _text.get() : TabButton::Label(); }

private:
    Color LabelColor() const { return _isActive ? _textActiveColor : _textInActiveColor; }
    Color ImageColor() const { return _isActive ? _activeColor : _notActiveColor; }

    Ref<Text> _text;
    Color _textActiveColor = Color::White();
    Color _textInActiveColor = Color::White();
    int _teamId = 0;
    std::string _teamName;

    VELTO_COMPONENT(TeamsTab, TabButton, FIELDS(_text, _textActiveColor, _textInActiveColor, _teamId, _teamName));
};

}  // namespace velto
