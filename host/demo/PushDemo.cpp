/*
 * Follows a push client from its dependency check to the messages it delivers, and shows each
 * stage in a text. Start asks for the check, its answer registers the token listener, and each
 * token then subscribes to both topics. The message listener is separate and is switched on and
 * off by ToggleMessageHandler.
 */
#include "host/demo/PushDemo.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"

namespace velto {

namespace {

// An unset text is skipped, so a layout may leave out a line.
void SetShown(const Ref<Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

}  // namespace

void PushDemo::Start() {
    ShowHandlerState();
    // The answer may come after this component is gone, so the callback holds a Ref and tests it
    // first.
    Ref<PushDemo> self = this;
    Platform::Push().CheckAndFixDependencies([self](PushDependencyStatus status) {
        if (self) self->OnDependencies(status);
    });
}

void PushDemo::OnDestroy() {
    // Both listeners capture a plain this, so they have to be disconnected before the object goes
    // away.
    _tokenListener.Disconnect();
    _messageListener.Disconnect();
}

// The token handler is registered whatever the status, as the app's own start-up does.
void PushDemo::OnDependencies(PushDependencyStatus status) {
    _tokenListener = Platform::Push().OnTokenReceived([this](const std::string&) { OnTokenReceived(); });
    if (status != PushDependencyStatus::Available) {
        Log::Warning(std::string("PushDemo: the push dependencies are not available: ") + PushDependencyStatusName(status));
        SetShown(_status, std::string("Dependencies: ") + PushDependencyStatusName(status));
        return;
    }
    SetShown(_status, "Dependencies: Available (" + Platform::Push().DefaultApp().name + ")");
}

void PushDemo::OnTokenReceived() {
    ++_tokens;  // the token itself is a secret: never shown, never logged
    SetShown(_token, _tokens == 1 ? std::string("Token received") : "Token received (" + std::to_string(_tokens) + " times)");
    // Runs for each token, not just the first, so a renewed token is subscribed as well.
    Subscribe(ALL_TOPIC);
    Subscribe(PLATFORM_TOPIC);
}

void PushDemo::Subscribe(const std::string& topic) {
    Ref<PushDemo> self = this;
    // topic is captured by value because the callback can outlive this call and its reference
    // parameter.
    Platform::Push().SubscribeAsync(topic).Then([self, topic](const PushResult& result) {
        if (self) self->OnSubscribed(topic, result);
    });
}

void PushDemo::OnSubscribed(const std::string& topic, const PushResult& result) {
    const std::string line = result.Ok() ? "Subscribed " + topic : "Subscribing to " + topic + " failed";
    if (!result.Ok()) Log::Warning("PushDemo: " + result.error);
    // A repeated answer replaces the topic's line in place, so the list grows only with new topics
    // and keeps the order of first answers.
    auto it = std::find_if(_topicLines.begin(), _topicLines.end(), [&](const auto& l) { return l.first == topic; });
    if (it == _topicLines.end()) _topicLines.emplace_back(topic, line);
    else it->second = line;
    std::string shown;
    for (const auto& [unused, text] : _topicLines) shown += (shown.empty() ? "" : "\n") + text;
    SetShown(_subscriptions, shown);
}

void PushDemo::ToggleMessageHandler() {
    // The listener's own connection is the on/off state, so no separate flag has to be kept in
    // step.
    if (_messageListener.Connected()) _messageListener.Disconnect();
    else _messageListener = Platform::Push().OnMessageReceived([this](const PushMessage& m) { OnMessageReceived(m); });
    ShowHandlerState();
}

void PushDemo::ShowHandlerState() {
    SetShown(_handlerLabel, _messageListener.Connected() ? "Message handler: on" : "Message handler: off");
}

void PushDemo::OnMessageReceived(const PushMessage& message) {
    ++_messages;
    const PushNotification shown = message.notification.value_or(PushNotification{});
    SetShown(_messageTitle, message.notification ? "Title: " + shown.title : std::string("Title: (a data message)"));
    SetShown(_messageBody, "Body: " + shown.body);
    std::string data;
    for (const auto& [key, value] : message.data) data += (data.empty() ? "" : "\n") + key + " = " + value;
    SetShown(_messageData, data.empty() ? std::string("Data: none") : "Data:\n" + data);
    SetShown(_messageCount, "Messages received: " + std::to_string(_messages) +
                                (message.topic.empty() ? std::string() : " (last on " + message.topic + ")"));
}

}  // namespace velto
