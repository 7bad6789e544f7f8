#pragma once
// A row of the events list: title, date and thumbnail. The list binds a row only while it is on or near the
// screen, so the thumbnail is asked for then and let go when the row is recycled. A tap opens the details.

#include <cstdint>
#include <string>

#include "app/engagement/EventsItemInfo.h"
#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class EventsAndPromos;

class EventsItem final : public Component {
public:
    // Shows the record; a thumbnail still on its way for an earlier record no longer lands here.
    void SetInfo(const EventsItemInfo& info, EventsAndPromos* page);
    // Back to the default thumbnail (the row leaves the screen).
    void ReleasePicture();
    // Bound to the row's button.
    void OpenDetails();

    const EventsItemInfo& Info() const { return _info; }
    // The downloaded thumbnail, or none.
    const SpritePtr& Picture() const { return _picture; }
    bool IsPictureLoaded() const { return _picture != nullptr; }

private:
    void RequestPicture();

    Ref<Text> _title;   // layout
    Ref<Text> _date;    // layout
    Ref<Image> _image;  // layout
    SpritePtr _defaultSprite;

    EventsItemInfo _info;
    SpritePtr _picture;
    Ref<EventsAndPromos> _page;
    uint64_t _generation = 0;

    VELTO_COMPONENT(EventsItem, Component, FIELDS(_title, _date, _image, _defaultSprite), METHODS(OpenDetails));
};

}  // namespace velto
