/*
 * Animates the scale of nodes over time. The Tween functions check the node and the current
 * engine, then pass the work to that engine's runner. ScaleTo turns the options into an entry in
 * the list, Step moves each entry on and sends the completion message at its end. Replaced,
 * stopped and finished entries are only marked dead and are erased at the end of Step, so the list
 * does not shrink while it is walked. A node has at most one live entry.
 */
#include "engine/core/Tween.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/TweenRunner.h"

namespace velto {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for negative char values other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// A component is stored as its node, so it can serve where a node is expected, such as
// oncompletetarget.
TweenValue::TweenValue(Component* v) : _kind(Kind::Node), _node(v ? v->GetNode() : nullptr) {}

void Tween::ScaleTo(Node* node, const TweenOptions& options) {
    Engine* e = Engine::Current();
    if (!node || node->IsDestroyed() || !e) return;
    e->_tweens->ScaleTo(*node, options, e->_clock.frameCount);
    e->MarkChanged();
}

void Tween::ScaleTo(Node* node, Vector3 scale, float time) { ScaleTo(node, {{"scale", scale}, {"time", time}}); }

void Tween::Stop(Node* node) {
    if (Engine* e = Engine::Current(); e && node) e->_tweens->Stop(*node);
}

bool Tween::IsTweening(const Node* node) {
    Engine* e = Engine::Current();
    return e && node && e->_tweens->IsTweening(*node);
}

// ---- Runner -----------------------------------------------------------------------------------------------

TweenRunner::ScaleTween* TweenRunner::Find(const Node& node) {
    for (auto& t : _tweens)
        if (!t.dead && t.node.get() == &node) return &t;
    return nullptr;
}

void TweenRunner::ScaleTo(Node& node, const TweenOptions& args, uint64_t frame) {
    Options o;
    for (const TweenArg& arg : args) {
        // Keys match in any case. A known key with a value of the wrong kind falls through to the
        // warning.
        const std::string key = Lower(arg.key);
        const TweenValue& v = arg.value;
        const bool number = v.GetKind() == TweenValue::Kind::Number;
        if (key == "scale" && v.GetKind() == TweenValue::Kind::Vector) {
            o.hasScale = true;
            o.scale = v.Vector();
        } else if (key == "x" && number) {
            o.hasX = true;
            o.x = v.Number();
        } else if (key == "y" && number) {
            o.hasY = true;
            o.y = v.Number();
        } else if (key == "z" && number) {
            o.hasZ = true;
            o.z = v.Number();
        } else if (key == "time" && number) {
            o.time = v.Number();
        } else if (key == "easetype" && v.GetKind() == TweenValue::Kind::Easing) {
            o.easing = v.EasingValue();
        } else if (key == "easetype" && v.GetKind() == TweenValue::Kind::Text) {
            o.easing = EasingFromName(v.Text());
        } else if (key == "oncomplete" && v.GetKind() == TweenValue::Kind::Text) {
            o.onComplete = v.Text();
        } else if (key == "oncompletetarget" && v.GetKind() == TweenValue::Kind::Node) {
            o.target = v.NodeValue();
        } else {
            Log::Warning("ScaleTo on " + node.Name() + ": ignored option \"" + arg.key + "\"");
        }
    }

    if (ScaleTween* running = Find(node)) {
        // Repeating the same call every frame therefore does not restart the animation.
        if (running->options == o) return;  // the same animation is already under way
        running->dead = true;               // replaced: its handler never runs
        _dirty = true;
    }

    ScaleTween t;
    t.node = &node;
    // Starts from the present scale, so a replacement carries on from where the old tween had got
    // to.
    t.from = node.Transform().LocalScale();
    t.to = t.from;
    // A full vector wins over single axes. Without it only the named axes change: from (1, 1, 1),
    // y = 2 leads to (1, 2, 1).
    if (o.hasScale) {
        t.to = o.scale;
    } else {
        if (o.hasX) t.to.x = o.x;
        if (o.hasY) t.to.y = o.y;
        if (o.hasZ) t.to.z = o.z;
    }
    t.startFrame = frame;
    t.target = o.target ? o.target : &node;
    t.options = std::move(o);
    _tweens.push_back(std::move(t));
}

// The scale stays where it is and the completion message is not sent.
void TweenRunner::Stop(const Node& node) {
    if (ScaleTween* t = Find(node)) {
        t->dead = true;
        _dirty = true;
    }
}

bool TweenRunner::IsTweening(const Node& node) const {
    return std::any_of(_tweens.begin(), _tweens.end(),
                       [&](const ScaleTween& t) { return !t.dead && t.node.get() == &node; });
}

void TweenRunner::Step(float deltaTime, uint64_t frame) {
    // Tweens started by a handler lie beyond this count and are not advanced in this pass.
    const size_t n = _tweens.size();
    for (size_t i = 0; i < n; ++i) {
        ScaleTween& t = _tweens[i];
        // A tween is not advanced in the frame it started in, so that frame's delta does not
        // shorten it.
        if (t.dead || t.startFrame == frame) continue;
        Node* node = t.node.get();
        if (!node || node->IsDestroyed()) {
            t.dead = true;  // the object went away: end without a word
            _dirty = true;
            continue;
        }
        t.elapsed += deltaTime;
        const float time = t.options.time;
        // A time of 0 or less finishes at the first step. With time 0.5 and 0.2 elapsed, progress
        // is 0.4; an eased k of 0.4 between 1 and 2 gives a scale of 1.4.
        const float progress = time > 0 ? std::min(t.elapsed / time, 1.f) : 1.f;
        if (progress < 1) {
            const float k = Ease(t.options.easing, progress);
            node->Transform().SetLocalScale(t.from + (t.to - t.from) * k);
            continue;
        }
        // Set directly, so the end value is exact whatever the easing or rounding gave.
        node->Transform().SetLocalScale(t.to);
        // Marked before the message goes out, so a handler that starts a new tween on this node
        // finds none to replace.
        t.dead = true;
        _dirty = true;
        if (t.options.onComplete.empty()) continue;
        // Copies: the handler may start tweens, which can move the list.
        const std::string handler = t.options.onComplete;
        Node* target = t.target.get();
        if (target) target->SendMessage(handler);
    }
    if (_dirty) {
        std::erase_if(_tweens, [](const ScaleTween& t) { return t.dead; });
        _dirty = false;
    }
}

}  // namespace velto
