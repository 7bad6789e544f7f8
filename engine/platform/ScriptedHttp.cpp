/*
 * Answers HTTP requests from a table of scripted answers on a virtual clock. Start copies the
 * answer for the address into a pending request, Advance takes out the requests that are due or
 * cancelled, and Complete turns each into a text or picture response. Post then passes the
 * callback to the deliver function, or to the client's own queue when there is none.
 */
#include "engine/platform/ScriptedHttp.h"

#include <algorithm>

namespace velto {

ScriptedHttp::ScriptedHttp(std::shared_ptr<const Images> images, Deliver deliver)
    : _images(std::move(images)), _deliver(std::move(deliver)) {}

void ScriptedHttp::Script(const std::string& url, Answer answer) { _script[url] = std::move(answer); }

void ScriptedHttp::GetText(const std::string& url, TextCallback done, HttpCancelToken cancel) {
    Start(url, std::move(done), nullptr, std::move(cancel));
}

void ScriptedHttp::GetPicture(const std::string& url, PictureCallback done, HttpCancelToken cancel) {
    Start(url, nullptr, std::move(done), std::move(cancel));
}

// The script is looked up here, once, so scripting the address again later does not change a
// request already pending.
void ScriptedHttp::Start(const std::string& url, TextCallback text, PictureCallback picture, HttpCancelToken cancel) {
    _requests.push_back(url);
    PendingRequest request{_nextOrder++, url, {}, _now, std::move(text), std::move(picture), std::move(cancel)};
    if (_policy.Classify(url) == UrlPolicy::Kind::Refused) {
        // The policy is asked before the script, so a refused address fails even when an answer is
        // scripted for it. Its due time stays at the current clock, so the Advance below hands it
        // over at once.
        request.answer.status = 0;
        request.answer.error = "address not allowed";
    } else if (const auto it = _script.find(url); it != _script.end()) {
        request.answer = it->second;
        // A request started at clock 3 with a delay of 2 falls due at 5; a negative delay counts
        // as none.
        request.due = _now + std::max(0.0, request.answer.delaySeconds);
    } else {
        request.answer.status = 404;
        request.answer.hold = _holdUnscripted;
    }
    _pending.push_back(std::move(request));
    // An answer due at once is handed over now; its callback still runs only from the main-thread queue.
    Advance(0);
}

void ScriptedHttp::Advance(double seconds) {
    _now += std::max(0.0, seconds);
    // Due requests leave the pending list before the first one completes, so a callback that runs
    // at once and starts another request cannot disturb the loop over that list.
    std::vector<PendingRequest> due;
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (IsCancelled(it->cancel)) {
            // The owner went: answered now, whatever was scripted (held ones too).
            _cancelled.push_back(it->url);
            it->answer = Answer{.status = 0, .error = HTTP_CANCELLED};
            it->due = _now;
            due.push_back(std::move(*it));
            it = _pending.erase(it);
        } else if (!it->answer.hold && it->due <= _now) {
            due.push_back(std::move(*it));
            it = _pending.erase(it);
        } else {
            ++it;
        }
    }
    // After a step from 0 to 3, requests due at 2 and 1 complete as 1, then 2. One found cancelled
    // carries the time 3 and follows them.
    std::stable_sort(due.begin(), due.end(), [](const PendingRequest& a, const PendingRequest& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& request : due) Complete(std::move(request));
}

int ScriptedHttp::Release(const std::string& url, std::optional<Answer> answer) {
    int released = 0;
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (it->url == url && it->answer.hold) {
            PendingRequest request = std::move(*it);
            it = _pending.erase(it);
            if (answer) request.answer = *answer;
            request.answer.hold = false;
            Complete(std::move(request));
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

void ScriptedHttp::Complete(PendingRequest request) {
    const Answer& a = request.answer;
    std::string error = a.error;
    // A scripted error text wins over the status. Without one, status 503 becomes "HTTP/1.1 503".
    if (error.empty() && a.status >= 400) {
        error = a.status == 404 ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 " + std::to_string(a.status);
    }
    if (request.picture) {
        PictureResponse response{a.picture, a.status, error};
        // A scripted texture is used as it is; the body is decoded just when there is none.
        if (response.Ok() && !response.texture) {
            std::string decodeError = "not a PNG or JPEG picture";
            if (_images) response.texture = _images->Decode(a.body, &decodeError);
            if (!response.texture) response.error = decodeError;
        }
        // A response that failed carries no texture, even if the script supplied both a picture
        // and an error.
        if (!response.Ok()) response.texture = nullptr;
        Post([done = std::move(request.picture), response = std::move(response)]() mutable { done(std::move(response)); });
    } else if (request.text) {
        HttpResponse response{a.body, a.status, error};
        Post([done = std::move(request.text), response = std::move(response)]() mutable { done(std::move(response)); });
    }
}

void ScriptedHttp::Post(std::function<void()> work) {
    if (_deliver) {
        _deliver(std::move(work));
    } else {
        _completed.Post(std::move(work));
    }
}

}  // namespace velto
