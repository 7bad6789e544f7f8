/*
 * CreateClient checks the platform before it reaches the virtual MakeClient, so elsewhere the
 * caller gets null.
 */
#include "engine/platform/AppleSignIn.h"

#include "engine/platform/Platform.h"

namespace velto {

bool AppleSignIn::IsCurrentPlatformSupported() { return Platform::Kind() == PlatformKind::IPhone; }

std::unique_ptr<AppleSignInClient> AppleSignIn::CreateClient() {
    if (!IsCurrentPlatformSupported()) return nullptr;
    return MakeClient();
}

}  // namespace velto
