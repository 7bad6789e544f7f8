#pragma once
// One transaction row: date, text and the logo of the team concerned (or the league's default logo). The
// text sits in a small scroll view of its own; when it fits, that scroll view is switched off so a drag on
// the row scrolls the whole list instead.

#include <string>

#include "app/league/TransactionItemInfo.h"
#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class TransactionItem final : public Component {
public:
    static constexpr float SETTLE_SECONDS = 0.1f;

    void SetInfo(const TransactionItemInfo& info);
    void SetTeamLogo(TexturePtr texture);

    const TransactionItemInfo& Info() const { return _info; }
    const SpritePtr& TeamSpriteLogo() const { return _teamSpriteLogo; }
    // After the row settled: whether the description keeps its own scrolling (it is taller than its box).
    bool DescriptionScrolls() const { return _descriptionScrolls; }

    Routine _GetTeamLogo(std::string url);
    Routine _SetScrollRectState();

private:
    Ref<Text> _date;
    Ref<Text> _description;
    Ref<Node> _descriptionScrollView;  // layout: the description's own scroll view (its rectangle is the box)
    Ref<Image> _teamLogo;
    SpritePtr _defaultLogo;

    SpritePtr _teamSpriteLogo;
    TransactionItemInfo _info;
    bool _descriptionScrolls = true;

    VELTO_COMPONENT(TransactionItem, Component,
                    FIELDS(_date, _description, _descriptionScrollView, _teamLogo, _defaultLogo));
};

}  // namespace velto
