/*
 * Shows a row's texts at once and its picture lazily: LateUpdate checks whether the row is on
 * screen, requests the picture when it is needed, and afterwards swaps between picture and
 * placeholder. The loading and loaded flags and the time of the last failure decide what it does
 * next. Callbacks carry the generation they were started under, so results for earlier info change
 * nothing.
 */
#include "app/news/NewsItem.h"

#include "app/net/VeltoWebRequest.h"
#include "app/news/NewsText.h"
#include "app/news/NewsThumbnailCache.h"
#include "app/ui/ScreenSize.h"
#include "engine/ui/UiTransform.h"

namespace velto {

void NewsItem::SetInfo(const NewsItemInfo& newsItemInfo) {
    _itemInfo = newsItemInfo;
    ++_generation;
    _isImageLoading = _isImageLoaded = false;
    // A negative time means no failure is on record, so new info needn't wait out the pause of the
    // old.
    _failedAt = -1;
    _itemDownloadedImage = _defaultImage;
    Show(_defaultImage);
    if (_date) _date->SetText(_itemInfo._date);
    if (_title) _title->SetText(NewsText::RowTitle(_itemInfo._title));
}

bool NewsItem::OnScreen() const {
    // A row at y -100 with height 80 has its top at -20 and is off screen; one just touching an
    // edge counts as on screen.
    const Rect bounds = UiTransform::ScreenBounds(*GetNode());
    // Lower-left origin: off screen when its top is below 0 or its bottom above the screen height.
    return bounds.y + bounds.height >= 0 && bounds.y <= static_cast<float>(ScreenSize::Height());
}

void NewsItem::LateUpdate() {
    const bool onScreen = OnScreen();
    if (_isImageLoaded) {
        Show(onScreen ? _itemDownloadedImage : _defaultImage);
        return;
    }
    if (!onScreen || _isImageLoading || _itemInfo._thumbUrl.empty()) return;
    // After a failure at 100 s, a try at 109 s is held back and one at 110 s goes out.
    if (_failedAt >= 0 && Time::UnscaledNow() - _failedAt < RETRY_SECONDS) return;
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    if (!web) return;
    _isImageLoading = true;
    Ref<NewsItem> self = this;
    const uint64_t generation = _generation;
    web->RequestTexture(
        _itemInfo._thumbUrl,
        [self, generation](TexturePtr texture) {
            if (self && self->_generation == generation) self->OnTextureDownloaded(std::move(texture));
        },
        [self, generation](const std::string& error) {
            if (self && self->_generation == generation) self->OnError(error);
        });
}

void NewsItem::OnTextureDownloaded(TexturePtr texture) {
    if (!texture) return OnError("no picture");
    Ref<NewsItem> self = this;
    const uint64_t generation = _generation;
    // Still loading while it shrinks off the main thread.
    NewsThumbnailCache::ShrinkAndKeep(std::move(texture), {}, [self, generation](TexturePtr shrunk) {
        if (!self || self->_generation != generation) return;
        self->_isImageLoading = false;
        self->_isImageLoaded = true;
        self->_itemDownloadedImage = Sprite::FromTexture(std::move(shrunk));
        self->Show(self->_itemDownloadedImage);
    });
}

void NewsItem::OnError(const std::string& error) {
    _isImageLoading = _isImageLoaded = false;
    _failedAt = Time::UnscaledNow();
    Log::Info("News: a picture did not load (" + error + ")");
}

void NewsItem::Show(const SpritePtr& sprite) {
    // LateUpdate calls this on every pass once the picture is loaded, so a sprite already shown is
    // not set again.
    if (_image && _image->GetSprite() != sprite) _image->SetSprite(sprite);
}

}  // namespace velto
