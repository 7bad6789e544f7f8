/*
 * Turns a finished text answer into a JSON document, and builds the default document request on
 * the client's own GetText.
 */
#include "engine/platform/Http.h"

#include "engine/platform/Utf8.h"

namespace velto {

DocumentResponse Http::ReadDocument(HttpResponse response) {
    DocumentResponse answer;
    answer.status = response.status;
    // A failed transfer keeps its own error and status; its body is not parsed.
    if (!response.Ok()) {
        answer.error = std::move(response.error);
        return answer;
    }
    // The same reading a text answer gets before a page parses it.
    if (!Utf8::IsValid(response.body)) response.body = Utf8::Decode(response.body);
    // A refused body still keeps its status, so a 200 can fail.
    answer.document = Json::Parse(response.body);
    if (!answer.document) answer.error = HTTP_NOT_A_DOCUMENT;
    return answer;
}

void Http::GetDocument(const std::string& url, DocumentCallback done, HttpCancelToken cancel) {
    GetText(
        url,
        [done = std::move(done)](HttpResponse response) {
            if (done) done(ReadDocument(std::move(response)));
        },
        std::move(cancel));
}

}  // namespace velto
