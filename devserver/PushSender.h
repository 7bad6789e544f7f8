#pragma once
// Sends one message through a running push service's send route: `velto-devserver push` and the flow runner's
// `push: {via: backend}` use it. The service takes it from this machine only.

#include <string>

#include "devserver/PushHub.h"

namespace velto::devserver {

struct PushSendAnswer {
    std::string error;  // empty when the service queued the message
    std::string messageId;
    int recipients = 0;  // installations subscribed to the topic when it was sent
    bool Ok() const { return error.empty(); }
};

class PushSender {
public:
    // `serviceUrl` is the push service's base address, "http://127.0.0.1:8080/push/".
    static PushSendAnswer Send(const std::string& serviceUrl, const PushOutgoing& message, int timeoutSeconds = 10);
    // The base address of a backend's push service on a host and port.
    static std::string ServiceUrl(const std::string& host, int port);
};

}  // namespace velto::devserver
