#pragma once
// The platform's services in one place. The host installs the desktop implementations at start-up and tests
// install test ones; code asks here (`Platform::Http().GetText(...)`) and never knows which it got.
//
// Adding a service: declare its interface in its own header, then add one accessor below that returns
// `Get<YourInterface>()`. Installing is `Platform::Provide<YourInterface>(std::make_unique<Impl>(...))`.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/platform/Audio.h"
#include "engine/platform/BackgroundWork.h"
#include "engine/platform/BundleCache.h"
#include "engine/platform/AppleSignIn.h"
#include "engine/platform/Facebook.h"
#include "engine/platform/Files.h"
#include "engine/platform/Http.h"
#include "engine/platform/Images.h"
#include "engine/platform/Packages.h"
#include "engine/platform/Permissions.h"
#include "engine/platform/PlatformKind.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/ShareSheet.h"
#include "engine/platform/Toast.h"
#include "engine/platform/Push.h"
#include "engine/platform/WebViews.h"

namespace velto {

class Platform {
public:
    static velto::Http& Http() { return Get<velto::Http>(); }
    static velto::Images& Images() { return Get<velto::Images>(); }
    static velto::Prefs& Prefs() { return Get<velto::Prefs>(); }
    static velto::Files& Files() { return Get<velto::Files>(); }
    static velto::Audio& Audio() { return Get<velto::Audio>(); }
    static velto::BundleCache& Bundles() { return Get<velto::BundleCache>(); }
    static velto::ShareSheet& ShareSheet() { return Get<velto::ShareSheet>(); }
    static velto::Toast& Toast() { return Get<velto::Toast>(); }
    static velto::Packages& Packages() { return Get<velto::Packages>(); }
    static velto::Permissions& Permissions() { return Get<velto::Permissions>(); }
    static velto::Facebook& Facebook() { return Get<velto::Facebook>(); }
    static velto::AppleSignIn& AppleSignIn() { return Get<velto::AppleSignIn>(); }
    static velto::Push& Push() { return Get<velto::Push>(); }
    static velto::WebViews& WebViews() { return Get<velto::WebViews>(); }

    // `work` on the platform's worker thread, then `done` on the main thread; both at once where no worker is
    // installed (tests).
    static void RunInBackground(std::function<void()> work, std::function<void()> done = {}) {
        if (auto* background = Find<BackgroundWork>()) return background->Run(std::move(work), std::move(done));
        if (work) work();
        if (done) done();
    }

    static PlatformKind Kind() { return _kind; }
    static void SetKind(PlatformKind kind) { _kind = kind; }

    // Installs (or replaces) the implementation of one service; the platform owns it from then on.
    template <class Service>
    static void Provide(std::unique_ptr<Service> service) {
        Slot<Service>() = std::move(service);
    }

    // A nullptr when the service is not installed.
    template <class Service>
    static Service* Find() {
        return Slot<Service>().get();
    }

    template <class Service>
    static bool Has() {
        return Slot<Service>() != nullptr;
    }

    // Asking for a service nobody installed is a wiring mistake in the host or the test, not bad input.
    template <class Service>
    static Service& Get() {
        auto& slot = Slot<Service>();
        if (!slot) throw std::logic_error(std::string("no platform service installed: ") + typeid(Service).name());
        return *slot;
    }

    // Drops one service (tests put back what they replaced).
    template <class Service>
    static std::unique_ptr<Service> Take() {
        return std::move(Slot<Service>());
    }

    // Drops every service, the background worker first, then the others in the reverse of the order their
    // kinds were first used. Hosts call it before the engine goes, so no background work can still deliver into
    // it.
    static void Shutdown() {
        Slot<BackgroundWork>().reset();  // its work may still use the others: it finishes first
        auto& resets = Resets();
        for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
    }

private:
    template <class Service>
    static std::unique_ptr<Service>& Slot() {
        static std::unique_ptr<Service> slot = [] {
            Resets().push_back([] { Slot<Service>().reset(); });
            return std::unique_ptr<Service>();
        }();
        return slot;
    }

    static std::vector<std::function<void()>>& Resets() {
        static std::vector<std::function<void()>> resets;
        return resets;
    }

    static inline PlatformKind _kind = PlatformKind::Desktop;
};

}  // namespace velto
