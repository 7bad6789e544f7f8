#pragma once
// The in-app notification card: a picture, a title, a text and a link. It opens with a scale animation,
// closes with another (the card with id 1 takes its parent with it) and opens its link in the browser.

#include <functional>
#include <string>

#include "app/engagement/InAppNotificationItemInfo.h"
#include "engine/core/Core.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class InAppNotificationItem final : public Component {
public:
    static constexpr float CLOSE_SECONDS = 0.5f;

    void SetInfo(const InAppNotificationItemInfo& itemInfo);
    void StartAnimation();
    void CloseItem();
    void OpenItem();
    void OnTweenComplete();
    void GetImage(const std::string& url);

    // Runs once when the card goes (closed with its holder, or with the scene).
    void SetOnGone(std::function<void()> onGone) { _onGone = std::move(onGone); }

    int ItemId() const { return _itemId; }
    const std::string& ItemURL() const { return _itemURL; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Routine _GetImage(std::string url);

    Ref<Text> _title;    // layout
    Ref<Text> _content;  // layout
    Ref<Image> _image;   // layout
    int _itemId = -1;
    std::string _itemURL;
    float _animationSpeed = 0.25f;  // layout: seconds of the opening animation
    bool _startAnimation = false;   // layout: open as soon as the card starts
    Vector3 _toOpen{1, 1, 1};
    Vector3 _toClose{0, 0, 0};
    std::function<void()> _onGone;

    VELTO_COMPONENT(InAppNotificationItem, Component,
                    FIELDS(_title, _content, _image, _itemId, _itemURL, _animationSpeed, _startAnimation, _toOpen,
                           _toClose),
                    METHODS(StartAnimation, CloseItem, OpenItem, OnTweenComplete));
};

}  // namespace velto
