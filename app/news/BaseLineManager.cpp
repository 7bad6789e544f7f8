/*
 * Runs the tab as one chain: OnEnable or a released pull raises the loading screen, whose action
 * fetches the ad and then the list, and OnTextDownloaded replaces the rows. DisplayNews builds the
 * window from _startingNumber to _targetNumber, and AddMoreNews moves it on through the kept
 * document without another download. Update watches the scroll position for pulls and glides to a
 * newly added group. _isLoaded keeps a finished list from being fetched again, while _isFetching
 * keeps two chains from running together.
 */
#include "app/news/BaseLineManager.h"

#include <algorithm>
#include <random>

#include "app/net/VeltoWebRequest.h"
#include "app/news/InLineAdItem.h"
#include "app/news/Latest.h"
#include "app/news/NewsPanels.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "app/ui/RefreshIcon.h"
#include "app/ui/ScreenSize.h"
#include "app/ui/SizeFitter.h"
#include "engine/platform/Http.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"

namespace velto {

namespace {

// The upper end is excluded, so (10, 20) gives 10 to 19. An empty range gives low, because the
// distribution needs its bounds in order.
int BaselineRandomIn(int low, int high) {
    static std::mt19937 generator{std::random_device{}()};
    if (high <= low) return low;
    return std::uniform_int_distribution<int>(low, high - 1)(generator);
}

float MoreButtonHeight() { return static_cast<float>(ScreenSize::Height()) / 25.f; }

}  // namespace

// ---- showing and fetching ----------------------------------------------------------------------------------

void BaseLineManager::OnEnable() {
    // Set before the early return, so an already loaded list has its button height held too.
    _updateMoreNewsButtonSize = true;
    if (_isLoaded) return;  // the rows of this run stay; a pull refreshes them
    RaiseLoadingScreen();
}

void BaseLineManager::RaiseLoadingScreen() {
    AppSceneManager* scenes = AppSceneManager::Instance();
    if (!scenes) return GetNews();
    // Ours is still filling (the tab went and came back under it): its action fetches. A second screen would
    // take its place and leave the first one over the app for good.
    if (_loadingScreen && scenes->LoadingScreen() == _loadingScreen.get() && scenes->IsLoadingScreenActive()) return;
    // The action may run after this object is gone or while its tab is hidden, so it checks both.
    // A hidden tab fetches nothing; _isLoaded is still false, so its next OnEnable tries again.
    Ref<BaseLineManager> self = this;
    scenes->DisplayLoadingScreen(
        [self] {
            if (!self) return;
            self->_loadingScreen.Reset();
            if (self->IsActiveAndEnabled()) self->GetNews();
        },
        false);
    _loadingScreen = scenes->LoadingScreen();
}

// Ends any pull or glide in progress. Clearing _moveScrollRect stops ScrollToNewGroup from turning
// the scroll rect back on, so that has to happen here.
void BaseLineManager::OnDisable() {
    GoToNewsList();
    _updateMoreNewsButtonSize = false;
    _isFetching = false;  // the routine ended with the tab
    _refreshArmed = false;
    _moveScrollRect = false;
    if (_scrollRect) _scrollRect->SetEnabled(true);
    SetRefreshIconsState(false);
}

void BaseLineManager::GetNews() {
    if (!_isLoaded) GetInLineAd();
}

void BaseLineManager::GetInLineAd() {
    if (_isFetching || !IsActiveAndEnabled()) return;  // one chain at a time
    _isFetching = true;
    if (_failureLine) _failureLine->Hide();
    StartRoutine(_GetInLineAd(), "_GetInLineAd");
}

// The ad is awaited first so that the first group can already place it. Its failure is only logged
// and the list is requested regardless; an unreadable ad document leaves the earlier ad and
// placing mode.
Routine BaseLineManager::_GetInLineAd() {
    const HttpResponse ad = co_await Platform::Http().GetText(AppSettings::Expand(_adUrl));
    if (ad.Ok()) {
        if (const JsonNode document = Json::Parse(ad.body)) {
            _inLineAdPlacingNumber = InLineAdInfo::Placing(document);
            _inLineAdInfo.Read(document);
        }
    } else {
        Log::Info("Baseline: the ad did not load (" + ad.error + ")");
    }
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    if (!web) {
        // Left set, the flag would block further fetches until the tab is disabled.
        _isFetching = false;
        co_return;
    }
    const std::string text = co_await web->Request(AppSettings::Expand(_url));
    _isFetching = false;
    OnTextDownloaded(text);
}

void BaseLineManager::OnTextDownloaded(const std::string& text) {
    // Read first: a failed refresh keeps the rows that were there.
    // An object without the list (a backend's error answer) is no Baseline document either.
    JsonNode document = VeltoWebRequest::IsFailure(text) ? JsonNode() : Json::Parse(text);
    if (!document || !document.IsObject() || !document["Baseline"].IsArray()) {
        ShowFailure(FailureLine::Reason(text));
        return;
    }
    if (_failureLine) _failureLine->Hide();
    ClearRows();
    _newsJsonResponse = std::move(document);
    _startingNumber = 0;
    _targetNumber = GROUP_SIZE;  // a refresh shows the newest group again
    if (_scrollRect && _scrollRect->Content()) {
        _scrollRect->StopMovement();
        _scrollRect->SetContentPosition(Vector2(0, 0));
    }
    DisplayNews();
    // A failed refresh never gets here, so the flag stays false and the next showing fetches
    // again.
    _isLoaded = true;
}

void BaseLineManager::ShowFailure(const std::string& why) {
    Log::Info("Baseline: the list did not load (" + why + ")");
    // Rows still on screen take precedence; the failure is then only logged.
    if (_failureLine && _newsObjects.empty()) _failureLine->Show(FAILURE_TEXT);
}

int BaseLineManager::EntryCount() const {
    const JsonNode list = _newsJsonResponse["Baseline"];
    return list.IsArray() ? list.Count() : 0;
}

// ---- groups ---------------------------------------------------------------------------------------------------

void BaseLineManager::ClearRows() {
    // Clears all children, because ad cards and the more-news button are not in _newsObjects.
    // Counting down keeps the remaining indexes valid even if a child leaves at once.
    if (_newsItemParent)
        for (size_t i = _newsItemParent->ChildCount(); i-- > 0;) Destroy(_newsItemParent->Child(i));
    _newsObjects.clear();
    _moreNewsButtonObject.Reset();
    _currentNewsItem.Reset();
}

// Appends one group: 23 entries come as 0-9, 10-19 and 20-22. The old button goes first, since the
// button has to be created after the rows to follow them.
void BaseLineManager::DisplayNews() {
    if (_moreNewsButtonObject) Destroy(_moreNewsButtonObject.get());
    _moreNewsButtonObject.Reset();
    if (!_newsItemParent || !_newsItemTemplate) {
        Log::Warning("Baseline: the layout has no list container or row template");
        return;
    }
    const JsonNode list = _newsJsonResponse["Baseline"];
    const int entries = EntryCount();
    const int adPos = BaselineRandomIn(_startingNumber, _targetNumber);
    const int last = std::min(_targetNumber, entries);
    const bool hasAd = !_inLineAdInfo._textContents.empty() && _inLineAdTemplate;
    for (int i = _startingNumber; i < last; ++i) {
        // At most one index matches, so a group gets at most one card, placed ahead of row i. Mode
        // 1 takes the second place: in the group starting at 10, the card sits between entries 10
        // and 11. Mode 0 uses the index drawn above; other modes place none.
        if (hasAd && ((_inLineAdPlacingNumber == 1 && i == _startingNumber + 1) ||
                      (_inLineAdPlacingNumber == 0 && i == adPos)))
            PlaceAd();
        Node* node = Instantiate(_newsItemTemplate.get(), _newsItemParent.get());
        node->SetActive(true);
        if (auto* item = node->GetComponent<NewsItem>()) {
            item->SetInfo(NewsItemInfo::FromBaselineEntry(list[i]));
            if (auto* button = node->GetComponent<Button>()) {
                Ref<BaseLineManager> self = this;
                Ref<NewsItem> row = item;
                button->OnClick().AddListener([self, row] {
                    if (self && row) self->SetNewsFullInfo(row.get());
                });
            }
            _newsObjects.emplace_back(item);
        }
    }
    if (auto* fitter = _newsItemParent->GetComponent<SizeFitter>()) fitter->Refresh();
    if (_targetNumber < entries && _moreNewsButtonTemplate) {
        Node* more = Instantiate(_moreNewsButtonTemplate.get(), _newsItemParent.get());
        more->SetActive(true);
        if (auto* button = more->GetComponent<Button>()) {
            Ref<BaseLineManager> self = this;
            button->OnClick().AddListener([self] {
                if (self) self->AddMoreNews();
            });
        }
        _moreNewsButtonObject = more;
        HoldMoreButtonHeight();
    }
}

void BaseLineManager::PlaceAd() {
    Node* ad = Instantiate(_inLineAdTemplate.get(), _newsItemParent.get());
    ad->SetActive(true);
    if (auto* card = ad->GetComponent<InLineAdItem>()) card->SetInfo(_inLineAdInfo);
}

// Moves the window one group on, capped at the entry count: with 23 entries, 10-20 becomes 20-23,
// after which further calls return early.
void BaseLineManager::AddMoreNews() {
    const int entries = EntryCount();
    if (_targetNumber >= entries) return;
    _startingNumber += GROUP_SIZE;
    _targetNumber = std::min(_targetNumber + GROUP_SIZE, entries);
    DisplayNews();
    if (!_newsObjects.empty() && _newsObjects.front()) {
        // The rebuild settles the layout before the first row's height is read for the glide
        // distance.
        LayoutRebuilder::ForceRebuild(*_newsItemParent);
        _newsItemSize = _newsObjects.front()->GetNode()->Transform().GetRect().height;
    }
    // Scrolling by hand is off during the glide, so a drag and ScrollToNewGroup do not both set
    // the position.
    if (_scrollRect) {
        _currentPosition = _scrollRect->ContentPosition().y;
        _scrollRect->StopMovement();
        _scrollRect->SetEnabled(false);
        _moveScrollRect = true;
    }
}

// ---- each frame -------------------------------------------------------------------------------------------------

float BaseLineManager::RefreshLimit() const {
    if (!_scrollRect) return 0;
    // A rect y of -800 gives a limit of -200.
    return 0.25f * _scrollRect->GetNode()->Transform().GetRect().y;
}

void BaseLineManager::Update() {
    if (!_scrollRect) return;
    const float y = _scrollRect->ContentPosition().y;
    PullToRefresh(y);
    if (_moveScrollRect) ScrollToNewGroup(y);
    if (_updateMoreNewsButtonSize) HoldMoreButtonHeight();
}

// While dragging, the pull is judged anew each frame, so sliding back above the limit disarms it.
// The first frame after release acts on the last judgement.
void BaseLineManager::PullToRefresh(float y) {
    // Content y is 0 at the top and below 0 while pulled down past it.
    const bool pulled = y <= RefreshLimit();
    if (_scrollRect->Dragging()) {
        _refreshArmed = pulled && !_isFetching;
        SetRefreshIconsState(_refreshArmed);
        return;
    }
    if (!_refreshArmed) return;
    // Released after a pull: one refresh, one loading screen that goes once the fetch started.
    _refreshArmed = false;
    SetRefreshIconsState(false);
    // GetNews does nothing while the list counts as loaded, so the flag is dropped before the
    // screen's action can call it.
    _isLoaded = false;
    RaiseLoadingScreen();
}

// The goal lies about 1.53 row heights past the start: rows 190 high give 190 + 100 = 290. At
// speed 350, a frame of 0.02 s adds 350 * 0.02 * 3 = 21. The min keeps the last step from passing
// the goal.
void BaseLineManager::ScrollToNewGroup(float y) {
    const float goal = _currentPosition + _newsItemSize + _newsItemSize / 1.9f;
    if (y < goal) {
        _scrollRect->SetContentPosition(Vector2(_scrollRect->ContentPosition().x,
                                                std::min(goal, y + _translateSpeed * Time::DeltaTime() * 3)));
        return;
    }
    _scrollRect->SetEnabled(true);
    _moveScrollRect = false;
}

void BaseLineManager::HoldMoreButtonHeight() {
    if (!_moreNewsButtonObject) return;
    LayoutElement* element = _moreNewsButtonObject->GetComponent<LayoutElement>();
    if (!element) element = _moreNewsButtonObject->AddComponent<LayoutElement>();
    // Written only when the height differs, since Update calls this each frame.
    if (element->MinHeight() != MoreButtonHeight()) element->SetMinHeight(MoreButtonHeight());
}

void BaseLineManager::SetRefreshIconsState(bool state) {
    // Returning on an unchanged state lets a drag call this each frame without restarting the icon
    // animations.
    if (!_refreshIconsParent || _refreshIconsParent->ActiveSelf() == state) return;
    _refreshIconsParent->SetActive(state);
    for (size_t i = 0; i < _refreshIconsParent->ChildCount(); ++i)
        if (auto* icon = _refreshIconsParent->Child(i)->GetComponent<RefreshIcon>())
            state ? icon->AnimateShow() : icon->AnimateHide();
}

// ---- article ----------------------------------------------------------------------------------------------------

void BaseLineManager::SetNewsFullInfo(NewsItem* newsItem) {
    if (!newsItem) return;
    _currentNewsItem = newsItem;
    const NewsItemInfo& info = newsItem->ItemInfo();
    if (_title) _title->SetText(info._title);
    if (_image && newsItem->ItemDownloadedImage()) _image->SetSprite(newsItem->ItemDownloadedImage());
    if (_date) _date->SetText(info._date);
    if (_description) _description->SetText(info._content);
    GoToNewsInfo();
}

void BaseLineManager::GoToNewsInfo() {
    _inPage2 = true;
    if (auto* page = GetComponentInParent<Latest>()) page->LoadNewsInfo();
    NewsPanels::ToTop(_newsInfoContentParent.get());
    if (_shareButton) _shareButton->SetActive(true);
    NewsPanels::Switch(_newsInfo.get(), _newsList.get(), PANEL_SECONDS, "easeInBack", IsActiveAndEnabled());
}

// OnDisable calls this too, so the tab reopens on the list, not on an article.
void BaseLineManager::GoToNewsList() {
    _inPage2 = false;
    if (auto* page = GetComponentInParent<Latest>()) page->LoadNewsList();
    if (_shareButton) _shareButton->SetActive(false);
    NewsPanels::Switch(_newsList.get(), _newsInfo.get(), PANEL_SECONDS, easeType, IsActiveAndEnabled());
    HoldMoreButtonHeight();
}

void BaseLineManager::ShareNews() {
    // ClearRows empties this reference, so after a refresh there is nothing to share until another
    // row is opened.
    if (!_currentNewsItem) return;
    if (auto* share = Platform::Find<ShareSheet>())
        share->Share(_currentNewsItem->ItemInfo()._title, _currentNewsItem->ItemInfo()._url, SHARE_CHOOSER_TITLE);
    else
        Log::Warning("Baseline: no share sheet on this platform");
}

}  // namespace velto
