#pragma once
// The News tab's list: one news document per run, turned into row models a batch at a time as the reader
// nears the end, on the toolkit's recycling list (only rows on and near the screen have views). A row shows
// its thumbnail from the device when it was kept there, else downloads it once and keeps it.
//
// A download that fails shows the copy kept from the last good document; the tab then asks again the next
// time it is shown, and a good answer replaces the stored list. Only a document that parsed whole becomes the
// kept copy. Without a copy a failure line offers to try again.
//
// Sections: the document · batches · rows · thumbnails

#include <string>
#include <vector>

#include "app/news/NewsItemViewsModel.h"
#include "app/news/NewsManager.h"
#include "app/news/NewsThumbnailCache.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/platform/Json.h"
#include "engine/ui/RecyclingListView.h"

namespace velto {

class NewsIncrementalItemFetch final : public RecyclingListView {
public:
    static constexpr const char* DEFAULT_URL = "${NewsUrl}";
    static constexpr const char* FAILURE_TEXT = "Couldn't load the news. Tap to try again.";

    // Asks for the document unless a good one was read in this run (or a request is out).
    void GetNews();
    void OnTextDownloaded(const std::string& text);
    void UpdateCapacity(int newCapacity);
    void StartPreFetching(int additionalItems);
    void OnPreFetchingFinished(std::vector<NewsItemViewsModel> models);

    const std::vector<NewsItemViewsModel>& Data() const { return _data; }
    bool NewsDataLoaded() const { return _NewsDataLoaded; }
    bool ShowingStoredCopy() const { return _showingStoredCopy; }
    int TotalCapacity() const { return _totalCapacity; }
    int PreFetchedItemsCount() const { return _preFetchedItemsCount; }
    // The picture a row shows now, by item index (none without a row), for tests.
    SpritePtr RowPicture(int itemIndex) const;
    NewsThumbnailCache& Thumbnails() { return _thumbnails; }
    // Row height: a third of the screen.
    static float RowHeight();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    std::unique_ptr<ViewsHolder> CreateViewsHolder(int itemIndex) override;
    void UpdateViewsHolder(ViewsHolder& holder) override;
    void CollectItemsSizes(ItemCountChangeMode mode, int count, int index, ItemsDescriptor& sizes) override;
    void OnBeforeRecycle(ViewsHolder& holder) override;

private:
    struct RowViews;
    // Reads a document; false when it is not one (a failure text, not JSON, no "News" array).
    bool ReadDocument(const std::string& text, bool fresh);
    void UseDocument(JsonNode document, int count);
    void PrefetchStep();
    void StorePending();
    std::vector<NewsItemViewsModel> FetchItemModels(int count);
    void OpenArticle(int itemIndex, const SpritePtr& sprite);
    void BindPicture(RowViews& row, const std::string& url);
    void RequestThumbnail(const std::string& url);
    void ShowFailure(const std::string& why);

    // Layout
    std::string _url = DEFAULT_URL;
    int _preFetchedItemsCount = 10;
    int _totalCapacity = -1;  // negative: unbounded until the document tells
    SpritePtr _defaultSprite;
    Ref<NewsManager> _newsManager;
    Ref<FailureLine> _failureLine;

    // State
    std::vector<NewsItemViewsModel> _data;
    JsonNode _newsData;
    int _entries = 0;         // entries of "News" in _newsData
    int _currentCount = 0;    // entries turned into models
    bool _Fetching = false;
    bool _NewsDataLoaded = false;  // a fresh document was read in this run
    bool _showingStoredCopy = false;
    bool _requesting = false;
    uint64_t _requestGeneration = 0;
    std::string _pendingStore;  // a good document waiting to be kept, written after its rows are on screen
    NewsThumbnailCache _thumbnails;

    VELTO_COMPONENT(NewsIncrementalItemFetch, RecyclingListView,
                    FIELDS(_url, _preFetchedItemsCount, _totalCapacity, _defaultSprite, _newsManager, _failureLine),
                    METHODS(GetNews));
};

}  // namespace velto
