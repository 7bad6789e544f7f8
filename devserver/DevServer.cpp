/*
 * Runs an HTTP server that stands in for the league's backend. Start checks the options, builds a
 * State with the stores, the route table and the server, binds the port and then launches the
 * listening thread and a second one that draws team logos. Each request passes through Handle,
 * which tries injected faults, override files, the route table and generated media in that order,
 * and the logger writes a line afterwards. Worker threads share the State, so its changing parts
 * have their own mutexes. Stop ends both threads before the State is destroyed, since their code
 * holds plain pointers to it.
 */
#include "devserver/DevServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <netinet/in.h>

#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

#include "devserver/AccountStore.h"
#include "devserver/DemoSignInProviders.h"
#include "devserver/JsonWriter.h"
#include "devserver/MediaLibrary.h"
#include "devserver/OverrideDirectory.h"
#include "devserver/RequestLog.h"
#include "devserver/WorkerPool.h"
#include "devserver/Rng.h"

namespace velto::devserver {

// ---- section index: state · helpers · routes · request pipeline · start and stop

// Outside the anonymous namespace: DevServer::State holds routes that return it.
struct Answer {
    // Route handlers return this value and leave the httplib response alone, which lets Handle
    // store a copy of the body in the document cache before sending it.
    int status = 200;
    std::string type = "application/json; charset=utf-8";
    std::string body;
};

namespace {

Answer Json(std::string body) { return Answer{200, "application/json; charset=utf-8", std::move(body)}; }
Answer Text(std::string body) { return Answer{200, "text/plain; charset=utf-8", std::move(body)}; }
Answer JsonError(int status, const std::string& message) {
    return Answer{status, "application/json; charset=utf-8", JsonWriter().BeginObject().Field("error", message).EndObject().Take()};
}

// Set by the pre-routing handler and read by the logger, which run on the same worker thread for
// one request. A worker serves many requests in turn, so each value must be reset at the start of
// every request.
thread_local std::chrono::steady_clock::time_point tRequestStart;
thread_local bool tDropped = false;
// Provider ids used as user names in this request, looked up before the handler runs (a deletion removes the
// account that tells).
thread_local std::set<std::string> tSecretUserNames;

// A number parameter; `empty` when absent or empty, -1 when not a plain non-negative number.
int IntParam(const httplib::Request& req, const char* key, int empty) {
    const std::string value = req.get_param_value(key);
    if (value.empty()) return empty;
    // The whole text has to be consumed: "12" gives 12, while "12x", "-5", "+5" and a number too
    // large for int all give -1. Callers can therefore tell a missing value from a malformed one
    // when they pass a different `empty`.
    int number = -1;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    return ec == std::errc() && ptr == value.data() + value.size() && number >= 0 ? number : -1;
}

std::string ContentTypeFor(const std::filesystem::path& file, const std::string& body) {
    const std::string ext = file.extension().string();
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".json") return "application/json; charset=utf-8";
    if (ext == ".bundle") return "application/octet-stream";
    // Script names such as "x.php" say nothing about their content, so the first non-blank
    // character decides between JSON and plain text. Extensions are compared with case, so ".PNG"
    // ends up here too.
    const size_t first = body.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && (body[first] == '{' || body[first] == '[')) return "application/json; charset=utf-8";
    return "text/plain; charset=utf-8";
}

bool HostHeaderIsPlain(const std::string& host) {
    if (host.empty() || host.size() > 255) return false;
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']'))
            return false;
    return true;
}

std::string DefaultDataNote(const std::string& dir) { return dir.empty() ? std::string("memory") : dir; }

}  // namespace

// ---- state

struct DevServer::State {
    using Route = std::function<Answer(const httplib::Request&, const LeagueDocuments&)>;
    // A route's method and its caching belong together: a cacheable handler must give the same
    // body for the same address and query, and must have no side effects, because later requests
    // skip it.
    struct RouteEntry {
        Route handler;
        bool cacheable;  // league documents never change while the server runs
        std::string method = "GET";
    };

