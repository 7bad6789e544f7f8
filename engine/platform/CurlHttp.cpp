/*
 * Fetches text, documents and pictures with one libcurl multi handle, driven by one network
 * thread. A request enters _incoming under _mutex; Run then takes it through Admit, a waiting
 * queue per host, Begin and Finish, which posts the callback to _deliver or the completion queue.
 * The Running and Waiting collections are locals of Run, so they need no lock, while _incoming and
 * _policy are shared with callers and are used under _mutex. A transfer has one owner at a time,
 * and its handle must be off the multi handle before Finish gets it.
 */
#include "engine/platform/CurlHttp.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <fstream>
#include <unordered_map>

#include <curl/curl.h>

#include "engine/core/Log.h"

namespace velto {

// Must stay at one heap address from Begin on, because libcurl holds raw pointers to it for the
// body, the headers and the error text. Moving the unique_ptr from one collection to another keeps
// that address.
struct CurlHttp::Transfer {
    std::string url;
    std::string host;  // scheme://host:port, the queue it waits in
    bool picture = false;
    HttpCancelToken cancel;
    TextCallback text;
    PictureCallback pictureDone;
    DocumentCallback documentDone;  // a document: parsed on the network thread
    DocumentResponse document;

    CURL* easy = nullptr;
    std::string body;
    std::string statusLine;
    bool tooLarge = false;
    bool outOfMemory = false;
    size_t maxBody = 0;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    HttpResponse response;
    TexturePtr texture;

    // Covers a transfer that never reached Finish, such as one still running at shutdown, whose
    // handle Run has already taken off the multi handle.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
};

void EnsureCurlGlobal() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;  // thread-safe, once
    (void)initialised;
}

namespace {

// Returning fewer bytes than were given makes libcurl end the transfer with a write error; the
// flags tell Run the real reason. With maxBody 10 and 8 bytes held, a chunk of 3 is refused whole.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlHttp::Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;
    }
    // An exception must not pass through libcurl's C code, so it ends here as a flag.
    try {
        t->body.append(data, n);
    } catch (const std::bad_alloc&) {
        t->outOfMemory = true;
        return 0;
    }
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlHttp::Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (line.substr(0, 5) == "HTTP/") {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
        t->statusLine.assign(line);  // the last one wins: redirects come first
    }
    return n;
}

// "scheme://host[:port]" in lower case: the part of the address that chooses the connection.
std::string HostKey(const std::string& url) {
    const size_t scheme = url.find("://");
    const size_t from = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t end = url.find_first_of("/?#", from);
    std::string key = url.substr(0, end == std::string::npos ? url.size() : end);
    if (const size_t at = key.rfind('@'); at != std::string::npos && at >= from) key.erase(from, at + 1 - from);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

}  // namespace

CurlHttp::CurlHttp(std::shared_ptr<const Images> images, CurlHttpOptions options, Deliver deliver)
    : _images(std::move(images)), _options(options), _deliver(std::move(deliver)) {
    EnsureCurlGlobal();
    _multi = curl_multi_init();
    curl_multi_setopt(static_cast<CURLM*>(_multi), CURLMOPT_MAX_HOST_CONNECTIONS, _options.maxConnectionsPerHost);
    // Started last, since Run uses _multi and _options from its first turn.
    _thread = std::thread([this] { Run(); });
}

