#pragma once
// The gallery page: a Videos tab (the page opens on it) and a Photos tab with the league's albums in pages of
// five, each full page closed by an ad slot. An album opens as a grid of its photos; a photo opens the viewer,
// where the album's photos are swiped one by one and zoomed. Back closes the viewer, then the grid.
//
// Levels (_currentPage): 1 the album list, 2 an album's grid, 3 the viewer.

#include <string>

#include "app/gallery/Album.h"
#include "app/gallery/GalleryPages.h"
#include "app/gallery/GalleryVideos.h"
#include "app/gallery/Photo.h"
#include "app/shell/Page.h"
#include "app/shell/PageHooks.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"
#include "engine/ui/Image.h"
#include "engine/ui/SnappingPager.h"
#include "engine/ui/Text.h"

namespace velto {

class Gallery final : public Page, public PageBackHooks {
public:
    static constexpr int ALBUM_LIST = 1, PHOTO_GRID = 2, PHOTO_VIEWER = 3;
    static constexpr float LOADER_STEP_SECONDS = 0.1f;
    static constexpr const char* ALBUMS_FAILURE_TEXT = "Couldn't load the albums. Tap to try again.";
    static constexpr const char* PHOTOS_FAILURE_TEXT = "Couldn't load the photos. Tap to try again.";

    void GoToVideos();
    void GoToAlbums();
    void NextAlbums();
    void PreviousAlbums();

    void GoToPhotos(Album* album);
    void BackToAlbumsList();
    void ReleaseAllPhotos();
    void PreviewSelectedPhoto(Photo* selectedPhoto);
    void HidePhotoPreview();

    void GetAlbums();
    void GetPhotosFromAlbum();
    Routine _GetAlbums(std::string url);
    Routine _GetPhotosFromAlbum(std::string url, uint64_t generation);

    // The viewer came to rest on a page: that photo alone may zoom.
    void OnPhotoPageSettled(int page);

    bool HandleBack() override;

    int CurrentLevel() const { return _currentPage; }
    int CurrentAlbumID() const { return _currentAlbumID; }
    int CurrentPhotoIdx() const { return _currentPhotoIdx; }
    bool IsAlbumLoaded() const { return _isAlbumLoaded; }
    bool IsPhotoViewerOpen() const { return _isPhotoViewerOpen; }
    const GalleryPages& AlbumPages() const { return _albumsPages; }
    // The Videos tab's list (on the videos panel).
    GalleryVideos* Videos() const;
    // The photo cells, in order, wherever they are (grid or viewer).
    std::vector<Photo*> Photos() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SetTabColours(bool photos);
    void MovePhotosIntoViewer();
    void MovePhotosBack();
    Node* PhotoHolder() const;  // where the cells are now

    std::string _getAlbumsURL;
    std::string _getPhotosFromAlbumURL;
    Ref<Node> _albumsParent;
    Ref<Node> _albumTemplate, _albumsPageTemplate, _nativeAdTemplate, _photoTemplate;
    Ref<Text> _albumTitle;
    Ref<Node> _albumTitlePanel;
    Ref<Node> _albumPaginator;
    Ref<Node> _previousButton, _nextButton;
    Ref<Text> _pageTextIdx;
    Ref<Node> _photosParent;
    Ref<Node> _photoPreviewPanel;
    Ref<Image> _photoPreviewImage;  // the viewer's backdrop, whose alpha fades
    Ref<Node> _photoPreviewParent;
    Ref<SnappingPager> _photoPreviewScrollRect;
    Ref<Node> _photosMainPanel, _videosMainPanel;
    Ref<Image> _photosTabButton, _videosTabButton;
    Ref<Text> _photosTabLabel, _videosTabLabel;
    Color _activeCol = Color::White();
    Color _inActiveCol = Color::Black();
    Ref<FailureLine> _albumsFailureLine, _photosFailureLine;
    float _fadeSpeed = 0.75f;

    GalleryPages _albumsPages;
    int _currentAlbumID = 0;
    int _currentPage = ALBUM_LIST;
    int _currentPhotoIdx = -1;
    bool _isAlbumLoaded = false;
    bool _isAlbumsLoading = false;
    bool _isGalleryActive = false;
    bool _isPhotoViewerOpen = false;
    uint64_t _photosGeneration = 0;  // a photo loader whose album is no longer shown stops
    UiEvent<int>::ListenerId _settledListener = 0;

    VELTO_COMPONENT(Gallery, Page,
                    FIELDS(_getAlbumsURL, _getPhotosFromAlbumURL, _albumsParent, _albumTemplate, _albumsPageTemplate,
                           _nativeAdTemplate, _photoTemplate, _albumTitle, _albumTitlePanel, _albumPaginator,
                           _previousButton, _nextButton, _pageTextIdx, _photosParent, _photoPreviewPanel,
                           _photoPreviewImage, _photoPreviewParent, _photoPreviewScrollRect, _photosMainPanel,
                           _videosMainPanel, _photosTabButton, _videosTabButton, _photosTabLabel, _videosTabLabel,
                           _activeCol, _inActiveCol, _albumsFailureLine, _photosFailureLine, _fadeSpeed),
                    METHODS(GoToVideos, GoToAlbums, NextAlbums, PreviousAlbums, BackToAlbumsList, ReleaseAllPhotos,
                            HidePhotoPreview, GetAlbums, GetPhotosFromAlbum));
};

}  // namespace velto