    // Start fills these members before the listening thread exists, and the options, the routes
    // and the base address stay unchanged afterwards, so workers read them without a lock.
    DevServerOptions options;
    std::unique_ptr<SampleLeague> league;
    std::unique_ptr<MediaLibrary> media;
    std::unique_ptr<AccountStore> accounts;
    DemoSignInProviders providers;
    std::unique_ptr<PushHub> push;
    OverrideDirectory overrides;
    httplib::Server server;
    // Filled in by the socket-options callback during binding; Start then uses it to enlarge the
    // connection queue.
    socket_t listener = INVALID_SOCKET;
    std::unordered_map<std::string, RouteEntry> routes;
    std::string canonicalBase;
    // Points back to the DevServer that holds this State, for routes that ask whether a game is
    // live.
    const DevServer* owner = nullptr;

    std::mutex cacheMutex;
    std::unordered_map<std::string, std::string> documentCache;

    // The generator changes with each draw and all workers share it, so every draw happens under
    // this mutex.
    std::mutex faultMutex;
    std::unique_ptr<Rng> faultRng;

    std::mutex logMutex;

    void Log(const std::string& line) {
        // The lock is held while the sink runs, so lines never mix and a sink needs no locking
        // against other log lines; a slow sink makes the other workers wait.
        std::lock_guard<std::mutex> lock(logMutex);
        if (options.logSink) options.logSink(line);
        else std::cerr << line << '\n';
    }

    void AddRoutes();
    void AddPushRoutes();
    void Handle(const httplib::Request& req, httplib::Response& res);
};

// ---- routes

