#include "app/league/TransactionItem.h"

#include "engine/platform/PictureCache.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ScrollRect.h"

namespace velto {

void TransactionItem::SetInfo(const TransactionItemInfo& info) {
    Release();
    _info = info;
    if (_date) _date->SetText(info._date);
    if (_description) _description->SetText(info._description);
    // A recycled row may have switched its description's scrolling off for a shorter text.
    _descriptionScrolls = true;
    if (_descriptionScrollView)
        if (auto* scroll = _descriptionScrollView->GetComponent<ScrollRect>()) {
            scroll->SetEnabled(true);
            scroll->SetVerticalNormalizedPosition(1);
        }
    StartRoutine(_SetScrollRectState(), "_SetScrollRectState");
    if (info._teamLogo == TransactionItemInfo::DEFAULT_LOGO || info._teamLogo.empty()) {
        // A team named without a logo address gets the league's logo as well: there is nothing to fetch.
        if (_defaultLogo) ShowLogo(_defaultLogo);
        return;
    }
    RequestTeamLogo(info._teamLogo);
}

void TransactionItem::Release() {
    if (!_templateLooked) {
        _templateLooked = true;
        if (_teamLogo) _templateLogo = _teamLogo->GetSprite();
    }
    ++_generation;
    _logoRequest.Cancel();
    _logoPending = false;
    StopRoutines();
    _teamSpriteLogo.reset();
    if (_teamLogo) _teamLogo->SetSprite(_templateLogo);
}

void TransactionItem::RequestTeamLogo(const std::string& url) {
    Ref<TransactionItem> self = this;
    const uint64_t generation = _generation;
    auto done = [self, generation](PictureResponse picture) {
        // A logo for a row that was destroyed, released or rebound meanwhile is dropped.
        if (!self || self->_generation != generation) return;
        self->_logoPending = false;
        if (picture.Ok() && picture.texture) self->SetTeamLogo(std::move(picture.texture));
    };
    _logoPending = true;
    // Through the shared picture cache when there is one: a row scrolled back shows a kept logo at once.
    if (auto* pictures = Platform::Find<PictureCache>())
        pictures->Get(url, std::move(done), _logoRequest.Token());
    else
        Platform::Http().GetPicture(url, std::move(done), _logoRequest.Token());
}

void TransactionItem::SetTeamLogo(TexturePtr texture) {
    if (!texture) return;
    ShowLogo(Sprite::FromTexture(std::move(texture)));
}

void TransactionItem::ShowLogo(SpritePtr sprite) {
    _teamSpriteLogo = std::move(sprite);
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
