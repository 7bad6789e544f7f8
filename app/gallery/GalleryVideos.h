#pragma once
// The league's videos in pages of five (each full page closed by an ad slot) and the video web view a tap
// opens over them, with the screen free to rotate while it shows. The list loads once per run when first
// shown and again on a later showing after a failure. It serves the gallery's Videos tab and the Videos page.
//
// The web view is the platform's own and draws above the app, so it goes whenever the list is hidden, and
// while the overlay menu is open (it comes back when the menu closes, as on the live page).

#include <optional>
#include <string>
#include <vector>

#include "app/gallery/GalleryPages.h"
#include "app/gallery/VideoItem.h"
#include "app/shell/PageHooks.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"
#include "engine/ui/Text.h"
#include "engine/ui/WebView.h"

namespace velto {

class ScrollRect;

class GalleryVideos final : public Component, public PageBackHooks {
public:
    static constexpr const char* FAILURE_TEXT = "Couldn't load the videos. Tap to try again.";
    static constexpr float BUILD_SETTLE_SECONDS = 0.1f;
    static constexpr int ITEMS_PER_FRAME = 5;  // a page of items placed a frame (each costs a fifth of a millisecond)

    void GetVideos();
    Routine _GetVideos(std::string url);
    void NextVideoPage();
    void PreviousVideoPage();

    void OpenWebviewUrl(VideoItem* video);
    void ShowCurrentVideo();
    void DestroyWebview();

    bool IsVideoWebViewOpen() const { return _isVideoWebViewOpen; }
    bool IsVideosLoaded() const { return _isVideosLoaded; }
    const GalleryPages& Pages() const { return _videosPages; }
    WebView* CurrentWebView() const { return _webViewObject.get(); }
    VideoItem* CurrentVideo() const { return _currentVideo.get(); }

    // Back closes the video first.
    bool HandleBack() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    // The videos of a document; none (and the failure line) for an answer that is no document.
    std::optional<std::vector<VideoItemInfo>> ReadVideos(const std::string& text);
    bool BuildPages(const std::vector<VideoItemInfo>& infos);
    void PlaceItem(const VideoItemInfo& info, int index);
    void ShowFailure(const std::string& why);

    std::string _videosUrl;
    Ref<Node> _videoItemsParent;
    Ref<Node> _videoItemTemplate, _videoPageTemplate, _nativeAdTemplate, _webViewTemplate;
    Ref<Node> _videosPreviousButton, _videosNextButton;
    Ref<Text> _videoPageTextIdx;
    Ref<Node> _webViewParent;
    Ref<Node> _BG;
    Ref<FailureLine> _failureLine;

    GalleryPages _videosPages;
    bool _isVideosLoaded = false;
    bool _isLoading = false;
    Ref<WebView> _webViewObject;
    Ref<VideoItem> _currentVideo;
    bool _isVideoWebViewOpen = false;
    bool _reopenAfterMenu = false;

    VELTO_COMPONENT(GalleryVideos, Component,
                    FIELDS(_videosUrl, _videoItemsParent, _videoItemTemplate, _videoPageTemplate, _nativeAdTemplate,
                           _webViewTemplate, _videosPreviousButton, _videosNextButton, _videoPageTextIdx,
                           _webViewParent, _BG, _failureLine),
                    METHODS(GetVideos, NextVideoPage, PreviousVideoPage, ShowCurrentVideo, DestroyWebview));
};

}  // namespace velto
