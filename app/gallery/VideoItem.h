#pragma once
// One video of the videos list: thumbnail, title and date; a tap plays it in the video web view of the list
// that holds it. The thumbnail is asked for while the item is shown; the first picture to arrive wins.

#include <string>

#include "app/gallery/VideoItemInfo.h"
#include "engine/core/Core.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class VideoItem final : public Component {
public:
    void SetVideoInfo(const VideoItemInfo& videoItemInfo);
    const std::string& URL() const { return _url; }
    const VideoItemInfo& Info() const { return _vidInfo; }
    bool HasThumbnail() const;

    void OnTextureDownloaded(TexturePtr texture);
    // Bound to the item's button.
    void Play();

protected:
    void OnEnable() override;

private:
    void RequestThumbnail();

    Ref<Image> _thumbnailPreview;
    SpritePtr _defaultThumbnailPreview;
    Ref<Text> _title, _date;

    std::string _url;
    std::string _thumbUrl;
    VideoItemInfo _vidInfo;
    uint64_t _generation = 0;

    VELTO_COMPONENT(VideoItem, Component, FIELDS(_thumbnailPreview, _defaultThumbnailPreview, _title, _date),
                    METHODS(Play));
};

}  // namespace velto
