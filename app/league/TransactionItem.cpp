#include "app/league/TransactionItem.h"

#include "engine/platform/Platform.h"
#include "engine/ui/ScrollRect.h"

namespace velto {

void TransactionItem::SetInfo(const TransactionItemInfo& info) {
    _info = info;
    if (_date) _date->SetText(info._date);
    if (_description) _description->SetText(info._description);
    StopRoutines();
    StartRoutine(_SetScrollRectState(), "_SetScrollRectState");
    if (info._teamLogo == TransactionItemInfo::DEFAULT_LOGO || info._teamLogo.empty()) {
        // A team named without a logo address gets the league's logo as well: there is nothing to fetch.
        if (_teamLogo && _defaultLogo) _teamLogo->SetSprite(_defaultLogo);
        return;
    }
    StartRoutine(_GetTeamLogo(info._teamLogo), "_GetTeamLogo");
}

Routine TransactionItem::_GetTeamLogo(std::string url) {
    // Owned by the row: a logo that arrives after the row was released is dropped with it.
    const PictureResponse picture = co_await Platform::Http().GetPicture(url);
    if (picture.Ok() && picture.texture) SetTeamLogo(picture.texture);
}

void TransactionItem::SetTeamLogo(TexturePtr texture) {
    if (!texture) return;
    _teamSpriteLogo = Sprite::FromTexture(std::move(texture));
    if (_teamLogo) _teamLogo->SetSprite(_teamSpriteLogo);
}

Routine TransactionItem::_SetScrollRectState() {
    co_await WaitForSeconds{SETTLE_SECONDS};
    if (!_descriptionScrollView) co_return;
    Log::Info("scrollRect not null");
    const float box = _descriptionScrollView->Transform().GetRect().height;
    const float textHeight = _description ? _description->PreferredHeight() : 0;
    _descriptionScrolls = textHeight > box;
    if (_descriptionScrolls) co_return;
    Log::Info("set scrollRectHidden");
    if (auto* scroll = _descriptionScrollView->GetComponent<ScrollRect>()) scroll->SetEnabled(false);
}

}  // namespace velto
