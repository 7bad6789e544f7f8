/*
 * Runs one photo cell, in the grid and in the viewer. Each Update first settles whether the cell
 * is on screen, which starts a fetch or lets the picture go, then fades the overlay and reads taps
 * and pinches. Two counters guard work that waits: _generation marks which fetch is current, and
 * _zoomToggles which double tap has been acted on. Zooming swaps two ways of moving: while zoomed
 * the Drag is on and the enclosing ScrollRect off, and zooming back out reverses that.
 */
#include "app/gallery/Photo.h"

#include <algorithm>

#include "app/gallery/Gallery.h"
#include "app/ui/Drag.h"
#include "app/ui/ScreenSize.h"
#include "engine/platform/Http.h"
#include "engine/platform/PictureCache.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Input.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTransform.h"

namespace velto {

namespace {

// Through the shared picture cache when there is one: a cell coming back on screen shows a kept photo at once.
Future<PictureResponse> FetchGalleryPhoto(const std::string& url, HttpCancelToken cancel) {
    // The promise turns the callback of either source into a Future, so _GetPhoto can co_await the
    // cache and the network alike.
    Promise<PictureResponse> promise;
    auto done = [promise](PictureResponse response) { promise.Resolve(std::move(response)); };
    if (auto* pictures = Platform::Find<PictureCache>())
        pictures->Get(url, std::move(done), std::move(cancel));
    else
        Platform::Http().GetPicture(url, std::move(done), std::move(cancel));
    return promise.GetFuture();
}

}  // namespace

// With speed 0.025, fingers going from 200 to 240 apart add 1, so 1x becomes 2x; from 4.5x the
// same move stops at 5x. The growth is added, not multiplied, and z is left as it was.
Vector3 Photo::PinchedScale(Vector3 scale, float speed, float previousDistance, float currentDistance) {
    const float grow = speed * (currentDistance - previousDistance);
    scale.x = std::min(std::max(scale.x + grow, MIN_ZOOM), MAX_ZOOM);
    scale.y = std::min(std::max(scale.y + grow, MIN_ZOOM), MAX_ZOOM);
    return scale;
}

// Starts no fetch itself: clearing the flags lets UpdateVisibility ask for the new address once
// the cell is on screen. The retry time is cleared so that a failure of the photo before does not
// delay this one.
void Photo::SetPhotoInfo(const PhotoInfo& photoInfo) {
    _photoID = photoInfo._photoID;
    _photoURL = photoInfo._photoURL;
    ++_generation;  // a fetch for the address before is dropped when it lands
    _photoRequest.Cancel();
    _photoSprite.reset();
    _isPhotoLoaded = false;
    _isPhotoLoading = false;
    _retryAfter = 0;
    ShowSprite(_defaultImage);
}

void Photo::ShowSprite(const SpritePtr& sprite) {
    // UpdateVisibility calls this every frame for a loaded photo, so a sprite already shown is not
    // set again.
    if (_image && _image->GetSprite() != sprite) _image->SetSprite(sprite);
}

void Photo::OnEnable() { _shouldAnimate = true; }

void Photo::OnDisable() {
    _shouldAnimate = false;
    _isPhotoLoading = false;  // the fetch ended with the cell's routines; the next showing asks again
    _photoRequest.Cancel();
    tapTime = 0;
    // Back to full white, so the overlay fades afresh at the next showing.
    if (_imageCover) _imageCover->SetColor(Color::White());
}

void Photo::Update() {
    UpdateVisibility();
    UpdateOverlay();
    UpdateTaps();
    UpdatePinch();
}

// ---- the photo, while on screen

bool Photo::OnScreen() const {
    const Rect bounds = UiTransform::ScreenBounds(*GetNode());
    const auto width = static_cast<float>(ScreenSize::Width()), height = static_cast<float>(ScreenSize::Height());
    // Sideways the edges do not count: on a screen 1080 wide, a cell starting at x = 1080 is off
    // screen. Up and down, a cell that just touches the edge still counts as on.
    return bounds.y + bounds.height >= 0 && bounds.y <= height && bounds.x + bounds.width > 0 && bounds.x < width;
}

void Photo::ReleasePhoto() {
    ShowSprite(_defaultImage);
    _photoSprite.reset();
    _isPhotoLoaded = false;
    // A fetch under way is dropped as well: the counter moves on, the request is cancelled and the
    // routine stopped. Clearing the flag then allows a new fetch when the cell returns.
    if (_isPhotoLoading) {
        ++_generation;
        _photoRequest.Cancel();
        StopRoutines("_GetPhoto");
        _isPhotoLoading = false;
    }
}

void Photo::UpdateVisibility() {
    const bool onScreen = OnScreen();
    if (!onScreen) {
        if (_isPhotoLoaded || _isPhotoLoading) ReleasePhoto();
        return;
    }
    if (_isPhotoLoaded) {
        ShowSprite(_photoSprite);
        return;
    }
    if (_isPhotoLoading || _photoURL.empty()) return;
    if (Time::UnscaledNow() < _retryAfter) return;
    const SpritePtr& shown = _image ? _image->GetSprite() : nullptr;
    // A sprite other than the placeholder that did not come from this cell's fetch is left in
    // place, and nothing is fetched over it.
    if (shown && shown != _defaultImage) return;
    StartRoutine(_GetPhoto(_photoURL), "_GetPhoto");
}

Routine Photo::_GetPhoto(std::string url) {
    _isPhotoLoading = true;
    // Noted before the wait and compared after it. A stale routine returns without touching
    // _isPhotoLoading, which may by then belong to a newer fetch.
    const uint64_t generation = _generation;
    const PictureResponse picture = co_await FetchGalleryPhoto(url, _photoRequest.Token());
    if (generation != _generation) co_return;  // the cell was given another photo, or went off screen
    _isPhotoLoading = false;
    if (!picture.Ok() || !picture.texture) {
        // Not again on the next frame: a broken picture would be asked for as fast as the network answers.
        _isPhotoLoaded = false;
        _retryAfter = Time::UnscaledNow() + RETRY_SECONDS;
        Log::Info("Photo: photo " + std::to_string(_photoID) + " did not load (" + picture.error + ")");
        co_return;
    }
    _photoSprite = Sprite::FromTexture(picture.texture);
    ShowSprite(_photoSprite);
    _isPhotoLoaded = true;
    // Restarts the fade if it had stopped; should the overlay already be clear, UpdateOverlay
    // switches this off again on the next frame.
    _shouldAnimate = true;
}

void Photo::UpdateOverlay() {
    if (!_shouldAnimate || !_imageCover) return;
    const float alpha = _imageCover->GetColor().a;
    if (alpha <= 0) {
        _shouldAnimate = false;
        return;
    }
    Color color = Color::White();
    // From alpha 1, at 0.7 a second, the overlay is gone after about 1.4 seconds, whatever the
    // frame rate.
    color.a = std::max(0.f, alpha - OVERLAY_FADE_PER_SECOND * Time::DeltaTime());
    _imageCover->SetColor(color);
}

// ---- taps and pinch, in the viewer

void Photo::UpdateTaps() {
    if (Input::TouchCount() != 1) {
        tapTime = 0;
        return;
    }
    // Measures how long a single finger has been down; no finger or a second one sets it back to
    // 0.
    tapTime += Time::DeltaTime();
    // Kept in a member because singleOrDouble reads the tap count after its wait, when the finger
    // may be up; the last touch seen stays here.
    touch = Input::GetTouch(0);
    if (_canZoom && touch.phase == TouchPhase::Ended && tapTime < TAP_SECONDS) StartRoutine(singleOrDouble(), "singleOrDouble");
}

Routine Photo::singleOrDouble() {
    // Every tap of a double tap starts one of these; the first to see the double tap toggles, the rest stand down.
    const uint64_t toggles = _zoomToggles;
    co_await WaitForSeconds{DOUBLE_TAP_WAIT};
    // If both taps noted 0, the first routine to wake makes the counter 1 and the second, still
    // holding 0, stops. A single tap ends here with no action.
    if (touch.tapCount != 2 || toggles != _zoomToggles) co_return;
    ++_zoomToggles;
    ToggleZoom();
}

void Photo::ToggleZoom() {
    ScrollRect* scroll = EnclosingScroll();
    if (_isZoomed) {
        ResetTween();
        _isZoomed = false;
        if (scroll) scroll->SetEnabled(true);
        SetDragEnabled(false);
        return;
    }
    if (_image)
        Tween::ScaleTo(_image->GetNode(), {{"scale", Vector3(DOUBLE_TAP_ZOOM, DOUBLE_TAP_ZOOM, DOUBLE_TAP_ZOOM)},
                                           {"time", ZOOM_TWEEN_SECONDS},
                                           {"easetype", "easeInBack"}});
    _isZoomed = true;
    if (scroll) scroll->SetEnabled(false);
    SetDragEnabled(true);
}

void Photo::UpdatePinch() {
    if (!_canZoom || !_image || Input::TouchCount() < 2) return;
    const Touch first = Input::GetTouch(0), second = Input::GetTouch(1);
    // The earlier distance comes from taking each finger's last movement off its position: fingers
    // at x 100 and 300 that moved -10 and +10 were 180 apart and are now 200.
    const float previous = ((first.position - first.deltaPosition) - (second.position - second.deltaPosition)).Length();
    const float current = (first.position - second.position).Length();
    Node* picture = _image->GetNode();
    if (Tween::IsTweening(picture)) Tween::Stop(picture);  // the fingers take over from a double tap's zoom
    const Vector3 scale = PinchedScale(picture->Transform().LocalScale(), _speed, previous, current);
    picture->Transform().SetLocalScale(scale);

    ScrollRect* scroll = EnclosingScroll();
    if (!scroll) return;
    // The switch is made only when the scroll's state disagrees with the scale, not on every frame
    // of the pinch. PinchedScale clamps to exactly 1, so pinching fully in reaches the other
    // branch, which also centres a dragged picture.
    if (scale.x > 1 || scale.y > 1) {
        if (scroll->Enabled()) {
            scroll->SetEnabled(false);
            _isZoomed = true;
            SetDragEnabled(true);
        }
    } else if (!scroll->Enabled()) {
        scroll->SetEnabled(true);
        _isZoomed = false;
        SetDragEnabled(false);
        if (picture->Transform().AnchoredPosition() != Vector2(0, 0)) picture->Transform().SetAnchoredPosition({0, 0});
    }
}

void Photo::ResetTween() {
    if (!_image) return;
    Node* picture = _image->GetNode();
    Tween::ScaleTo(picture, {{"scale", Vector3(1, 1, 1)}, {"time", ZOOM_TWEEN_SECONDS}, {"easetype", "linear"}});
    picture->Transform().SetAnchoredPosition({0, 0});
}

void Photo::LeaveViewer() {
    _canZoom = false;
    _isZoomed = false;
    ++_zoomToggles;  // a double tap still waiting belongs to the viewer
    ResetTween();
    SetDragEnabled(false);
}

ScrollRect* Photo::EnclosingScroll() const {
    Node* parent = GetNode()->Parent();
    Node* grandparent = parent ? parent->Parent() : nullptr;
    return grandparent ? grandparent->GetComponent<ScrollRect>() : nullptr;
}

void Photo::SetDragEnabled(bool enabled) {
    if (auto* drag = GetComponent<Drag>()) drag->SetEnabled(enabled);
}

void Photo::Preview() {
    if (Gallery* gallery = GetComponentInParent<Gallery>()) gallery->PreviewSelectedPhoto(this);
}

}  // namespace velto
