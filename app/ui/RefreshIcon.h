#pragma once
// A busy icon: spins while animating, pops in and out with a short scale animation.

#include "engine/core/Core.h"

namespace velto {

class RefreshIcon final : public Component {
public:
    static constexpr float POP_SECONDS = 0.1f;

    bool IsAnimating() const { return _shouldAnimate; }
    void AnimateShow();
    void AnimateHide();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float _XanimationSpeed = 10;
    float _YanimationSpeed = 10;
    float _ZanimationSpeed = 10;
    bool _shouldAnimate = false;
    bool _shouldUseOnEnable = false;

    VELTO_COMPONENT(RefreshIcon, Component,
                    FIELDS(_XanimationSpeed, _YanimationSpeed, _ZanimationSpeed, _shouldAnimate, _shouldUseOnEnable),
                    METHODS(AnimateShow, AnimateHide));
};

}  // namespace velto
