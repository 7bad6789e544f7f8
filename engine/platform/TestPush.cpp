/*
 * Topic requests live in two parallel lists, the recorded requests and their promises, and one
 * index names the same request in both. Endings go through End, which changes the recorded state
 * at once but posts the resolving of the promise, so a test can read Done before the caller's
 * completion has run.
 */
#include "engine/platform/TestPush.h"

namespace velto {

// The base receives this lambda before `_tray` is constructed, so it must not run until
// construction is over.
TestPush::TestPush(Post post) : Push(std::move(post), [this](const PushMessage& message) { _tray.push_back(message); }) {}

void TestPush::CheckAndFixDependencies(StatusHandler done) {
    ++_checks;
    PostToMain([done = std::move(done), status = _status] {
        if (done) done(status);
    });
}

Future<PushResult> TestPush::SubscribeAsync(const std::string& topic) { return Request(topic, true); }

Future<PushResult> TestPush::UnsubscribeAsync(const std::string& topic) { return Request(topic, false); }

Future<PushResult> TestPush::Request(const std::string& topic, bool subscribe) {
    _requests.push_back({topic, subscribe, RequestState::Pending, {}});
    _promises.emplace_back();
    const size_t index = _requests.size() - 1;
    Future<PushResult> future = _promises.back().GetFuture();
    // A bad topic fails even with auto-complete on. Both lists must already hold the entry, since
    // End reads them by index.
    if (!IsValidTopic(topic)) End(index, RequestState::Failed, "not a valid topic name");
    else if (_autoComplete) End(index, RequestState::Done, {});
    return future;
}

std::vector<std::string> TestPush::SubscribedTopics() const {
    std::vector<std::string> topics;
    for (const TopicRequest& r : _requests)
        if (r.subscribe) topics.push_back(r.topic);
    return topics;
}

void TestPush::Complete(size_t index) { End(index, RequestState::Done, {}); }

void TestPush::Fail(size_t index, const std::string& error) {
    // Done carries an empty error, so a failure is given some text.
    End(index, RequestState::Failed, error.empty() ? std::string("failed") : error);
}

void TestPush::CompleteAll() {
    for (size_t i = 0; i < _requests.size(); ++i)
        if (_requests[i].state == RequestState::Pending) Complete(i);
}

void TestPush::End(size_t index, RequestState state, const std::string& error) {
    // The first ending wins: a later one, or an index out of range, does nothing.
    if (index >= _requests.size() || _requests[index].state != RequestState::Pending) return;
    _requests[index].state = state;
    _requests[index].error = error;
    PostToMain([promise = _promises[index], error] { promise.Resolve(PushResult{error}); });
}

}  // namespace velto
