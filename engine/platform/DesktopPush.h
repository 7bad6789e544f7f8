#pragma once
// The desktop's push client. It registers with a push service (the demo backend's, under "push/"), subscribes
// to topics there and holds a long poll for messages, all on a thread of its own with its own curl handles:
// not through the app's HTTP client, whose open requests a headless frame waits for. It starts when the app
// first adds a handler or asks for a topic, comes back after the service was away with growing pauses, and
// stops at once when it goes. The registration token never reaches a log line.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/Push.h"

namespace velto {

struct DesktopPushOptions {
    std::string serviceUrl;            // the push service's base address ("http://127.0.0.1:8080/push/")
    std::string projectId = "velto-demo";
    int pollHoldSeconds = 20;          // how long the service may hold a poll open (it keeps to its own cap too)
    double retryMinSeconds = 1;        // pauses after a failure grow from this ...
    double retryMaxSeconds = 30;       // ... to this
    double emptyPollPauseSeconds = 1;  // a poll answered empty at once (a busy service) waits this long
    long connectTimeoutSeconds = 10;
    size_t maxAnswerBytes = 4u << 20;
};

class DesktopPush final : public Push {
public:
    DesktopPush(DesktopPushOptions options, Post post, Tray tray);
    ~DesktopPush() override;

    // Available when the service address is a web address; the check needs no network.
    void CheckAndFixDependencies(StatusHandler done) override;
    const PushApp& DefaultApp() const override { return _app; }
    Future<PushResult> SubscribeAsync(const std::string& topic) override;
    Future<PushResult> UnsubscribeAsync(const std::string& topic) override;

    PushDependencyStatus Status() const;

    // Registration and topic requests not yet handed to the main thread (never the held poll): the headless
    // host waits for them as it does for the app's HTTP requests.
    int PendingRequests() const;
    // Blocks until the message with this id came off the network and was handed to the main thread, or the
    // seconds passed. For the flow runner, which sends a message through the service and waits for it.
    bool WaitUntilReceived(const std::string& messageId, double seconds);

    // One poll answer, {"messages": [{"seq", "id", "topic", "notification": {"title", "body"},
    // "data": [{"key", "value"}]}]}: the messages numbered above `after`, in the order given. Missing or null
    // parts read as absent or empty; a message without a sequence number is left out. False when the answer
    // is not such a list.
    using Numbered = std::pair<int64_t, PushMessage>;
    static bool ParsePollAnswer(std::string_view text, int64_t after, std::vector<Numbered>& out);

protected:
    void Activate() override;

private:
    struct Worker;  // the network thread and what it owns
    Future<PushResult> Request(const std::string& topic, bool subscribe);

    const DesktopPushOptions _options;
    const PushApp _app;
    std::unique_ptr<Worker> _worker;
};

}  // namespace velto
