/*
 * Loads the news document, turns its entries into row models in batches and fills recycled rows
 * from them. Showing the list starts a request; the answer passes through ReadDocument to
 * UseDocument, which empties the list and pulls the first batch, and later updates add more as the
 * last visible row nears the end. _data, _currentCount and _entries together tell how much of the
 * document has been used, so they change together. Thumbnails go their own way: a bind tries the
 * kept copy, then a download whose result reaches the shown rows still bound to that address.
 */
#include "app/news/NewsIncrementalItemFetch.h"

#include <algorithm>

#include "app/net/VeltoWebRequest.h"
#include "app/news/NewsText.h"
#include "app/platform/Util.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"
#include "app/ui/ScreenSize.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace velto {

// Every static_cast from ViewsHolder in this class relies on CreateViewsHolder making no other
// type.
struct NewsIncrementalItemFetch::RowViews final : ViewsHolder {
    Ref<Text> titleText, dateText;
    Ref<Image> image;
    Ref<Button> button;
    std::string boundUrl;  // the thumbnail the row waits for or shows; a late one for another goes elsewhere
};

// ---- the document -------------------------------------------------------------------------------------------

void NewsIncrementalItemFetch::OnEnable() {
    RecyclingListView::OnEnable();
    GetNews();
}

void NewsIncrementalItemFetch::GetNews() {
    if (_NewsDataLoaded || _requesting) return;
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    if (!web) {
        Log::Warning("News: no request service");
        return;
    }
    _requesting = true;
    if (_failureLine) _failureLine->Hide();
    Ref<NewsIncrementalItemFetch> self = this;
    // The callback carries this number and does nothing once a later request has raised the
    // member, so an old answer can't clear the _requesting flag of a newer one.
    const uint64_t generation = ++_requestGeneration;
    web->Request(AppSettings::Expand(_url), [self, generation](const std::string& text) {
        if (!self || self->_requestGeneration != generation) return;
        self->_requesting = false;
        self->OnTextDownloaded(text);
    });
}

// Works down a ladder: the fresh answer, then whatever is already listed, then the stored copy,
// and last the failure line. A failed answer therefore never empties a list that has rows.
void NewsIncrementalItemFetch::OnTextDownloaded(const std::string& text) {
    if (ReadDocument(text, true)) return;
    Log::Info("News: the news did not load (" + FailureLine::Reason(text) + ")");
    if (_showingStoredCopy || !_data.empty()) return;  // what is shown stays
    if (ReadDocument(Util::GetLastNewsData(), false)) return;
    ShowFailure("no stored copy either");
}

bool NewsIncrementalItemFetch::ReadDocument(const std::string& text, bool fresh) {
    if (text.empty() || VeltoWebRequest::IsFailure(text)) return false;
    JsonNode document = Json::Parse(text);
    const JsonNode news = document ? document["News"] : JsonNode();
    if (!news.IsArray()) return false;
    const int count = news.Count();
    if (!fresh) {
        _showingStoredCopy = true;  // and the next showing asks again
        UseDocument(std::move(document), count);
        return true;
    }
    // Set even for an empty list, so GetNews sends no further request in this run. The stored copy
    // leaves it false, which is what lets the next showing ask again.
    _NewsDataLoaded = true;
    if (count == 0) {
        // An empty list is no news to keep: the stored copy and what shows from it stay.
        if (!_showingStoredCopy) UseDocument(std::move(document), 0);
        return true;
    }
    // The raw text is kept, not the parsed tree, because the stored copy is later read back
    // through ReadDocument like any answer.
    _pendingStore = text;
    _showingStoredCopy = false;
    UseDocument(std::move(document), count);
    if (!IsActiveAndEnabled()) StorePending();  // no frame of this list to wait for
    return true;
}

void NewsIncrementalItemFetch::UseDocument(JsonNode document, int count) {
    if (_failureLine) _failureLine->Hide();
    _newsData = std::move(document);
    _entries = count;
    // Models and counter must be cleared before PrefetchStep: it measures the list by
    // _data.size(), and FetchItemModels continues from _currentCount, so a leftover count would
    // skip the new document's first articles.
    _data.clear();
    _currentCount = 0;
    _Fetching = false;
    ResetItems(0);
    // An empty document leaves the capacity as it was; PrefetchStep's limit of _entries, now 0,
    // already keeps rows from being added.
    if (count > 0) UpdateCapacity(count);
    PrefetchStep();  // the first rows show in the frame the answer came
}

// A smaller capacity cuts models, counter and rows together, so a later batch resumes at the cut.
// With 30 models and a new capacity of 12, 18 models go and _currentCount becomes 12. A negative
// capacity cuts nothing and lifts the limit.
void NewsIncrementalItemFetch::UpdateCapacity(int newCapacity) {
    _totalCapacity = newCapacity;
    if (newCapacity >= 0 && static_cast<int>(_data.size()) > newCapacity) {
        _data.resize(static_cast<size_t>(newCapacity));
        _currentCount = std::min(_currentCount, newCapacity);
        RemoveItemsFrom(newCapacity);
    }
}

