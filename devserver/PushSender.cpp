/*
 * Posts one push message as a form to a running push service and turns its JSON answer into a
 * PushSendAnswer. A failure at any step, be it the address, the connection, the status or the
 * answer's shape, puts a text in `error` and returns early, so `messageId` and `recipients` are
 * filled only on success.
 */
#include "devserver/PushSender.h"

#include <httplib.h>
#include <simdjson.h>

#include "devserver/DevServer.h"

namespace velto::devserver {

std::string PushSender::ServiceUrl(const std::string& host, int port) { return DevServer::BaseUrlFor(host, port) + "push/"; }

PushSendAnswer PushSender::Send(const std::string& serviceUrl, const PushOutgoing& message, int timeoutSeconds) {
    PushSendAnswer answer;
    const size_t scheme = serviceUrl.find("://");
    const size_t pathStart = scheme == std::string::npos ? std::string::npos : serviceUrl.find('/', scheme + 3);
    if (scheme == std::string::npos || (serviceUrl.compare(0, scheme, "http") != 0 && serviceUrl.compare(0, scheme, "https") != 0)) {
        answer.error = "the push service address is not an http address";
        return answer;
    }
    const std::string origin = serviceUrl.substr(0, pathStart);
    std::string path = pathStart == std::string::npos ? "/" : serviceUrl.substr(pathStart);
    if (path.back() != '/') path += '/';

    httplib::Params form;
    form.emplace("topic", message.topic);
    if (message.title) form.emplace("title", *message.title);
    if (message.body) form.emplace("body", *message.body);
    // Params is a multimap, which keeps entries with an equal key in insertion order, so the pairs
    // can share the one field name.
    for (const auto& [key, value] : message.data) form.emplace("data", key + "=" + value);  // kept in order

    httplib::Client client(origin);
    client.set_connection_timeout(timeoutSeconds, 0);
    client.set_read_timeout(timeoutSeconds, 0);
    client.set_write_timeout(timeoutSeconds, 0);
    const httplib::Result result = client.Post((path + "send").c_str(), form);
    if (!result) {
        answer.error = "no answer from " + origin + " (" + httplib::to_string(result.error()) + ")";
        return answer;
    }
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    const bool parsed = parser.parse(result->body).get(doc) == simdjson::SUCCESS;
    if (result->status != 200) {
        std::string_view said;
        const std::string reason = parsed && doc["error"].get(said) == simdjson::SUCCESS ? std::string(said)
                                                                                      : result->body.substr(0, 200);
        answer.error = "HTTP " + std::to_string(result->status) + ": " + reason;
        return answer;
    }
    // The view points into the parser's memory, so the id has to be copied into the answer before
    // the parser goes.
    std::string_view id;
    int64_t recipients = 0;
    if (!parsed || doc["id"].get(id) != simdjson::SUCCESS || doc["recipients"].get(recipients) != simdjson::SUCCESS) {
        answer.error = "the send route's answer is not {\"id\", \"recipients\"}";
        return answer;
    }
    answer.messageId = std::string(id);
    answer.recipients = static_cast<int>(recipients);
    return answer;
}

}  // namespace velto::devserver
