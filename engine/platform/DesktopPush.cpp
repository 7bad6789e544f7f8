/*
 * Talks to a push service over HTTP from one worker thread: it registers for a token, sends topic
 * requests one by one and keeps a long poll open for messages. The client queues topic requests
 * under a mutex and wakes the worker, which owns the token, the poll position and the retry times
 * without locking. Results return through PostToMain, Receive and ReceiveToken. A 404 to a poll or
 * topic request drops the token and registers anew, while other failed registrations and polls are
 * retried after a growing pause. The thread must have ended before the client is torn down,
 * because it calls back into it.
 */
#include "engine/platform/DesktopPush.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include <curl/curl.h>

#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "engine/platform/CurlHttp.h"
#include "engine/platform/UrlText.h"
#include "engine/platform/Json.h"

namespace velto {

// ---- section index: helpers · poll answers · the worker thread · the client

namespace {

using PushClock = std::chrono::steady_clock;

// A leaf as text: null and missing parts are empty, objects and arrays keep their JSON.
std::string PushLeafText(const JsonNode& node) {
    if (node.IsMissing() || node.IsNull()) return {};
    if (node.IsText()) return node.Value();
    return node.ToJson();
}

// What a service said about a refusal, kept short and printable: it ends up in log lines.
std::string PushServiceReason(const std::string& body) {
    // A body without a usable "error" entry is quoted as it came, so plain-text refusals still
    // show up in the log.
    std::string reason = PushLeafText(Json::Parse(body)["error"]);
    if (reason.empty()) reason = body;
    std::string out;
    for (char c : reason) {
        if (out.size() >= 160) break;
        // Plain char may be signed; without the cast, bytes from 0x80 up would be negative, count
        // as below 0x20 and turn UTF-8 text into blanks.
        const auto u = static_cast<unsigned char>(c);
        out += u < 0x20 || u == 0x7F ? ' ' : c;
    }
    return out;
}

// An empty string fails the length check, so callers can pass a missing token here without testing
// for it first.
bool PushTokenLooksRight(const std::string& token) {
    return token.size() >= 8 && token.size() <= 512 && std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == ':' || c == '.';
           });
}

// The whole text must be a positive number that fits: "12" passes, while "12x", "0", "-3" and an
// overflowing value are refused. `out` may already be changed when false comes back, so use it
// only on true.
bool PushReadSequence(const JsonNode& node, int64_t& out) {
    const std::string_view text = node.View();
    if (text.empty() || node.IsNull()) return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && out > 0;
}

}  // namespace

// ---- poll answers

bool DesktopPush::ParsePollAnswer(std::string_view text, int64_t after, std::vector<Numbered>& out) {
    const JsonNode answer = Json::Parse(text);
    const JsonNode messages = answer["messages"];
    // Only an answer without a message array fails as a whole; `out` is then untouched and the
    // caller treats the poll as failed.
    if (!messages.IsArray()) return false;
    for (int i = 0; i < messages.Count(); ++i) {
        const JsonNode m = messages[i];
        int64_t seq = 0;
        // Unusable entries are skipped one by one. Numbers are compared with the `after` passed
        // in, not with each other: with after = 7, entries 7, 9, 8 yield 9 and 8 in that order.
        if (!m.IsObject() || !PushReadSequence(m["seq"], seq) || seq <= after) continue;
        PushMessage message;
        message.messageId = PushLeafText(m["id"]);
        message.topic = PushLeafText(m["topic"]);
        if (const JsonNode n = m["notification"]; n.IsObject())
            message.notification = PushNotification{PushLeafText(n["title"]), PushLeafText(n["body"])};
        const JsonNode data = m["data"];
        // Data comes either as an array of key/value objects or as a plain object; both fill the
        // same ordered list, and an array entry without a text key is left out while the message
        // is kept.
        if (data.IsArray()) {
            for (int k = 0; k < data.Count(); ++k) {
                const JsonNode entry = data[k];
                if (!entry.IsObject() || !entry["key"].IsText() || entry["key"].IsNull()) continue;
                message.data.emplace_back(entry["key"].Value(), PushLeafText(entry["value"]));
            }
        } else if (data.IsObject()) {  // a plain map keeps its written order too
            for (int k = 0; k < data.Count(); ++k) {
                const std::string_view key = data.KeyAt(k);
                message.data.emplace_back(std::string(key), PushLeafText(data[key]));
            }
        }
        out.emplace_back(seq, std::move(message));
    }
    return true;
}

// ---- the worker thread