CurlHttp::~CurlHttp() {
    // The order matters: the flag is set before the wakeup, so Run leaves its poll and sees it,
    // and the multi handle is freed only after the thread that uses it has ended. Without the
    // wakeup, the join could wait out a whole poll.
    _stop = true;
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
    _thread.join();
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

void CurlHttp::AllowFileFolder(const std::string& folder) {
    std::lock_guard lock(_mutex);
    _policy.AllowFileFolder(folder);
}

// Nothing is checked on the caller's thread: even a refused address is answered through the
// callback, by way of Admit and Finish.
void CurlHttp::GetText(const std::string& url, TextCallback done, HttpCancelToken cancel) {
    auto t = std::make_unique<Transfer>();
    t->url = url;
    t->text = std::move(done);
    t->cancel = std::move(cancel);
    Start(std::move(t));
}

void CurlHttp::GetDocument(const std::string& url, DocumentCallback done, HttpCancelToken cancel) {
    auto t = std::make_unique<Transfer>();
    t->url = url;
    t->documentDone = std::move(done);
    t->cancel = std::move(cancel);
    Start(std::move(t));
}

void CurlHttp::GetPicture(const std::string& url, PictureCallback done, HttpCancelToken cancel) {
    auto t = std::make_unique<Transfer>();
    t->url = url;
    // This flag chooses the size limit, the queue within the host and the decoding in Finish.
    t->picture = true;
    t->pictureDone = std::move(done);
    t->cancel = std::move(cancel);
    Start(std::move(t));
}

void CurlHttp::Start(std::unique_ptr<Transfer> transfer) {
    // Counted here and uncounted in the callback that Finish posts, so the number includes
    // requests still waiting and answers not yet run.
    ++*_inFlight;
    {
        std::lock_guard lock(_mutex);
        _incoming.push_back(std::move(transfer));
    }
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

void CurlHttp::Post(std::function<void()> work) {
    if (_deliver) {
        _deliver(std::move(work));
    } else {
        _completed.Post(std::move(work));
    }
}

size_t CurlHttp::LimitFor(const Transfer& t) const {
    // The document limit can only tighten the general one: with a general limit of 64 and a
    // document limit of 8 a document gets 8, with 4 and 8 it gets 4.
    return t.picture ? _options.maxBodyBytes : std::min(_options.maxBodyBytes, _options.maxDocumentBytes);
}

std::string CurlHttp::TooLargeError(const Transfer& t) const {
    // A shift by 20 gives whole megabytes: 8388608 becomes "8 MB", while 5000 becomes 0 and is
    // shown as "5000 bytes".
    const size_t megabytes = LimitFor(t) >> 20;
    const std::string limit = megabytes > 0 ? std::to_string(megabytes) + " MB" : std::to_string(LimitFor(t)) + " bytes";
    Log::Warning(std::string("Http: refused a ") + (t.picture ? "picture" : "document") + " over " + limit);
    return "response too large (over " + limit + ")";
}

// Network thread: queues a transfer for its host, or answers it at once when it needs no network.
bool CurlHttp::Admit(std::unique_ptr<Transfer>& t, Waiting& waiting) {
    if (IsCancelled(t->cancel)) {
        t->response.error = HTTP_CANCELLED;
        Finish(std::move(t));
        return false;
    }
    std::string localPath;
    UrlPolicy::Kind kind;
    {
        // AllowFileFolder may change the policy from another thread. The lock ends before any file
        // is read, so callers of Start do not wait for the disk.
        std::lock_guard lock(_mutex);
        kind = _policy.Classify(t->url, &localPath);
    }
    if (kind == UrlPolicy::Kind::Refused) {
        t->response.error = "address not allowed";
        Finish(std::move(t));
        return false;
    }
    if (kind == UrlPolicy::Kind::LocalFile) {
        std::ifstream in(localPath, std::ios::binary);
        if (!in) {
            t->response.error = "file not found";
        } else {
            // The size is measured first, so a file over the limit is refused without being read
            // into memory.
            in.seekg(0, std::ios::end);
            const auto size = static_cast<long long>(in.tellg());
            in.seekg(0, std::ios::beg);
            if (size < 0 || static_cast<unsigned long long>(size) > LimitFor(*t)) {
                t->response.error = TooLargeError(*t);
            } else {
                t->body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                if (in.bad()) t->response.error = "file not readable";
            }
        }
        // A local file has no HTTP status, so a good read is given 200 and a failed one 0.
        t->response.status = t->response.error.empty() ? 200 : 0;
        Finish(std::move(t));
        return false;
    }
    t->host = HostKey(t->url);
    HostQueue& queue = waiting[t->host];
    (t->picture ? queue.pictures : queue.documents).push_back(std::move(t));
    return true;
}

// Network thread: every host with a free connection starts its next waiting transfer, documents first.
void CurlHttp::StartWaiting(Waiting& waiting, Running& running) {
    // With 6 connections per host and 2 kept for documents, pictures may hold 4 while documents
    // may fill all 6. With 1 and 1, the picture limit is raised from 0 to 1, or pictures would
    // never start.
    const int limit = static_cast<int>(std::max(1L, _options.maxConnectionsPerHost));
    const int pictureLimit = std::max(1, limit - static_cast<int>(std::max(0L, _options.connectionsKeptForDocuments)));
    for (auto it = waiting.begin(); it != waiting.end();) {
        HostQueue& queue = it->second;
        while (queue.running < limit) {
            const bool document = !queue.documents.empty();
            if (!document && (queue.pictures.empty() || queue.picturesRunning >= pictureLimit)) break;
            auto& from = document ? queue.documents : queue.pictures;
            std::unique_ptr<Transfer> t = std::move(from.front());
            from.pop_front();
            // Begin has already answered a transfer it could not start, so no connection is
            // counted and the loop tries the next one.
            if (!Begin(std::move(t), running)) continue;
            ++queue.running;
            if (!document) ++queue.picturesRunning;
        }
        // An idle host is erased so the map does not grow with each host seen. One with running
        // transfers must stay, because Ended counts them down in it.
        if (queue.running == 0 && queue.documents.empty() && queue.pictures.empty())
            it = waiting.erase(it);
        else
            ++it;
    }
}

// Must be called once for each transfer taken out of running, or the host keeps a connection
// counted that nobody uses.
void CurlHttp::Ended(Waiting& waiting, const Transfer& t) {
    const auto q = waiting.find(t.host);
    if (q == waiting.end()) return;
    --q->second.running;
    if (t.picture) --q->second.picturesRunning;
}

// Network thread: requests whose owner went are answered "cancelled"; running ones lose their transfer.
void CurlHttp::DropCancelled(Waiting& waiting, Running& running) {
    for (auto& [host, queue] : waiting)
        for (auto* list : {&queue.documents, &queue.pictures})
            for (auto it = list->begin(); it != list->end();) {
                if (IsCancelled((*it)->cancel)) {
                    // Moved out before the erase, which would otherwise destroy the transfer along
                    // with its callback.
                    std::unique_ptr<Transfer> t = std::move(*it);
                    it = list->erase(it);
                    t->response.error = HTTP_CANCELLED;
                    Finish(std::move(t));
                } else {
                    ++it;
                }
            }
    for (auto it = running.begin(); it != running.end();) {
        if (IsCancelled(it->second->cancel)) {
            std::unique_ptr<Transfer> t = std::move(it->second);
            it = running.erase(it);
            // The handle leaves the multi handle before Finish cleans it up, the order libcurl
            // requires. The partial body is cleared below so that it is not delivered with the
            // cancellation.
            curl_multi_remove_handle(static_cast<CURLM*>(_multi), t->easy);
            Ended(waiting, *t);
            t->body.clear();
            t->response.error = HTTP_CANCELLED;
            Finish(std::move(t));
        } else {
            ++it;
        }
    }
}

// Network thread: sets a queued transfer going (its host's connection is counted already).
bool CurlHttp::Begin(std::unique_ptr<Transfer> t, Running& running) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        t->response.error = "out of memory";
        Finish(std::move(t));
        return false;
    }
    t->easy = easy;
    t->maxBody = LimitFor(*t);
    // A declared length over the limit fails before any byte is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBody));
    curl_easy_setopt(easy, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Set for redirects too, since libcurl follows those itself, without coming back through
    // Admit.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, _options.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, _options.connectTimeoutSeconds);
    // Gives up when the speed stays under 1 byte per second for stallTimeoutSeconds. No total time
    // is set, so a large download on a slow line may go on.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, _options.stallTimeoutSeconds);
    // Keeps libcurl from using signals for its timeouts, which does not suit a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    if (curl_multi_add_handle(static_cast<CURLM*>(_multi), easy) != CURLM_OK) {
        t->response.error = "cannot start the request";
        Finish(std::move(t));
        return false;
    }
    running.emplace(easy, std::move(t));
    return true;
}

