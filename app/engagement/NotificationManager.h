#pragma once
// The process's push set-up and its raffle entry check. At start it checks the messaging client, asks for the
// notification permission once and subscribes to the league's topics at every token; a message that arrives
// while the app is in front is shown in the app's prompt, or in the in-app card when it carries a web link.
// After a sign-in that finds a pending entry check, the navigator calls CheckEntry: the user's entries for that
// raffle are fetched and each one gets a prompt, one after the other.
// The first manager is kept across scene loads; later ones remove themselves.

#include <string>

#include "app/shell/PageHooks.h"
#include "engine/core/Core.h"
#include "engine/platform/Json.h"
#include "engine/platform/Push.h"

namespace velto {

class NotificationManager final : public Component, public PushMessageHooks, public EntryCheckHooks {
public:
    static constexpr const char* TOPIC_ALL = "mivoAll";
    static constexpr const char* TOPIC_PLATFORM = "mivoAndroid";  // the Android build's topic, on every platform
    static constexpr const char* TOPIC_INTERNAL = "mivoInternal";
    static constexpr float ENTRY_CHECK_DELAY = 2;
    static constexpr const char* NO_CONNECTION_TEXT = "Please check your internet connection.";
    static constexpr const char* LOSER_TEXT = "Sorry, you are not a winner. Please try again next time.";
    static constexpr const char* WINNER_TEXT = "You won the raffle ";
    static constexpr const char* SCREENSHOT_PREFIX = "Velto_App_";
    // Longest title and body a prompt shows of a message; the rest is cut at a whole character.
    static constexpr size_t MAX_TITLE_BYTES = 200;
    static constexpr size_t MAX_BODY_BYTES = 2000;

    static NotificationManager* Instance() { return _instance; }

    void RequestAndroidPermission();
    void OnTokenReceived(const std::string& token);
    void SubscribeToTopic(const std::string& topicName);
    void OnMessageReceived(const PushMessage& message);
    void CheckEntry(const std::string& raffleId) override;

    void PermissionCallbacks_PermissionGranted(const std::string& permissionName);
    void PermissionCallbacks_PermissionDenied(const std::string& permissionName);
    void PermissionCallbacks_PermissionDeniedAndDontAskAgain(const std::string& permissionName);

    bool MessageReceived() const override { return _messageReceived; }
    // Closing the prompts clears the flag, but not while the in-app card is still up.
    void SetMessageReceived(bool received) override { _messageReceived = received || _card; }
    const std::string& CheckEntryUrl() const { return _checkEntryUrl; }
    bool HasApp() const { return _hasApp; }

    // The image address a message names: the value of the last data entry whose key contains "image_url".
    static std::string ImageUrlOf(const PushMessage& message);
    // The link a message carries: the value of its last data entry named "url".
    static std::string LinkOf(const PushMessage& message);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnDependenciesChecked(PushDependencyStatus status);
    Routine _CheckEntry(std::string raffleId);
    bool RaiseCard(const std::string& title, const std::string& body, const std::string& imageUrl,
                   const std::string& link);

    static inline NotificationManager* _instance = nullptr;

    bool _isTestBuild = false;   // layout: also subscribe to the internal topic
    std::string _checkEntryUrl;  // layout: the entry script's address up to its "?"
    Ref<Node> _inAppCardTemplate;  // layout: the in-app card with its backdrop, for messages with a link
    Ref<Node> _card;               // the card on show

    PushApp _app;
    bool _hasApp = false;
    bool _messageReceived = false;
    PushListener _tokenListener;
    PushListener _messageListener;

    VELTO_COMPONENT(NotificationManager, Component, FIELDS(_isTestBuild, _checkEntryUrl, _inAppCardTemplate),
                    METHODS(RequestAndroidPermission, CheckEntry));
};

}  // namespace velto