struct DesktopPush::Worker {
    struct TopicOp {
        std::string topic;
        bool subscribe = true;
        Promise<PushResult> promise;
    };

    // One reusable request slot. Its address is given to libcurl as the write target and error
    // buffer, so it must stay put while a request runs.
    struct Transfer {
        enum class Kind { None, Register, Topic, Poll };
        Kind kind = Kind::None;
        CURL* easy = nullptr;  // kept from request to request, so its connection stays open
        std::string body;
        size_t maxBytes = 0;
        bool tooLarge = false;
        char error[CURL_ERROR_SIZE] = {};
        PushClock::time_point started;

        bool Busy() const { return kind != Kind::None; }
        ~Transfer() {
            if (easy) curl_easy_cleanup(easy);
        }
    };

    // The outcome of one finished transfer.
    struct Outcome {
        long status = 0;
        std::string error;  // transport failure; empty when an HTTP answer came
        std::string body;
    };

    // Both references point into the client, which therefore has to outlive this worker and its
    // thread.
    DesktopPush& owner;
    const DesktopPushOptions& options;
    std::string base;  // the service address, ending in "/"
    CURLM* multi = nullptr;
    std::thread thread;
    std::atomic<bool> stop{false};
    // Counts registrations and topic requests not yet settled; polls are left out. Start, Queue
    // and Forget raise it, Registered and Answer lower it, from different threads.
    std::atomic<int> pending{0};

    std::mutex incomingMutex;
    std::deque<TopicOp> incoming;

    std::mutex receivedMutex;
    std::condition_variable receivedSignal;
    std::deque<std::string> received;  // ids of the latest messages handed over

    // The worker thread's own state from here on.
    std::string token;
    std::string polledWith;  // the token the running poll asked with
    // The highest message number seen under the current token; it goes back to 0 whenever the
    // token changes.
    int64_t after = 0;
    // While a topic request is running, the front entry is the one it was sent for. New entries go
    // to the back, so TopicDone can rely on that.
    std::deque<TopicOp> ops;
    // Two slots, so a poll the service holds open does not delay topic requests; registration and
    // topic requests share `control` and so never overlap.
    Transfer control, poll;
    // Default time points lie at the clock's epoch, already past, so the first registration starts
    // without a pause.
    PushClock::time_point registerAfter{}, pollAfter{};
    // The last pause before random spread is applied; zero means no failure since the latest
    // successful registration or poll.
    double backoff = 0;
    std::minstd_rand jitter{std::random_device{}()};

    Worker(DesktopPush& client, const DesktopPushOptions& opts) : owner(client), options(opts) {
        EnsureCurlGlobal();
        base = options.serviceUrl;
        // Paths are appended directly, so "host/push" has to become "host/push/" before "register"
        // is added.
        if (!base.empty() && base.back() != '/') base += '/';
        multi = curl_multi_init();
    }

    ~Worker() {
        // The flag is set before the wakeup so the thread, which may be sleeping in
        // curl_multi_poll, sees it on its next pass. Only after the join is it sound to touch the
        // slots from here.
        stop = true;
        if (multi) curl_multi_wakeup(multi);
        if (thread.joinable()) thread.join();
        // Busy slots are still attached to the multi handle; they are detached before it goes, and
        // the Transfer destructors free the easy handles afterwards.
        for (Transfer* t : {&control, &poll})
            if (t->Busy()) curl_multi_remove_handle(multi, t->easy);
        if (multi) curl_multi_cleanup(multi);
    }

    void Start() {
        ++pending;  // the registration
        thread = std::thread([this] { Run(); });
    }

    void Queue(TopicOp op) {
        // Counted before the worker can see the entry, so its Answer cannot lower the count first.
        ++pending;
        {
            std::lock_guard lock(incomingMutex);
            incoming.push_back(std::move(op));
        }
        // curl_multi_wakeup may be called from another thread and cuts the worker's wait short, so
        // the request does not sit until the timeout.
        curl_multi_wakeup(multi);
    }