void NewsIncrementalItemFetch::ShowFailure(const std::string& why) {
    Log::Info("News: " + why);
    if (_failureLine) _failureLine->Show(FAILURE_TEXT);
}

// ---- batches ------------------------------------------------------------------------------------------------

void NewsIncrementalItemFetch::Update() {
    RecyclingListView::Update();
    PrefetchStep();
    // Kept a frame after the rows appeared: writing a large copy never delays the first rows.
    StorePending();
}

void NewsIncrementalItemFetch::OnDisable() {
    // A list hidden before its next Update has no frame left to write in, so the waiting copy is
    // written now.
    StorePending();
    RecyclingListView::OnDisable();
}

void NewsIncrementalItemFetch::StorePending() {
    if (_pendingStore.empty()) return;
    Util::SetLastNewsData(_pendingStore);
    _pendingStore.clear();
}

// Keeps at least _preFetchedItemsCount models beyond the last visible row while the document has
// them. With the default of 10, 20 models and row 12 as the last visible, 7 remain, so the target
// becomes 30; if the document has 24 entries, only 4 are fetched.
void NewsIncrementalItemFetch::PrefetchStep() {
    if (_Fetching || (!_NewsDataLoaded && !_showingStoredCopy)) return;
    const int count = static_cast<int>(_data.size());
    const int last = LastVisibleItemIndex();
    if (count - (last + 1) >= _preFetchedItemsCount) return;
    // At least one model is asked for, even when the layout sets the batch size to 0 or below.
    int target = count + std::max(_preFetchedItemsCount, 1);
    if (_totalCapacity >= 0) target = std::min(target, _totalCapacity);
    target = std::min(target, _entries);  // never past the document's last article
    if (target > count) StartPreFetching(target - count);
}

void NewsIncrementalItemFetch::StartPreFetching(int additionalItems) {
    // Stays set until OnPreFetchingFinished has inserted the rows, so a PrefetchStep reached in
    // between returns at once instead of fetching a second batch.
    _Fetching = true;
    OnPreFetchingFinished(FetchItemModels(additionalItems));
}

// Reads on from the end of the last batch. With _currentCount at 20, a count of 10 and 25 entries,
// it returns five models and moves the counter to 25; a negative count reads nothing.
std::vector<NewsItemViewsModel> NewsIncrementalItemFetch::FetchItemModels(int count) {
    std::vector<NewsItemViewsModel> models;
    const JsonNode news = _newsData["News"];
    const int end = std::min(_currentCount + std::max(count, 0), _entries);
    models.reserve(static_cast<size_t>(std::max(end - _currentCount, 0)));
    for (int i = _currentCount; i < end; ++i) models.push_back(NewsItemViewsModel::FromEntry(news[i]));
    _currentCount = end;
    return models;
}

void NewsIncrementalItemFetch::OnPreFetchingFinished(std::vector<NewsItemViewsModel> models) {
    const int added = static_cast<int>(models.size());
    // The models must be in _data before the rows are inserted, since UpdateViewsHolder ignores an
    // index that _data doesn't reach.
    _data.insert(_data.end(), std::make_move_iterator(models.begin()), std::make_move_iterator(models.end()));
    InsertItemsAtEnd(added, true);
    _Fetching = false;
}

// ---- rows -----------------------------------------------------------------------------------------------------

float NewsIncrementalItemFetch::RowHeight() { return static_cast<float>(ScreenSize::Height() / 3); }

void NewsIncrementalItemFetch::CollectItemsSizes(ItemCountChangeMode mode, int count, int index,
                                                 ItemsDescriptor& sizes) {
    // Rows being removed need no size; the others all get the same height, set between the Begin
    // and End calls.
    if (mode == ItemCountChangeMode::Remove || count <= 0) return;
    const float height = RowHeight();
    sizes.BeginChangingItemsSizes(index);
    for (int i = index; i < index + count; ++i) sizes.SetSize(i, height);
    sizes.EndChangingItemsSizes();
}

std::unique_ptr<ViewsHolder> NewsIncrementalItemFetch::CreateViewsHolder(int) {
    ScrollRect* scroll = Scroll();
    if (!_itemPrefab || !scroll || !scroll->Content()) return nullptr;
    auto row = std::make_unique<RowViews>();
    Node* node = Instantiate(_itemPrefab.get(), scroll->Content());
    node->SetActive(true);
    row->root = node;
    // A child or component that isn't found leaves its Ref empty, and the code that fills the row
    // checks each one before use.
    if (Node* n = node->Find("TextsPanel/TitleText")) row->titleText = n->GetComponent<Text>();
    if (Node* n = node->Find("TextsPanel/DateText")) row->dateText = n->GetComponent<Text>();
    if (Node* n = node->Find("ImagePanel/NewsImage")) row->image = n->GetComponent<Image>();
    row->button = node->GetComponent<Button>();
    if (row->image) row->image->SetSprite(nullptr);
    return row;
}

