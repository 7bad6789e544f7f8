/*
 * Runs one sign-in at a time through a consent sheet fed by the demo provider's user list. Start
 * opens a request, OnProfiles turns the downloaded list into buttons, Pick builds the credential,
 * and Finish closes the request, whatever its outcome. Results are not handed over on the spot:
 * Finish queues them and Update delivers them, so the app must keep calling Update. Callbacks that
 * can outlive the client hold a weak pointer to `_alive` and test it before touching the object,
 * and an attempt number tells late answers from current ones.
 */
#include "engine/platform/desktop/DesktopAppleSignIn.h"

#include <cctype>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"
#include "engine/platform/desktop/ConsentSheet.h"

namespace velto {

namespace {

// Limits keys to 1 to `maxLength` ASCII letters, digits, '-', '_' and '.'. The same test is
// applied to keys from the provider and to those read back from the stored file.
bool IsAppleKey(std::string_view key, size_t maxLength) {
    if (key.empty() || key.size() > maxLength) return false;
    for (unsigned char c : key)
        if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

std::string AskedFor(const AppleLoginArgs& args) {
    if (args.fullName && args.email) return "Velto asks for your name and e-mail address.";
    if (args.fullName) return "Velto asks for your name.";
    if (args.email) return "Velto asks for your e-mail address.";
    return "Sign in to Velto with your Apple ID.";
}

// The profile keys of the demo users who have authorised the app on this installation.
class AuthorisedUsers {
public:
    // Reads the file anew for each instance, so a fresh object sees what an earlier one stored.
    // Without a Files service, or with no file yet, the set starts empty.
    AuthorisedUsers() {
        Files* files = Platform::Find<Files>();
        if (!files) return;
        _path = files->PersistentDataFolder() + "/" + DesktopAppleSignIn::AUTHORISED_FILE;
        const std::optional<std::string> text = files->ReadAll(_path);
        if (!text) return;
        const JsonNode list = Json::Parse(*text)["authorised"];
        if (!list.IsArray()) {
            Log::Warning("Sign in with Apple: the stored authorisations are unreadable; starting without them");
            return;
        }
        // Entries that fail the key test are skipped one by one; the others still count.
        for (int k = 0; k < list.Count(); ++k)
            if (IsAppleKey(list[k].View(), 64)) _keys.insert(list[k].Value());
    }

    bool Has(const std::string& key) const { return _keys.count(key) != 0; }
    bool Empty() const { return _keys.empty(); }

    void Add(const std::string& key) {
        // A known key needs no write, and an empty path means there was no Files service to write
        // with. Otherwise the whole file is rewritten from the set, for instance
        // {"authorised":["ana","ben"]}.
        if (!_keys.insert(key).second || _path.empty()) return;
        std::string text = "{\"authorised\":[";
        for (const std::string& k : _keys) {
            // The text ends in '[' only before the first key, so a comma goes in front of each
            // later one.
            if (text.back() != '[') text += ',';
            Json::AppendQuoted(text, k);
        }
        text += "]}\n";
        Files* files = Platform::Find<Files>();
        if (!files || !files->WriteAll(_path, text))
            Log::Warning("Sign in with Apple: the authorisation could not be stored; the next sign-in asks again");
    }

private:
    std::string _path;
    std::set<std::string> _keys;
};

class DesktopAppleSignInClient final : public AppleSignInClient {
public:
    explicit DesktopAppleSignInClient(std::string base)
        : _base(std::move(base)), _sheet("SignInWithApple", "Sign in with Apple", Color::Black()) {}

    void Update() override {
        std::deque<std::function<void()>> batch;
        // Taking the queue out first means that an answer queued by a callback waits for the next
        // Update instead of growing the list being walked. The batch is also a local, so it
        // survives if a callback destroys the client.
        batch.swap(_queue);
        std::weak_ptr<bool> alive = _alive;
        for (auto& answer : batch) {
            answer();
            if (!alive.lock()) return;  // the app let the client go from inside its callback
        }
    }

    void LoginWithAppleId(const AppleLoginArgs& args, SuccessCallback success, ErrorCallback error) override {
        Start(false, args, std::move(success), std::move(error));
    }

    void QuickLogin(const AppleQuickLoginArgs& args, SuccessCallback success, ErrorCallback error) override {
        // A quick login asks for neither name nor e-mail; only the nonce and state are carried
        // over.
        Start(true, AppleLoginArgs{false, false, args.nonce, args.state}, std::move(success), std::move(error));
    }

private:
    struct Profile {
        std::string key, user, givenName, familyName, email;
        bool privateRelay = false;
    };

    // Reads the mode of the current request, so it holds the right name only once Start has set
    // `_quick`.
    const char* Name() const { return _quick ? "Apple quick login" : "Sign in with Apple"; }

    void Start(bool quick, const AppleLoginArgs& args, SuccessCallback success, ErrorCallback error) {
        // A second request is refused without touching the first one's callbacks or sheet. The log
        // line uses the `quick` argument because `_quick` still describes the running request. The
        // refusal is queued too, so the caller hears of it from Update and not from inside its own
        // call.
        if (_busy) {
            Log::Warning(std::string(quick ? "Apple quick login" : "Sign in with Apple") +
                         ": error (a request is already in progress)");
            _queue.push_back([error = std::move(error)] {
                if (error) error({AppleAuthorizationErrorCode::NotHandled, "A request is already in progress."});
            });
            return;
        }
        _busy = true;
        _quick = quick;
        _args = args;
        _success = std::move(success);
        _error = std::move(error);
        // From here on the request counts as busy, so even these early exits go through Finish,
        // which clears that state and queues the error.
        if (!Browser::IsWebAddress(_base))
            return Finish(AppleSignInError{AppleAuthorizationErrorCode::Failed, "No Apple demo provider is set."});
        // With nobody authorised a quick login ends here, before a sheet opens or a download
        // starts.
        if (_quick && AuthorisedUsers().Empty())
            return Finish(AppleSignInError{AppleAuthorizationErrorCode::Unknown,
                                           "No Apple ID has authorised Velto on this device."});

        // Finish raises the counter as well. If the first request is number 1, cancelling it makes
        // the counter 2 and the next request gets 3, so a late answer to number 1 matches nothing.
        const uint64_t attempt = ++_attempt;
        std::weak_ptr<bool> alive = _alive;
        _sheet.Show("Connecting to Apple...", {}, nullptr, "Cancel", Cancel());
        Platform::Http().GetText(_base + "apple/profiles.json", [this, alive, attempt](HttpResponse response) {
            if (alive.lock()) OnProfiles(attempt, response);
        });
    }

    std::function<void()> Cancel() {
        std::weak_ptr<bool> alive = _alive;
        return [this, alive] {
            if (alive.lock())
                Finish(AppleSignInError{AppleAuthorizationErrorCode::Canceled, "The user canceled the authorization."});
        };
    }

    void OnProfiles(uint64_t attempt, const HttpResponse& response) {
        // The download is not stopped by a cancel; its answer is dropped here instead.
        if (attempt != _attempt || !_busy) return;
        if (!response.Ok()) return ShowFailure(response.error);
        const AuthorisedUsers authorised;
        _profiles.clear();
        // Tells an unusable list from one whose users have simply not authorised the app: the
        // first shows the failure sheet, the second ends a quick login with the Unknown error.
        bool listed = false;  // a usable user, authorised or not
        const JsonNode list = Json::Parse(response.body)["profiles"];
        if (!list.IsArray()) return ShowFailure("the user list is unreadable");
        for (int k = 0; k < list.Count(); ++k) {
            const JsonNode p = list[k];
            Profile profile{p["profile"].Value(),     p["user"].Value(),  p["given_name"].Value(),
                            p["family_name"].Value(), p["email"].Value(), p["is_private_email"].View() == "true"};
            // The given name is required because the button label is built from it; a missing
            // family name is allowed.
            if (!p.IsObject() || !IsAppleKey(profile.key, 64) || !IsAppleKey(profile.user, 256) ||
                profile.givenName.empty())
                continue;
            listed = true;
            if (_quick && !authorised.Has(profile.key)) continue;
            _profiles.push_back(std::move(profile));
        }
        if (!listed) return ShowFailure("the demo provider lists no users");
        if (_profiles.empty())
            return Finish(AppleSignInError{AppleAuthorizationErrorCode::Unknown,
                                           "No Apple ID has authorised Velto on this device."});
        std::vector<std::string> choices;
        for (const Profile& p : _profiles) {
            // Given name "Ana" and family name "Cruz" make "Continue as Ana Cruz"; without a
            // family name the trailing space is left out too.
            std::string label = "Continue as " + p.givenName + (p.familyName.empty() ? "" : " " + p.familyName);
            if (p.privateRelay && !_quick) label += " (Hide My Email)";
            choices.push_back(label);
        }
        std::weak_ptr<bool> alive = _alive;
        _sheet.Show(
            _quick ? "Continue with the Apple ID you use with Velto." : AskedFor(_args), choices,
            [this, alive, attempt](size_t choice) {
                // The button passes an index into `_profiles`, so that list must keep the order in
                // which the labels were made.
                if (alive.lock() && attempt == _attempt && choice < _profiles.size()) Pick(_profiles[choice]);
            },
            "Cancel", Cancel());
    }

    void Pick(const Profile& profile) {
        AuthorisedUsers authorised;
        AppleCredential credential;
        credential.kind = AppleCredentialKind::AppleId;
        credential.user = profile.user;
        // Apple shares the name and e-mail once: with the first authorisation of this app.
        if (!_quick && !authorised.Has(profile.key)) {
            if (_args.fullName) credential.fullName = ApplePersonName{profile.givenName, profile.familyName};
            if (_args.email) credential.email = profile.email;
        }
        authorised.Add(profile.key);
        Finish(std::move(credential));
    }

    void ShowFailure(const std::string& why) {
        std::weak_ptr<bool> alive = _alive;
        // The request stays busy while the failure is on screen; the error reaches the app only
        // after OK is tapped.
        _sheet.Show(DesktopAppleSignIn::CANNOT_REACH, {}, nullptr, "OK", [this, alive, why] {
            if (alive.lock())
                Finish(AppleSignInError{AppleAuthorizationErrorCode::Failed, "Cannot reach Apple: " + why});
        });
    }

    // The single way out of a request. State is reset before the outcome is queued, so a callback
    // run by Update can start a new sign-in at once.
    void Finish(std::variant<AppleCredential, AppleSignInError> outcome) {
        _sheet.Close();
        ++_attempt;
        _busy = false;
        // Callbacks are moved into locals and the members set to null, because a moved-from
        // std::function is left in an unspecified state.
        SuccessCallback success = std::move(_success);
        ErrorCallback error = std::move(_error);
        _success = nullptr;
        _error = nullptr;
        if (const auto* failure = std::get_if<AppleSignInError>(&outcome)) {
            if (failure->code == AppleAuthorizationErrorCode::Canceled)
                Log::Info(std::string(Name()) + ": cancelled");
            else
                Log::Warning(std::string(Name()) + ": error " + std::to_string(failure->Code()) + " " +
                             failure->description);
        } else {
            Log::Info(std::string(Name()) + ": signed in");
        }
        // The queued answer holds its own outcome and callbacks and does not use `this`.
        _queue.push_back([outcome = std::move(outcome), success = std::move(success), error = std::move(error)] {
            if (const auto* credential = std::get_if<AppleCredential>(&outcome)) {
                if (success) success(*credential);
            } else if (error) {
                error(std::get<AppleSignInError>(outcome));
            }
        });
    }

    std::string _base;
    // Held strongly only here, so the weak copies in callbacks expire with the client.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::deque<std::function<void()>> _queue;
    ConsentSheet _sheet;

    // The request in progress, if any.
    uint64_t _attempt = 0;
    bool _busy = false;
    bool _quick = false;
    AppleLoginArgs _args;
    SuccessCallback _success;
    ErrorCallback _error;
    std::vector<Profile> _profiles;
};

}  // namespace

std::unique_ptr<AppleSignInClient> DesktopAppleSignIn::MakeClient() {
    return std::make_unique<DesktopAppleSignInClient>(_base);
}

}  // namespace velto