    bool WaitFor(const std::string& id, double seconds) {
        std::unique_lock lock(receivedMutex);
        // The condition is tested before sleeping, so an id that arrived earlier returns true at
        // once, provided it is still among the 64 that Polled keeps.
        return receivedSignal.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
            return std::find(received.begin(), received.end(), id) != received.end();
        });
    }

    void Run() {
        while (!stop) {
            {
                // Entries move to the worker's own queue so the lock is held briefly and never
                // during network work.
                std::lock_guard lock(incomingMutex);
                while (!incoming.empty()) {
                    ops.push_back(std::move(incoming.front()));
                    incoming.pop_front();
                }
            }
            const auto now = PushClock::now();
            StartWork(now);
            int running = 0;
            curl_multi_perform(multi, &running);
            bool finished = false;
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
                if (m->msg != CURLMSG_DONE) continue;
                // Both values are read out before the call, because Finish removes the handle and
                // the message `m` points to does not survive that.
                Finish(m->easy_handle, m->data.result);
                finished = true;
            }
            if (finished) continue;  // start what comes next at once
            curl_multi_poll(multi, nullptr, 0, NextWaitMs(now), nullptr);
        }
    }

    void StartWork(PushClock::time_point now) {
        if (!control.Busy()) {
            if (token.empty()) {
                // The empty string is still a form, so this goes out as a POST with an empty body;
                // the poll below passes nullopt and becomes a GET.
                if (now >= registerAfter && !Begin(control, Transfer::Kind::Register, base + "register", ""))
                    Failed("registering with the push service", "cannot start the request", registerAfter);
            } else if (!ops.empty()) {
                const TopicOp& op = ops.front();
                // The entry stays in the queue while its request runs; TopicDone removes it, or
                // the lines below do if the request cannot start.
                if (!Begin(control, Transfer::Kind::Topic, base + (op.subscribe ? "subscribe" : "unsubscribe"),
                           "token=" + PercentEncode(token) + "&topic=" + PercentEncode(op.topic))) {
                    Answer(ops.front(), "cannot start the request");
                    ops.pop_front();
                }
            }
        }
        if (!token.empty() && !poll.Busy() && now >= pollAfter) {
            // Remembered because a topic request may drop the token while this poll is still open;
            // Polled compares the two.
            polledWith = token;
            if (!Begin(poll, Transfer::Kind::Poll,
                       base + "poll?token=" + PercentEncode(token) + "&after=" + std::to_string(after) +
                           "&wait=" + std::to_string(options.pollHoldSeconds),
                       std::nullopt))
                Failed("polling the push service", "cannot start the request", pollAfter);
        }
    }

    // Sleeps until the next due start, at most a second. A retry due in 250 ms gives 250, one
    // already due gives 0, and with both slots busy it is 1000. Network activity or a wakeup ends
    // the wait sooner.
    int NextWaitMs(PushClock::time_point now) const {
        auto until = now + std::chrono::seconds(1);
        if (token.empty() && !control.Busy()) until = std::min(until, registerAfter);
        if (!token.empty() && !poll.Busy()) until = std::min(until, pollAfter);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
        return static_cast<int>(std::clamp<long long>(ms, 0, 1000));
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // Taking fewer bytes than offered makes libcurl abort the transfer; the flag lets Finish
        // report the size limit instead of a generic write error.
        if (t->body.size() + n > t->maxBytes) {
            t->tooLarge = true;
            return 0;
        }
        t->body.append(data, n);
        return n;
    }

    bool Begin(Transfer& t, Transfer::Kind kind, const std::string& url, const std::optional<std::string>& form) {
        if (!t.easy) t.easy = curl_easy_init();
        else curl_easy_reset(t.easy);  // keeps the open connection
        if (!t.easy) return false;
        t.kind = kind;
        t.body.clear();
        t.tooLarge = false;
        t.error[0] = '\0';
        t.maxBytes = options.maxAnswerBytes;
        t.started = PushClock::now();
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect comes back as its own 3xx status, which the handlers treat as a failure, and
        // the token is not sent on to another address.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps libcurl from using signals for timeouts, which does not work reliably in a program
        // with several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
        // The poll's limit must exceed the time the service may hold it: a hold of 25 s gives 40
        // s. Other requests get 30 s in all.
        const long limit = kind == Transfer::Kind::Poll ? options.pollHoldSeconds + 15L : 30L;
        curl_easy_setopt(e, CURLOPT_TIMEOUT, limit);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        if (form) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // libcurl makes its own copy, so the form built by the caller may go away while the
            // request is still running.
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, form->c_str());
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            // Marks the slot free again; otherwise it would look busy with no transfer left to
            // finish it.
            t.kind = Transfer::Kind::None;
            return false;
        }
        return true;
    }

    void Finish(CURL* easy, CURLcode result) {
        Transfer& t = easy == control.easy ? control : poll;
        // The easy handle has to leave the multi handle before Begin can reset it and add it
        // again.
        curl_multi_remove_handle(multi, easy);
        Outcome outcome;
        if (result == CURLE_OK) {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &outcome.status);
        } else {
            outcome.error = t.tooLarge ? std::string("the answer is too large")
                                       : t.error[0] ? std::string(t.error) : std::string(curl_easy_strerror(result));
        }
        outcome.body = std::move(t.body);
        // The slot is freed before the handler runs, so the state the handlers leave behind lets
        // StartWork begin the next request.
        const Transfer::Kind kind = std::exchange(t.kind, Transfer::Kind::None);
        const double seconds = std::chrono::duration<double>(PushClock::now() - t.started).count();
        switch (kind) {
            case Transfer::Kind::Register: Registered(outcome); break;
            case Transfer::Kind::Topic: TopicDone(outcome); break;
            case Transfer::Kind::Poll: Polled(outcome, seconds); break;
            case Transfer::Kind::None: break;
        }
    }

    // A pause that doubles from the shortest to the longest, give or take a fifth so clients do not march in step.
    double NextBackoff() {
        // With limits of 2 s and 60 s the stored pause runs 2, 4, 8, 16, 32, 60, 60. The spread
        // applies to the returned value alone, so 60 becomes 48 to 72 and the doubling is not
        // skewed by it.
        backoff = backoff <= 0 ? options.retryMinSeconds : std::min(backoff * 2, options.retryMaxSeconds);
        std::uniform_real_distribution<double> spread(0.8, 1.2);
        return backoff * spread(jitter);
    }

    // `retryAt` is the caller's own start time, registerAfter or pollAfter; setting it is what
    // holds StartWork back.
    void Failed(const std::string& what, const std::string& error, PushClock::time_point& retryAt) {
        const double pause = NextBackoff();
        retryAt = PushClock::now() + std::chrono::duration_cast<PushClock::duration>(std::chrono::duration<double>(pause));
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", pause);
        Log::Warning("push: " + what + " failed (" + error + "); trying again in " + seconds + " s");
    }

    static std::string Problem(const Outcome& o) {
        if (!o.error.empty()) return o.error;
        return "HTTP " + std::to_string(o.status) + (o.body.empty() ? "" : ": " + PushServiceReason(o.body));
    }

    // An empty error means success. The count drops here on the worker, possibly before the main
    // thread has resolved the promise.
    void Answer(TopicOp& op, std::string error) {
        --pending;
        owner.PostToMain([promise = op.promise, error = std::move(error)] { promise.Resolve(PushResult{error}); });
    }

    void Forget(const std::string& why) {
        // A poll and a topic request can both report the same lost token; the second finds it
        // already cleared and must not count another registration. Queued topic requests stay and
        // go out with the new token.
        if (token.empty()) return;
        Log::Info("push: " + why + "; registering again");
        token.clear();
        after = 0;
        registerAfter = PushClock::now();
        ++pending;  // the new registration
    }

    void Registered(const Outcome& o) {
        std::string fresh;
        if (o.error.empty() && o.status == 200) fresh = PushLeafText(Json::Parse(o.body)["token"]);
        // `fresh` is still empty after a transport failure or a status other than 200, so this one
        // test covers those and a malformed token.
        if (!PushTokenLooksRight(fresh)) {
            const std::string problem = o.error.empty() && o.status == 200 ? "the answer holds no token" : Problem(o);
            // `pending` is not lowered here: the registration still counts as open until a retry
            // succeeds.
            Failed("registering with the push service", problem, registerAfter);
            // Requests made before there was any token fail now rather than wait for a service that is away.
            for (TopicOp& op : ops) Answer(op, "the push service is not reachable (" + problem + ")");
            ops.clear();
            return;
        }
        // A pause above zero means a failure was logged earlier, so the recovery is noted once and
        // not on each success.
        if (backoff > 0) Log::Info("push: the push service answers again");
        backoff = 0;
        token = fresh;
        after = 0;
        pollAfter = PushClock::now();
        Log::Info("push: registered with the push service");
        --pending;
        owner.ReceiveToken(token);
    }

    void TopicDone(const Outcome& o) {
        if (ops.empty()) return;
        TopicOp op = std::move(ops.front());
        ops.pop_front();
        if (o.error.empty() && o.status == 200) {
            Answer(op, {});
            return;
        }
        const std::string what = std::string(op.subscribe ? "subscribing to " : "unsubscribing from ") + op.topic;
        Log::Warning("push: " + what + " failed (" + Problem(o) + ")");
        // A refused topic request is answered with its error and not sent again; retrying is up to
        // whoever asked.
        Answer(op, what + " failed (" + Problem(o) + ")");
        if (o.error.empty() && o.status == 404) Forget("the push service does not know this installation");
    }

    void Polled(const Outcome& o, double seconds) {
        // The token may be empty by now or already replaced. Such an answer says nothing about the
        // current token, so even a 404 is ignored.
        if (polledWith != token) {  // asked with a token given up meanwhile
            pollAfter = PushClock::now();
            return;
        }
        if (!o.error.empty() || o.status != 200) {
            if (o.error.empty() && o.status == 404) {
                Forget("the push service does not know this installation");
                return;
            }
            Failed("polling the push service", Problem(o), pollAfter);
            return;
        }
        std::vector<Numbered> messages;
        if (!ParsePollAnswer(o.body, after, messages)) {
            Failed("polling the push service", "the answer is not a message list", pollAfter);
            return;
        }
        if (backoff > 0) Log::Info("push: the push service answers again");
        backoff = 0;
        pollAfter = PushClock::now();
        // A service that answers empty without holding the request would be polled in a tight
        // loop. With a pause of 1 s, an empty answer after 0.1 s puts the next poll 1 s off; one
        // held longer than that is followed at once.
        if (messages.empty() && seconds < options.emptyPollPauseSeconds)
            pollAfter += std::chrono::duration_cast<PushClock::duration>(std::chrono::duration<double>(options.emptyPollPauseSeconds));
        for (auto& [seq, message] : messages) {
            // The numbers need not be in order within an answer, so the maximum keeps the position
            // from moving back.
            after = std::max(after, seq);
            const std::string id = message.messageId;
            owner.Receive(std::move(message));
            // The id is recorded after the message was handed to Receive, so a caller released by
            // WaitFor knows that step is done.
            std::lock_guard lock(receivedMutex);
            received.push_back(id);
            if (received.size() > 64) received.pop_front();
        }
        if (!messages.empty()) receivedSignal.notify_all();
    }
};

