/*
 * Feeds the static type record of nine component classes to TypeRegistry in a single loop. The
 * headers are included because StaticType() can only be called on a complete class; a new account
 * component needs its header here and its entry in the list.
 */
#include "app/accounts/AccountsTypes.h"

#include "app/accounts/AccountDetailsManager.h"
#include "app/accounts/AccountLinks.h"
#include "app/accounts/AccountsManager.h"
#include "app/accounts/AppleSignInManager.h"
#include "app/accounts/ChangePasswordManager.h"
#include "app/accounts/FacebookLoginManager.h"
#include "app/accounts/ForgotPasswordManager.h"
#include "app/accounts/SignInManager.h"
#include "app/accounts/SignUpManager.h"

namespace velto {

void AccountsTypes::Register() {
    for (const TypeInfo* type :
         {&AccountsManager::StaticType(), &AccountLinks::StaticType(), &SignInManager::StaticType(), &SignUpManager::StaticType(),
          &FacebookLoginManager::StaticType(), &AppleSignInManager::StaticType(), &AccountDetailsManager::StaticType(),
          &ChangePasswordManager::StaticType(), &ForgotPasswordManager::StaticType()})
        TypeRegistry::Add(*type);
}

}  // namespace velto
