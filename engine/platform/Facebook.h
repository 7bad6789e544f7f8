#pragma once
// The Facebook Login and Graph API client kit as the app uses it: initialise, report the app's activation,
// fetch the deferred app link, log in with read permissions, ask the Graph for the user's fields, log out.
// Every answer reaches its callback on the main thread in a later frame, never inside the call that asked.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

struct FacebookLoginResult {
    enum class Outcome { LoggedIn, Cancelled, Error };

    Outcome outcome = Outcome::Error;
    std::string error;  // what went wrong, for Error

    static FacebookLoginResult LoggedIn() { return {Outcome::LoggedIn, {}}; }
    static FacebookLoginResult Cancelled() { return {Outcome::Cancelled, {}}; }
    static FacebookLoginResult Failed(std::string error) { return {Outcome::Error, std::move(error)}; }
};

struct FacebookAppLinkResult {
    std::string url;    // empty when the app was not opened through a link
    std::string error;  // empty on success
};

// A Graph answer: an error, or the node's fields as texts. A field the answer does not carry is absent
// (`HasKey` is false), so a profile without an e-mail differs from one with an empty e-mail.
class FacebookGraphResult {
public:
    static FacebookGraphResult Failure(std::string error);
    static FacebookGraphResult WithFields(std::map<std::string, std::string> fields);
    // Reads a Graph answer body: an object with an "error" object is that error; any other object needs an
    // "id", and its members become the fields (texts as they are, numbers and literals as written, nested
    // values as JSON text; null and, as everywhere in the app's reader, empty texts are absent). Anything
    // else is an error.
    static FacebookGraphResult FromJson(std::string_view body);

    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }
    bool HasKey(const std::string& key) const { return _fields.count(key) != 0; }
    // The field's text; empty when absent.
    std::string Text(const std::string& key) const;
    const std::map<std::string, std::string>& Fields() const { return _fields; }

private:
    std::string _error;
    std::map<std::string, std::string> _fields;
};

class Facebook {
public:
    using InitCallback = std::function<void()>;
    // False while Facebook's own screens cover the app, true when the app shows again.
    using HideCallback = std::function<void(bool appShown)>;
    using AppLinkCallback = std::function<void(FacebookAppLinkResult)>;
    using LoginCallback = std::function<void(FacebookLoginResult)>;
    using GraphCallback = std::function<void(FacebookGraphResult)>;

    virtual ~Facebook() = default;

    virtual bool IsInitialized() const = 0;
    // `onInit` runs once the attempt is over, whether it worked or not: ask IsInitialized then.
    virtual void Init(InitCallback onInit, HideCallback onHide) = 0;
    virtual void ActivateApp() = 0;
    virtual void FetchDeferredAppLinkData(AppLinkCallback done) = 0;

    // Shows Facebook's login for the read permissions (e.g. "public_profile", "email"), in the order given.
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback done) = 0;
    virtual bool IsLoggedIn() const = 0;
    // A Graph API GET for the logged-in user, e.g. "/me?fields=id,email,first_name,last_name".
    virtual void GraphRequest(const std::string& query, GraphCallback done) = 0;
    virtual void LogOut() = 0;
};

}  // namespace velto
