/*
 * Plays the part of Facebook's and Apple's sign-in services for a fixed set of demo users. The
 * profile lists are written from constant tables. A Facebook login turns a profile key into a
 * random token and remembers a grant, made of the token's hash, the user's index and whether
 * e-mail was allowed; the Graph request hashes the token it receives and finds that grant again.
 * The grants are the only changing state, and one mutex guards them.
 */
#include "devserver/DemoSignInProviders.h"

#include <set>
#include <sstream>

#include "devserver/Digest.h"
#include "devserver/JsonWriter.h"

namespace velto::devserver {

namespace {

// Drops empty parts, so "a,,b" gives two entries and an empty text gives none.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// Every Graph failure is answered with HTTP 400; the code inside the body tells the cases apart.
DemoSignInProviders::Reply GraphError(int code, const std::string& message) {
    JsonWriter w;
    w.BeginObject().Key("error").BeginObject();
    w.Field("message", message).Field("type", "OAuthException").Field("code", code);
    w.EndObject().EndObject();
    return {400, w.Take()};
}

}  // namespace

const std::vector<DemoSignInProviders::FacebookUser>& DemoSignInProviders::FacebookUsers() {
    // The third one's address arrives with "\u0040" in place of "@", as some Graph answers reach the app.
    static const std::vector<FacebookUser> users = {
        {"maria", "10228374650192837", "Maria", "Santos", "maria.santos@example.com"},
        {"jun", "10228374650192838", "Jun", "Reyes", ""},
        {"liza", "10228374650192839", "Liza", "Cruz", "liza.cruz\\u0040example.com"},
    };
    return users;
}

const std::vector<DemoSignInProviders::AppleUser>& DemoSignInProviders::AppleUsers() {
    static const std::vector<AppleUser> users = {
        {"ana", "001842.7c4e2b19a05d4f3e8a61b2d9c0f7e351.1204", "Ana", "Dela Rosa", "ana.delarosa@example.com", false},
        {"paolo", "001842.b83f0d6e21c94a7f9e5d3a08c6b1f472.1204", "Paolo", "Lim", "k4x9b2m7qp@privaterelay.appleid.com",
         true},
    };
    return users;
}

DemoSignInProviders::Account DemoSignInProviders::SeededAccount() {
    // Relies on the table's order: the first Facebook user is the one with a league account, and
    // its address must not be empty because it becomes the user name.
    const FacebookUser& maria = FacebookUsers().front();
    return {maria.firstName, maria.lastName, maria.email, maria.email, maria.id};
}

std::string DemoSignInProviders::FacebookProfiles() {
    JsonWriter w;
    w.BeginObject().Key("profiles").BeginArray();
    for (const FacebookUser& u : FacebookUsers())
        w.BeginObject()
            .Field("profile", u.profile)
            .Field("first_name", u.firstName)
            .Field("last_name", u.lastName)
            .EndObject();
    w.EndArray().EndObject();
    return w.Take();
}

std::string DemoSignInProviders::AppleProfiles() {
    JsonWriter w;
    w.BeginObject().Key("profiles").BeginArray();
    for (const AppleUser& u : AppleUsers()) {
        w.BeginObject().Field("profile", u.profile).Field("user", u.user).Field("given_name", u.givenName);
        w.Field("family_name", u.familyName).Field("email", u.email);
        // Apple's own identity tokens write this flag as a text too.
        w.Field("is_private_email", u.privateRelay ? "true" : "false");
        w.EndObject();
    }
    w.EndArray().EndObject();
    return w.Take();
}

DemoSignInProviders::Reply DemoSignInProviders::FacebookLogin(const std::string& profile, const std::string& scope) {
    const auto& users = FacebookUsers();
    // An index equal to the table's size means that no profile matched.
    size_t index = users.size();
    for (size_t k = 0; k < users.size(); ++k)
        if (profile == users[k].profile) index = k;
    if (index == users.size()) return GraphError(100, "Unknown demo profile.");
    const std::string random = RandomHex(24);
    // An empty text from RandomHex means failure; going on would hand out the same bare prefix as
    // everyone's token.
    if (random.empty()) return {500, R"({"error":{"message":"No token available."}})"};
    const std::string token = "EAAD" + random;
    bool email = false;
    // Only the exact entry "email" counts, so "public_profile,email" grants it and
    // "public_profile, email" with a space does not.
    for (const std::string& permission : SplitCommas(scope)) email = email || permission == "email";
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The index stays valid because the user table never changes. Only the hash is kept, so
        // the token itself exists just in the answer. The 257th grant pushes out the oldest.
        _grants.push_back({Sha256Hex(token), index, email});
        if (_grants.size() > kMaxGrants) _grants.pop_front();
    }
    JsonWriter w;
    w.BeginObject().Field("access_token", token).Field("token_type", "bearer").Field("expires_in", 5183944);
    w.EndObject();
    return {200, w.Take()};
}

DemoSignInProviders::Reply DemoSignInProviders::FacebookGraphMe(const std::string& fields,
                                                                const std::string& accessToken) const {
    if (accessToken.empty())
        return GraphError(2500, "An active access token must be used to query information about the current user.");
    size_t user = 0;
    bool email = false;
    {
        // The grant's values are copied out under the lock, so the answer can be written after it
        // is released, even if a login drops that grant meanwhile.
        const std::string hash = Sha256Hex(accessToken);
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _grants.begin();
        while (it != _grants.end() && it->tokenHash != hash) ++it;
        if (it == _grants.end()) return GraphError(190, "Invalid OAuth access token.");
        user = it->user;
        email = it->email;
    }
    const FacebookUser& u = FacebookUsers()[user];
    JsonWriter w;
    w.BeginObject();
    // The Graph always names the node; the other fields only when asked for.
    w.Field("id", u.id);
    // Starting the set with "id" keeps a request for it from writing the key twice; repeated
    // fields are skipped the same way, so "id,name,name" yields one id and one name.
    std::set<std::string> written = {"id"};
    for (const std::string& field : SplitCommas(fields)) {
        if (!written.insert(field).second) continue;
        if (field == "first_name")
            w.Field("first_name", u.firstName);
        else if (field == "last_name")
            w.Field("last_name", u.lastName);
        else if (field == "name")
            w.Field("name", std::string(u.firstName) + " " + u.lastName);
        else if (field == "email") {
            // A missing permission or address leaves the key out without an error, so the client
            // has to cope with an answer that has no e-mail.
            if (email && *u.email) w.Field("email", u.email);
        } else {
            // One unknown field fails the whole request, and the object written so far is
            // discarded.
            return GraphError(100, "(#100) Tried accessing nonexisting field (" + field + ")");
        }
    }
    w.EndObject();
    return {200, w.Take()};
}

}  // namespace velto::devserver
