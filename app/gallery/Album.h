#pragma once
// An album tile: cover, name, photo count and date. The cover is fetched while the tile is shown (tiles on
// hidden pages are inactive, so covers come page by page); a white overlay fades out as the tile appears.
// A tap opens the album in the gallery that holds the tile.

#include <string>

#include "app/gallery/AlbumInfo.h"
#include "engine/core/Core.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class Album final : public Component {
public:
    static constexpr float OVERLAY_FADE_PER_SECOND = 0.8f;

    // "12 photos", but "1 photo" and "0 photo".
    static std::string CountText(int count);

    void SetAlbumInfo(const AlbumInfo& albumInfo);
    int AlbumID() const { return _albumID; }
    const std::string& AlbumName() const { return _albumName; }
    const std::string& AlbumImageUrl() const { return _albumImageUrl; }
    bool HasCover() const;

    // Bound to the tile's button.
    void Open();

    Routine _GetAlbumCover(std::string url);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void RequestCover();

    Ref<Image> _coverImage;
    SpritePtr _defaultImage;
    Ref<Text> _title, _albumPhotosCount, _date;
    Ref<Image> _imageCover;  // the overlay that fades out

    int _albumID = -1;
    std::string _albumName;
    std::string _albumImageUrl;
    bool _shouldAnimate = false;

    VELTO_COMPONENT(Album, Component,
                    FIELDS(_coverImage, _defaultImage, _title, _albumPhotosCount, _date, _imageCover),
                    METHODS(Open));
};

}  // namespace velto