void DevServer::State::AddRoutes() {
    // The table's keys have no leading slash, as Handle strips it before the lookup. `doc` marks
    // answers that may be cached, `live` those computed for each request. The handlers keep
    // references into this State, so accounts and push must exist before this method is called.
    auto doc = [this](const std::string& path, Route route) { routes[path] = {std::move(route), true}; };
    auto live = [this](const std::string& path, Route route) { routes[path] = {std::move(route), false}; };
    AccountStore& a = *accounts;
    auto p = [](const httplib::Request& r, const char* key) { return r.get_param_value(key); };

    // Start-up documents.
    doc("scripts/post_splash_screen.php", [](auto&, auto& d) { return Json(d.Splash()); });
    doc("scripts/post_league.php", [](auto&, auto& d) { return Json(d.League()); });
    doc("scripts/post_app_version.php", [this](auto&, auto& d) { return Json(d.Version(options.appVersion)); });
    doc("scripts/post_team_logos.php", [](auto&, auto& d) { return Json(d.TeamLogos()); });
    doc("scripts/post_asset_bundles.php", [](auto&, auto& d) { return Json(d.AssetBundles()); });

    // League data.
    doc("scripts/post_schedule_dates.php", [](auto& r, auto& d) { return Json(d.ScheduleDates(IntParam(r, "month", -1))); });
    doc("scripts/post_schedules.php", [](auto& r, auto& d) { return Json(d.Schedule(IntParam(r, "month", -1))); });
    doc("scripts/post_standings.php", [](auto&, auto& d) { return Json(d.Standings()); });
    doc("scripts/post_playoffs.php", [p](auto& r, auto& d) {
        // An unknown or missing round is answered with an empty list and status 200, not with an
        // error.
        const std::string round = p(r, "round");
        if (round == "Quarterfinals") return Json(d.Playoffs(GamePhase::Quarterfinals));
        if (round == "Semifinals") return Json(d.Playoffs(GamePhase::Semifinals));
        if (round == "Finals") return Json(d.Playoffs(GamePhase::Finals));
        return Json("[]");
    });
    doc("scripts/post_teams.php", [](auto&, auto& d) { return Json(d.Teams()); });
    // A missing id reaches Players as 0 but PlayerProfile as -1; a malformed one is -1 in both.
    doc("scripts/post_players.php", [](auto& r, auto& d) { return Json(d.Players(IntParam(r, "id", 0))); });
    doc("scripts/post_player_profile.php", [](auto& r, auto& d) { return Json(d.PlayerProfile(IntParam(r, "id", -1))); });
    doc("scripts/post_player_stats.php", [p](auto& r, auto& d) {
        return Json(d.PlayerStats(IntParam(r, "id", -1), p(r, "mode") == "per_game"));
    });
    doc("scripts/post_stat_leaders.php", [p](auto& r, auto& d) { return Json(d.StatLeaders(p(r, "period"), p(r, "stat"))); });
    doc("scripts/post_transactions.php", [](auto&, auto& d) { return Json(d.Transactions()); });

    // News and media.
    doc("scripts/post_news.php", [](auto&, auto& d) { return Json(d.News()); });
    doc("scripts/post_baseline.php", [](auto&, auto& d) { return Json(d.Baseline()); });
    doc("scripts/post_baseline_ads.php", [](auto&, auto& d) { return Json(d.BaselineAds()); });
    doc("scripts/post_albums.php", [](auto&, auto& d) { return Json(d.Albums()); });
    doc("scripts/post_album_photos.php", [](auto& r, auto& d) { return Json(d.AlbumPhotos(IntParam(r, "id", -1))); });
    doc("scripts/post_videos.php", [](auto&, auto& d) { return Json(d.Videos()); });

    // Live games.
    live("scripts/post_play_by_play.php", [this](auto&, auto& d) { return Json(d.LiveGame(owner->IsLive())); });
    live("scripts/post_play_by_play_test.php", [](auto&, auto& d) { return Json(d.LiveGame(true)); });
    live("scripts/post_live_stream.php", [this](auto&, auto& d) { return Json(d.LiveStream(owner->IsLive())); });
    doc("scripts/post_play_by_play_recap.php", [](auto&, auto& d) { return Json(d.Recaps()); });
    doc("scripts/post_league_apps.php", [](auto&, auto& d) { return Json(d.LeagueApps()); });

    // Engagement.
    doc("scripts/post_notifications.php", [](auto&, auto& d) { return Json(d.Notifications()); });
    doc("scripts/post_sponsored_ads.php", [](auto&, auto& d) { return Json(d.SponsoredAds()); });
    doc("scripts/post_events.php", [](auto&, auto& d) { return Json(d.Events()); });

    // Account scripts: plain-text answers, except the two JSON documents.
    const std::string u = "scripts/user_services/";
    // Account routes must stay uncached: a stored answer would repeat an earlier session's result
    // and skip the database work. The scripts report failures in their text, so the HTTP status is
    // 200 either way.
    live(u + "sign_in.php", [&a, p](auto& r, auto&) { return Text(a.SignIn(p(r, "uname"), p(r, "password"), p(r, "uid"))); });
    live(u + "sign_up.php", [&a, p](auto& r, auto&) {
        return Text(a.SignUp(p(r, "fname"), p(r, "lname"), p(r, "email"), p(r, "uname"), p(r, "password"), p(r, "facebook")));
    });
    live(u + "account_details.php", [&a, p](auto& r, auto&) { return Json(a.AccountDetails(p(r, "token"))); });
    live(u + "update_user.php", [&a, p](auto& r, auto&) {
        return Text(a.UpdateUser(p(r, "token"), p(r, "fname"), p(r, "lname"), p(r, "email"), p(r, "uname"),
                                 p(r, "mobile"), p(r, "gender")));
    });
    live(u + "delete_account.php", [&a, p](auto& r, auto&) { return Text(a.DeleteAccount(p(r, "username"), p(r, "token"))); });
    live(u + "change_password.php", [&a, p](auto& r, auto&) {
        return Text(a.ChangePassword(p(r, "token"), p(r, "old_password"), p(r, "new_password")));
    });
    live(u + "forgot_password.php", [&a, p](auto& r, auto&) { return Text(a.ForgotPassword(p(r, "email"))); });
    live(u + "logout.php", [&a, p](auto& r, auto&) { return Text(a.Logout(p(r, "token"))); });
    live(u + "is_online.php", [&a, p](auto& r, auto&) { return Text(a.IsOnline(p(r, "option"), p(r, "token"))); });
    live(u + "raffle_entries.php", [&a, p](auto& r, auto&) { return Json(a.RaffleEntries(p(r, "token"))); });
    live(u + "contact.php", [&a, p](auto& r, auto&) {
        return Text(a.Contact(p(r, "name"), p(r, "email"), p(r, "message"), p(r, "contact")));
    });

    // Demo sign-in providers behind the desktop's Facebook and Apple consent sheets.
    DemoSignInProviders& social = providers;
    // Keeps the provider's own status, because a failed login or Graph request has to arrive as
    // 400 or 500, unlike the account scripts' answers.
    auto reply = [](DemoSignInProviders::Reply r) {
        return Answer{r.status, "application/json; charset=utf-8", std::move(r.body)};
    };
    doc("demo/facebook/profiles.json", [](auto&, auto&) { return Json(DemoSignInProviders::FacebookProfiles()); });
    live("demo/facebook/login", [&social, p, reply](auto& r, auto&) {
        return reply(social.FacebookLogin(p(r, "profile"), p(r, "scope")));
    });
    live("demo/facebook/graph/me", [&social, p, reply](auto& r, auto&) {
        return reply(social.FacebookGraphMe(p(r, "fields"), p(r, "access_token")));
    });
    doc("demo/apple/profiles.json", [](auto&, auto&) { return Json(DemoSignInProviders::AppleProfiles()); });
    AddPushRoutes();
}