// Network thread: turns the finished transfer into its answer, decodes a picture, and hands the callback over.
void CurlHttp::Finish(std::unique_ptr<Transfer> t) {
    if (t->easy) {
        curl_easy_cleanup(t->easy);
        t->easy = nullptr;
    }
    t->response.body = std::move(t->body);
    // Decoded on this thread so the main thread need not wait; a body that does not decode turns a
    // good response into an error.
    if (t->picture && t->response.Ok()) {
        std::string error;
        t->texture = _images->Decode(t->response.body, &error);
        if (!t->texture) t->response.error = error.empty() ? "picture does not decode" : error;
    }
    if (t->documentDone) {
        // The tree is built here, off the main thread; the body goes as soon as the tree holds its own copy.
        t->document = ReadDocument(std::move(t->response));
        t->response = HttpResponse();
    }
    // A std::function must be copyable, which a captured unique_ptr would prevent, so ownership
    // becomes shared here.
    std::shared_ptr<Transfer> owned(std::move(t));
    Post([owned, inFlight = _inFlight] {
        // Lowered before the callback runs, so a callback that reads the count does not find
        // itself in it.
        --*inFlight;
        if (owned->documentDone) {
            owned->documentDone(std::move(owned->document));
        } else if (owned->picture) {
            PictureResponse answer{std::move(owned->texture), owned->response.status, std::move(owned->response.error)};
            if (owned->pictureDone) owned->pictureDone(std::move(answer));
        } else if (owned->text) {
            owned->text(std::move(owned->response));
        }
    });
}

