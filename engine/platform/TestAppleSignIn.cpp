/*
 * Plays the part of Sign in with Apple from scripted outcomes. Each client records a request in
 * the state it shares with the TestAppleSignIn that made it, and queues the answer; Update then
 * runs the callbacks. Because the state is shared, scripts, records and the pending count cover
 * all clients together.
 */
#include "engine/platform/TestAppleSignIn.h"

#include <deque>
#include <functional>

namespace velto {

struct TestAppleSignIn::State {
    // Until a test scripts an outcome, a login is answered with an error, so its caller still
    // hears back.
    Outcome login = AppleSignInError{AppleAuthorizationErrorCode::Unknown, "no Sign in with Apple answer scripted"};
    Outcome quickLogin = AppleSignInError{AppleAuthorizationErrorCode::Unknown, "no quick login answer scripted"};
    std::vector<AppleLoginArgs> logins;
    std::vector<AppleQuickLoginArgs> quickLogins;
    int clients = 0;
    int pending = 0;
};

namespace {

class TestAppleSignInClient final : public AppleSignInClient {
public:
    explicit TestAppleSignInClient(std::shared_ptr<TestAppleSignIn::State> state) : _state(std::move(state)) {}
    // Answers still queued go away with the client, so they are taken off the shared count, which
    // would otherwise stay too high.
    ~TestAppleSignInClient() override { _state->pending -= static_cast<int>(_queue.size()); }

    void Update() override {
        std::deque<std::function<void()>> batch;
        // The queue is emptied before any callback runs. A callback that starts another login adds
        // to the new queue, and that answer waits for the next Update.
        batch.swap(_queue);
        // Counted down first, so a callback that asks for the pending count no longer sees its own
        // batch.
        _state->pending -= static_cast<int>(batch.size());
        for (auto& answer : batch) answer();
    }

    void LoginWithAppleId(const AppleLoginArgs& args, SuccessCallback success, ErrorCallback error) override {
        _state->logins.push_back(args);
        Answer(_state->login, std::move(success), std::move(error));
    }

    void QuickLogin(const AppleQuickLoginArgs& args, SuccessCallback success, ErrorCallback error) override {
        _state->quickLogins.push_back(args);
        Answer(_state->quickLogin, std::move(success), std::move(error));
    }

private:
    void Answer(const TestAppleSignIn::Outcome& outcome, SuccessCallback success, ErrorCallback error) {
        ++_state->pending;
        // The outcome is copied at the time of the request: scripting another one before Update
        // changes later logins, not this one.
        _queue.push_back([outcome, success = std::move(success), error = std::move(error)] {
            if (const auto* credential = std::get_if<AppleCredential>(&outcome)) {
                if (success) success(*credential);
            } else if (error) {
                error(std::get<AppleSignInError>(outcome));
            }
        });
    }

    std::shared_ptr<TestAppleSignIn::State> _state;
    std::deque<std::function<void()>> _queue;
};

}  // namespace

TestAppleSignIn::TestAppleSignIn() : _state(std::make_shared<State>()) {}

void TestAppleSignIn::ScriptLogin(Outcome outcome) { _state->login = std::move(outcome); }
void TestAppleSignIn::ScriptQuickLogin(Outcome outcome) { _state->quickLogin = std::move(outcome); }
const std::vector<AppleLoginArgs>& TestAppleSignIn::Logins() const { return _state->logins; }
const std::vector<AppleQuickLoginArgs>& TestAppleSignIn::QuickLogins() const { return _state->quickLogins; }
int TestAppleSignIn::ClientsCreated() const { return _state->clients; }
int TestAppleSignIn::Pending() const { return _state->pending; }

std::unique_ptr<AppleSignInClient> TestAppleSignIn::MakeClient() {
    ++_state->clients;
    return std::make_unique<TestAppleSignInClient>(_state);
}

}  // namespace velto
