/*
 * Keeps the token and message handlers of a push client and calls them from work posted to the
 * main thread. Incoming tokens and messages touch the registry only when that work runs; a message
 * then goes to the tray or to the handlers. Push owns the registry, while listeners and posted
 * work refer to it weakly. Registering the first handler of either kind also starts the client
 * through Activate.
 */
#include "engine/platform/Push.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace velto {

// The main-thread side of a client: handlers, the last token, focus and the tray. Work posted from other threads
// holds it weakly, so a client that is gone by the time the work runs is simply not there any more.
struct PushListener::Registry {
    Push::Post post;
    Push::Tray tray;
    // Starts at 1, so the 0 of an empty or disconnected listener matches no handler.
    uint64_t nextId = 1;
    std::vector<std::pair<uint64_t, Push::TokenHandler>> tokenHandlers;
    std::vector<std::pair<uint64_t, Push::MessageHandler>> messageHandlers;
    std::string token;
    bool foreground = true;

    static auto WithId(uint64_t id) {
        return [id](const auto& h) { return h.first == id; };
    }
    template <class Handler>
    static auto Find(std::vector<std::pair<uint64_t, Handler>>& handlers, uint64_t id) {
        return std::find_if(handlers.begin(), handlers.end(), WithId(id));
    }

    // Ids come from one counter for both lists, so an id matches at most one handler and trying
    // both is enough.
    void Remove(uint64_t id) {
        std::erase_if(tokenHandlers, WithId(id));
        std::erase_if(messageHandlers, WithId(id));
    }
    bool Has(uint64_t id) const {
        return std::any_of(tokenHandlers.begin(), tokenHandlers.end(), WithId(id)) ||
               std::any_of(messageHandlers.begin(), messageHandlers.end(), WithId(id));
    }

    // Handlers may add or remove handlers while they run: each is looked up again before its call, and the
    // function is copied so removing itself does not destroy what is running.
    template <class Handler, class... Args>
    static void CallEach(std::vector<std::pair<uint64_t, Handler>>& handlers, const Args&... args) {
        // The ids are fixed before the first call. With handlers 1, 2 and 3, if 1 removes 2 and
        // adds 4, this round calls 1 and 3 only.
        std::vector<uint64_t> ids;
        for (const auto& h : handlers) ids.push_back(h.first);
        for (uint64_t id : ids) {
            auto it = Find(handlers, id);
            if (it == handlers.end()) continue;
            Handler handler = it->second;
            handler(args...);
        }
    }

    void SetToken(const std::string& value) {
        // Stored before the calls, so a handler added by one of them finds the token set and gets
        // it through its own posted TokenTo.
        token = value;
        CallEach(tokenHandlers, token);
    }

    // Reads the token when the posted work runs, not when the handler was added, and does nothing
    // if the handler was removed in between.
    void TokenTo(uint64_t id) {
        auto it = Find(tokenHandlers, id);
        if (it == tokenHandlers.end() || token.empty()) return;
        Push::TokenHandler handler = it->second;
        handler(token);
    }

    void Dispatch(const PushMessage& message) {
        // Decided by the focus at the moment the posted work runs. In the background a
        // notification goes to the tray even when handlers exist; in the foreground only when
        // there are none.
        if (message.notification && (!foreground || messageHandlers.empty())) {
            if (tray) tray(message);
            else Log::Info("push: a notification came while the app does not show messages, and there is no tray");
            return;
        }
        if (messageHandlers.empty()) {
            Log::Info("push: a data message came and no handler takes messages; dropped");
            return;
        }
        CallEach(messageHandlers, message);
    }
};

const char* PushDependencyStatusName(PushDependencyStatus status) {
    switch (status) {
        case PushDependencyStatus::Available: return "Available";
        case PushDependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case PushDependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case PushDependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case PushDependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case PushDependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case PushDependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case PushDependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

// ---- PushListener

PushListener::PushListener(PushListener&& other) noexcept
    : _registry(std::move(other._registry)), _id(std::exchange(other._id, 0)) {}

PushListener& PushListener::operator=(PushListener&& other) noexcept {
    if (this != &other) {
        // The handler held so far is removed before its id is overwritten; otherwise it would stay
        // registered with no listener to remove it.
        Disconnect();
        _registry = std::move(other._registry);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

// May be called repeatedly: after the first call the weak pointer is empty and nothing is left to
// remove.
void PushListener::Disconnect() {
    if (auto registry = _registry.lock()) registry->Remove(_id);
    _registry.reset();
    _id = 0;
}

bool PushListener::Connected() const {
    auto registry = _registry.lock();
    return registry && registry->Has(_id);
}

// ---- Push

Push::Push(Post post, Tray tray) : _registry(std::make_shared<PushListener::Registry>()) {
    _registry->post = std::move(post);
    _registry->tray = std::move(tray);
}

Push::~Push() = default;

PushListener Push::OnTokenReceived(TokenHandler handler) {
    const uint64_t id = _registry->nextId++;
    _registry->tokenHandlers.emplace_back(id, std::move(handler));
    // The kit hands a late handler the token it already has, as its own event, on a later turn.
    if (!_registry->token.empty()) {
        PostToMain([weak = std::weak_ptr(_registry), id] {
            if (auto registry = weak.lock()) registry->TokenTo(id);
        });
    }
    // The handler is already stored when Activate runs, and the flag, shared with
    // OnMessageReceived, lets it run once per client.
    if (!std::exchange(_activated, true)) Activate();
    return PushListener(_registry, id);
}

PushListener Push::OnMessageReceived(MessageHandler handler) {
    const uint64_t id = _registry->nextId++;
    _registry->messageHandlers.emplace_back(id, std::move(handler));
    if (!std::exchange(_activated, true)) Activate();
    return PushListener(_registry, id);
}

bool Push::HasMessageHandlers() const { return !_registry->messageHandlers.empty(); }

void Push::Deliver(PushMessage message) { Receive(std::move(message)); }

void Push::SetInForeground(bool foreground) { _registry->foreground = foreground; }

bool Push::InForeground() const { return _registry->foreground; }

bool Push::IsValidTopic(std::string_view topic) {
    if (topic.empty() || topic.size() > 900) return false;
    // Plain ASCII ranges do not depend on the locale; "news-1" passes, while "news/1" fails on the
    // slash.
    return std::all_of(topic.begin(), topic.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == '~' || c == '%';
    });
}

void Push::ReceiveToken(std::string token) {
    PostToMain([weak = std::weak_ptr(_registry), token = std::move(token)] {
        if (auto registry = weak.lock()) registry->SetToken(token);
    });
}

void Push::Receive(PushMessage message) {
    // The locked pointer keeps the registry alive for the whole dispatch, even if a handler
    // destroys the client.
    PostToMain([weak = std::weak_ptr(_registry), message = std::move(message)] {
        if (auto registry = weak.lock()) registry->Dispatch(message);
    });
}

void Push::PostToMain(std::function<void()> work) const {
    // Without a post function the work is dropped rather than run inside the caller.
    if (_registry->post) _registry->post(std::move(work));
}

Future<PushResult> Push::Answer(PushResult result) const {
    Promise<PushResult> promise;
    PostToMain([promise, result = std::move(result)] { promise.Resolve(result); });
    return promise.GetFuture();
}

}  // namespace velto
