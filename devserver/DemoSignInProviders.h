#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace velto::devserver {

// The demo Facebook and Apple users that the app's desktop sign-in sheets offer, served under "demo/":
// the profile lists, Facebook's login (a fresh random access token per login) and the Graph's "/me" for a
// token. One Facebook user also has a league account, so both the sign-in and the sign-up paths can run
// against the demo backend.
class DemoSignInProviders {
public:
    struct FacebookUser {
        const char* profile;  // the key the sheet picks by
        const char* id;
        const char* firstName;
        const char* lastName;
        const char* email;  // as the Graph writes it; empty: the user shares none
    };
    struct AppleUser {
        const char* profile;
        const char* user;  // the stable user identifier
        const char* givenName;
        const char* familyName;
        const char* email;
        bool privateRelay;  // "hide my e-mail": the address is a relay
    };
    struct Account {
        std::string firstName, lastName, email, username, password;
    };
    struct Reply {
        int status = 200;
        std::string body;  // JSON
    };

    static const std::vector<FacebookUser>& FacebookUsers();
    static const std::vector<AppleUser>& AppleUsers();
    // The league account the store starts with: user name = e-mail, password = Facebook id, as a Facebook
    // sign-in sends them.
    static Account SeededAccount();

    static std::string FacebookProfiles();
    static std::string AppleProfiles();
    // "demo/facebook/login?profile=KEY&scope=public_profile,email": a new access token for that user.
    Reply FacebookLogin(const std::string& profile, const std::string& scope);
    // "demo/facebook/graph/me?fields=...&access_token=...": the asked fields of the token's user; "email"
    // only when the user has one and the login's scope held "email".
    Reply FacebookGraphMe(const std::string& fields, const std::string& accessToken) const;

    static constexpr size_t kMaxGrants = 256;  // older tokens expire first

private:
    struct Grant {
        std::string tokenHash;
        size_t user;
        bool email;
    };

    mutable std::mutex _mutex;
    std::deque<Grant> _grants;
};

}  // namespace velto::devserver
