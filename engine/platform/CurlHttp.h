#pragma once
// The HTTP client on libcurl's multi interface, driven by one network thread. Pictures decode on that thread
// and documents are parsed there, so the frame loop only runs callbacks. Peer and host-name checks stay on;
// request addresses are never logged.
// Requests wait in the client's own queue per host (scheme, host and port) and start while the host has fewer
// than maxConnectionsPerHost transfers running: documents first, then pictures, each in the order asked.
// Pictures never take the last connectionsKeptForDocuments of a host, so a document asked for behind a page of
// pictures starts at once instead of waiting for one of them to end.
// A cancelled request leaves the queue, or its running transfer is ended, within one turn of the thread.

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/platform/CompletionQueue.h"
#include "engine/platform/Http.h"
#include "engine/platform/Images.h"
#include "engine/platform/UrlPolicy.h"

namespace velto {

struct CurlHttpOptions {
    long connectTimeoutSeconds = 15;
    // A transfer slower than one byte a second for this long fails, so a server that never answers ends too.
    long stallTimeoutSeconds = 30;
    long maxRedirects = 5;
    long maxConnectionsPerHost = 8;
    long connectionsKeptForDocuments = 2;  // pictures get at least one connection whatever the two say
    size_t maxBodyBytes = 64u << 20;
    // Text answers are documents the app parses and builds rows from; past this size one would cost more memory
    // than a phone has, so it fails before it is even read in full.
    size_t maxDocumentBytes = 32u << 20;
};

// libcurl's process-wide set-up, done once before the first handle of any client.
void EnsureCurlGlobal();

class CurlHttp final : public Http {
public:
    // `images` decodes pictures on the network thread. Without `deliver`, answers wait in the client's own
    // queue until RunCompleted.
    explicit CurlHttp(std::shared_ptr<const Images> images, CurlHttpOptions options = {}, Deliver deliver = nullptr);
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    void GetText(const std::string& url, TextCallback done, HttpCancelToken cancel) override;
    void GetPicture(const std::string& url, PictureCallback done, HttpCancelToken cancel) override;
    void GetDocument(const std::string& url, DocumentCallback done, HttpCancelToken cancel) override;
    using Http::GetDocument;
    using Http::GetPicture;
    using Http::GetText;
    void Tick(double) override { RunCompleted(); }
    void AllowFileFolder(const std::string& folder) override;

    // Runs the callbacks of finished requests when the client delivers to its own queue. Main thread only.
    int RunCompleted() { return _completed.RunPending(); }
    // Requests started and not yet handed to the main thread.
    int InFlight() const { return _inFlight->load(); }

    struct Transfer;

private:
    using Running = std::unordered_map<void*, std::unique_ptr<Transfer>>;  // by curl handle, network thread only
    struct HostQueue {
        int running = 0;
        int picturesRunning = 0;
        std::deque<std::unique_ptr<Transfer>> documents, pictures;
    };
    using Waiting = std::unordered_map<std::string, HostQueue>;  // by host key, network thread only

    void Start(std::unique_ptr<Transfer> transfer);
    void Run();
    // False when the transfer was answered at once (refused, local file) instead of queued.
    bool Admit(std::unique_ptr<Transfer>& transfer, Waiting& waiting);
    void StartWaiting(Waiting& waiting, Running& running);
    void DropCancelled(Waiting& waiting, Running& running);
    // False when it could not start (answered with the failure).
    bool Begin(std::unique_ptr<Transfer> transfer, Running& running);
    void Finish(std::unique_ptr<Transfer> transfer);
    static void Ended(Waiting& waiting, const Transfer& transfer);
    size_t LimitFor(const Transfer& transfer) const;
    std::string TooLargeError(const Transfer& transfer) const;
    void Post(std::function<void()> work);

    std::shared_ptr<const Images> _images;
    const CurlHttpOptions _options;
    Deliver _deliver;
    CompletionQueue _completed;

    mutable std::mutex _mutex;  // guards _incoming and _policy
    std::deque<std::unique_ptr<Transfer>> _incoming;
    UrlPolicy _policy;

    void* _multi = nullptr;  // CURLM*, touched by the network thread only after start
    std::atomic<bool> _stop{false};
    std::shared_ptr<std::atomic<int>> _inFlight = std::make_shared<std::atomic<int>>(0);
    std::thread _thread;
};

}  // namespace velto
