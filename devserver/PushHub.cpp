/*
 * Keeps a queue of messages for each registered installation and hands them out by long polling.
 * Send encodes a message once and queues the shared result for the installations subscribed to its
 * topic; Poll answers from the queue or holds the caller until something arrives. One mutex guards
 * installations, queues and counters, and one condition variable wakes the held polls, each of
 * which then checks its own reasons to end. Register comes first, since its token is what the
 * other client calls look up.
 */
#include "devserver/PushHub.h"

#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <deque>

#include "devserver/Digest.h"
#include "devserver/JsonWriter.h"

namespace velto::devserver {

struct PushHub::Message {
    int64_t seq = 0;
    std::string json;  // written once, sent to every installation that gets it
};

struct PushHub::Installation {
    std::set<std::string> topics;
    // Ascending by seq, because Send numbers and queues under one lock; Poll relies on this when
    // it drops from the front.
    std::deque<std::shared_ptr<const Message>> unread;
    // A value of the _tick counter, not a clock time; the smallest marks the installation unused
    // for longest.
    uint64_t lastSeen = 0;
    // Raised by each poll that starts to wait, so an earlier one can tell that it was replaced.
    uint64_t pollGeneration = 0;
    // Tells a held poll, which still owns a reference, that the installation has left the map.
    bool gone = false;
};

namespace {

bool PushHubUtf8(const std::string& text) { return simdjson::validate_utf8(text.data(), text.size()); }

}  // namespace

PushHub::PushHub(PushLimits limits) : _limits(limits) {}

PushHub::~PushHub() { Shutdown(); }

// Topics that pass are plain ASCII, which is why Send checks the other texts for UTF-8 but not the
// topic.
bool PushHub::IsValidTopic(std::string_view topic) {
    if (topic.empty() || topic.size() > 900) return false;
    return std::all_of(topic.begin(), topic.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == '~' || c == '%';
    });
}

// Call with _mutex held. A lookup also counts as use and moves the installation to the back of the
// order in which Register lets them go.
std::shared_ptr<PushHub::Installation> PushHub::Find(const std::string& token) {
    auto it = _installations.find(token);
    if (it == _installations.end()) return nullptr;
    it->second->lastSeen = ++_tick;
    return it->second;
}

std::string PushHub::Register() {
    std::string token;
    {
        std::lock_guard lock(_mutex);
        // At the limit, the installation unused for longest makes room for the new one.
        if (_installations.size() >= _limits.maxInstallations && !_installations.empty()) {
            auto oldest = std::min_element(_installations.begin(), _installations.end(), [](const auto& a, const auto& b) {
                return a.second->lastSeen < b.second->lastSeen;
            });
            oldest->second->gone = true;
            _installations.erase(oldest);
        }
        do {
            // Drawn again while the token is taken; an empty result ends the loop, and the caller
            // gets an empty token.
            token = RandomHex(16);
        } while (!token.empty() && _installations.count(token));
        if (token.empty()) return {};
        auto installation = std::make_shared<Installation>();
        installation->lastSeen = ++_tick;
        _installations.emplace(token, std::move(installation));
    }
    _queued.notify_all();  // a poll of an installation that was let go ends now
    return token;
}

PushHub::TopicResult PushHub::Subscribe(const std::string& token, const std::string& topic) {
    if (!IsValidTopic(topic)) return TopicResult::BadTopic;
    std::lock_guard lock(_mutex);
    auto installation = Find(token);
    if (!installation) return TopicResult::UnknownToken;
    // Repeating a subscription succeeds even at the limit, since it adds nothing.
    if (!installation->topics.count(topic) && installation->topics.size() >= _limits.maxTopicsPerInstallation)
        return TopicResult::TooManyTopics;
    installation->topics.insert(topic);
    return TopicResult::Done;
}

PushHub::TopicResult PushHub::Unsubscribe(const std::string& token, const std::string& topic) {
    if (!IsValidTopic(topic)) return TopicResult::BadTopic;
    std::lock_guard lock(_mutex);
    auto installation = Find(token);
    if (!installation) return TopicResult::UnknownToken;
    // Messages already queued for the topic stay and are still delivered. Removing a topic that
    // was not subscribed is also Done.
    installation->topics.erase(topic);
    return TopicResult::Done;
}

std::string PushHub::Answer(const std::vector<std::shared_ptr<const Message>>& messages, bool busy) {
    std::string out = "{\"messages\":[";
    for (size_t i = 0; i < messages.size(); ++i) {
        if (i) out += ',';
        // Each message is already encoded JSON, so it goes in unescaped; an empty list gives
        // "messages":[].
        out += messages[i]->json;
    }
    out += busy ? "],\"busy\":true}" : "],\"busy\":false}";
    return out;
}