// ---- the client

DesktopPush::DesktopPush(DesktopPushOptions options, Post post, Tray tray)
    : Push(std::move(post), std::move(tray)),
      _options(std::move(options)),
      _app{"[DEFAULT]", _options.projectId},
      _worker(std::make_unique<Worker>(*this, _options)) {}

// Joins the thread while the other members and the Push base still exist, since the worker uses
// both.
DesktopPush::~DesktopPush() { _worker.reset(); }

PushDependencyStatus DesktopPush::Status() const {
    if (_options.serviceUrl.empty()) return PushDependencyStatus::UnavailableMissing;
    if (!Browser::IsWebAddress(_options.serviceUrl)) return PushDependencyStatus::UnavailableInvalid;
    return PushDependencyStatus::Available;
}

void DesktopPush::CheckAndFixDependencies(StatusHandler done) {
    // The status is taken now and the lambda does not hold `this`, so it can still run after the
    // client is gone.
    PostToMain([done = std::move(done), status = Status()] {
        if (done) done(status);
    });
}

void DesktopPush::Activate() {
    // The thread stays joinable until the worker is destroyed, so this serves as the "already
    // started" test and repeated calls do nothing.
    if (_worker->thread.joinable()) return;
    if (Status() != PushDependencyStatus::Available) {
        Log::Warning(std::string("push: no usable push service address (") + PushDependencyStatusName(Status()) +
                     "); no token will come");
        return;
    }
    _worker->Start();
}

Future<PushResult> DesktopPush::SubscribeAsync(const std::string& topic) { return Request(topic, true); }

Future<PushResult> DesktopPush::UnsubscribeAsync(const std::string& topic) { return Request(topic, false); }

Future<PushResult> DesktopPush::Request(const std::string& topic, bool subscribe) {
    // Requests refused here are answered without reaching the worker, so they do not show in
    // PendingRequests.
    if (!IsValidTopic(topic)) return Answer({"not a valid topic name"});
    if (Status() != PushDependencyStatus::Available) return Answer({"no usable push service address"});
    Activate();
    Worker::TopicOp op{topic, subscribe, {}};
    // The future has to be taken before the promise moves away with the request.
    Future<PushResult> future = op.promise.GetFuture();
    _worker->Queue(std::move(op));
    return future;
}

int DesktopPush::PendingRequests() const { return _worker->thread.joinable() ? _worker->pending.load() : 0; }

// Blocks the calling thread until the id turns up or the time runs out, and returns false in the
// latter case.
bool DesktopPush::WaitUntilReceived(const std::string& messageId, double seconds) {
    return _worker->WaitFor(messageId, seconds);
}

}  // namespace velto
