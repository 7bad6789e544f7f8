/*
 * Answers permission requests either from the remembered state or by asking, and turns states to
 * text and back. Request settles unknown, granted and never-ask-again permissions through _post;
 * otherwise it queues the callbacks in _waiting and calls Ask. Answered then ends that wait: it
 * stores the state if told to, empties the queue and delivers one answer to everyone in it.
 */
#include "engine/platform/Permissions.h"

#include "engine/core/Log.h"

namespace velto {

const char* PermissionStateName(PermissionState state) {
    switch (state) {
        case PermissionState::Granted: return "granted";
        case PermissionState::Denied: return "denied";
        case PermissionState::Never: return "never";
        case PermissionState::NotAsked: break;
    }
    // Reached by NotAsked and by a value outside the enum; having no default case lets compilers
    // warn when a new state is left out.
    return "not-asked";
}

std::optional<PermissionState> ParsePermissionState(std::string_view text) {
    if (text == "granted") return PermissionState::Granted;
    if (text == "denied") return PermissionState::Denied;
    if (text == "never") return PermissionState::Never;
    return std::nullopt;
}

bool Permissions::IsKnown(std::string_view permission) { return permission == POST_NOTIFICATIONS; }

bool Permissions::HasUserAuthorized(const std::string& permission) {
    return IsKnown(permission) && State(permission) == PermissionState::Granted;
}

void Permissions::Request(const std::string& permission, PermissionCallbacks callbacks) {
    if (!IsKnown(permission)) {
        Log::Warning("Permissions: " + permission + " is not a permission this app knows; answered denied");
        // The lambda owns copies of what it needs, as the caller's string may be gone by the time
        // it runs.
        _post([callbacks = std::move(callbacks), permission] {
            Deliver(callbacks, permission, PermissionAnswer::Denied);
        });
        return;
    }
    // Denied is not final: like NotAsked it goes on to the queue and may be asked again.
    const PermissionState state = State(permission);
    if (state == PermissionState::Granted || state == PermissionState::Never) {
        const PermissionAnswer answer =
            state == PermissionState::Granted ? PermissionAnswer::Granted : PermissionAnswer::DeniedAndDontAskAgain;
        _post([callbacks = std::move(callbacks), permission, answer] { Deliver(callbacks, permission, answer); });
        return;
    }
    auto& waiting = _waiting[permission];
    waiting.push_back(std::move(callbacks));
    // Only the first waiter triggers Ask; a second request for the same permission joins the queue
    // and shares the answer. The reference is not used after Ask, so an Answered call from inside
    // it may erase the entry.
    if (waiting.size() == 1) Ask(permission);
}

// With remember false the waiting callers still get the answer, but the stored state stays as it
// was.
void Permissions::Answered(const std::string& permission, PermissionAnswer answer, bool remember) {
    if (remember) {
        const PermissionState state = answer == PermissionAnswer::Granted ? PermissionState::Granted
                                      : answer == PermissionAnswer::Denied ? PermissionState::Denied
                                                                           : PermissionState::Never;
        Remember(permission, state);
    }
    auto it = _waiting.find(permission);
    if (it == _waiting.end()) return;
    // The queue is taken out of the map before any callback runs, so a callback that calls Request
    // again starts a new queue and a new Ask instead of changing the list being walked.
    const std::vector<PermissionCallbacks> waiting = std::move(it->second);
    _waiting.erase(it);
    Log::Info(permission + ": " + (answer == PermissionAnswer::Granted  ? "granted"
                                   : answer == PermissionAnswer::Denied ? "denied"
                                                                        : "denied, don't ask again"));
    for (const PermissionCallbacks& callbacks : waiting) Deliver(callbacks, permission, answer);
}

void Permissions::Deliver(const PermissionCallbacks& callbacks, const std::string& permission, PermissionAnswer answer) {
    const auto& callback = answer == PermissionAnswer::Granted  ? callbacks.granted
                           : answer == PermissionAnswer::Denied ? callbacks.denied
                                                                : callbacks.deniedAndDontAskAgain;
    // An empty callback is skipped, so callers may fill in only the outcomes they care about.
    if (callback) callback(permission);
}

}  // namespace velto
