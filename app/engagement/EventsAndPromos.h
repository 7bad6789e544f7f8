#pragma once
// The "Events & Promos" page: the league's events as a list that grows ten at a time ("more"), a detail view
// per event, and buttons that open or share the event's web address. The document is fetched at every
// visit once the loading screen has filled; leaving the page lets every row go and returns to the list.

#include <map>
#include <string>
#include <vector>

#include "app/engagement/EventsItem.h"
#include "app/engagement/EventsItemInfo.h"
#include "app/engagement/EventsListView.h"
#include "app/shell/Page.h"
#include "app/shell/PageHooks.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class EventsAndPromos final : public Page, public EventsPageHooks {
public:
    static constexpr const char* DEFAULT_URL = "${EventsUrl}";
    static constexpr const char* FAILURE_TEXT = "Couldn't load the events. Tap to try again.";
    static constexpr const char* SHARE_TITLE = "Share via...";
    static constexpr float VIEW_SECONDS = 0.4f;
    // Thumbnails kept for rows that come back on screen; beyond this many the oldest go first.
    static constexpr size_t KEPT_PICTURES = 64;

    void GetEvents();
    void OnTextDownloaded(const std::string& text);
    void ReleaseAllEvents();
    void SetEventsFullInfo(EventsItem* newsItem);
    void GoToEventsInfo();
    void GoToEventsList() override;
    void AddMoreEvents();
    void OpenArticle();
    void ShareEvents();

    bool InPage2() const override { return _inPage2; }

    int GroupCount() const { return _groupCount; }
    int ParentIdx() const { return parentIdx; }
    const std::vector<EventsItemInfo>& Events() const { return _events; }
    EventsListView* List() const { return _eventsList.get(); }
    const EventsItemInfo& CurrentEvent() const { return _currentEvent; }

    SpritePtr KeptPicture(const std::string& url) const;
    void KeepPicture(const std::string& url, SpritePtr picture);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowFailure(const std::string& why);
    int ShownForGroup(int group) const;

    std::string _url = DEFAULT_URL;  // layout
    int _countLimitPerGroup = 10;    // layout
    Ref<Node> _eventsItemTemplate, _moreEventsButtonTemplate;
    Ref<EventsListView> _eventsList;  // the list view
    Ref<Node> _eventsInfo;            // the detail view
    Ref<Text> _title, _date, _description;
    Ref<Image> _image;
    SpritePtr _defaultSprite;
    Ref<Node> _eventsContent;  // the detail's scrolling content, laid out again for each event
    Ref<Node> _openArticleButton, _shareButton;
    Ref<FailureLine> _failureLine;
    std::string easeType = "spring";

    std::vector<EventsItemInfo> _events;
    int _groupCount = 0;
    int parentIdx = 0;
    bool _inPage2 = false;
    EventsItemInfo _currentEvent;
    uint64_t _requestGeneration = 0;  // answers of an earlier visit or request are dropped
    bool _isLoading = false;
    std::map<std::string, SpritePtr> _keptPictures;
    std::vector<std::string> _keptOrder;

    VELTO_COMPONENT(EventsAndPromos, Page,
                    FIELDS(_url, _countLimitPerGroup, _eventsList, _eventsItemTemplate, _moreEventsButtonTemplate,
                           _eventsInfo, _title, _date, _description, _image, _defaultSprite,
                           _eventsContent, _openArticleButton, _shareButton, _failureLine, easeType),
                    METHODS(GetEvents, ReleaseAllEvents, GoToEventsInfo, GoToEventsList, AddMoreEvents, OpenArticle,
                            ShareEvents));
};

}  // namespace velto
