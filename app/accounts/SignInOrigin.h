#pragma once
// Where a sign-in attempt came from. A refused social attempt may go on to create the account from the
// provider's profile; a refused form attempt (or the sign-in that follows a sign-up) never does. The sign-in
// that follows a sign-up reports its failure on the sign-up form, which is what the user sees.

namespace velto {

enum class SignInOrigin { Form, Facebook, Apple, AfterSignUp };

}  // namespace velto
