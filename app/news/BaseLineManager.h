#pragma once
// The Baseline tab: a second news list built ten rows at a time with a more-news button, one in-line ad card
// per group, pull to refresh, and its own article page with share. A refresh starts again at the first group
// and replaces the rows only once a document has arrived; a failed one leaves the list as it was.
//
// Sections: showing and fetching · groups · each frame · article

#include <string>
#include <vector>

#include "app/news/InLineAdInfo.h"
#include "app/news/NewsItem.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"
#include "engine/platform/Json.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace velto {

class BaseLineManager final : public Component {
public:
    static constexpr int GROUP_SIZE = 10;
    static constexpr float PANEL_SECONDS = 0.4f;
    static constexpr const char* FAILURE_TEXT = "Couldn't load the Baseline. Tap to try again.";
    static constexpr const char* SHARE_CHOOSER_TITLE = "Share via...";

    void GetNews();
    void GetInLineAd();
    Routine _GetInLineAd();
    void OnTextDownloaded(const std::string& text);
    void DisplayNews();
    void AddMoreNews();

    void SetNewsFullInfo(NewsItem* newsItem);
    void GoToNewsInfo();
    void GoToNewsList();
    void ShareNews();
    void SetRefreshIconsState(bool state);

    bool InPage2() const { return _inPage2; }
    bool IsLoaded() const { return _isLoaded; }
    const std::vector<Ref<NewsItem>>& NewsObjects() const { return _newsObjects; }
    Node* MoreNewsButton() const { return _moreNewsButtonObject.get(); }
    const InLineAdInfo& AdInfo() const { return _inLineAdInfo; }
    int PlacingNumber() const { return _inLineAdPlacingNumber; }
    int StartingNumber() const { return _startingNumber; }
    int TargetNumber() const { return _targetNumber; }
    // The pull distance (content y at or below it) that refreshes on release.
    float RefreshLimit() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void RaiseLoadingScreen();
    void ClearRows();
    void PlaceAd();
    void PullToRefresh(float y);
    void ScrollToNewGroup(float y);
    void HoldMoreButtonHeight();
    void ShowFailure(const std::string& why);
    int EntryCount() const;

    // Layout
    std::string _url = "${BaselineUrl}";
    std::string _adUrl = "${BaselineAdsUrl}";
    Ref<Node> _newsItemTemplate, _newsItemParent, _moreNewsButtonTemplate, _inLineAdTemplate;
    Ref<ScrollRect> _scrollRect;
    Ref<Node> _refreshIconsParent;
    Ref<Text> _title, _date, _description;
    Ref<Image> _image;
    Ref<Node> _newsInfoContentParent, _newsList, _newsInfo, _shareButton;
    Ref<FailureLine> _failureLine;
    std::string easeType = "easeInBack";
    float _translateSpeed = 350;

    // State
    std::vector<Ref<NewsItem>> _newsObjects;
    Ref<Node> _moreNewsButtonObject;
    bool _updateMoreNewsButtonSize = false;
    Ref<NewsItem> _currentNewsItem;
    bool _isLoaded = false;
    bool _isFetching = false;
    bool _inPage2 = false;
    InLineAdInfo _inLineAdInfo;
    int _inLineAdPlacingNumber = 0;
    JsonNode _newsJsonResponse;
    int _startingNumber = 0;
    int _targetNumber = GROUP_SIZE;
    bool _moveScrollRect = false;
    float _newsItemSize = 0;
    float _currentPosition = 0;
    bool _refreshArmed = false;  // pulled past the limit during this drag
    Ref<Node> _loadingScreen;  // ours, while its action has not run

    VELTO_COMPONENT(BaseLineManager, Component,
                    FIELDS(_url, _adUrl, _newsItemTemplate, _newsItemParent, _moreNewsButtonTemplate, _inLineAdTemplate,
                           _scrollRect, _refreshIconsParent, _title, _date, _description, _image,
                           _newsInfoContentParent, _newsList, _newsInfo, _shareButton, _failureLine, easeType,
                           _translateSpeed),
                    METHODS(GetNews, GetInLineAd, DisplayNews, AddMoreNews, GoToNewsInfo, GoToNewsList, ShareNews,
                            SetRefreshIconsState));
};

}  // namespace velto
