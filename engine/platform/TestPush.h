#pragma once
// A push client for tests and flows: the dependency status is scripted, the token comes when the test emits
// it, topic requests are recorded in order and end when the test completes or fails them (or at once with
// SetAutoComplete), and what would go to the system tray is recorded.

#include <string>
#include <vector>

#include "engine/platform/Push.h"

namespace velto {

class TestPush final : public Push {
public:
    enum class RequestState { Pending, Done, Failed };
    struct TopicRequest {
        std::string topic;
        bool subscribe = true;
        RequestState state = RequestState::Pending;
        std::string error;
    };

    explicit TestPush(Post post);

    void CheckAndFixDependencies(StatusHandler done) override;
    const PushApp& DefaultApp() const override { return _app; }
    Future<PushResult> SubscribeAsync(const std::string& topic) override;
    Future<PushResult> UnsubscribeAsync(const std::string& topic) override;

    void SetDependencyStatus(PushDependencyStatus status) { _status = status; }
    int DependencyChecks() const { return _checks; }
    // The registration token arrives (again, for a refresh).
    void EmitToken(const std::string& token) { ReceiveToken(token); }

    // Every topic request so far, in the order they were made.
    const std::vector<TopicRequest>& Requests() const { return _requests; }
    // The topics of the subscribe requests, in order (repeats included).
    std::vector<std::string> SubscribedTopics() const;
    // Ends request `index` (of Requests()); the caller's completion runs on the next frame.
    void Complete(size_t index);
    void Fail(size_t index, const std::string& error);
    void CompleteAll();
    // Requests end (successfully) on the next frame as they are made.
    void SetAutoComplete(bool autoComplete) { _autoComplete = autoComplete; }

    // Messages that went to the tray instead of the app.
    const std::vector<PushMessage>& Tray() const { return _tray; }
    // Some handler was added, so a real client would have started registering.
    bool Activated() const { return _activated; }

protected:
    void Activate() override { _activated = true; }

private:
    Future<PushResult> Request(const std::string& topic, bool subscribe);
    void End(size_t index, RequestState state, const std::string& error);

    PushApp _app{"[DEFAULT]", "velto-test"};
    PushDependencyStatus _status = PushDependencyStatus::Available;
    int _checks = 0;
    bool _autoComplete = false;
    bool _activated = false;
    std::vector<TopicRequest> _requests;
    std::vector<Promise<PushResult>> _promises;  // one per request
    std::vector<PushMessage> _tray;
};

}  // namespace velto
