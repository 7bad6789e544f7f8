#pragma once
// The engine's running scale tweens (see Tween.h for the rules).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Easing.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Tween.h"

namespace velto {

class Node;

class TweenRunner {
public:
    void ScaleTo(Node& node, const TweenOptions& options, uint64_t frame);
    void Stop(const Node& node);
    bool IsTweening(const Node& node) const;
    size_t Count() const { return _tweens.size(); }

    // The tween phase: advances every tween started before this frame.
    void Step(float deltaTime, uint64_t frame);

private:
    // The options as given, for the "same options: drop the new one" rule.
    struct Options {
        bool hasScale = false, hasX = false, hasY = false, hasZ = false;
        Vector3 scale;
        float x = 0, y = 0, z = 0;
        float time = 1;
        Easing easing = kDefaultEasing;
        std::string onComplete;
        Node* target = nullptr;
        bool operator==(const Options&) const = default;
    };
    struct ScaleTween {
        Ref<Node> node;
        Vector3 from, to;
        float elapsed = 0;
        uint64_t startFrame = 0;
        bool dead = false;
        Ref<Node> target;
        Options options;
    };

    ScaleTween* Find(const Node& node);

    std::vector<ScaleTween> _tweens;
    bool _dirty = false;
};

}  // namespace velto
