#pragma once
// A full collection on request: the app asks on every page switch; what is freed is the host's business
// (on the desktop, the GPU copies of pictures no longer drawn).

#include <functional>

namespace velto {

class Memory {
public:
    virtual ~Memory() = default;
    virtual void Collect() = 0;
};

// Runs the function the host gives (for the desktop: the renderer's collection); counts the calls.
class CallbackMemory final : public Memory {
public:
    explicit CallbackMemory(std::function<void()> collect = nullptr) : _collect(std::move(collect)) {}
    void Collect() override {
        ++_collections;
        if (_collect) _collect();
    }
    int Collections() const { return _collections; }

private:
    std::function<void()> _collect;
    int _collections = 0;
};

}  // namespace velto
