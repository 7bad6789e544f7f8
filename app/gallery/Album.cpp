/*
 * Fills a tile from an album record and fetches the cover while the tile is enabled. New data puts
 * the placeholder back and, on an active tile, replaces a running fetch; an inactive tile asks for
 * its cover when it is next enabled. A finished download is compared with the current address
 * before it is displayed. Enabling also arms the overlay's fade, which the per-frame update runs
 * down.
 */
#include "app/gallery/Album.h"

#include <algorithm>

#include "app/gallery/Gallery.h"
#include "app/gallery/GalleryPictures.h"
#include "engine/platform/Http.h"
#include "engine/platform/Platform.h"

namespace velto {

std::string Album::CountText(int count) {
    count = std::max(count, 0);  // a negative counter in the document counts no photos
    // 0 and 1 share the singular: -3 is raised to 0 and gives "0 photo", while 2 gives "2 photos".
    return std::to_string(count) + (count > 1 ? " photos" : " photo");
}

void Album::SetAlbumInfo(const AlbumInfo& albumInfo) {
    _albumID = albumInfo._albumID;
    _albumName = albumInfo._albumName;
    _albumImageUrl = albumInfo._imageURL;
    if (_title) _title->SetText(_albumName);
    if (_albumPhotosCount) _albumPhotosCount->SetText(CountText(albumInfo._albumPhotosCount));
    if (_date) _date->SetText(albumInfo._dateCreated);
    if (_coverImage && _defaultImage) _coverImage->SetSprite(_defaultImage);
    if (IsActiveAndEnabled()) {
        StopRoutines("_GetAlbumCover");
        RequestCover();
    }
}

bool Album::HasCover() const {
    if (!_coverImage) return false;
    const SpritePtr& shown = _coverImage->GetSprite();
    // The placeholder counts as no cover, which makes OnEnable ask again after a failed or
    // interrupted download.
    return shown && shown != _defaultImage;
}

void Album::OnEnable() {
    _shouldAnimate = true;
    if (!HasCover()) RequestCover();
}

void Album::OnDisable() {
    // The routine ends with the tile; a cover still on its way is asked for again on the next showing.
    _shouldAnimate = false;
    // Restores full alpha, so the next showing fades from an opaque overlay.
    if (_imageCover) _imageCover->SetColor(Color::White());
}

void Album::RequestCover() {
    if (_albumImageUrl.empty()) return;
    StartRoutine(_GetAlbumCover(_albumImageUrl), "_GetAlbumCover");
}

Routine Album::_GetAlbumCover(std::string url) {
    const PictureResponse picture = co_await Platform::Http().GetPicture(url);
    if (!picture.Ok() || !picture.texture) co_return;  // the placeholder stays
    if (url != _albumImageUrl) co_return;              // the tile shows another album now
    if (!_coverImage) co_return;
    const Rect frame = _coverImage->GetNode()->Transform().GetRect();
    GalleryPictures::FitToFrame(*picture.texture, {frame.width, frame.height});
    _coverImage->SetSprite(Sprite::FromTexture(picture.texture));
}

void Album::Update() {
    if (!_shouldAnimate || !_imageCover) return;
    Color color = _imageCover->GetColor();
    if (color.a <= 0) {
        _shouldAnimate = false;
        return;
    }
    color = Color::White();
    // From alpha 1 at 0.8 per second the overlay takes 1.25 s. The clamp lands on exactly 0, which
    // the next frame takes as the end.
    color.a = std::max(0.f, _imageCover->GetColor().a - OVERLAY_FADE_PER_SECOND * Time::DeltaTime());
    _imageCover->SetColor(color);
}

void Album::Open() {
    if (Gallery* gallery = GetComponentInParent<Gallery>()) gallery->GoToPhotos(this);
}

}  // namespace velto
