#pragma once
// Facebook on the desktop: the login is an in-app consent sheet ("Log in with Facebook", one "Continue as ..."
// button per demo user, Cancel) over demo users that the demo backend serves, and the Graph is that
// backend's stand-in. Everything goes through Platform::Http() under one base address (the "SocialDemoUrl"
// setting, e.g. "http://127.0.0.1:8080/demo/"):
//
//     facebook/profiles.json                          {"profiles":[{"profile","first_name","last_name"}]}
//     facebook/login?profile=KEY&scope=PERMISSIONS    {"access_token"}   (a fresh token per login)
//     facebook/graph<QUERY>&access_token=TOKEN        the Graph's answer for the token's user
//
// The access token stays inside this object; no log line carries it, a user id or an e-mail.

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Facebook.h"
#include "engine/platform/Http.h"
#include "engine/platform/desktop/ConsentSheet.h"

namespace velto {

class DesktopFacebook final : public Facebook {
public:
    // `demoBaseUrl` ends in "/"; without a web address there the kit does not initialise.
    DesktopFacebook(std::string demoBaseUrl, Http::Deliver deliver);
    ~DesktopFacebook() override;

    bool IsInitialized() const override { return _initialized; }
    void Init(InitCallback onInit, HideCallback onHide) override;
    void ActivateApp() override {}
    void FetchDeferredAppLinkData(AppLinkCallback done) override;
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback done) override;
    bool IsLoggedIn() const override { return !_accessToken.empty(); }
    void GraphRequest(const std::string& query, GraphCallback done) override;
    void LogOut() override;

    // What the sheet says when the demo users cannot be fetched.
    static constexpr const char* CANNOT_REACH = "Velto cannot reach Facebook right now. Please try again later.";

private:
    struct Profile {
        std::string key, firstName, lastName;
    };

    void OnProfiles(uint64_t attempt, const HttpResponse& response);
    void OnToken(uint64_t attempt, const HttpResponse& response);
    void ShowFailure(const std::string& why);
    // Closes the sheet, shows the app again and hands the result over in a later frame.
    void Finish(FacebookLoginResult result);
    void Later(std::function<void()> work);

    std::string _base;
    Http::Deliver _deliver;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _initialized = false;
    std::string _accessToken;
    HideCallback _onHide;
    ConsentSheet _sheet;

    // The login in progress, if any.
    bool _busy = false;
    uint64_t _attempt = 0;  // answers of an earlier attempt are dropped
    LoginCallback _pending;
    std::vector<std::string> _permissions;
    std::vector<Profile> _profiles;
};

}  // namespace velto
