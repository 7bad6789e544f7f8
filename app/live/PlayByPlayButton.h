#pragma once
// The home page's play-by-play button: alternates two pictures while a game is on and the home page is
// shown; otherwise it keeps the picture it had.

#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/ui/Image.h"

namespace velto {

class PlayByPlayButton final : public Component {
public:
    float Timer() const { return timer; }

protected:
    void Start() override;
    void Update() override;

private:
    void Show(const SpritePtr& sprite);

    SpritePtr _sprite1;  // layout
    SpritePtr _sprite2;
    float _waitTime = 0.2f;

    Ref<Image> img;      // the button's own picture, taken at start
    float timer = 0;
    float _resetPoint = 0.4f;

    VELTO_COMPONENT(PlayByPlayButton, Component, FIELDS(_sprite1, _sprite2, _waitTime));
};

}  // namespace velto
