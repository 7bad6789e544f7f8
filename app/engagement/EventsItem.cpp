/*
 * Binds one event record to a row and gets its thumbnail, from the page's kept pictures if
 * possible and otherwise by download. Each bind or release raises _generation, and both
 * asynchronous steps, the download and the background shrink, compare it before they touch the
 * row. A finished picture goes to the row and to the page's store.
 */
#include "app/engagement/EventsItem.h"

#include <algorithm>
#include <cmath>

#include "app/engagement/EventsAndPromos.h"
#include "app/net/VeltoWebRequest.h"
#include "app/ui/ScreenSize.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Images.h"
#include "engine/platform/Platform.h"

namespace velto {

void EventsItem::SetInfo(const EventsItemInfo& info, EventsAndPromos* page) {
    _info = info;
    _page = page;
    ++_generation;
    _picture.reset();
    if (_image) _image->SetSprite(_defaultSprite);
    if (_title) _title->SetText(_info._title);
    if (_date) _date->SetText(_info._date);
    RequestPicture();
}

void EventsItem::RequestPicture() {
    if (!Browser::IsWebAddress(_info._thumbUrl)) return;  // none, or not an address the client may fetch
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    if (!web) return;
    if (_page) {
        if (SpritePtr kept = _page->KeptPicture(_info._thumbUrl)) {
            _picture = std::move(kept);
            if (_image) _image->SetSprite(_picture);
            return;
        }
    }
    Ref<EventsItem> self = this;
    const uint64_t generation = _generation;
    const std::string url = _info._thumbUrl;
    web->RequestTexture(
        url,
        [self, generation, url](TexturePtr texture) {
            if (!self || self->_generation != generation || !texture) return;
            const int maxWidth = ScreenSize::Width();
            // Runs directly or after the shrink, so it tests the generation again: the row may
            // have been rebound meanwhile. The sprite is made only here, once the texture has its
            // final size.
            auto shown = [self, generation, url, texture] {
                if (!self || self->_generation != generation) return;
                self->_picture = Sprite::FromTexture(texture);
                if (self->_image) self->_image->SetSprite(self->_picture);
                if (self->_page) self->_page->KeepPicture(url, self->_picture);
            };
            // Shown at most as wide as the screen (the detail): a wider picture is kept at that width, shrunk
            // off the main thread.
            if (maxWidth <= 0 || texture->width <= maxWidth) return shown();
            // Keeps the proportions: 2000 x 1000 on a screen 1000 wide becomes 1000 x 500. The
            // minimum of 1 stops a very flat picture from rounding to height 0.
            const int height = std::max(1, static_cast<int>(std::lround(static_cast<double>(texture->height) * maxWidth /
                                                                         texture->width)));
            Platform::RunInBackground([texture, maxWidth, height] { Platform::Images().Resize(*texture, maxWidth, height); },
                                      std::move(shown));
        },
        [](const std::string&) {});  // the default thumbnail stays
}

void EventsItem::ReleasePicture() {
    // Makes any pending download or shrink outdated, so it cannot put a picture on a row that has
    // left the screen.
    ++_generation;
    _picture.reset();
    if (_image) _image->SetSprite(_defaultSprite);
}

void EventsItem::OpenDetails() {
    if (_page) _page->SetEventsFullInfo(this);
}

}  // namespace velto
