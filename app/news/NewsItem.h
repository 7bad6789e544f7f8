#pragma once
// A plain news row (the Baseline tab, events): picture, shortened headline and date, no recycling. Its picture
// is downloaded when the row first comes on screen and shown only while it is there; a failed picture is asked
// for again only after a pause. The hosting list binds the row's tap.

#include "app/news/NewsItemInfo.h"
#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class NewsItem final : public Component {
public:
    static constexpr double RETRY_SECONDS = 10;

    void SetInfo(const NewsItemInfo& newsItemInfo);
    void OnTextureDownloaded(TexturePtr texture);
    void OnError(const std::string& error);

    const NewsItemInfo& ItemInfo() const { return _itemInfo; }
    const SpritePtr& ItemDownloadedImage() const { return _itemDownloadedImage; }
    bool IsImageLoaded() const { return _isImageLoaded; }
    bool IsImageLoading() const { return _isImageLoading; }

protected:
    void LateUpdate() override;

private:
    bool OnScreen() const;
    void Show(const SpritePtr& sprite);

    Ref<Image> _image;
    Ref<Text> _title, _date;
    SpritePtr _defaultImage;

    NewsItemInfo _itemInfo;
    SpritePtr _itemDownloadedImage;
    bool _isImageLoading = false;
    bool _isImageLoaded = false;
    double _failedAt = -1;
    uint64_t _generation = 0;  // bumped by SetInfo so a late picture of earlier info is dropped

    VELTO_COMPONENT(NewsItem, Component, FIELDS(_image, _title, _date, _defaultImage));
};

}  // namespace velto
