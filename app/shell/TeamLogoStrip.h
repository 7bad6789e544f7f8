#pragma once
// Shows the league's team logos in rows as they arrive in the navigator's team-logo list: one copy of
// `_logoTemplate` per team under `_container`, in the order the logos came. The logo goes to the first
// picture view below the template's root (its background), or to the root when it has no children.

#include "engine/core/Core.h"

namespace velto {

class TeamLogoStrip final : public Component {
public:
    size_t Shown() const { return _shown; }

protected:
    void Update() override;

private:
    Ref<Node> _logoTemplate;
    Ref<Node> _container;
    size_t _shown = 0;

    VELTO_COMPONENT(TeamLogoStrip, Component, FIELDS(_logoTemplate, _container));
};

}  // namespace velto
