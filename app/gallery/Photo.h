#pragma once
// A photo cell of an album's grid, which is also a page of the photo viewer. The photo is fetched while the
// cell is on screen and swapped for the placeholder while it is off screen; a failed fetch is tried again on
// screen only after RETRY_SECONDS. Off screen the cell lets its picture go (the shared picture cache, bounded
// in bytes, may keep it for when the cell comes back), so an album of hundreds of photos holds only what shows. In the viewer (while CanZoom) a double tap zooms to 3x and back, two fingers
// pinch between 1x and 5x, and a zoomed photo is dragged instead of the viewer being swiped.

#include <string>

#include "app/gallery/PhotoInfo.h"
#include "engine/core/Core.h"
#include "engine/platform/Http.h"
#include "engine/ui/Image.h"
#include "engine/ui/Touch.h"

namespace velto {

class ScrollRect;

class Photo final : public Component {
public:
    static constexpr float OVERLAY_FADE_PER_SECOND = 0.7f;
    static constexpr float TAP_SECONDS = 0.2f;         // a press shorter than this counts as a tap
    static constexpr float DOUBLE_TAP_WAIT = 0.3f;     // how long a tap waits for its second
    static constexpr float ZOOM_TWEEN_SECONDS = 0.25f;
    static constexpr float DOUBLE_TAP_ZOOM = 3;
    static constexpr float MIN_ZOOM = 1, MAX_ZOOM = 5;
    static constexpr double RETRY_SECONDS = 10;        // a photo that failed is not asked for again before this

    // The pinch rule on its own: each of x and y grows by speed x (current - previous finger distance),
    // kept within 1..5.
    static Vector3 PinchedScale(Vector3 scale, float speed, float previousDistance, float currentDistance);

    void SetPhotoInfo(const PhotoInfo& photoInfo);
    int PhotoID() const { return _photoID; }
    const std::string& PhotoURL() const { return _photoURL; }
    bool IsZoomed() const { return _isZoomed; }
    bool CanZoom() const { return _canZoom; }
    void SetCanZoom(bool canZoom) { _canZoom = canZoom; }
    bool IsPhotoLoaded() const { return _isPhotoLoaded; }
    bool IsPhotoLoading() const { return _isPhotoLoading; }
    // The picture zoom works on.
    Image* Picture() const { return _image.get(); }

    // Back to 1x (tweened) and centred (at once).
    void ResetTween();
    // Back into the grid: no zoom, not zoomable, no dragging.
    void LeaveViewer();
    // Bound to the cell's button: the gallery opens its viewer on this photo.
    void Preview();
    // The drag handler that moves the zoomed picture.
    void SetDragEnabled(bool enabled);

    Routine _GetPhoto(std::string url);
    Routine singleOrDouble();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool OnScreen() const;
    void ReleasePhoto();
    void UpdateVisibility();
    void UpdateOverlay();
    void UpdateTaps();
    void UpdatePinch();
    void ToggleZoom();
    ScrollRect* EnclosingScroll() const;  // the viewer's, on the cell's grandparent
    void ShowSprite(const SpritePtr& sprite);

    Ref<Image> _image;
    SpritePtr _defaultImage;
    Ref<Image> _imageCover;  // the overlay that fades out
    float _speed = 0.025f;   // layout: pinch factor

    SpritePtr _photoSprite;
    int _photoID = 0;
    std::string _photoURL;
    Touch touch;
    float tapTime = 0;
    bool _isZoomed = false;
    bool _canZoom = false;
    bool _isPhotoLoaded = false;
    bool _isPhotoLoading = false;
    bool _shouldAnimate = false;
    double _retryAfter = 0;  // unscaled time before which a failed photo is not asked for again
    uint64_t _generation = 0;
    HttpCancellation _photoRequest;  // a fetch for a cell gone off screen is dropped
    uint64_t _zoomToggles = 0;  // double taps acted on; a waiting tap that sees it move stands down

    VELTO_COMPONENT(Photo, Component, FIELDS(_image, _defaultImage, _imageCover, _speed),
                    METHODS(Preview, ResetTween, singleOrDouble));
};

}  // namespace velto
