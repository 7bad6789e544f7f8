#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "devserver/LeagueDocuments.h"
#include "devserver/PushHub.h"

namespace velto::devserver {

struct DevServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;                // 0: any free port
    bool allowRemote = false;    // needed for any address other than loopback
    std::string dataDir;         // SQLite file and pictures; empty keeps both in memory
    uint64_t seed = 1;
    int scale = 1;               // multiplies players, news, photos and transactions
    int latencyMs = 0;           // added to every answer
    int latencyJitterMs = 0;     // plus up to this much more
    double failRate = 0;         // share of requests answered 500 or cut off
    std::string overrideDir;     // files served instead of the generated answers
    LiveMode live = LiveMode::Auto;
    std::string appVersion = "0.1";      // the version document's "version"
    int passwordHashIterations = 210000;  // PBKDF2-HMAC-SHA256
    PushLimits push;                      // the push service's caps (held polls, queue and message sizes)
    std::function<void(const std::string&)> logSink;  // one line per request; empty: standard error
};

// The demo league backend on its own thread. Start binds and returns the port; Stop (or destruction) ends it.
class DevServer {
public:
    static constexpr int LISTEN_BACKLOG = 512;

    DevServer();
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // The bound port, or -1 with LastError() saying why.
    int Start(const DevServerOptions& options);
    void Stop();

    bool Running() const;
    int Port() const { return _port; }
    std::string BaseUrl() const;  // "http://127.0.0.1:PORT/"
    const std::string& LastError() const { return _error; }

    // Tests and the host switch the live game on and off while the server runs.
    void SetLive(LiveMode mode) { _live.store(static_cast<int>(mode)); }
    bool IsLive() const;

    // The push service of the running server (null when stopped), for tests that watch its held polls.
    PushHub* Push() const;

    // A loopback address by value (127.0.0.0/8, ::1, ::ffff:127.x.y.z, "localhost"); names are never looked up.
    static bool IsLoopback(const std::string& host);
    // The address to bind: a numeric address as given, "localhost" as 127.0.0.1, nothing for any other name.
    static std::optional<std::string> NumericHost(const std::string& host);
    // A connection's peer address on this machine ("127.x.y.z", "::1", or IPv4 loopback mapped into IPv6).
    static bool IsLoopbackPeer(const std::string& address);
    // "http://HOST:PORT/", an IPv6 host in brackets.
    static std::string BaseUrlFor(const std::string& host, int port);

    struct State;  // routes, league, stores; defined in the source

private:
    std::unique_ptr<State> _state;
    std::thread _thread;
    std::thread _warmer;  // draws the team logos the app asks for first, while it starts
    std::atomic<bool> _stopping{false};
    int _port = -1;
    std::string _error;
    std::atomic<int> _live{static_cast<int>(LiveMode::Auto)};
};

}  // namespace velto::devserver
