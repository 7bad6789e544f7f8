#pragma once
// Scale animations of nodes, with easing and a completion handler called by name.
//
//   Tween::ScaleTo(panel, {{"x", 0}, {"time", 0.15f}, {"easetype", "easeInBack"},
//                          {"oncomplete", "OnMenuTweenComplete"}, {"oncompletetarget", pageManagerNode}});
//   Tween::ScaleTo(panel, Vector3(1, 1, 1), 0.25f);   // easeOutExpo, no handler
//
// Keys (any letter case): "scale" (Vector3) or "x"/"y"/"z" (an axis not given keeps its value), "time"
// (default 1), "easetype" (name or Easing; default easeOutExpo), "oncomplete", "oncompletetarget" (default:
// the animated node). The animation starts from the scale at the call, advances with scaled frame time from
// the next frame on, lands exactly on the target, then sends the handler to the target's components. A new
// ScaleTo on a node already scaling replaces it (the old handler never runs) unless all its options equal
// the running one's, in which case the new one is dropped. A destroyed node's tween ends silently.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Easing.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace velto {

class Node;
class Component;

class TweenValue {
public:
    TweenValue(int v) : _kind(Kind::Number), _number(static_cast<float>(v)) {}
    TweenValue(float v) : _kind(Kind::Number), _number(v) {}
    TweenValue(double v) : _kind(Kind::Number), _number(static_cast<float>(v)) {}
    TweenValue(Vector3 v) : _kind(Kind::Vector), _vector(v) {}
    TweenValue(const char* v) : _kind(Kind::Text), _text(v ? v : "") {}
    TweenValue(std::string v) : _kind(Kind::Text), _text(std::move(v)) {}
    TweenValue(std::string_view v) : _kind(Kind::Text), _text(v) {}
    TweenValue(Easing v) : _kind(Kind::Easing), _easing(v) {}
    TweenValue(Node* v) : _kind(Kind::Node), _node(v) {}
    TweenValue(Component* v);

    enum class Kind { Number, Vector, Text, Easing, Node };
    Kind GetKind() const { return _kind; }
    float Number() const { return _number; }
    Vector3 Vector() const { return _vector; }
    const std::string& Text() const { return _text; }
    Easing EasingValue() const { return _easing; }
    Node* NodeValue() const { return _node.get(); }

private:
    Kind _kind;
    float _number = 0;
    Vector3 _vector;
    std::string _text;
    Easing _easing = Easing::linear;
    Ref<Node> _node;
};

struct TweenArg {
    std::string key;
    TweenValue value;
};

using TweenOptions = std::vector<TweenArg>;

class Tween {
public:
    static void ScaleTo(Node* node, const TweenOptions& options);
    static void ScaleTo(Node* node, Vector3 scale, float time);
    // Ends the node's scale animation where it is, without its handler.
    static void Stop(Node* node);
    static bool IsTweening(const Node* node);
};

}  // namespace velto