void NewsIncrementalItemFetch::UpdateViewsHolder(ViewsHolder& holder) {
    auto& row = static_cast<RowViews&>(holder);
    if (holder.itemIndex < 0 || holder.itemIndex >= static_cast<int>(_data.size())) return;
    const NewsItemViewsModel& model = _data[static_cast<size_t>(holder.itemIndex)];
    if (row.titleText) row.titleText->SetText(NewsText::RowTitle(model.title));
    if (row.dateText) row.dateText->SetText(model.date);
    BindPicture(row, model.thumbUrl);
    if (row.button) {
        // The view is reused for other articles, so the earlier listener has to go first;
        // otherwise one tap would open the former article as well.
        row.button->OnClick().RemoveAllListeners();
        Ref<NewsIncrementalItemFetch> self = this;
        Ref<Image> image = row.image;
        const int index = holder.itemIndex;
        row.button->OnClick().AddListener([self, image, index] {
            if (!self) return;
            // The sprite is read at the tap, not at the bind, so a thumbnail that arrived in
            // between is the one handed to the article page.
            self->OpenArticle(index, image ? image->GetSprite() : nullptr);
            if (PageManager* pages = PageManager::Instance()) pages->GetCurrentAccountDetails();
        });
    }
}

void NewsIncrementalItemFetch::OnBeforeRecycle(ViewsHolder& holder) {
    auto& row = static_cast<RowViews&>(holder);
    row.boundUrl.clear();  // a thumbnail still coming is for a row that no longer shows it
    if (row.image) row.image->SetSprite(_defaultSprite);
}

void NewsIncrementalItemFetch::OpenArticle(int itemIndex, const SpritePtr& sprite) {
    if (!_newsManager || itemIndex < 0 || itemIndex >= static_cast<int>(_data.size())) return;
    _newsManager->SetNewsFullInfo(_data[static_cast<size_t>(itemIndex)], sprite);
}

SpritePtr NewsIncrementalItemFetch::RowPicture(int itemIndex) const {
    auto* row = static_cast<RowViews*>(GetItemViewsHolder(itemIndex));
    return row && row->image ? row->image->GetSprite() : nullptr;
}

// ---- thumbnails -------------------------------------------------------------------------------------------------

void NewsIncrementalItemFetch::BindPicture(RowViews& row, const std::string& url) {
    // Set before anything else, even to an empty address, so a late thumbnail for the row's former
    // article no longer matches. The default sprite then covers the former picture while the new
    // one is on its way.
    row.boundUrl = url;
    if (row.image) row.image->SetSprite(_defaultSprite);
    if (url.empty()) return;
    if (SpritePtr kept = NewsThumbnailCache::Load(url)) {
        if (row.image) row.image->SetSprite(std::move(kept));
        return;
    }
    RequestThumbnail(url);
}

void NewsIncrementalItemFetch::RequestThumbnail(const std::string& url) {
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    // Failed just now: the next bind asks. On its way: it lands on every row bound to it.
    if (!web || !_thumbnails.MayRequest(url, Time::UnscaledNow())) return;
    // Noted before the request is made, so its outcome, however soon it is reported, is recorded
    // after it.
    _thumbnails.NoteRequested(url);
    Ref<NewsIncrementalItemFetch> self = this;
    web->RequestTexture(
        url,
        [self, url](TexturePtr texture) {
            if (!self) return;
            // An answer without a texture counts as a failure, just like the error callback.
            if (!texture) {
                self->_thumbnails.NoteFailure(url, Time::UnscaledNow());
                return;
            }
            NewsThumbnailCache::ShrinkAndKeep(std::move(texture), url, [self, url](TexturePtr shrunk) {
                if (!self) return;
                self->_thumbnails.NoteSuccess(url);
                // Rows recycled for other articles meanwhile do not take it; the picture is kept for them anyway.
                SpritePtr sprite;
                // Several rows may be bound to the same address. The sprite is made at the first
                // match and shared by the rest; with no match none is made.
                for (ViewsHolder* holder : self->ShownHolders()) {
                    auto* row = static_cast<RowViews*>(holder);
                    if (row->boundUrl != url || !row->image) continue;
                    if (!sprite) sprite = Sprite::FromTexture(shrunk);
                    row->image->SetSprite(sprite);
                }
            });
        },
        [self, url](const std::string& error) {
            if (!self) return;
            self->_thumbnails.NoteFailure(url, Time::UnscaledNow());
            Log::Info("News: a thumbnail did not load (" + error + ")");
        });
}

}  // namespace velto
