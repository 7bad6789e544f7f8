#pragma once
// One-shot and repeating calls by name, owned by a component, in scaled time.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

class Component;

class TimerQueue {
public:
    void Add(Component& owner, std::string_view method, double due, float interval, bool repeating);
    void Cancel(Component& owner);
    void Cancel(Component& owner, std::string_view method);
    bool IsPending(const Component& owner) const;
    bool IsPending(const Component& owner, std::string_view method) const;
    size_t Count() const { return _timers.size(); }
    // The scaled time the earliest timer is due at; infinity without one.
    double NextDue() const;

    // The timer phase: fires every due timer (a repeating one as often as its interval fits).
    void Step(double now);

private:
    struct Timer {
        Component* owner;
        std::string method;
        double due;
        float interval;
        bool repeating;
        bool dead;
    };
    void Compact();

    std::vector<Timer> _timers;
    bool _dirty = false;
    bool _stepping = false;
};

}  // namespace velto
