#pragma once
// Sign-in with Facebook: Facebook's login, then the Graph profile, then a league sign-in with values taken
// from it (the e-mail, or the Facebook id when there is none, as user name; the id as password). The held
// profile belongs to one Facebook user: a different user's sign-in starts from an empty profile.

#include <string>

#include "engine/core/Core.h"
#include "engine/platform/Facebook.h"

namespace velto {

class FacebookLoginManager final : public Component {
public:
    static constexpr const char* PROFILE_QUERY = "/me?fields=id,email,first_name,last_name";

    // Bound to the Facebook buttons of the sign-in and sign-up overlays.
    void FBLogin();
    void AuthCallback(const FacebookLoginResult& result);
    void DealWithFBMenus(bool isLoggedIn);
    void GetUserProfileCallback(const FacebookGraphResult& result);
    void InitCallback();
    void DeepLinkCallback(const FacebookAppLinkResult& result);

    // Graph e-mails may arrive with the six characters "\u0040" in place of "@".
    static std::string FixEmail(std::string email);

    const std::string& UserID() const { return _userID; }
    const std::string& FirstName() const { return _firstName; }
    const std::string& LastName() const { return _lastName; }
    const std::string& Email() const { return _email; }
    const std::string& Password() const { return _password; }
    const std::string& Username() const { return _username; }

protected:
    void Start() override;

private:
    void ReportActivation();

    std::string _userID, _firstName, _lastName, _email, _password, _username;

    VELTO_COMPONENT(FacebookLoginManager, Component, METHODS(FBLogin));
};

}  // namespace velto
