/*
 * Calls methods of components by name once scaled time reaches their due time. Cancelling or
 * firing only marks a timer dead, and Compact erases the dead ones when no Step is walking the
 * list, so indices hold while methods run. Each owner's _timerCount must match its live timers,
 * because cancels and queries trust a count of 0 and skip the search.
 */
#include "engine/core/TimerQueue.h"

#include <algorithm>
#include <limits>

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace velto {
namespace {

// A repeating timer with a tiny interval catches up at most this often in one frame.
constexpr int kMaxCatchUp = 1000;

}  // namespace

void TimerQueue::Add(Component& owner, std::string_view method, double due, float interval, bool repeating) {
    // A repeating timer without a positive interval becomes one-shot, as its due time would never
    // move on.
    _timers.push_back({&owner, std::string(method), due, interval, repeating && interval > 0, false});
    ++owner._timerCount;
}

void TimerQueue::Cancel(Component& owner) {
    if (owner._timerCount == 0) return;
    for (auto& t : _timers)
        if (!t.dead && t.owner == &owner) {
            t.dead = true;
            _dirty = true;
        }
    owner._timerCount = 0;
    Compact();
}

void TimerQueue::Cancel(Component& owner, std::string_view method) {
    if (owner._timerCount == 0) return;
    for (auto& t : _timers)
        if (!t.dead && t.owner == &owner && t.method == method) {
            t.dead = true;
            _dirty = true;
            --owner._timerCount;
        }
    Compact();
}

bool TimerQueue::IsPending(const Component& owner) const { return owner._timerCount > 0; }

bool TimerQueue::IsPending(const Component& owner, std::string_view method) const {
    if (owner._timerCount == 0) return false;
    return std::any_of(_timers.begin(), _timers.end(),
                       [&](const Timer& t) { return !t.dead && t.owner == &owner && t.method == method; });
}

void TimerQueue::Step(double now) {
    if (_timers.empty()) return;
    _stepping = true;
    // Fixed up front: timers added by the called methods wait for the next Step.
    const size_t n = _timers.size();
    for (size_t i = 0; i < n; ++i) {
        for (int fired = 0; fired < kMaxCatchUp; ++fired) {
            // Fetched anew each round, since a called method may have grown the vector and moved
            // its elements.
            Timer& t = _timers[i];
            if (t.dead || t.due > now + TIME_SLACK) break;
            Component* owner = t.owner;
            const std::string method = t.method;
            if (t.repeating) {
                // Steps on from the old due time, so late frames cause no drift. Due at 1.0 with
                // interval 0.5, a Step at 2.0 fires three times and leaves 2.5.
                t.due += t.interval;
            } else {
                t.dead = true;
                _dirty = true;
                // Settled before the call, so the method may add its own timer again.
                --owner->_timerCount;
            }
            owner->CallMethod(method);  // may add or cancel timers: `t` is not used after this
        }
    }
    _stepping = false;
    Compact();
}

void TimerQueue::Compact() {
    if (!_dirty || _stepping) return;
    std::erase_if(_timers, [](const Timer& t) { return t.dead; });
    _dirty = false;
}

double TimerQueue::NextDue() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const Timer& t : _timers)
        if (!t.dead) soonest = std::min(soonest, t.due);
    return soonest;
}

}  // namespace velto