// The push service: the installations' routes, and the send route, which only this machine may use.
void DevServer::State::AddPushRoutes() {
    // The method is part of the entry, so Handle answers a GET on these paths with 405.
    auto post = [this](const std::string& path, Route route) { routes[path] = {std::move(route), false, "POST"}; };
    PushHub& hub = *push;
    post("push/register", [&hub](auto&, auto&) {
        const std::string token = hub.Register();
        if (token.empty()) return JsonError(503, "no random source for a token");
        return Json(JsonWriter().BeginObject().Field("token", token).EndObject().Take());
    });
    // Builds both topic handlers from one body; the flag is copied into the handler it returns,
    // while the hub is held by reference.
    const auto topicRoute = [&hub](bool subscribe) {
        return [&hub, subscribe](const httplib::Request& r, const LeagueDocuments&) {
            const std::string topic = r.get_param_value("topic");
            const std::string token = r.get_param_value("token");
            switch (subscribe ? hub.Subscribe(token, topic) : hub.Unsubscribe(token, topic)) {
                case PushHub::TopicResult::Done: break;
                case PushHub::TopicResult::UnknownToken: return JsonError(404, "unknown token");
                case PushHub::TopicResult::BadTopic: return JsonError(400, "not a valid topic name");
                case PushHub::TopicResult::TooManyTopics:
                    return JsonError(400, "more than " + std::to_string(hub.Limits().maxTopicsPerInstallation) + " topics");
            }
            return Json(JsonWriter().BeginObject().Field("topic", topic).EndObject().Take());
        };
    };
    post("push/subscribe", topicRoute(true));
    post("push/unsubscribe", topicRoute(false));
    // This route is read with GET and may block its worker while the hub holds the poll, so
    // waiting clients each occupy a thread. A missing `after` starts from 0 and a missing `wait`
    // uses the hub's longest hold; malformed values such as "5x" are answered with 400 before the
    // hub is asked.
    routes["push/poll"] = {[&hub](const httplib::Request& r, const LeagueDocuments&) {
                               int64_t after = 0;
                               const std::string afterText = r.get_param_value("after");
                               if (!afterText.empty()) {
                                   auto [ptr, ec] = std::from_chars(afterText.data(), afterText.data() + afterText.size(), after);
                                   if (ec != std::errc() || ptr != afterText.data() + afterText.size() || after < 0)
                                       return JsonError(400, "after wants a whole number from 0");
                               }
                               const int wait = IntParam(r, "wait", hub.Limits().maxHoldSeconds);
                               if (wait < 0) return JsonError(400, "wait wants whole seconds from 0");
                               PushHub::PollResult polled = hub.Poll(r.get_param_value("token"), after, wait);
                               if (!polled.known) return JsonError(404, "unknown token");
                               return Json(std::move(polled.json));
                           },
                           false};
    post("push/send", [&hub](const httplib::Request& r, const LeagueDocuments&) {
        // The peer's own address, not a header: a header says whatever the sender wants.
        if (!DevServer::IsLoopbackPeer(r.remote_addr)) return JsonError(403, "messages are sent from this machine only");
        PushOutgoing message;
        message.topic = r.get_param_value("topic");
        // Presence is tested separately from content: "title=" sets an empty title, while a
        // request without the field leaves the message's default.
        if (r.has_param("title")) message.title = r.get_param_value("title");
        if (r.has_param("body")) message.body = r.get_param_value("body");
        const size_t entries = r.get_param_value_count("data");
        for (size_t i = 0; i < entries; ++i) {
            const std::string entry = r.get_param_value("data", i);
            // Only the first equals sign splits the entry, so "url=a=b" gives the key "url" and
            // the value "a=b". Repeated data fields are appended in the order they were sent.
            const size_t equals = entry.find('=');
            if (equals == std::string::npos) return JsonError(400, "data entries are KEY=VALUE");
            message.data.emplace_back(entry.substr(0, equals), entry.substr(equals + 1));
        }
        const PushHub::SendResult sent = hub.Send(message);
        if (!sent.error.empty()) return JsonError(400, sent.error);
        return Json(JsonWriter().BeginObject().Field("id", sent.messageId).Field("recipients", sent.recipients).EndObject().Take());
    });
}

