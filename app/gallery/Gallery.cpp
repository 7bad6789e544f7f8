/*
 * Runs the page as two tabs and three levels, with `_currentPage` deciding what Back closes on the
 * Photos tab. Albums and photos come from routines that fetch a document and then add one cell per
 * step, waiting in between. The viewer has no cells of its own: opening it moves the grid's cells
 * into the pager and closing it moves them back, so code that needs the cells has to ask where
 * they are now. Raising `_photosGeneration` makes an outdated photo loader stop, and the per-frame
 * update fades the viewer's backdrop.
 */
#include "app/gallery/Gallery.h"

#include "app/shell/AppSettings.h"
#include "app/ui/SizeFitter.h"
#include "engine/platform/Http.h"
#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollRect.h"

// Section index: page and tabs · album list and its loader · an album's grid · the viewer · Back.

namespace velto {

namespace {

void SetShown(const Ref<Node>& node, bool shown) {
    if (node) node->SetActive(shown);
}

// Looks at direct children alone, in their order under the parent. The pointers are collected
// first, so callers can move or destroy the cells while walking the result.
std::vector<Photo*> PhotosUnder(const Node* parent) {
    std::vector<Photo*> photos;
    if (!parent) return photos;
    for (size_t i = 0; i < parent->ChildCount(); ++i)
        if (auto* photo = parent->Child(i)->GetComponent<Photo>()) photos.push_back(photo);
    return photos;
}

}  // namespace

// ---- page and tabs

void Gallery::Awake() {
    // An id of 0 means not subscribed yet, which keeps a repeated call from adding a second
    // listener.
    if (_photoPreviewScrollRect && _settledListener == 0) {
        Ref<Gallery> self = this;
        _settledListener = _photoPreviewScrollRect->OnPageSettled().AddListener([self](int page) {
            if (self) self->OnPhotoPageSettled(page);
        });
    }
}

void Gallery::OnEnable() {
    _isGalleryActive = true;
    GoToVideos();
}

void Gallery::OnDisable() {
    _isGalleryActive = false;
    // The page opens on its videos next time: a viewer left open would cover them.
    if (_isPhotoViewerOpen) HidePhotoPreview();
    // Skips the gradual fade: the backdrop goes straight to transparent and the panel off, so the
    // next opening of the viewer starts from alpha 0.
    if (_photoPreviewImage) {
        Color clear = _photoPreviewImage->GetColor();
        clear.a = 0;
        _photoPreviewImage->SetColor(clear);
    }
    SetShown(_photoPreviewPanel, false);
    _isAlbumsLoading = false;  // the loader ended with the page; the next visit of the Photos tab starts again
}

GalleryVideos* Gallery::Videos() const {
    return _videosMainPanel ? _videosMainPanel->GetComponent<GalleryVideos>() : nullptr;
}

// A label takes the opposite colour of its button. With the default colours the chosen tab is
// white with black text and the other one black with white text.
void Gallery::SetTabColours(bool photos) {
    if (_photosTabButton) _photosTabButton->SetColor(photos ? _activeCol : _inActiveCol);
    if (_photosTabLabel) _photosTabLabel->SetColor(photos ? _inActiveCol : _activeCol);
    if (_videosTabButton) _videosTabButton->SetColor(photos ? _inActiveCol : _activeCol);
    if (_videosTabLabel) _videosTabLabel->SetColor(photos ? _activeCol : _inActiveCol);
}

void Gallery::GoToVideos() {
    // The level in `_currentPage` stays as it is here, so it can still name a grid while the
    // videos are showing.
    SetShown(_photosMainPanel, false);
    SetShown(_videosMainPanel, true);
    SetTabColours(false);
    if (GalleryVideos* videos = Videos()) videos->GetVideos();
}

void Gallery::GoToAlbums() {
    if (GalleryVideos* videos = Videos()) videos->DestroyWebview();
    SetShown(_photosMainPanel, true);
    SetShown(_videosMainPanel, false);
    SetShown(_albumTitlePanel, false);
    SetShown(_albumPaginator, true);
    SetTabColours(true);
    if (_isPhotoViewerOpen) HidePhotoPreview();
    // After closing the viewer: the album list is what shows now, so Back must not look for a grid.
    _currentPage = ALBUM_LIST;
    ++_photosGeneration;  // a photo loader still running stops adding to the hidden grid
    // A completed list is kept, and later visits to the tab reuse its pages without a request.
    if (!_isAlbumLoaded) GetAlbums();
}

// ---- album list and its loader

void Gallery::GetAlbums() {
    if (_isAlbumLoaded || _isAlbumsLoading || !IsActiveAndEnabled()) return;
    // Raised before the routine starts, so another tap during the download is turned away by the
    // guard above.
    _isAlbumsLoading = true;
    if (_albumsFailureLine) _albumsFailureLine->Hide();
    StartRoutine(_GetAlbums(AppSettings::Expand(_getAlbumsURL)), "_GetAlbums");
}

Routine Gallery::_GetAlbums(std::string url) {
    const HttpResponse response = co_await Platform::Http().GetText(url);
    // A failed request and a body that does not parse both end as an empty node and share the
    // branch below; the log line tells them apart.
    const JsonNode document = response.Ok() ? Json::Parse(response.body) : JsonNode();
    if (!document) {
        // Lowered before leaving, otherwise a retry would be stopped by the guard in GetAlbums.
        _isAlbumsLoading = false;
        Log::Info("Gallery: " + (response.Ok() ? FailureLine::Reason(response.body) : response.error));
        if (_albumsFailureLine) _albumsFailureLine->Show(ALBUMS_FAILURE_TEXT);
        co_return;
    }
    if (!_albumsParent || !_albumsPageTemplate || !_albumTemplate) {
        _isAlbumsLoading = false;
        Log::Warning("Gallery: the layout has no album container, page template or tile template");
        co_return;
    }
    const std::vector<AlbumInfo> infos = AlbumInfo::ListFromDocument(document);
    Node* holder = _albumsParent->Parent();
    // The scroll view is looked up one level above the page container. Without one the pages still
    // switch, but no scroll view receives them as content.
    _albumsPages.SetViews(holder ? holder->GetComponent<ScrollRect>() : nullptr, _previousButton.get(),
                          _nextButton.get(), _pageTextIdx.get());
    // A loader cut short by hiding the page left its pages behind: they go before the new ones come.
    _albumsPages.Rebuild(_albumsPageTemplate.get(), _albumsParent.get(), static_cast<int>(infos.size()), false);
    for (size_t i = 0; i < infos.size(); ++i) {
        // Asking for the page creates it, hidden, unless it exists already: page 0 was made by
        // Rebuild, and the user may have turned to a later page ahead of the loader.
        Node* page = _albumsPages.PageForItem(static_cast<int>(i));
        if (!page) co_return;
        Node* node = Instantiate(_albumTemplate.get(), page);
        node->SetActive(true);
        if (auto* album = node->GetComponent<Album>()) album->SetAlbumInfo(infos[i]);
        // With five tiles to a page the slot follows items 4, 9 and 14, counted from 0. A list of
        // 8 gets one slot, on its first page, since the second stops at three tiles.
        if (i % GalleryPages::PAGE_SIZE == GalleryPages::PAGE_SIZE - 1 && _nativeAdTemplate)
            Instantiate(_nativeAdTemplate.get(), page)->SetActive(true);
        co_await WaitForSeconds{LOADER_STEP_SECONDS};  // one tile a step keeps the frames short
    }
    // Runs after the last tile, when the pages have their full content to be measured.
    for (int i = 0; i < _albumsPages.Count(); ++i)
        if (auto* fitter = _albumsPages.PageAt(i)->GetComponent<SizeFitter>()) fitter->Refresh();
    _isAlbumsLoading = false;
    // Set at the very end, so a load cut short by hiding the page is repeated from the start on
    // the next visit.
    _isAlbumLoaded = true;
}

void Gallery::NextAlbums() { _albumsPages.Next(); }

void Gallery::PreviousAlbums() { _albumsPages.Previous(); }

// ---- an album's grid

void Gallery::GoToPhotos(Album* album) {
    if (!album) return;
    ReleaseAllPhotos();
    // The level changes before the request goes out, so Back returns to the list even while the
    // photos are still loading or have failed.
    _currentPage = PHOTO_GRID;
    _currentAlbumID = album->AlbumID();
    if (_albumTitle) _albumTitle->SetText(album->AlbumName());
    SetShown(_albumTitlePanel, true);
    SetShown(_albumPaginator, false);
    GetPhotosFromAlbum();
}

void Gallery::GetPhotosFromAlbum() {
    if (!IsActiveAndEnabled()) return;
    ReleaseAllPhotos();  // a builder starts from an empty grid (also on a retry)
    // The new number is passed to the routine below. A loader holding an older one leaves at its
    // next check, even if it was already past its download.
    ++_photosGeneration;
    StopRoutines("_GetPhotosFromAlbum");
    if (_photosFailureLine) _photosFailureLine->Hide();
    // The album id is appended after the expansion, so the configured address has to end exactly
    // where the id belongs.
    StartRoutine(_GetPhotosFromAlbum(AppSettings::Expand(_getPhotosFromAlbumURL) + std::to_string(_currentAlbumID),
                                     _photosGeneration),
                 "_GetPhotosFromAlbum");
}

Routine Gallery::_GetPhotosFromAlbum(std::string url, uint64_t generation) {
    const HttpResponse response = co_await Platform::Http().GetText(url);
    if (generation != _photosGeneration) co_return;  // another album (or the list) is shown now
    const JsonNode document = response.Ok() ? Json::Parse(response.body) : JsonNode();
    if (!document) {
        Log::Info("Gallery: " + (response.Ok() ? FailureLine::Reason(response.body) : response.error));
        if (_photosFailureLine) _photosFailureLine->Show(PHOTOS_FAILURE_TEXT);
        co_return;
    }
    if (!_photosParent || !_photoTemplate) {
        Log::Warning("Gallery: the layout has no photo grid or photo template");
        co_return;
    }
    // The loop keeps the temporary list alive across the waits in its body, so `info` stays valid
    // after each of them.
    for (const PhotoInfo& info : PhotoInfo::ListFromDocument(document)) {
        // Checked again for each cell, because the user may have left the album during the wait
        // before it.
        if (generation != _photosGeneration) co_return;
        // While the viewer is open the cells live there, and a late one joins them as a page of its own.
        Node* holder = PhotoHolder();
        Node* node = Instantiate(_photoTemplate.get(), holder);
        node->SetActive(true);
        if (auto* photo = node->GetComponent<Photo>()) {
            photo->SetDragEnabled(false);
            photo->SetPhotoInfo(info);
        }
        if (holder == _photoPreviewParent.get() && _photoPreviewScrollRect) {
            const Rect view = _photoPreviewScrollRect->GetComponent<ScrollRect>()->Viewport()->Transform().GetRect();
            LayoutElement* element = node->GetComponent<LayoutElement>();
            if (!element) element = node->AddComponent<LayoutElement>();
            // The same viewport-sized minimum that MovePhotosIntoViewer gives the cells it moves.
            // The two places have to agree, or late photos would get pages of another size.
            element->SetMinWidth(view.width);
            element->SetMinHeight(view.height);
        }
        co_await WaitForSeconds{LOADER_STEP_SECONDS};
    }
}

Node* Gallery::PhotoHolder() const {
    // Falls back to the grid when the viewer is closed or the layout has no viewer container.
    return _isPhotoViewerOpen && _photoPreviewParent ? _photoPreviewParent.get() : _photosParent.get();
}

std::vector<Photo*> Gallery::Photos() const { return PhotosUnder(PhotoHolder()); }

void Gallery::ReleaseAllPhotos() {
    // Empties both parents, since the cells may be in the grid or in the viewer at the time of the
    // call.
    for (const Ref<Node>& parent : {_photosParent, _photoPreviewParent})
        for (Photo* photo : PhotosUnder(parent.get())) Destroy(photo->GetNode());
}

void Gallery::BackToAlbumsList() {
    ReleaseAllPhotos();
    GoToAlbums();
}

// ---- the viewer

void Gallery::PreviewSelectedPhoto(Photo* selectedPhoto) {
    // The cells keep their component inside the viewer, so a selection made there is ignored by
    // its level.
    if (!selectedPhoto || _currentPage == PHOTO_VIEWER) return;
    _currentPage = PHOTO_VIEWER;
    _currentPhotoIdx = selectedPhoto->PhotoID();
    SetShown(_photoPreviewPanel, true);
    MovePhotosIntoViewer();
    _isPhotoViewerOpen = true;
}

void Gallery::MovePhotosIntoViewer() {
    if (!_photoPreviewParent || !_photoPreviewScrollRect) return;
    ScrollRect* scroll = _photoPreviewScrollRect->GetComponent<ScrollRect>();
    if (!scroll) return;
    scroll->SetEnabled(true);
    const Rect view = scroll->Viewport()->Transform().GetRect();
    for (Photo* photo : PhotosUnder(_photosParent.get())) {
        Node* node = photo->GetNode();
        node->SetParent(_photoPreviewParent.get());
        LayoutElement* element = node->GetComponent<LayoutElement>();
        if (!element) element = node->AddComponent<LayoutElement>();
        element->SetMinWidth(view.width);
        element->SetMinHeight(view.height);
    }
    // The cell that was tapped is the page the viewer opens on (its place, which is its index in the album).
    const int tapped = _currentPhotoIdx;  // Reset settles on the pager's old page first
    // Suppose photo 7 is tapped and the pager last stood on 2: settling on 2 makes
    // OnPhotoPageSettled write 2 into `_currentPhotoIdx`, so the next call needs the copy, which
    // still holds 7.
    _photoPreviewScrollRect->Reset();
    _photoPreviewScrollRect->GoToPage(tapped, false);
}

void Gallery::HidePhotoPreview() {
    _currentPage = PHOTO_GRID;
    MovePhotosBack();
    // The panel stays active here. With this flag down, Update fades the backdrop out and then
    // switches the panel off.
    _isPhotoViewerOpen = false;
}

void Gallery::MovePhotosBack() {
    _currentPhotoIdx = -1;
    if (_photoPreviewScrollRect)
        if (auto* scroll = _photoPreviewScrollRect->GetComponent<ScrollRect>()) scroll->SetEnabled(true);
    for (Photo* photo : PhotosUnder(_photoPreviewParent.get())) {
        photo->GetNode()->SetParent(_photosParent.get());
        photo->LeaveViewer();
    }
}

void Gallery::OnPhotoPageSettled(int page) {
    // The level is tested too, because PreviewSelectedPhoto raises `_isPhotoViewerOpen` after
    // moving the cells, and the pager already settles during that move.
    if (!_isPhotoViewerOpen && _currentPage != PHOTO_VIEWER) return;
    const std::vector<Photo*> photos = PhotosUnder(_photoPreviewParent.get());
    // Cells and pages are matched by position, so a page number outside the list turns zooming off
    // for all of them.
    for (size_t i = 0; i < photos.size(); ++i) photos[i]->SetCanZoom(static_cast<int>(i) == page);
    _currentPhotoIdx = page;
}

void Gallery::Update() {
    if (!(_isGalleryActive || _currentPage > ALBUM_LIST) || !_photoPreviewImage || !_photoPreviewPanel) return;
    Color color = _photoPreviewImage->GetColor();
    if (_isPhotoViewerOpen) {
        if (color.a < 1) {
            // At the default speed of 0.75 per second a full fade takes about 1.33 s. The clamp
            // ends on exactly 1, after which the colour is no longer written.
            color.a = std::min(1.f, color.a + _fadeSpeed * Time::DeltaTime());
            _photoPreviewImage->SetColor(color);
        }
        return;
    }
    if (!_photoPreviewPanel->ActiveSelf()) return;
    // The panel goes off on the frame after alpha reaches 0; from then on the test above returns
    // early.
    if (color.a <= 0) {
        _photoPreviewPanel->SetActive(false);
        return;
    }
    color.a = std::max(0.f, color.a - _fadeSpeed * Time::DeltaTime());
    _photoPreviewImage->SetColor(color);
}

// ---- Back

bool Gallery::HandleBack() {
    // The videos list is asked first, then the viewer is closed, then the grid. True means the
    // step was used here, false that this page had nothing left to close.
    if (GalleryVideos* videos = Videos(); videos && videos->HandleBack()) return true;
    // An album left open behind the Videos tab is no step back: Back leaves the page from there.
    if (!_photosMainPanel || !_photosMainPanel->ActiveSelf()) return false;
    if (_currentPage == PHOTO_VIEWER) {
        HidePhotoPreview();
        return true;
    }
    if (_currentPage == PHOTO_GRID) {
        BackToAlbumsList();
        return true;
    }
    return false;
}

}  // namespace velto
