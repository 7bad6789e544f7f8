#pragma once
// One transaction row: date, text and the logo of the team concerned (or the league's default logo). The
// text sits in a small scroll view of its own; when it fits, that scroll view is switched off so a drag on
// the row scrolls the whole list instead.
//
// Rows are recycled: binding a row asks for its logo through the shared picture cache, and releasing it (the
// row leaves the screen) cancels that download and shows the template's picture again, so a rebound row never
// shows the previous transaction's logo.

#include <cstdint>
#include <string>

#include "app/league/TransactionItemInfo.h"
#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/platform/Http.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class TransactionItem final : public Component {
public:
    static constexpr float SETTLE_SECONDS = 0.1f;

    void SetInfo(const TransactionItemInfo& info);
    // The row leaves the list: its logo download ends and the template's picture shows again.
    void Release();
    void SetTeamLogo(TexturePtr texture);

    const TransactionItemInfo& Info() const { return _info; }
    const SpritePtr& TeamSpriteLogo() const { return _teamSpriteLogo; }
    // After the row settled: whether the description keeps its own scrolling (it is taller than its box).
    bool DescriptionScrolls() const { return _descriptionScrolls; }

    Routine _SetScrollRectState();
    // Whether the logo was asked for and has not arrived or failed yet.
    bool LogoPending() const { return _logoPending; }

private:
    void RequestTeamLogo(const std::string& url);
    void ShowLogo(SpritePtr sprite);

    Ref<Text> _date;
    Ref<Text> _description;
    Ref<Node> _descriptionScrollView;  // layout: the description's own scroll view (its rectangle is the box)
    Ref<Image> _teamLogo;
    SpritePtr _defaultLogo;

    SpritePtr _teamSpriteLogo;
    TransactionItemInfo _info;
    bool _descriptionScrolls = true;
    SpritePtr _templateLogo;  // what the layout shows before any logo
    bool _templateLooked = false;
    uint64_t _generation = 0;  // bumped by SetInfo and Release so a late logo of an earlier record is dropped
    HttpCancellation _logoRequest;
    bool _logoPending = false;

    VELTO_COMPONENT(TransactionItem, Component,
                    FIELDS(_date, _description, _descriptionScrollView, _teamLogo, _defaultLogo));
};

}  // namespace velto