void CurlHttp::Run() {
    auto* multi = static_cast<CURLM*>(_multi);
    Running running;
    Waiting waiting;
    while (!_stop) {
        std::deque<std::unique_ptr<Transfer>> incoming;
        {
            std::lock_guard lock(_mutex);
            incoming.swap(_incoming);
        }
        for (auto& t : incoming) Admit(t, waiting);
        // Comes before StartWaiting, so a cancelled request is not started and the connections it
        // held can be reused in the same turn.
        DropCancelled(waiting, running);
        StartWaiting(waiting, running);

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            // Copied out now, because the message is no longer valid once its handle is removed
            // below.
            const CURLcode result = message->data.result;
            const auto it = running.find(easy);
            if (it == running.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            running.erase(it);
            curl_multi_remove_handle(multi, easy);
            Ended(waiting, *t);
            long status = 0;
            // Has to be read before Finish, which cleans up the handle.
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            t->response.status = status;
            // Tested before the libcurl result: a body stopped by OnBody shows up there only as a
            // write error. CURLE_FILESIZE_EXCEEDED is the case of a length declared too large at
            // the start.
            if (t->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                t->response.error = TooLargeError(*t);
            } else if (t->outOfMemory) {
                t->response.error = "out of memory";
            } else if (result != CURLE_OK) {
                t->response.error = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(result);
                // Queries carry passwords and tokens: a description that quotes the address is replaced.
                const auto query = t->url.find('?');
                // The text after "?" is searched for by itself too, as a message may quote only
                // part of the address. The size test skips an address ending in "?", whose empty
                // query would be found in every message.
                if (t->response.error.find(t->url) != std::string::npos ||
                    (query != std::string::npos && query + 1 < t->url.size() &&
                     t->response.error.find(t->url.substr(query + 1)) != std::string::npos)) {
                    t->response.error = curl_easy_strerror(result);
                }
            } else if (status >= 400) {
                // The answer's body is kept beside this error, so a callback can still read what
                // the server sent with a 404.
                t->response.error = t->statusLine.empty() ? "HTTP " + std::to_string(status) : t->statusLine;
            }
            Finish(std::move(t));
        }
        // A finished transfer may have freed a connection for one that waits.
        StartWaiting(waiting, running);
        // Owners going say nothing to this thread: while a request could be cancelled, look again soon.
        bool cancellable = false;
        for (const auto& [easy, t] : running) cancellable = cancellable || t->cancel;
        for (const auto& [host, queue] : waiting)
            for (const auto* list : {&queue.documents, &queue.pictures})
                for (const auto& t : *list) cancellable = cancellable || t->cancel;
        // A wakeup from Start or the destructor ends this wait early, so the times are upper
        // bounds: about 50 ms until a cancelled request is noticed, 1000 ms for a turn with
        // nothing to watch.
        curl_multi_poll(multi, nullptr, 0, cancellable ? 50 : 1000, nullptr);
    }

    // Shutting down: transfers still running are dropped without an answer.
    for (auto& [easy, t] : running) curl_multi_remove_handle(multi, easy);
}

}  // namespace velto
