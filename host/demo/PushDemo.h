#pragma once
// The push client's demo: checks the dependencies, subscribes to the league's topics whenever a token comes,
// and shows the last message while its message handler is on (with it off, messages go to the tray banner).

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Core.h"
#include "engine/platform/Push.h"

namespace velto {

class Text;

class PushDemo final : public Component {
public:
    static constexpr const char* ALL_TOPIC = "mivoAll";
    static constexpr const char* PLATFORM_TOPIC = "mivoAndroid";

    void ToggleMessageHandler();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnDependencies(PushDependencyStatus status);
    void OnTokenReceived();
    void Subscribe(const std::string& topic);
    void OnSubscribed(const std::string& topic, const PushResult& result);
    void OnMessageReceived(const PushMessage& message);
    void ShowHandlerState();

    Ref<Text> _status, _token, _subscriptions, _handlerLabel;
    Ref<Text> _messageTitle, _messageBody, _messageData, _messageCount;

    PushListener _tokenListener, _messageListener;
    std::vector<std::pair<std::string, std::string>> _topicLines;  // topic, what its last request said
    int _tokens = 0;
    int _messages = 0;

    VELTO_COMPONENT(PushDemo, Component,
                    FIELDS(_status, _token, _subscriptions, _handlerLabel, _messageTitle, _messageBody, _messageData,
                           _messageCount),
                    METHODS(ToggleMessageHandler));
};

}  // namespace velto
