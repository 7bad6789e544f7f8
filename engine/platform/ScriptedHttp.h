#pragma once
// An HTTP client for tests: answers come from a script (body, status, failure, delay), on a virtual clock the
// test moves, so delays, failures and out-of-order completion are exact. It records every address asked for.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/CompletionQueue.h"
#include "engine/platform/Http.h"
#include "engine/platform/Images.h"
#include "engine/platform/UrlPolicy.h"

namespace velto {

class ScriptedHttp final : public Http {
public:
    struct Answer {
        std::string body;
        long status = 200;
        std::string error;           // a transport failure; a status >= 400 fails with its status line anyway
        double delaySeconds = 0;
        TexturePtr picture;          // for picture requests; otherwise `body` is decoded with the images service
        bool hold = false;           // stays pending until Release
    };

    // `images` (may be null) decodes scripted picture bodies. Without `deliver`, answers wait in the
    // client's own queue until RunCompleted.
    explicit ScriptedHttp(std::shared_ptr<const Images> images = nullptr, Deliver deliver = nullptr);

    // Every later request of exactly `url` gets this answer.
    void Script(const std::string& url, Answer answer);
    // Requests without a script fail as "HTTP/1.1 404 Not Found" unless holding is switched on.
    void HoldUnscripted(bool hold) { _holdUnscripted = hold; }

    void GetText(const std::string& url, TextCallback done, HttpCancelToken cancel) override;
    void GetPicture(const std::string& url, PictureCallback done, HttpCancelToken cancel) override;
    using Http::GetPicture;
    using Http::GetText;
    void Tick(double unscaledSeconds) override {
        Advance(unscaledSeconds);
        RunCompleted();
    }
    void AllowFileFolder(const std::string& folder) override { _policy.AllowFileFolder(folder); }

    // Moves the virtual clock; answers that fall due are handed over, the earliest first (ties in start order).
    void Advance(double seconds);
    // Completes the held requests of `url` now, with this answer (or its script).
    int Release(const std::string& url, std::optional<Answer> answer = std::nullopt);
    int RunCompleted() { return _completed.RunPending(); }

    const std::vector<std::string>& Requests() const { return _requests; }
    // Requests whose owner went before their answer (answered "cancelled", held ones too).
    const std::vector<std::string>& CancelledRequests() const { return _cancelled; }
    int Pending() const { return static_cast<int>(_pending.size()); }
    double Now() const { return _now; }

private:
    struct PendingRequest {
        uint64_t order;
        std::string url;
        Answer answer;
        double due;
        TextCallback text;
        PictureCallback picture;
        HttpCancelToken cancel;
    };

    void Start(const std::string& url, TextCallback text, PictureCallback picture, HttpCancelToken cancel);
    void Complete(PendingRequest request);
    void Post(std::function<void()> work);

    std::shared_ptr<const Images> _images;
    Deliver _deliver;
    CompletionQueue _completed;
    UrlPolicy _policy;
    std::map<std::string, Answer> _script;
    std::vector<PendingRequest> _pending;
    std::vector<std::string> _requests;
    std::vector<std::string> _cancelled;
    bool _holdUnscripted = false;
    double _now = 0;
    uint64_t _nextOrder = 0;
};

}  // namespace velto
