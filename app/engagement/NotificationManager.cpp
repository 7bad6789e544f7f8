/*
 * Connects the push client to the app's prompts and settles a pending raffle check after sign-in.
 * Start leads through the dependency check to the two listeners: tokens become topic
 * subscriptions, messages become a card or a prompt. Both ways of showing a message share
 * _messageReceived, and further messages are dropped while it is set. The raffle check is a
 * separate routine that waits, fetches the entry list and prompts for the matching entries in
 * turn.
 */
#include "app/engagement/NotificationManager.h"

#include "app/engagement/InAppNotificationItem.h"
#include "app/engagement/RaffleEntryInfo.h"
#include "app/net/UrlEncode.h"
#include "app/net/VeltoWebRequest.h"
#include "app/platform/Util.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "engine/platform/Http.h"
#include "engine/ui/Canvas.h"
#include "engine/platform/Json.h"
#include "engine/platform/Permissions.h"
#include "engine/platform/Platform.h"
#include "engine/platform/UrlPolicy.h"
#include "engine/platform/Utf8.h"

namespace velto {

void NotificationManager::Awake() {
    // The whole node goes, not just this component, so whatever else sits on a duplicate's node
    // goes with it.
    if (_instance && _instance != this) {
        Destroy(GetNode());
        return;
    }
    _instance = this;
    DontDestroyOnLoad(GetNode());
}

void NotificationManager::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the manager that stays.
    if (_instance == this) _instance = nullptr;
}

// ---- push set-up -----------------------------------------------------------------------------------------------

void NotificationManager::Start() {
    // A duplicate turned away in Awake must not add listeners, or tokens and messages would be
    // handled twice.
    if (_instance != this) return;
    auto* push = Platform::Find<Push>();
    if (!push) {
        Log::Warning("NotificationManager: no push client on this platform");
        return;
    }
    Ref<NotificationManager> self = this;
    push->CheckAndFixDependencies([self](PushDependencyStatus status) {
        if (self) self->OnDependenciesChecked(status);
    });
}

void NotificationManager::OnDependenciesChecked(PushDependencyStatus status) {
    Push& push = Platform::Push();
    Ref<NotificationManager> self = this;
    // The listeners and the permission request come before the status test, so they are set up
    // whatever the check reports; only _app and _hasApp depend on Available.
    _tokenListener = push.OnTokenReceived([self](const std::string& token) {
        if (self) self->OnTokenReceived(token);
    });
    // Messages that arrive while the app is in front are shown in the app's own prompt.
    _messageListener = push.OnMessageReceived([self](const PushMessage& message) {
        if (self) self->OnMessageReceived(message);
    });
    RequestAndroidPermission();

    if (status != PushDependencyStatus::Available) {
        Log::Warning(std::string("Could not resolve all Firebase dependencies: ") + PushDependencyStatusName(status));
        return;
    }
    Log::Info("Firebase: ALL GOOD!");
    _app = push.DefaultApp();
    _hasApp = true;
}

void NotificationManager::RequestAndroidPermission() {
    auto* permissions = Platform::Find<Permissions>();
    if (!permissions) return;
    if (permissions->HasUserAuthorized(Permissions::POST_NOTIFICATIONS)) {
        Log::Info("permission granted!!");
        return;
    }
    Ref<NotificationManager> self = this;
    // The three answers are merely logged: a denial undoes neither the listeners nor the
    // subscriptions.
    permissions->Request(Permissions::POST_NOTIFICATIONS,
                         {.granted = [self](const std::string& p) { if (self) self->PermissionCallbacks_PermissionGranted(p); },
                          .denied = [self](const std::string& p) { if (self) self->PermissionCallbacks_PermissionDenied(p); },
                          .deniedAndDontAskAgain = [self](const std::string& p) {
                              if (self) self->PermissionCallbacks_PermissionDeniedAndDontAskAgain(p);
                          }});
}

void NotificationManager::PermissionCallbacks_PermissionGranted(const std::string& permissionName) {
    Log::Info(permissionName + " PermissionCallbacks_PermissionGranted");
}