// ---- request pipeline

void DevServer::State::Handle(const httplib::Request& req, httplib::Response& res) {
    // Faults first, so a failing backend fails on every route alike.
    int delay = options.latencyMs;
    bool fail = false, drop = false;
    {
        // The lock covers only the draws and is released before the sleep, so one delayed request
        // does not hold up the others. Jitter is drawn before the failure; changing that order, or
        // adding a draw, changes which requests fail for a given seed.
        std::lock_guard<std::mutex> lock(faultMutex);
        if (options.latencyJitterMs > 0) delay += faultRng->Range(0, options.latencyJitterMs);
        // With failRate 0.2 about one request in five fails, and about half of those lose their
        // connection instead of getting a 500.
        if (options.failRate > 0 && faultRng->Unit() < options.failRate) {
            fail = true;
            drop = faultRng->Chance(0.5);
        }
    }
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    if (fail) {
        if (drop) {
            tDropped = true;
            // Announces a body and then gives up: the client sees the connection cut off.
            res.set_content_provider(
                1024, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
        } else {
            res.status = 500;
            res.set_content("Internal Server Error", "text/plain");
        }
        return;
    }

    const std::string path = req.path.size() > 1 ? req.path.substr(1) : std::string();
    // Checked even when no override folder is open, so the media lookup further down also receives
    // only paths that passed.
    if (OverrideDirectory::EscapesRoot(path)) {
        res.status = 403;
        res.set_content("Forbidden", "text/plain");
        return;
    }
    // Override files come before the routes and can replace any answer, whatever the request's
    // method. They are read again on each request and never enter the document cache, so an edited
    // file shows at once. The query is passed on undecoded, taken from the request target.
    if (overrides.IsOpen()) {
        const size_t q = req.target.find('?');
        const std::string rawQuery = q == std::string::npos ? std::string() : req.target.substr(q + 1);
        std::filesystem::path file;
        switch (overrides.Resolve(path, rawQuery, file)) {
            case OverrideDirectory::Result::Refused:
                res.status = 403;
                res.set_content("Forbidden", "text/plain");
                return;
            case OverrideDirectory::Result::Found: {
                std::ifstream in(file, std::ios::binary);
                std::ostringstream bytes;
                bytes << in.rdbuf();
                const std::string body = bytes.str();
                res.set_content(body, ContentTypeFor(file, body));
                return;
            }
            case OverrideDirectory::Result::None: break;
        }
    }

    const std::string host = req.get_header_value("Host");
    const std::string base = HostHeaderIsPlain(host) ? "http://" + host + "/" : canonicalBase;
    auto route = routes.find(path);
    if (route != routes.end() && route->second.method != req.method) {
        res.status = 405;
        res.set_header("Allow", route->second.method);
        res.set_content("Method Not Allowed", "text/plain");
        return;
    }
    if (route != routes.end()) {
        // Both parts matter: the base is written into the links, and the target includes the
        // query, so month=1 and month=2, or two host names, are kept apart.
        const std::string key = base + "|" + req.target;
        if (route->second.cacheable) {
            std::lock_guard<std::mutex> lock(cacheMutex);
            auto hit = documentCache.find(key);
            if (hit != documentCache.end()) {
                // Cached entries hold only the body; the fixed type works because every cacheable
                // route answers with JSON. A cacheable plain-text route would get the wrong type
                // from its second request on.
                res.set_content(hit->second, "application/json; charset=utf-8");
                return;
            }
        }
        // Runs outside the cache lock, so building a large document does not block hits on others.
        // Two workers may build the same one at once; emplace then keeps the first, and both
        // bodies are equal.
        const LeagueDocuments docs(*league, base);
        Answer answer = route->second.handler(req, docs);
        if (route->second.cacheable && answer.status == 200) {
            std::lock_guard<std::mutex> lock(cacheMutex);
            // The body is copied here because it is moved into the response below. Once 4096
            // entries exist, new addresses are simply built on each request, which bounds the
            // cache's entry count.
            if (documentCache.size() < 4096) documentCache.emplace(key, answer.body);
        }
        res.status = answer.status;
        res.set_content(std::move(answer.body), answer.type);
        return;
    }
    if (req.method != "GET") {
        res.status = 404;
        res.set_content("Not Found", "text/plain");
        return;
    }
    // Reached only when no route matched, so a route always wins over a generated file of the same
    // path.
    if (auto file = media->Get(path)) {
        res.set_content(std::move(file->body), file->contentType);
        return;
    }
    res.status = 404;
    res.set_content("Not Found", "text/plain");
}

// ---- start and stop

DevServer::DevServer() = default;

// Destroying a std::thread that is still joinable ends the program, so both threads have to be
// joined first.
DevServer::~DevServer() { Stop(); }

// Accepts what inet_pton can read plus the one name "localhost": "::1" comes back unchanged, while
// "example.com" and the short form "127.1" give nothing.
std::optional<std::string> DevServer::NumericHost(const std::string& host) {
    if (host == "localhost") return std::string("127.0.0.1");
    in_addr v4{};
    in6_addr v6{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1 || inet_pton(AF_INET6, host.c_str(), &v6) == 1) return host;
    return std::nullopt;
}

// Decided on the address's value, never on its spelling: "127.0.0.1.example.com" is a name, not loopback.
bool DevServer::IsLoopback(const std::string& host) {
    const std::optional<std::string> numeric = NumericHost(host);
    if (!numeric) return false;
    in_addr v4{};
    if (inet_pton(AF_INET, numeric->c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, numeric->c_str(), &v6) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

// A peer address is always numeric; only the name "localhost" must not count here.
bool DevServer::IsLoopbackPeer(const std::string& address) { return address != "localhost" && IsLoopback(address); }

std::string DevServer::BaseUrlFor(const std::string& host, int port) {
    const std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return "http://" + name + ":" + std::to_string(port) + "/";
}

bool DevServer::IsLive() const {
    switch (static_cast<LiveMode>(_live.load())) {
        case LiveMode::On: return true;
        case LiveMode::Off: return false;
        case LiveMode::Auto: break;
    }
    // The league plays its evening game from 7:30 PM; in that window, local time, a game is on.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant form is needed because several workers can ask at the same moment.
    localtime_r(&now, &local);
    const int minutes = local.tm_hour * 60 + local.tm_min;
    // The start counts and the end does not: 7:30 PM is minute 1170 and live, 9:59 PM is 1319 and
    // live, 10:00 PM is 1320 and over.
    return minutes >= 19 * 60 + 30 && minutes < 22 * 60;
}

// The hub belongs to the State, so the pointer is null before a successful Start and must not be
// used after Stop.
PushHub* DevServer::Push() const { return _state ? _state->push.get() : nullptr; }

bool DevServer::Running() const { return _state && _thread.joinable(); }

std::string DevServer::BaseUrl() const { return _state ? _state->canonicalBase : std::string(); }

// Returns the bound port, or -1 with the reason in _error. Everything is built in a local State
// that moves into _state only once the port is bound, so a failed start discards its work and the
// object can be started again.
int DevServer::Start(const DevServerOptions& options) {
    if (Running()) {
        _error = "already running";
        return -1;
    }
    _error.clear();
    // Names are never looked up: what is checked below is exactly what gets bound.
    const std::optional<std::string> host = NumericHost(options.host);
    if (!host) {
        _error = "refusing to listen on " + options.host + ": give a numeric address (or localhost)";
        return -1;
    }
    if (!IsLoopback(*host) && !options.allowRemote) {
        _error = "refusing to listen on " + options.host + ": only loopback addresses unless remote access is allowed (--allow-remote)";
        return -1;
    }
    if (options.failRate < 0 || options.failRate > 1 || options.latencyMs < 0 || options.latencyJitterMs < 0 ||
        options.scale < 1 || options.port < 0 || options.port > 65535) {
        _error = "invalid option value";
        return -1;
    }
    auto state = std::make_unique<State>();
    state->options = options;
    state->owner = this;
    state->faultRng = std::make_unique<Rng>(options.seed, "faults");
    if (!options.overrideDir.empty() && !state->overrides.Open(options.overrideDir)) {
        _error = "override folder not found: " + options.overrideDir;
        return -1;
    }

    std::string dbPath = ":memory:";
    std::string pictureDir;
    if (!options.dataDir.empty()) {
        std::error_code ec;
        // Has to be asked before create_directories, after which the folder exists in either case.
        const bool made = !std::filesystem::exists(options.dataDir, ec);
        std::filesystem::create_directories(options.dataDir, ec);
        if (ec) {
            _error = "cannot create data folder " + options.dataDir + ": " + ec.message();
            return -1;
        }
        // Accounts live here: a folder we make is its owner's only (one named by the user keeps its mode).
        if (made) ::chmod(options.dataDir.c_str(), 0700);
        dbPath = (std::filesystem::path(options.dataDir) / "accounts.sqlite3").string();
        // Pictures depend on the seed and the scale, so each pair has its own folder, such as
        // "pictures/seed-7-scale-2"; a restart with other values does not pick up the previous
        // league's pictures.
        pictureDir = (std::filesystem::path(options.dataDir) / "pictures" /
                      ("seed-" + std::to_string(options.seed) + "-scale-" + std::to_string(options.scale)))
                         .string();
    }
    state->accounts = std::make_unique<AccountStore>(dbPath, options.passwordHashIterations, options.seed);
    if (!state->accounts->Ok()) {
        _error = "cannot open the account database " + dbPath + ": " + state->accounts->LastError();
        return -1;
    }
    const DemoSignInProviders::Account seeded = DemoSignInProviders::SeededAccount();
    state->accounts->SeedAccount(seeded.firstName, seeded.lastName, seeded.email, seeded.username, seeded.password,
                                 true);
    state->push = std::make_unique<PushHub>(options.push);
    state->league = std::make_unique<SampleLeague>(options.seed, LeagueSizes::Scaled(options.scale));
    state->media = std::make_unique<MediaLibrary>(*state->league, pictureDir);
    // Comes after the stores and the hub are built because it dereferences them; the media library
    // in turn is built from the league.
    state->AddRoutes();

    httplib::Server& server = state->server;
    server.set_payload_max_length(64 * 1024);
    server.set_keep_alive_max_count(1000);
    // The app fetches many pictures at once over kept-alive connections; each holds a worker while idle,
    // so there are more workers than a phone opens connections, and idle ones are let go quickly.
    server.set_keep_alive_timeout(1);
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    // Workers start as connections need them, up to far more than slow clients can hold (owned by the server).
    server.new_task_queue = [] { return new WorkerPool(); };
    // The library listens with a backlog of 5; the listening socket is kept so the backlog can be raised.
    server.set_socket_options([s = state.get()](socket_t sock) {
        // Setting a callback replaces the library's own, so its default options are applied here
        // by hand.
        httplib::default_socket_options(sock);
        s->listener = sock;
    });
    // An answer's header and body go out as separate writes; without this the body waits for the client's
    // delayed acknowledgement of the header (some 40 ms), which a push message held in a long poll would feel.
    server.set_tcp_nodelay(true);
    // Moving the unique_ptr later does not move the State itself, so this pointer, captured by the
    // handlers and both threads, stays valid until Stop resets _state.
    State* s = state.get();
    server.set_pre_routing_handler([s](const httplib::Request& req, httplib::Response&) {
        tRequestStart = std::chrono::steady_clock::now();
        tDropped = false;
        tSecretUserNames.clear();
        for (const auto& [key, value] : req.params)
            if ((key == "uname" || key == "username") && s->accounts && s->accounts->IsProviderIdUserName(value))
                tSecretUserNames.insert(value);
        // Tells the library to go on to the handlers registered below; this step only prepares the
        // values for the log.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // One pattern catches every path, because Handle does its own lookup and faults and overrides
    // must come before it.
    server.Get(".*", [s](const httplib::Request& req, httplib::Response& res) { s->Handle(req, res); });
    server.Post(".*", [s](const httplib::Request& req, httplib::Response& res) { s->Handle(req, res); });
    server.set_logger([s](const httplib::Request& req, const httplib::Response& res) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                               tRequestStart).count();
        // A form's fields (a push message's texts) stay out of the log; queries are logged masked.
        static const std::multimap<std::string, std::string> kNoParams;
        std::string line = RequestLogLine(req.method, req.path, req.method == "GET" ? req.params : kNoParams, res.status,
                                          ms, tSecretUserNames);
        if (tDropped) line += " (connection dropped)";
        s->Log(line);
    });
    server.set_exception_handler([s](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
        // Only the path is logged, without the query, which can carry passwords and tokens.
        s->Log("request failed inside the server: " + req.path);
        res.status = 500;
        res.set_content("Internal Server Error", "text/plain");
    });

    // Port 0 lets the system choose a free one, and the number it chose is what BaseUrl and the
    // return value report.
    const int port = options.port == 0 ? server.bind_to_any_port(*host)
                                       : (server.bind_to_port(*host, options.port) ? options.port : -1);
    if (port <= 0) {
        _error = "cannot listen on " + options.host + ":" + std::to_string(options.port);
        return -1;
    }
    // Hundreds of clients connecting at once wait in the queue instead of being turned away.
    if (state->listener >= 0) ::listen(state->listener, LISTEN_BACKLOG);
    // Must be set before the listening thread starts, as workers read it without a lock.
    state->canonicalBase = BaseUrlFor(*host, port);
    _live.store(static_cast<int>(options.live));
    _port = port;
    _state = std::move(state);
    _thread = std::thread([s] { s->server.listen_after_bind(); });
    // A stop before the loop runs would be lost and leave the thread listening; wait for it to start.
    for (int k = 0; k < 2000 && !s->server.is_running(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    _state->Log("velto-devserver listening on " + _state->canonicalBase + " (seed " + std::to_string(options.seed) +
                ", data " + DefaultDataNote(options.dataDir) + ")");
    // Every client asks for all team logos at start; drawing them now keeps those first answers quick.
    _stopping = false;
    // Runs beside the workers, so a client may ask for a logo while it is being drawn here. The
    // flag is checked between teams, so Stop waits for one picture at most.
    _warmer = std::thread([this, s] {
        for (const TeamRecord& team : s->league->Teams()) {
            if (_stopping) return;
            s->media->Get("images/logo/" + team.code + ".png");
        }
    });
    return port;
}

void DevServer::Stop() {
    // The order matters: the flag ends the logo loop, closing the hub frees workers held in polls,
    // and only then can the server finish and its thread be joined. Each step checks that it has
    // something to end, so a second call, or the destructor after Stop, does nothing harmful.
    _stopping = true;
    if (_warmer.joinable()) _warmer.join();
    if (_state) _state->push->Shutdown();  // held polls end now, so the workers can be joined
    if (_state) _state->server.stop();
    if (_thread.joinable()) _thread.join();
    // Both threads are joined by now, so nothing still uses the pointers into the State.
    _state.reset();
    _port = -1;
}

}  // namespace velto::devserver
