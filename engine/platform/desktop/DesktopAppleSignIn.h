#pragma once
// Sign in with Apple on the desktop: an in-app consent sheet ("Sign in with Apple", one "Continue as ..." button
// per demo Apple user, Cancel) over the demo users that the demo backend serves under the "SocialDemoUrl"
// setting:
//
//     apple/profiles.json   {"profiles":[{"profile","user","given_name","family_name","email","is_private_email"}]}
//
// Which demo users have authorised the app is kept per installation in the data folder (AUTHORISED_FILE), so
// the name and e-mail come with a user's first authorisation only, as with Apple; a quick login offers only
// the users who have. No log line carries a user identifier or an e-mail.

#include <memory>
#include <string>

#include "engine/platform/AppleSignIn.h"

namespace velto {

class DesktopAppleSignIn final : public AppleSignIn {
public:
    static constexpr const char* AUTHORISED_FILE = "apple_sign_in.json";
    static constexpr const char* CANNOT_REACH = "Velto cannot reach Apple right now. Please try again later.";

    // `demoBaseUrl` ends in "/".
    explicit DesktopAppleSignIn(std::string demoBaseUrl) : _base(std::move(demoBaseUrl)) {}

protected:
    std::unique_ptr<AppleSignInClient> MakeClient() override;

private:
    std::string _base;
};

}  // namespace velto
