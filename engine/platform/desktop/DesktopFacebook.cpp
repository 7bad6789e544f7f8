/*
 * Plays a Facebook login and Graph requests against the demo provider. A login passes through two
 * downloads, the user list and then the token for the chosen user, with the consent sheet changing
 * its text between them. OnProfiles, OnToken and the sheet's buttons lead to Finish, which resets
 * the state and reports the outcome. Graph requests need the stored token but run apart from the
 * login state, so several may be under way at once. App callbacks for init, app links and logins
 * are passed on through Later.
 */
#include "engine/platform/desktop/DesktopFacebook.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "engine/platform/UrlText.h"
#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"

namespace velto {

namespace {

constexpr Color kFacebookBlue = Color::FromRGBA8(0x18, 0x77, 0xF2);

// Accepts 1 to `maxLength` ASCII letters, digits, '-', '_' and '.'. A value that passes can stand
// in a URL query as it is, which GraphRequest relies on for the token.
bool IsPlainKey(std::string_view key, size_t maxLength) {
    if (key.empty() || key.size() > maxLength) return false;
    for (unsigned char c : key)
        if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

// A Graph path with its own query ("/me?fields=id,email"): no blanks, fragments, escapes or climbing out.
bool IsGraphQuery(std::string_view query) {
    // The length test comes first so that both characters exist when they are read. A second slash
    // is refused: the path must start with exactly one.
    if (query.size() < 2 || query.size() > 512 || query[0] != '/' || query[1] == '/') return false;
    // The token parameter is added by GraphRequest itself, so a caller's query may not name one.
    if (query.find("..") != std::string_view::npos || query.find("access_token") != std::string_view::npos)
        return false;
    for (unsigned char c : query)
        if (!(std::isalnum(c) || c == '/' || c == '_' || c == ',' || c == '.' || c == '?' || c == '=' || c == '&' ||
              c == '-'))
            return false;
    return true;
}

// Builds the sentence for the sheet: "public_profile" and "email" give "Velto will receive your
// public profile and email address." A permission without a wording of its own appears under its
// raw name.
std::string DescribePermissions(const std::vector<std::string>& permissions) {
    std::vector<std::string> parts;
    for (const std::string& p : permissions) {
        if (p == "public_profile")
            parts.push_back("public profile");
        else if (p == "email")
            parts.push_back("email address");
        else
            parts.push_back(p);
    }
    if (parts.empty()) return "Velto will receive your public profile.";
    std::string text = "Velto will receive your ";
    for (size_t k = 0; k < parts.size(); ++k) {
        // The last part is joined with "and", the earlier ones with commas: three parts read "a, b
        // and c".
        if (k > 0) text += k + 1 == parts.size() ? " and " : ", ";
        text += parts[k];
    }
    return text + ".";
}

}  // namespace

DesktopFacebook::DesktopFacebook(std::string demoBaseUrl, Http::Deliver deliver)
    : _base(std::move(demoBaseUrl)),
      _deliver(std::move(deliver)),
      _sheet("FacebookLogin", "Log in with Facebook", kFacebookBlue) {}

DesktopFacebook::~DesktopFacebook() = default;

// Hands work to the deliver function given at construction. The work is dropped if this object is
// gone by the time it runs, so it may not be the only place where something must happen.
void DesktopFacebook::Later(std::function<void()> work) {
    std::weak_ptr<bool> alive = _alive;
    _deliver([alive, work = std::move(work)] {
        if (alive.lock()) work();
    });
}

void DesktopFacebook::Init(InitCallback onInit, HideCallback onHide) {
    _onHide = std::move(onHide);
    _initialized = Browser::IsWebAddress(_base);
    if (!_initialized) Log::Warning("Facebook: no demo provider address is set; the kit stays uninitialised");
    // The callback comes even when initialisation failed; the outcome shows in `_initialized`, not
    // in the call.
    Later([onInit = std::move(onInit)] {
        if (onInit) onInit();
    });
}

void DesktopFacebook::FetchDeferredAppLinkData(AppLinkCallback done) {
    // The desktop is never opened through an app link.
    FacebookAppLinkResult result;
    if (!_initialized) result.error = "the Facebook SDK is not initialised";
    Later([done = std::move(done), result] {
        if (done) done(result);
    });
}

void DesktopFacebook::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback done) {
    // The uninitialised case is tested first, so it is the reason given when both apply. A refused
    // call leaves the running login and its pending callback as they were.
    const char* refusal = !_initialized ? "the Facebook SDK is not initialised"
                          : _busy       ? "a Facebook login is already in progress"
                                        : nullptr;
    if (refusal) {
        Log::Warning(std::string("Facebook login: error (") + refusal + ")");
        Later([done = std::move(done), error = std::string(refusal)] {
            if (done) done(FacebookLoginResult::Failed(error));
        });
        return;
    }
    _busy = true;
    _pending = std::move(done);
    _permissions = permissions;
    _profiles.clear();
    // One number covers both downloads of this login. Finish raises it again, so answers that
    // arrive after a cancel no longer match.
    const uint64_t attempt = ++_attempt;
    std::weak_ptr<bool> alive = _alive;
    _sheet.Show("Connecting to Facebook...", {}, nullptr, "Cancel", [this, alive] {
        if (alive.lock()) Finish(FacebookLoginResult::Cancelled());
    });
    // Tells the app that it is being covered; Finish sends the matching `true`. The callback is
    // copied, so a later Init cannot change it under the queued call.
    if (HideCallback hide = _onHide) Later([hide] { hide(false); });
    Platform::Http().GetText(_base + "facebook/profiles.json", [this, alive, attempt](HttpResponse response) {
        if (alive.lock()) OnProfiles(attempt, response);
    });
}

void DesktopFacebook::OnProfiles(uint64_t attempt, const HttpResponse& response) {
    // Cancelling does not stop the download, so an answer for an ended login is discarded here.
    if (attempt != _attempt || !_busy) return;
    if (!response.Ok()) return ShowFailure(response.error);
    const JsonNode list = Json::Parse(response.body)["profiles"];
    if (!list.IsArray()) return ShowFailure("the user list is unreadable");
    for (int k = 0; k < list.Count(); ++k) {
        const JsonNode p = list[k];
        Profile profile{p["profile"].Value(), p["first_name"].Value(), p["last_name"].Value()};
        // Keys go into an address and names onto buttons; entries that cannot do either are left out.
        if (!p.IsObject() || !IsPlainKey(profile.key, 64) || profile.firstName.empty()) continue;
        _profiles.push_back(std::move(profile));
    }
    // Covers both an empty list and one in which no entry was usable.
    if (_profiles.empty()) return ShowFailure("the demo provider lists no users");

    std::vector<std::string> choices;
    for (const Profile& p : _profiles)
        choices.push_back("Continue as " + p.firstName + (p.lastName.empty() ? "" : " " + p.lastName));
    std::weak_ptr<bool> alive = _alive;
    auto cancel = [this, alive] {
        if (alive.lock()) Finish(FacebookLoginResult::Cancelled());
    };
    _sheet.Show(
        DescribePermissions(_permissions), choices,
        [this, alive, attempt, cancel](size_t choice) {
            // The index is checked against `_profiles` because the button carries only its
            // position, not the profile.
            if (!alive.lock() || attempt != _attempt || choice >= _profiles.size()) return;
            std::string scope;
            // Permissions are encoded one at a time and joined with a plain comma, so only the
            // separators are bare commas: "public_profile" and "email" become
            // "public_profile,email".
            for (const std::string& p : _permissions) scope += (scope.empty() ? "" : ",") + PercentEncode(p);
            const std::string url =
                _base + "facebook/login?profile=" + PercentEncode(_profiles[choice].key) + "&scope=" + scope;
            // This replaces the list of users, so a second choice cannot be tapped while the token
            // is on its way. The same cancel action stays available.
            _sheet.Show("Logging in...", {}, nullptr, "Cancel", cancel);
            Platform::Http().GetText(url, [this, alive, attempt](HttpResponse answer) {
                if (alive.lock()) OnToken(attempt, answer);
            });
        },
        "Cancel", cancel);
}

void DesktopFacebook::OnToken(uint64_t attempt, const HttpResponse& response) {
    if (attempt != _attempt || !_busy) return;
    if (!response.Ok()) return ShowFailure(response.error);
    const std::string token = Json::Parse(response.body)["access_token"].Value();
    // The token is checked before it is stored, so a failed login leaves an earlier token in
    // place.
    if (!IsPlainKey(token, 512)) return ShowFailure("the login answer holds no access token");
    _accessToken = token;
    Finish(FacebookLoginResult::LoggedIn());
}

// Keeps the login busy until the user taps OK; only then does the app receive the error with its
// reason.
void DesktopFacebook::ShowFailure(const std::string& why) {
    std::weak_ptr<bool> alive = _alive;
    _sheet.Show(CANNOT_REACH, {}, nullptr, "OK", [this, alive, why] {
        if (alive.lock()) Finish(FacebookLoginResult::Failed("cannot reach Facebook: " + why));
    });
}

// Each accepted login ends here. The busy flag and the pending callback are cleared before the
// result is handed on, so the app can start another login from its callback.
void DesktopFacebook::Finish(FacebookLoginResult result) {
    _sheet.Close();
    ++_attempt;  // answers still on their way belong to nobody now
    _busy = false;
    LoginCallback done = std::move(_pending);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    _pending = nullptr;
    switch (result.outcome) {
        case FacebookLoginResult::Outcome::LoggedIn:
            Log::Info("Facebook login: logged in");
            break;
        case FacebookLoginResult::Outcome::Cancelled:
            Log::Info("Facebook login: cancelled");
            break;
        case FacebookLoginResult::Outcome::Error:
            Log::Warning("Facebook login: error (" + result.error + ")");
            break;
    }
    // The app is told it is visible again before it receives the result. Both callbacks travel in
    // one piece of work, which fixes that order.
    Later([hide = _onHide, done = std::move(done), result = std::move(result)] {
        if (hide) hide(true);
        if (done) done(result);
    });
}

void DesktopFacebook::GraphRequest(const std::string& query, GraphCallback done) {
    // The login check comes first, so a malformed query without a token is reported as a missing
    // login.
    const char* refusal = !IsLoggedIn()          ? "no access token: log in first"
                          : !IsGraphQuery(query) ? "not a Graph query"
                                                 : nullptr;
    if (refusal) {
        Log::Warning(std::string("Facebook Graph request: ") + refusal);
        Later([done = std::move(done), error = std::string(refusal)] {
            if (done) done(FacebookGraphResult::Failure(error));
        });
        return;
    }
    // The query may already have parameters: "/me" continues with "?access_token=",
    // "/me?fields=id" with "&access_token=".
    const std::string url = _base + "facebook/graph" + query + (query.find('?') == std::string::npos ? "?" : "&") +
                            "access_token=" + _accessToken;
    std::weak_ptr<bool> alive = _alive;
    // The callback runs directly from the HTTP answer, not through Later, and is dropped if this
    // object is gone. `this` is not captured; the answer needs nothing from the members.
    Platform::Http().GetText(url, [alive, done = std::move(done)](HttpResponse response) {
        if (!alive.lock()) return;
        // A refusal by the Graph comes as a failed status with the Graph's own error in the body.
        FacebookGraphResult result;
        if (response.Ok()) {
            result = FacebookGraphResult::FromJson(response.body);
        } else {
            const std::string message = Json::Parse(response.body)["error"]["message"].Value();
            // The Graph's own message is preferred; the transport error stands in when the body
            // holds none.
            result = FacebookGraphResult::Failure(message.empty() ? response.error : message);
        }
        if (result.Ok())
            Log::Info("Facebook Graph request: answered");
        else
            Log::Warning("Facebook Graph request: " + result.Error());
        if (done) done(std::move(result));
    });
}

// Only the local token is dropped; nothing is sent to the provider, and Graph requests already
// sent still answer.
void DesktopFacebook::LogOut() {
    _accessToken.clear();
    Log::Info("Facebook: logged out");
}

}  // namespace velto