void NotificationManager::PermissionCallbacks_PermissionDenied(const std::string& permissionName) {
    Log::Info(permissionName + " PermissionCallbacks_PermissionDenied");
}

void NotificationManager::PermissionCallbacks_PermissionDeniedAndDontAskAgain(const std::string& permissionName) {
    Log::Info(permissionName + " PermissionDeniedAndDontAskAgain");
}

void NotificationManager::OnTokenReceived(const std::string&) {
    if (_isTestBuild) SubscribeToTopic(TOPIC_INTERNAL);
    SubscribeToTopic(TOPIC_ALL);
    SubscribeToTopic(TOPIC_PLATFORM);
    Log::Info("Token Received: ");  // the token itself stays out of the log
}

void NotificationManager::SubscribeToTopic(const std::string& topicName) {
    auto* push = Platform::Find<Push>();
    if (!push) return;
    push->SubscribeAsync(topicName).Then([topicName](const PushResult& result) {
        if (!result.Ok()) Log::Warning("Push: subscribing to " + topicName + " failed: " + result.error);
    });
}

// ---- foreground messages -------------------------------------------------------------------------------------

std::string NotificationManager::ImageUrlOf(const PushMessage& message) {
    // A key such as "small_image_url" matches too, and a later match replaces an earlier one even
    // when its value is empty.
    std::string imageUrl;
    for (const auto& [key, value] : message.data)
        if (key.find("image_url") != std::string::npos) imageUrl = value;
    return imageUrl;
}

std::string NotificationManager::LinkOf(const PushMessage& message) {
    std::string link;
    for (const auto& [key, value] : message.data)
        if (key == "url") link = value;
    return link;
}

void NotificationManager::OnMessageReceived(const PushMessage& message) {
    if (_messageReceived) return;  // a message prompt is open; closing the prompts clears this
    Log::Info("Notification Message Received!");

    const std::string title = message.notification ? message.notification->title : std::string();
    const std::string body = message.notification ? message.notification->body : std::string();
    std::string imageUrl = ImageUrlOf(message);
    // Image and link are each dropped on their own, so one unusable address does not cost the
    // message its texts.
    if (!imageUrl.empty() && !UrlPolicy::IsRemote(imageUrl)) {
        Log::Info("Push: the message's image is not a web address; shown without it");
        imageUrl.clear();
    }
    std::string link = LinkOf(message);
    if (!link.empty() && !UrlPolicy::IsRemote(link)) {
        Log::Info("Push: the message's link is not a web address; shown without it");
        link.clear();
    }
    // A data message carries nothing a person could read.
    if (title.empty() && body.empty() && imageUrl.empty()) return;

    // The limits count bytes, not characters: a three-byte character starting at offset 199 of the
    // title does not fit in 200 and is left out whole.
    const std::string shownTitle(Utf8::Prefix(title, MAX_TITLE_BYTES));
    const std::string shownBody(Utf8::Prefix(body, MAX_BODY_BYTES));
    // Without a link, a template, a canvas or a card component, the message falls through to the
    // ordinary prompt below.
    if (!link.empty() && RaiseCard(shownTitle, shownBody, imageUrl, link)) {
        _messageReceived = true;  // the card's going clears it
        return;
    }
    // With no scene manager the message is dropped and the flag stays clear; setting it would hold
    // back later messages with no prompt whose closing could clear it.
    AppSceneManager* scenes = AppSceneManager::Instance();
    if (!scenes) return;
    scenes->DisplayPrompt(shownTitle, shownBody, imageUrl, false, false);
    // Only a prompt that is on show holds later messages back: its closing clears the flag.
    _messageReceived = true;
}

