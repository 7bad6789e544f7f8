/*
 * Requests are recorded at once, while their answers go through `_deliver`. Login and Graph
 * answers are chosen when the call is made, but Init and login set their flags only when the
 * queued work runs. A test therefore has to let Init's answer arrive before it logs in, and the
 * login's answer before it sends a Graph request.
 */
#include "engine/platform/TestFacebook.h"

namespace velto {

void TestFacebook::Later(std::function<void()> work) {
    // The queued work holds only a weak pointer, so once the kit is destroyed the lock fails and
    // the captured `this` is not touched.
    std::weak_ptr<bool> alive = _alive;
    _deliver([alive, work = std::move(work)] {
        if (alive.lock()) work();
    });
}

void TestFacebook::ShowApp(bool shown) {
    if (_onHide) _onHide(shown);
}

void TestFacebook::Init(InitCallback onInit, HideCallback onHide) {
    ++_initCalls;
    _onHide = std::move(onHide);
    Later([this, onInit = std::move(onInit)] {
        if (!_failInit) _initialized = true;
        if (onInit) onInit();
    });
}

void TestFacebook::FetchDeferredAppLinkData(AppLinkCallback done) {
    ++_appLinkFetches;
    Later([this, done = std::move(done)] {
        if (done) done(_appLink);
    });
}

void TestFacebook::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback done) {
    _permissions.push_back(permissions);
    // The real kit refuses to log in before it is initialised.
    FacebookLoginResult result =
        _initialized ? _login : FacebookLoginResult::Failed("the Facebook SDK is not initialised");
    Later([this, result = std::move(result), done = std::move(done)] {
        if (result.outcome == FacebookLoginResult::Outcome::LoggedIn) _loggedIn = true;
        if (done) done(result);
    });
}

void TestFacebook::GraphRequest(const std::string& query, GraphCallback done) {
    _queries.push_back(query);
    // Chosen now, so a log-out before delivery does not change this answer.
    FacebookGraphResult result = _loggedIn ? _graph : FacebookGraphResult::Failure("no access token: log in first");
    Later([result = std::move(result), done = std::move(done)] {
        if (done) done(result);
    });
}

void TestFacebook::LogOut() {
    ++_logOuts;
    _loggedIn = false;
}

}  // namespace velto
