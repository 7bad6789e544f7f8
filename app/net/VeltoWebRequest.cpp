/*
 * Answers text, picture and document requests by one of two routes. While the service object is
 * active, a routine awaits the HTTP client and then calls back; otherwise the client's own
 * completion calls back. Text and document answers take the same helper on both routes, so a
 * failure reads the same either way.
 */
#include "app/net/VeltoWebRequest.h"

#include "app/platform/PathHelper.h"
#include "engine/platform/Http.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Utf8.h"

namespace velto {

namespace {

// An error of "timeout" becomes "ERROR: timeout", the form IsFailure recognises; a good body is
// decoded as UTF-8.
std::string TextOf(const HttpResponse& response) {
    if (!response.Ok()) return std::string(VeltoWebRequest::FAILURE_PREFIX) + response.error;
    return Utf8::Decode(response.body);
}

void AnswerDocument(const VeltoWebRequest::DocumentCallback& action, const DocumentResponse& response) {
    if (!action) return;
    if (response.Ok()) {
        action(response.document, std::string());
    } else {
        action(JsonNode(), std::string(VeltoWebRequest::FAILURE_PREFIX) + response.error);
    }
}

}  // namespace

void VeltoWebRequest::Awake() {
    // A later object leaves before it touches _instance or asks to be kept across scenes.
    if (_instance && _instance != this) {
        Destroy(GetNode());
        return;
    }
    _instance = this;
    DontDestroyOnLoad(GetNode());
    // The splash screen reads its cached picture through this service; no other local file is served.
    if (auto* http = Platform::Find<Http>()) http->AllowFileFolder(PathHelper::SplashScreensPath());
}

void VeltoWebRequest::OnDestroy() {
    // A duplicate that removes itself must not clear the pointer to the real instance.
    if (_instance == this) _instance = nullptr;
}

void VeltoWebRequest::Request(const std::string& url, TextCallback action) {
    if (IsActiveAndEnabled()) {
        StartRoutine(_Request(url, std::move(action)), "_Request");
        return;
    }
    // Every request gets its one answer, even while the service object is switched off.
    Platform::Http().GetText(url, [action = std::move(action)](HttpResponse response) {
        if (action) action(TextOf(response));
    });
}

Future<std::string> VeltoWebRequest::Request(const std::string& url) {
    // The callback's copy of the promise feeds the returned future. Failures arrive as ordinary
    // text, so the awaiting routine has to test IsFailure.
    Promise<std::string> promise;
    Request(url, [promise](const std::string& text) { promise.Resolve(text); });
    return promise.GetFuture();
}

// Unlike a text failure, the error callback receives the client's description without the "ERROR:
// " prefix.
void VeltoWebRequest::RequestTexture(const std::string& url, PictureCallback action, ErrorCallback error) {
    if (IsActiveAndEnabled()) {
        StartRoutine(_RequestTexture(url, std::move(action), std::move(error)), "_RequestTexture");
        return;
    }
    Platform::Http().GetPicture(url, [action = std::move(action), error = std::move(error)](PictureResponse response) {
        if (response.Ok()) {
            if (action) action(std::move(response.texture));
        } else if (error) {
            error(response.error);
        }
    });
}

void VeltoWebRequest::RequestDocument(const std::string& url, DocumentCallback action) {
    if (IsActiveAndEnabled()) {
        StartRoutine(_RequestDocument(url, std::move(action)), "_RequestDocument");
        return;
    }
    Platform::Http().GetDocument(url, [action = std::move(action)](DocumentResponse response) {
        AnswerDocument(action, response);
    });
}

// The parameters are taken by value because the routine outlives the call that started it; a
// reference could dangle after co_await.
Routine VeltoWebRequest::_RequestDocument(std::string url, DocumentCallback action) {
    const DocumentResponse response = co_await Platform::Http().GetDocument(url);
    AnswerDocument(action, response);
}

Routine VeltoWebRequest::_Request(std::string url, TextCallback action) {
    const HttpResponse response = co_await Platform::Http().GetText(url);
    if (action) action(TextOf(response));
}

Routine VeltoWebRequest::_RequestTexture(std::string url, PictureCallback action, ErrorCallback error) {
    PictureResponse response = co_await Platform::Http().GetPicture(url);
    if (response.Ok()) {
        if (action) action(std::move(response.texture));
    } else if (error) {
        error(response.error);
    }
}

}  // namespace velto
