#include "engine/platform/CurlHttp.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <fstream>
#include <unordered_map>

#include <curl/curl.h>

#include "engine/core/Log.h"

namespace velto {

struct CurlHttp::Transfer {
    std::string url;
    bool picture = false;
    TextCallback text;
    PictureCallback pictureDone;

    CURL* easy = nullptr;
    std::string body;
    std::string statusLine;
    bool tooLarge = false;
    bool outOfMemory = false;
    size_t maxBody = 0;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    HttpResponse response;
    TexturePtr texture;

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
};

void EnsureCurlGlobal() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;  // thread-safe, once
    (void)initialised;
}

namespace {

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlHttp::Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;
    }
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

}  // namespace

CurlHttp::CurlHttp(std::shared_ptr<const Images> images, CurlHttpOptions options, Deliver deliver)
    : _images(std::move(images)), _options(options), _deliver(std::move(deliver)) {
    EnsureCurlGlobal();
    _multi = curl_multi_init();
    curl_multi_setopt(static_cast<CURLM*>(_multi), CURLMOPT_MAX_HOST_CONNECTIONS, _options.maxConnectionsPerHost);
    _thread = std::thread([this] { Run(); });
}

CurlHttp::~CurlHttp() {
    _stop = true;
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
    _thread.join();
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

void CurlHttp::AllowFileFolder(const std::string& folder) {
    std::lock_guard lock(_mutex);
    _policy.AllowFileFolder(folder);
}

void CurlHttp::GetText(const std::string& url, TextCallback done) {
    auto t = std::make_unique<Transfer>();
    t->url = url;
    t->text = std::move(done);
    Start(std::move(t));
}

void CurlHttp::GetPicture(const std::string& url, PictureCallback done) {
    auto t = std::make_unique<Transfer>();
    t->url = url;
    t->picture = true;
    t->pictureDone = std::move(done);
    Start(std::move(t));
}

void CurlHttp::Start(std::unique_ptr<Transfer> transfer) {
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
    return t.picture ? _options.maxBodyBytes : std::min(_options.maxBodyBytes, _options.maxDocumentBytes);
}

std::string CurlHttp::TooLargeError(const Transfer& t) const {
    const size_t megabytes = LimitFor(t) >> 20;
    const std::string limit = megabytes > 0 ? std::to_string(megabytes) + " MB" : std::to_string(LimitFor(t)) + " bytes";
    Log::Warning(std::string("Http: refused a ") + (t.picture ? "picture" : "document") + " over " + limit);
    return "response too large (over " + limit + ")";
}

// Network thread: sets a transfer going, or answers it at once when it needs no network.
void CurlHttp::Begin(std::unique_ptr<Transfer> t, Running& running) {
    std::string localPath;
    UrlPolicy::Kind kind;
    {
        std::lock_guard lock(_mutex);
        kind = _policy.Classify(t->url, &localPath);
    }
    if (kind == UrlPolicy::Kind::Refused) {
        t->response.error = "address not allowed";
        Finish(std::move(t));
        return;
    }
    if (kind == UrlPolicy::Kind::LocalFile) {
        std::ifstream in(localPath, std::ios::binary);
        if (!in) {
            t->response.error = "file not found";
        } else {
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
        t->response.status = t->response.error.empty() ? 200 : 0;
        Finish(std::move(t));
        return;
    }

    CURL* easy = curl_easy_init();
    if (!easy) {
        t->response.error = "out of memory";
        Finish(std::move(t));
        return;
    }
    t->easy = easy;
    t->maxBody = LimitFor(*t);
    // A declared length over the limit fails before any byte is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBody));
    curl_easy_setopt(easy, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, _options.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, _options.connectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, _options.stallTimeoutSeconds);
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
        return;
    }
    running.emplace(easy, std::move(t));
}

// Network thread: turns the finished transfer into its answer, decodes a picture, and hands the callback over.
void CurlHttp::Finish(std::unique_ptr<Transfer> t) {
    if (t->easy) {
        curl_easy_cleanup(t->easy);
        t->easy = nullptr;
    }
    t->response.body = std::move(t->body);
    if (t->picture && t->response.Ok()) {
        std::string error;
        t->texture = _images->Decode(t->response.body, &error);
        if (!t->texture) t->response.error = error.empty() ? "picture does not decode" : error;
    }
    std::shared_ptr<Transfer> owned(std::move(t));
    Post([owned, inFlight = _inFlight] {
        --*inFlight;
        if (owned->picture) {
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
    while (!_stop) {
        std::deque<std::unique_ptr<Transfer>> incoming;
        {
            std::lock_guard lock(_mutex);
            incoming.swap(_incoming);
        }
        for (auto& t : incoming) Begin(std::move(t), running);

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            const auto it = running.find(easy);
            if (it == running.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            running.erase(it);
            curl_multi_remove_handle(multi, easy);
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            t->response.status = status;
            if (t->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                t->response.error = TooLargeError(*t);
            } else if (t->outOfMemory) {
                t->response.error = "out of memory";
            } else if (result != CURLE_OK) {
                t->response.error = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(result);
                // Queries carry passwords and tokens: a description that quotes the address is replaced.
                const auto query = t->url.find('?');
                if (t->response.error.find(t->url) != std::string::npos ||
                    (query != std::string::npos && query + 1 < t->url.size() &&
                     t->response.error.find(t->url.substr(query + 1)) != std::string::npos)) {
                    t->response.error = curl_easy_strerror(result);
                }
            } else if (status >= 400) {
                t->response.error = t->statusLine.empty() ? "HTTP " + std::to_string(status) : t->statusLine;
            }
            Finish(std::move(t));
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Shutting down: transfers still running are dropped without an answer.
    for (auto& [easy, t] : running) curl_multi_remove_handle(multi, easy);
}

}  // namespace velto
