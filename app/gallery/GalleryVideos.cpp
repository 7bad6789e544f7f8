/*
 * Loads the list of videos, sets it out on pages and runs the web view that plays one. OnEnable
 * calls GetVideos, whose routine fetches the document, parses it in ReadVideos, sizes the pages in
 * BuildPages and then calls PlaceItem for each video. The _isLoading and _isVideosLoaded flags
 * keep a second load from starting. Playback runs from OpenWebviewUrl to DestroyWebview, and
 * _currentVideo outlives the view so that LateUpdate can open it again after the menu closes.
 */
#include "app/gallery/GalleryVideos.h"

#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"
#include "app/ui/SizeFitter.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Device.h"
#include "engine/platform/Http.h"
#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ScrollRect.h"

namespace velto {

namespace {

void SetVideoOrientation(ScreenOrientation orientation) {
    if (auto* device = Platform::Find<Device>()) device->SetOrientation(orientation);
}

void RefreshPageFitters(const GalleryPages& pages) {
    for (int i = 0; i < pages.Count(); ++i)
        if (auto* fitter = pages.PageAt(i)->GetComponent<SizeFitter>()) fitter->Refresh();
}

}  // namespace

void GalleryVideos::OnEnable() { GetVideos(); }

void GalleryVideos::OnDisable() {
    DestroyWebview();
    _reopenAfterMenu = false;
    _isLoading = false;  // the loader ended with the list; the next showing starts again
}

void GalleryVideos::GetVideos() {
    // A failed load leaves both flags false, so calling this again is the retry; a call during a
    // load or after a successful one does nothing.
    if (_isVideosLoaded || _isLoading || !IsActiveAndEnabled()) return;
    _isLoading = true;
    if (_failureLine) _failureLine->Hide();
    StartRoutine(_GetVideos(AppSettings::Expand(_videosUrl)), "_GetVideos");
}

// The address is taken by value because the routine outlives the call that starts it: its own copy
// stays valid across each co_await.
Routine GalleryVideos::_GetVideos(std::string url) {
    const HttpResponse response = co_await Platform::Http().GetText(url);
    if (!response.Ok()) {
        _isLoading = false;
        ShowFailure(response.error);
        co_return;
    }
    const std::optional<std::vector<VideoItemInfo>> read = ReadVideos(response.body);
    // A missing result means the answer was no document, while an empty list is a valid answer and
    // still goes on to BuildPages.
    if (!read || !BuildPages(*read)) {
        _isLoading = false;
        co_return;
    }
    const std::vector<VideoItemInfo>& infos = *read;
    // A long list goes on a batch a frame, so no frame takes long; the first page is in the first batch.
    for (size_t i = 0; i < infos.size(); ++i) {
        // With 12 videos, items 0 to 4 go on at once, 5 to 9 a frame later and 10 to 11 a frame
        // after that.
        if (i > 0 && i % ITEMS_PER_FRAME == 0) co_await NextFrame{};
        PlaceItem(infos[i], static_cast<int>(i));
    }
    co_await WaitForSeconds{BUILD_SETTLE_SECONDS};
    // The fitters wait until all items are placed, because each item or ad adds a child to its
    // page.
    RefreshPageFitters(_videosPages);
    _isLoading = false;
    // Even an empty list has one page, so it counts as loaded and is not fetched again.
    _isVideosLoaded = _videosPages.Count() > 0;
}

std::optional<std::vector<VideoItemInfo>> GalleryVideos::ReadVideos(const std::string& text) {
    const JsonNode document = Json::Parse(text);
    if (!document) {
        ShowFailure(FailureLine::Reason(text));
        return std::nullopt;
    }
    return VideoItemInfo::ListFromDocument(document);
}

bool GalleryVideos::BuildPages(const std::vector<VideoItemInfo>& infos) {
    if (!_videoItemsParent || !_videoPageTemplate || !_videoItemTemplate) {
        Log::Warning("GalleryVideos: the layout has no page container, page template or item template");
        return false;
    }
    Node* holder = _videoItemsParent->Parent();
    _videosPages.SetViews(holder ? holder->GetComponent<ScrollRect>() : nullptr, _videosPreviousButton.get(),
                          _videosNextButton.get(), _videoPageTextIdx.get());
    // A loader cut short by hiding the list left its pages behind: they go before the new ones come.
    _videosPages.Rebuild(_videoPageTemplate.get(), _videoItemsParent.get(), static_cast<int>(infos.size()), true);
    return true;
}

void GalleryVideos::PlaceItem(const VideoItemInfo& info, int index) {
    Node* page = _videosPages.PageForItem(index);
    if (!page) return;
    Node* node = Instantiate(_videoItemTemplate.get(), page);
    // The copy is activated before it gets its video, since SetVideoInfo asks for the thumbnail at
    // once only when the item is active.
    node->SetActive(true);
    if (auto* item = node->GetComponent<VideoItem>()) item->SetVideoInfo(info);
    // Items 4, 9, 14 and so on fill their page and are followed by the ad; seven videos get one
    // ad, after the fifth.
    if (index % GalleryPages::PAGE_SIZE == GalleryPages::PAGE_SIZE - 1 && _nativeAdTemplate)
        Instantiate(_nativeAdTemplate.get(), page)->SetActive(true);
}

void GalleryVideos::ShowFailure(const std::string& why) {
    Log::Info("GalleryVideos: " + why);
    if (_failureLine) _failureLine->Show(FAILURE_TEXT);
}

void GalleryVideos::NextVideoPage() { _videosPages.Next(); }

void GalleryVideos::PreviousVideoPage() { _videosPages.Previous(); }

// ---- the video web view

void GalleryVideos::OpenWebviewUrl(VideoItem* video) {
    if (!video) return;
    const std::string url = video->URL();
    if (!Browser::IsWebAddress(url)) {
        // Only the web is opened from a document: no file:, javascript: or app schemes.
        Log::Warning("GalleryVideos: a video whose link is not a web address was not opened");
        return;
    }
    if (!_webViewTemplate || !_webViewParent) {
        Log::Warning("GalleryVideos: the layout has no web view template or container");
        return;
    }
    // A view already open is replaced, so two never stack.
    if (_webViewObject) Destroy(_webViewObject->GetNode());
    SetVideoOrientation(ScreenOrientation::AutoRotation);
    if (_BG) _BG->SetActive(true);
    // Kept when the view is destroyed; ShowCurrentVideo depends on it.
    _currentVideo = video;
    Node* node = Instantiate(_webViewTemplate.get(), _webViewParent.get());
    node->SetActive(true);
    WebView* web = node->GetComponent<WebView>();
    if (!web) {
        Log::Warning("GalleryVideos: the web view template holds no WebView");
        Destroy(node);
        return;
    }
    _webViewObject = web;
    web->SetShowSpinner(true);
    web->SetSpinnerText("Loading...");
    web->SetZoomEnabled(true);
    web->CleanCache();
    web->Load(url);
    web->Show();
    _isVideoWebViewOpen = true;
}

void GalleryVideos::ShowCurrentVideo() {
    if (_currentVideo) OpenWebviewUrl(_currentVideo.get());
}

// Portrait and the hidden backdrop are restored even when no view exists, so this can be called at
// any time, as OnDisable does.
void GalleryVideos::DestroyWebview() {
    SetVideoOrientation(ScreenOrientation::Portrait);
    if (_BG) _BG->SetActive(false);
    if (!_webViewObject) return;
    _webViewObject->Hide();
    Destroy(_webViewObject->GetNode());
    _webViewObject.Reset();
    _isVideoWebViewOpen = false;
}

// The menu state is polled each frame. Closing for the menu sets _reopenAfterMenu, and the flag is
// cleared before reopening so that the video is opened once. The address is loaded afresh then.
// Hiding the list clears the flag too, so a video does not return with a later showing.
void GalleryVideos::LateUpdate() {
    const PageManager* pages = PageManager::Instance();
    const bool menuOpen = pages && pages->IsMenuOpen();
    if (menuOpen && _isVideoWebViewOpen) {
        DestroyWebview();
        _reopenAfterMenu = true;
    } else if (!menuOpen && _reopenAfterMenu) {
        _reopenAfterMenu = false;
        ShowCurrentVideo();
    }
}

bool GalleryVideos::HandleBack() {
    if (!_isVideoWebViewOpen) return false;
    DestroyWebview();
    return true;
}

}  // namespace velto