// Passing after confirms receipt of everything up to that number: with 4, 5 and 6 queued and after
// = 5, the first two are dropped and 6 is returned. Returned messages stay queued until a later
// poll confirms them, so an answer lost on the way can be fetched again.
PushHub::PollResult PushHub::Poll(const std::string& token, int64_t after, int waitSeconds) {
    std::unique_lock lock(_mutex);
    auto installation = Find(token);
    PollResult result;
    if (!installation) {
        result.known = false;
        result.json = Answer({}, false);
        return result;
    }
    // What the installation has seen is read: it goes.
    auto& unread = installation->unread;
    while (!unread.empty() && unread.front()->seq <= after) unread.pop_front();
    // Copies pointers without removing anything; what exceeds the limit per answer waits for the
    // next poll.
    const auto take = [&] {
        std::vector<std::shared_ptr<const Message>> messages;
        for (const auto& m : unread) {
            if (messages.size() >= _limits.maxMessagesPerAnswer) break;
            messages.push_back(m);  // what was seen is gone above, and new messages only come later
        }
        return messages;
    };
    std::vector<std::shared_ptr<const Message>> messages = take();
    // A negative wait becomes 0, which answers at once. maxHoldSeconds must not be negative, as
    // clamp needs ordered bounds.
    const int wait = std::clamp(waitSeconds, 0, _limits.maxHoldSeconds);
    if (messages.empty() && wait > 0 && !_stopping) {
        // With all places for held polls taken, the caller gets an immediate empty answer marked
        // busy.
        if (_held >= _limits.maxHeldPolls) {
            result.busy = true;
        } else {
            ++_held;
            const uint64_t generation = ++installation->pollGeneration;
            _queued.notify_all();  // an older poll of this installation, still held, ends now
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wait);
            // The mutex is released while waiting, so Register may erase this installation
            // meanwhile; the local shared_ptr keeps it and its queue alive.
            _queued.wait_until(lock, deadline, [&] {
                return _stopping || installation->gone || installation->pollGeneration != generation ||
                       (!unread.empty() && unread.back()->seq > after);
            });
            --_held;
            // Runs however the wait ended, so a timeout or a replaced poll normally gives an empty
            // list rather than an error.
            messages = take();
        }
    }
    result.count = static_cast<int>(messages.size());
    result.json = Answer(messages, result.busy);
    return result;
}

PushHub::SendResult PushHub::Send(const PushOutgoing& message) {
    SendResult result;
    if (!IsValidTopic(message.topic)) {
        result.error = "not a valid topic name";
        return result;
    }
    if (!message.title && !message.body && message.data.empty()) {
        result.error = "a message needs a title, a body or data";
        return result;
    }
    // Counts the texts themselves, not the JSON around them: topic "news", title "Goal" and one
    // entry "id" = "42" make 4 + 4 + 4 = 12 bytes.
    size_t bytes = message.topic.size() + message.title.value_or("").size() + message.body.value_or("").size();
    bool utf8 = PushHubUtf8(message.title.value_or("")) && PushHubUtf8(message.body.value_or(""));
    for (const auto& [key, value] : message.data) {
        bytes += key.size() + value.size();
        utf8 = utf8 && PushHubUtf8(key) && PushHubUtf8(value);
        if (key.empty()) {
            result.error = "a data entry needs a key";
            return result;
        }
    }
    if (!utf8) {
        result.error = "texts must be UTF-8";
        return result;
    }
    if (bytes > _limits.maxMessageBytes) {
        result.error = "the message is larger than " + std::to_string(_limits.maxMessageBytes) + " bytes";
        return result;
    }

    std::lock_guard lock(_mutex);
    auto stored = std::make_shared<Message>();
    // Taken only after all checks have passed, so a rejected message uses up no number.
    stored->seq = ++_sequence;
    result.messageId = "msg-" + std::to_string(stored->seq);
    JsonWriter w;
    w.BeginObject().Field("seq", static_cast<int64_t>(stored->seq)).Field("id", result.messageId).Field("topic", message.topic);
    if (message.title || message.body) {
        w.Key("notification").BeginObject();
        if (message.title) w.Field("title", *message.title);
        if (message.body) w.Field("body", *message.body);
        w.EndObject();
    }
    w.Key("data").BeginArray();
    for (const auto& [key, value] : message.data) w.BeginObject().Field("key", key).Field("value", value).EndObject();
    w.EndArray().EndObject();
    stored->json = w.Take();
    for (auto& [token, installation] : _installations) {
        if (!installation->topics.count(message.topic)) continue;
        installation->unread.push_back(stored);
        // A full queue loses its oldest message to make room; the installation still counts as a
        // recipient.
        if (installation->unread.size() > _limits.maxQueuedPerInstallation) installation->unread.pop_front();
        ++result.recipients;
    }
    // Waiters of all installations share this condition, so waking just one could pick a poll the
    // message is not for.
    _queued.notify_all();
    return result;
}

void PushHub::Shutdown() {
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex so that a poll about to wait cannot miss it. Later polls still
        // return what is queued but no longer wait.
        _stopping = true;
    }
    _queued.notify_all();
}

int PushHub::HeldPolls() const {
    std::lock_guard lock(_mutex);
    return _held;
}

}  // namespace velto::devserver
