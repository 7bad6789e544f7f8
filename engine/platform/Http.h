#pragma once
// The HTTP client: GET of text and of pictures, any number in flight, each answered exactly once on the main
// thread in the order the transfers finish. Failures are answers too: `error` says what went wrong.

#include <functional>
#include <string>

#include "engine/core/Future.h"
#include "engine/core/Texture.h"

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

class Http {
public:
    using TextCallback = std::function<void(HttpResponse)>;
    using PictureCallback = std::function<void(PictureResponse)>;
    // How answers reach the main thread; the host passes the engine's main-thread queue.
    using Deliver = std::function<void(std::function<void()>)>;

    virtual ~Http() = default;

    virtual void GetText(const std::string& url, TextCallback done) = 0;
    virtual void GetPicture(const std::string& url, PictureCallback done) = 0;

    // Awaitable forms for routines: `HttpResponse r = co_await Platform::Http().GetText(url);`
    Future<HttpResponse> GetText(const std::string& url) {
        Promise<HttpResponse> promise;
        GetText(url, [promise](HttpResponse response) { promise.Resolve(std::move(response)); });
        return promise.GetFuture();
    }
    Future<PictureResponse> GetPicture(const std::string& url) {
        Promise<PictureResponse> promise;
        GetPicture(url, [promise](PictureResponse response) { promise.Resolve(std::move(response)); });
        return promise.GetFuture();
    }

    // Called once per frame on the main thread with the frame's real time: runs answers that wait in the
    // client's own queue (a client given a Deliver function has none) and moves a test client's clock.
    virtual void Tick(double unscaledSeconds) = 0;

    // Local files are served only below folders the app names here itself ("file://" + path); document-supplied
    // addresses can then never read other files.
    virtual void AllowFileFolder(const std::string& folder) = 0;
};

}  // namespace velto
