#pragma once
// Shared pieces of the engine core tests: an engine per test, a log capture and an event recorder.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace velto::test {

// Collects log lines for the life of the object.
class LogCapture {
public:
    LogCapture() {
        _previous = Log::SetSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { Log::SetSink(std::move(_previous)); }
    size_t CountContaining(std::string_view text) const {
        size_t n = 0;
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    std::vector<std::string> lines;

private:
    Log::Sink _previous;
};

// Every event a Recorder sees, as "<node>:<Event>".
inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

class Recorder : public Component {
public:
    void Ping() { Events().push_back(Name() + ":Ping"); }
    int updates = 0;

protected:
    void Awake() override { Events().push_back(Name() + ":Awake"); }
    void OnEnable() override { Events().push_back(Name() + ":OnEnable"); }
    void Start() override { Events().push_back(Name() + ":Start"); }
    void Update() override {
        ++updates;
        Events().push_back(Name() + ":Update");
    }
    void OnDisable() override { Events().push_back(Name() + ":OnDisable"); }
    void OnDestroy() override { Events().push_back(Name() + ":OnDestroy"); }
    void OnApplicationFocus(bool focused) override { Events().push_back(Name() + (focused ? ":Focus" : ":Blur")); }

    VELTO_COMPONENT(Recorder, Component, METHODS(Ping));
};

// A fresh engine and an empty event list per test.
class CoreTest : public ::testing::Test {
protected:
    CoreTest() { Events().clear(); }
    ~CoreTest() override = default;

    Scene& ActiveScene() { return engine->ActiveScene(); }
    Node* Root(const std::string& name) { return ActiveScene().CreateRoot(name); }
    // Steps `frames` frames of `seconds` each.
    void Run(int frames, double seconds = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) engine->Step(seconds);
    }
    std::vector<std::string> TakeEvents() {
        auto events = std::move(Events());
        Events().clear();
        return events;
    }

    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
};

}  // namespace velto::test
