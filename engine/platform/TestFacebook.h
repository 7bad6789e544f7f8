#pragma once
// Facebook for tests and flows: records what the app asked (permissions, Graph queries, activations, log-outs)
// and answers from a script, through the engine's main-thread queue, so answers come in the next frame as
// they would from the real kit.
//
//     TestPlatform::Facebook().ScriptLogin(FacebookLoginResult::Cancelled());
//     TestPlatform::Facebook().ScriptGraph(FacebookGraphResult::WithFields({{"id", "42"}, {"first_name", "Ana"}}));

#include <memory>
#include <vector>

#include "engine/platform/Facebook.h"
#include "engine/platform/Http.h"

namespace velto {

class TestFacebook final : public Facebook {
public:
    explicit TestFacebook(Http::Deliver deliver) : _deliver(std::move(deliver)) {}

    // ---- script
    // As if the kit had been initialised before the app asked (a start-up that skips Init).
    void SetInitialized(bool initialized) { _initialized = initialized; }
    // Init still calls back, but the kit stays uninitialised.
    void FailInitialization(bool fail = true) { _failInit = fail; }
    // Every later login answers so (default: logged in).
    void ScriptLogin(FacebookLoginResult result) { _login = std::move(result); }
    // Every later Graph request of a logged-in user answers so (default: an error saying nothing is scripted).
    void ScriptGraph(FacebookGraphResult result) { _graph = std::move(result); }
    void ScriptAppLink(FacebookAppLinkResult result) { _appLink = std::move(result); }
    // Runs the hide callback as Facebook's own screens would on covering (false) and leaving (true) the app.
    void ShowApp(bool shown);

    // ---- record
    const std::vector<std::vector<std::string>>& LoginPermissions() const { return _permissions; }
    const std::vector<std::string>& GraphQueries() const { return _queries; }
    int InitCalls() const { return _initCalls; }
    int Activations() const { return _activations; }
    int AppLinkFetches() const { return _appLinkFetches; }
    int LogOuts() const { return _logOuts; }

    // ---- Facebook
    bool IsInitialized() const override { return _initialized; }
    void Init(InitCallback onInit, HideCallback onHide) override;
    void ActivateApp() override { ++_activations; }
    void FetchDeferredAppLinkData(AppLinkCallback done) override;
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback done) override;
    bool IsLoggedIn() const override { return _loggedIn; }
    void GraphRequest(const std::string& query, GraphCallback done) override;
    void LogOut() override;

private:
    // Runs `work` in a later frame, unless this kit is gone by then.
    void Later(std::function<void()> work);

    Http::Deliver _deliver;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _initialized = false;
    bool _failInit = false;
    bool _loggedIn = false;
    FacebookLoginResult _login = FacebookLoginResult::LoggedIn();
    FacebookGraphResult _graph = FacebookGraphResult::Failure("no Graph answer scripted");
    FacebookAppLinkResult _appLink;
    HideCallback _onHide;
    std::vector<std::vector<std::string>> _permissions;
    std::vector<std::string> _queries;
    int _initCalls = 0, _activations = 0, _appLinkFetches = 0, _logOuts = 0;
};

}  // namespace velto
