/*
 * Fills one entry of the videos list and fetches its thumbnail. SetVideoInfo stores the video and
 * shows the placeholder; the request goes out then or, for an inactive item, from OnEnable. The
 * answer reaches OnTextureDownloaded, which shrinks the picture to its frame before showing it.
 */
#include "app/gallery/VideoItem.h"

#include "app/gallery/GalleryPictures.h"
#include "app/gallery/GalleryVideos.h"
#include "app/net/VeltoWebRequest.h"

namespace velto {

void VideoItem::SetVideoInfo(const VideoItemInfo& videoItemInfo) {
    _vidInfo = videoItemInfo;
    _url = videoItemInfo._link;
    _thumbUrl = videoItemInfo._thumbUrl;
    // Raised before the new request, so that request carries the new number and answers for the
    // video before are dropped.
    ++_generation;
    if (_thumbnailPreview && _defaultThumbnailPreview) _thumbnailPreview->SetSprite(_defaultThumbnailPreview);
    if (IsActiveAndEnabled()) RequestThumbnail();
    if (_title) _title->SetText(videoItemInfo._title);
    if (_date) _date->SetText(videoItemInfo._date);
}

// The placeholder does not count, which is what lets OnEnable ask again after a failure.
bool VideoItem::HasThumbnail() const {
    if (!_thumbnailPreview) return false;
    const SpritePtr& shown = _thumbnailPreview->GetSprite();
    return shown && shown != _defaultThumbnailPreview;
}

void VideoItem::OnEnable() {
    if (!HasThumbnail()) RequestThumbnail();
}

void VideoItem::RequestThumbnail() {
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    if (!web || _thumbUrl.empty()) return;
    // The answer may come after the item is gone or reused, so the callback checks both self and
    // the generation.
    Ref<VideoItem> self = this;
    const uint64_t generation = _generation;
    web->RequestTexture(
        _thumbUrl,
        [self, generation](TexturePtr texture) {
            if (self && self->_generation == generation) self->OnTextureDownloaded(std::move(texture));
        },
        [](const std::string&) {});  // the placeholder stays; the next showing asks again
}

void VideoItem::OnTextureDownloaded(TexturePtr texture) {
    if (!texture || HasThumbnail()) return;  // a later second answer is ignored
    if (!_thumbnailPreview) return;
    const Rect frame = _thumbnailPreview->GetNode()->Transform().GetRect();
    GalleryPictures::FitToFrame(*texture, {frame.width, frame.height});
    _thumbnailPreview->SetSprite(Sprite::FromTexture(std::move(texture)));
}

void VideoItem::Play() {
    if (GalleryVideos* videos = GetComponentInParent<GalleryVideos>()) videos->OpenWebviewUrl(this);
}

}  // namespace velto
