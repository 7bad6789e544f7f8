#pragma once
// The HTTP client: GET of text and of pictures, any number in flight, each answered exactly once on the main
// thread in the order the transfers finish. Failures are answers too: `error` says what went wrong.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Future.h"
#include "engine/core/Texture.h"
#include "engine/platform/Json.h"

namespace velto {

struct HttpResponse {
    std::string body;
    long status = 0;    // HTTP status of the last answer; 0 when none came
    std::string error;  // empty on success, else e.g. "HTTP/1.1 404 Not Found" or the transport's description

    bool Ok() const { return error.empty(); }
};

struct PictureResponse {
    TexturePtr texture;  // decoded off the main thread; null on failure
    long status = 0;
    std::string error;

    bool Ok() const { return error.empty(); }
};

// A text answer already read as JSON. The tree is built where the answer arrives (the network thread of a
// client that has one), so the main thread only receives it.
struct DocumentResponse {
    JsonNode document;  // missing unless Ok()
    long status = 0;
    std::string error;  // the transfer's failure, or "not a JSON document" when the body does not parse

    bool Ok() const { return error.empty(); }
};

inline constexpr const char* HTTP_NOT_A_DOCUMENT = "not a JSON document";

// Says whether the owner of a request is gone. Empty: the request has no owner and always runs to its end.
using HttpCancelToken = std::shared_ptr<const std::atomic<bool>>;

// The owner's side of its requests: keep one as a member of what asks (a row, an overlay). When it goes, or
// Cancel is called, every request made with its tokens so far is dropped: one still waiting never starts, a
// running transfer is ended and freed, and the answer is the error "cancelled" (every request is still answered
// once, so counts stay right). Later tokens belong to new requests.
class HttpCancellation {
public:
    HttpCancellation() = default;
    ~HttpCancellation() { Cancel(); }
    HttpCancellation(const HttpCancellation&) = delete;
    HttpCancellation& operator=(const HttpCancellation&) = delete;

    HttpCancelToken Token() {
        if (!_flag) _flag = std::make_shared<std::atomic<bool>>(false);
        return _flag;
    }
    void Cancel() {
        if (_flag) _flag->store(true);
        _flag.reset();
    }
    // Lets the requests made so far run on after this goes.
    void Release() { _flag.reset(); }

private:
    std::shared_ptr<std::atomic<bool>> _flag;
};

inline bool IsCancelled(const HttpCancelToken& token) { return token && token->load(); }

inline constexpr const char* HTTP_CANCELLED = "cancelled";

class Http {
public:
    using TextCallback = std::function<void(HttpResponse)>;
    using PictureCallback = std::function<void(PictureResponse)>;
    using DocumentCallback = std::function<void(DocumentResponse)>;
    // How answers reach the main thread; the host passes the engine's main-thread queue.
    using Deliver = std::function<void(std::function<void()>)>;

    virtual ~Http() = default;

    // Documents (text) go ahead of pictures waiting for the same host; each host has a bounded number of
    // connections. `cancel` ties the request to its owner (HttpCancellation).
    virtual void GetText(const std::string& url, TextCallback done, HttpCancelToken cancel) = 0;
    virtual void GetPicture(const std::string& url, PictureCallback done, HttpCancelToken cancel) = 0;
    // A document: queued and cancelled like GetText; the body is parsed before the answer is handed over (a
    // body that is not UTF-8 is read with replacement characters first, as text answers are). This default
    // parses on the thread that runs the callback; a client with a network thread parses there.
    virtual void GetDocument(const std::string& url, DocumentCallback done, HttpCancelToken cancel);
    void GetText(const std::string& url, TextCallback done) { GetText(url, std::move(done), nullptr); }
    void GetDocument(const std::string& url, DocumentCallback done) { GetDocument(url, std::move(done), nullptr); }
    void GetPicture(const std::string& url, PictureCallback done) { GetPicture(url, std::move(done), nullptr); }

    // Awaitable forms for routines: `HttpResponse r = co_await Platform::Http().GetText(url);`. A routine that
    // is stopped (or whose object goes) while it waits cancels its request; so does a future nobody waits for.
    Future<HttpResponse> GetText(const std::string& url) { return Awaitable<HttpResponse>(url); }
    Future<PictureResponse> GetPicture(const std::string& url) { return Awaitable<PictureResponse>(url); }
    Future<DocumentResponse> GetDocument(const std::string& url) { return Awaitable<DocumentResponse>(url); }

    // What a document answer becomes: shared by every client, whichever thread it runs on.
    static DocumentResponse ReadDocument(HttpResponse response);

    // Called once per frame on the main thread with the frame's real time: runs answers that wait in the
    // client's own queue (a client given a Deliver function has none) and moves a test client's clock.
    virtual void Tick(double unscaledSeconds) = 0;

    // Local files are served only below folders the app names here itself ("file://" + path); document-supplied
    // addresses can then never read other files.
    virtual void AllowFileFolder(const std::string& folder) = 0;

private:
    // Cancels the request when the last copy of its future goes unanswered with no callback waiting on it.
    template <class R>
    struct AwaitGuard {
        Promise<R> promise;
        HttpCancellation cancellation;
        ~AwaitGuard() {
            if (promise.IsResolved() || promise.HasCallbacks()) cancellation.Release();
        }
    };

    template <class R>
    Future<R> Awaitable(const std::string& url) {
        auto guard = std::make_shared<AwaitGuard<R>>();
        Promise<R> promise = guard->promise;
        auto done = [promise](R response) { promise.Resolve(std::move(response)); };
        if constexpr (std::is_same_v<R, PictureResponse>) {
            GetPicture(url, std::move(done), guard->cancellation.Token());
        } else if constexpr (std::is_same_v<R, DocumentResponse>) {
            GetDocument(url, std::move(done), guard->cancellation.Token());
        } else {
            GetText(url, std::move(done), guard->cancellation.Token());
        }
        return promise.GetFuture().Guarded(std::move(guard));
    }
};

}  // namespace velto
