#pragma once
// The demo backend's push service: installations register for a random token, subscribe their token to topics,
// and hold a long poll that answers as soon as a message for one of their topics is queued. A message sent to a
// topic is queued for every installation subscribed to it at that moment, numbered from one sequence for the
// whole service; a poll names the last number it has seen, which also lets the service drop what was read.
//
// Held polls are capped (PushLimits::maxHeldPolls): each holds one of the server's workers, and the rest of the
// backend must go on answering. A poll beyond the cap is answered at once with an empty list and "busy".

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::devserver {

struct PushLimits {
    int maxHeldPolls = 8;
    int maxHoldSeconds = 20;
    size_t maxInstallations = 10000;         // the least recently seen one goes first
    size_t maxQueuedPerInstallation = 100;   // the oldest unread message goes first
    size_t maxTopicsPerInstallation = 100;
    size_t maxMessageBytes = 4096;           // topic, title, body and data together, as the real service allows
    size_t maxMessagesPerAnswer = 50;
};

struct PushOutgoing {
    std::string topic;
    std::optional<std::string> title;  // no title and no body: a data message
    std::optional<std::string> body;
    std::vector<std::pair<std::string, std::string>> data;  // kept in this order
};

class PushHub {
public:
    explicit PushHub(PushLimits limits = {});
    ~PushHub();
    PushHub(const PushHub&) = delete;
    PushHub& operator=(const PushHub&) = delete;

    // A new installation's token (32 hex digits from the system's random source).
    std::string Register();

    enum class TopicResult { Done, UnknownToken, BadTopic, TooManyTopics };
    TopicResult Subscribe(const std::string& token, const std::string& topic);
    TopicResult Unsubscribe(const std::string& token, const std::string& topic);

    struct PollResult {
        bool known = true;  // false: the token names no installation (never registered, or forgotten)
        bool busy = false;  // answered at once because the cap of held polls was reached
        int count = 0;
        std::string json;   // {"messages": [...], "busy": bool}
    };
    // Messages numbered above `after`; when there are none yet, waits up to `waitSeconds` (capped) for one.
    // A newer poll of the same installation ends an older one that is still held.
    PollResult Poll(const std::string& token, int64_t after, int waitSeconds);

    struct SendResult {
        std::string error;  // empty when queued
        std::string messageId;
        int recipients = 0;
    };
    SendResult Send(const PushOutgoing& message);

    // Ends every held poll at once and answers later ones at once; the server is going.
    void Shutdown();

    int HeldPolls() const;
    const PushLimits& Limits() const { return _limits; }
    static bool IsValidTopic(std::string_view topic);

private:
    struct Message;
    struct Installation;

    std::shared_ptr<Installation> Find(const std::string& token);  // with _mutex held
    static std::string Answer(const std::vector<std::shared_ptr<const Message>>& messages, bool busy);

    const PushLimits _limits;
    mutable std::mutex _mutex;
    std::condition_variable _queued;
    std::map<std::string, std::shared_ptr<Installation>> _installations;
    int64_t _sequence = 0;
    uint64_t _tick = 0;  // orders installations by when they were last seen
    int _held = 0;
    bool _stopping = false;
};

}  // namespace velto::devserver