bool NotificationManager::RaiseCard(const std::string& title, const std::string& body, const std::string& imageUrl,
                                    const std::string& link) {
    // Returns true only once a card is up. On false no copy of the template is kept, so the caller
    // can use the prompt instead.
    Engine* engine = Engine::Current();
    Canvas* canvas = engine ? engine->Scenes().FindRootWith<Canvas>() : nullptr;
    if (!_inAppCardTemplate || !canvas) return false;
    Node* holder = Instantiate(_inAppCardTemplate.get(), canvas->GetNode());
    holder->SetActive(true);
    auto* card = holder->GetComponentInChildren<InAppNotificationItem>();
    if (!card) {
        Log::Warning("NotificationManager: the in-app card template has no card");
        Destroy(holder);
        return false;
    }
    // Id 1: closing the card takes its backdrop with it.
    card->SetInfo({._itemId = 1, ._itemURL = link, ._title = title, ._content = body, ._imageURL = imageUrl});
    // While _card is set, SetMessageReceived(false) leaves the flag on, so closing other prompts
    // does not let a second message in over the card. That is why the callback resets both members
    // together.
    _card = holder;
    Ref<NotificationManager> self = this;
    card->SetOnGone([self] {
        if (!self) return;
        self->_card = nullptr;
        self->_messageReceived = false;
    });
    return true;
}

// ---- raffle entry check --------------------------------------------------------------------------------------

void NotificationManager::CheckEntry(const std::string& raffleId) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("NotificationManager: inactive; the pending entry check waits for the next sign-in");
        return;
    }
    StartRoutine(_CheckEntry(raffleId), "_CheckEntry");
}

// raffleId is taken by value so that the routine owns it: the caller's string may be gone when the
// routine resumes after the delay.
Routine NotificationManager::_CheckEntry(std::string raffleId) {
    co_await WaitForSeconds{ENTRY_CHECK_DELAY};
    if (Util::GetAccountLogState() != 1) {
        // Signed out meanwhile: without a session the answer would be empty and the check lost.
        Log::Info("Raffle: signed out before the entry check; it stays pending");
        co_return;
    }
    // The layout's address ends at its "?", so the parameter follows directly. Encoding keeps
    // characters such as & or + in the token from being read as query syntax.
    const std::string url = AppSettings::Expand(_checkEntryUrl) + "token=" + UrlEncode(Util::CurrentTokenId());
    const HttpResponse response = co_await Platform::Http().GetText(url);
    // A failed request and a body that does not parse both end as an empty node and share the
    // branch below.
    const JsonNode document = response.Ok() ? Json::Parse(response.body) : JsonNode();
    if (!document) {
        // The pending check stays, so the next sign-in asks again.
        Log::Info("Raffle: the entry check got no entry list; it stays pending");
        if (AppSceneManager* scenes = AppSceneManager::Instance()) scenes->DisplayRafflePrompt(NO_CONNECTION_TEXT, false);
        co_return;
    }
    // Cleared once a document has parsed and before any prompt, so a list without this raffle
    // settles the check as well.
    Util::SetPendingCheckEntry(0, "");

    const std::vector<RaffleEntryInfo> entries = RaffleEntryInfo::ListFromDocument(document);
    // One prompt at a time, in list order: closing a prompt closes every prompt on show, so a later one raised
    // at once would hide the earlier ones for good.
    Ref<Node> shown;
    for (const RaffleEntryInfo& entry : entries) {
        if (entry._raffleId != raffleId) continue;
        while (shown) co_await NextFrame{};
        AppSceneManager* scenes = AppSceneManager::Instance();
        if (!scenes) co_return;
        // Ongoing is tested first: while the raffle runs, the entry's own message is shown even if
        // _isWinner is set, and no screenshot is taken.
        if (entry.IsOngoing()) {
            scenes->DisplayRafflePrompt(entry._message, false);
        } else if (entry._isWinner) {
            scenes->DisplayRafflePrompt(WINNER_TEXT + raffleId, true);
        } else {
            scenes->DisplayRafflePrompt(LOSER_TEXT, false);
        }
        // The wait at the top of the loop lasts until this reference turns empty. With entries for
        // raffles 7, 9 and 7 and a check for 7, the first is prompted, the second skipped, and the
        // third held until the first prompt is gone.
        shown = scenes->PromptObject();
        if (entry._isWinner && !entry.IsOngoing()) {
            // The capture is of the last drawn frame: let the prompt be drawn first.
            co_await NextFrame{};
            if (AppSceneManager* now = AppSceneManager::Instance())
                now->OnSaveScreenshotPress(SCREENSHOT_PREFIX + raffleId);
        }
    }
}

}  // namespace velto
