/*
 * Wraps a parsed reply and its failure text in one value, whether it comes from the web request
 * service or from text.
 */
#include "app/league/LeagueDocument.h"

#include "app/net/VeltoWebRequest.h"

namespace velto {

Future<LeagueDocument> LeagueDocument::Fetch(const std::string& url) {
    Promise<LeagueDocument> promise;
    // The promise is captured by copy because Fetch returns before the reply arrives.
    VeltoWebRequest::Instance()->RequestDocument(url, [promise](const JsonNode& document, const std::string& failure) {
        promise.Resolve(LeagueDocument{document, failure});
    });
    return promise.GetFuture();
}

LeagueDocument LeagueDocument::FromText(const std::string& text) {
    LeagueDocument reply{Json::Parse(text), std::string()};
    if (!reply.document) reply.failure = text;
    return reply;
}

}  // namespace velto
