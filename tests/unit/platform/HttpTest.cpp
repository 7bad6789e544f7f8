/*
 * Exercises the curl-backed client against an HTTP server on the loopback interface, and the
 * scripted client against canned answers and a clock moved by hand. Requests go out through
 * GetText, GetPicture or GetDocument, and their callbacks wait until the test thread calls
 * RunCompleted, which the curl tests do through Pump. Results captured by those callbacks
 * therefore need no lock, while counters touched by server handlers sit behind a mutex or an
 * atomic, because handlers run on the server's threads. Cancellation is driven by lifetime:
 * destroying an HttpCancellation or dropping a Future ends the requests tied to it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/CurlHttp.h"
#include "engine/platform/ScriptedHttp.h"
#include "engine/platform/SdlImages.h"
#include "tests/unit/platform/LoopbackServer.h"

namespace velto {
namespace {

using namespace std::chrono_literals;

// Fills the bytes with a repeating ramp that wraps at 256, so index 36 gives 252 and index 37
// gives 3. The content depends on the size alone, which lets a test call this again to reason
// about what a route serves.
std::string PngBytes(int w, int h) {
    Texture t(w, h);
    for (size_t i = 0; i < t.pixels.size(); ++i) t.pixels[i] = static_cast<uint8_t>(i * 7);
    return SdlImages().EncodePng(t);
}

// Runs answers on this thread until `done` holds, as the frame loop would; false after `limit`.
template <class Done>
bool Pump(CurlHttp& http, Done done, std::chrono::milliseconds limit = 10s) {
    // A steady clock keeps the limit right even if the system time is changed during a run.
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so an answer delivered in the last round still
    // counts as success although the limit has passed by then.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Callbacks run inside this call, on the test's own thread. Without it finished transfers
        // would stay queued and `done` would not change.
        http.RunCompleted();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Every test gets a fresh server, and creates its client as a local. The client is therefore gone
// before TearDown runs and before the server member is destroyed.
class CurlHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = _server.server;
        // Five characters in six bytes, since the accented letter takes two in UTF-8. The body is
        // small enough for the size limits of 40 and 50 set below, and it is not JSON, so it
        // doubles as the non-document case.
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("h\xC3\xA9llo", "text/plain"); });
        // The body is valid JSON, so a document request that fails here does so because of the
        // status and not because of parsing.
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("{\"error\": 1}", "application/json");
        });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        // The delay has to be long enough for /fast to overtake it, and for a client to be
        // destroyed while the transfer still runs.
        s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(300ms);
            res.set_content("slow", "text/plain");
        });
        s.Get("/fast", [](const httplib::Request&, httplib::Response& res) { res.set_content("fast", "text/plain"); });
        s.Get("/sized-document", [](const httplib::Request&, httplib::Response& res) {
            // One bracket, 98 spaces and one bracket make 100 bytes, sent with a declared length.
            // It is a well-formed empty array, so its size is the only ground for refusing it.
            res.set_content("[" + std::string(98, ' ') + "]", "application/json");
        });
        // No length up front: the size shows only as the chunks arrive.
        s.Get("/chunked-document", [](const httplib::Request&, httplib::Response& res) {
            // A chunk is 1 + 30 + 2 = 33 bytes. Under a budget of 40 the first one fits and the
            // second, at 66, goes over; all ten would come to 330.
            res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
                const std::string chunk = "[" + std::string(30, ' ') + "1,";
                for (int i = 0; i < 10; ++i) sink.write(chunk.data(), chunk.size());
                sink.done();
                return true;
            });
        });
        s.Get("/picture.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(PngBytes(12, 5), "image/png");
        });
        // The type claims a PNG while the body is HTML, so the failure has to come from decoding
        // the bytes and not from the header.
        s.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>nope</html>", "image/png");
        });
        // Echoes the token into the body, so the secret travels in both directions when the log
        // test uses this route.
        s.Get("/query", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("token") + "|" + req.get_param_value("name"), "text/plain");
        });
        // Counts down by one redirect at a time: /hop/5 passes through 4, 3, 2 and 1 to 0, which
        // is five redirects, and /hop/6 needs six. The fixture is captured because the absolute
        // target needs the server's own address.
        s.Get(R"(/hop/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            const int n = std::stoi(req.matches[1]);
            if (n == 0) {
                res.set_content("arrived", "text/plain");
            } else {
                res.set_redirect(_server.Url("/hop/" + std::to_string(n - 1)));
            }
        });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        // The trailing zero in 1.50 is deliberate: it shows whether the number's text survives
        // parsing or is rewritten as 1.5.
        s.Get("/players", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"Players": [{"id": "7", "pct": 1.50}]})", "application/json");
        });
        // Byte E9 is an accented letter in Latin-1. In UTF-8 it would open a longer sequence, and
        // the quote that follows cannot continue one, so the body is invalid there.
        s.Get("/latin1", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("[\"caf\xE9\"]", "application/json");
        });
        // The array and the object are left open, as in a transfer that was cut short.
        s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"Players": [1, 2)", "application/json");
        });
        // The wait ends when the flag is set or after 500 rounds of 10 ms, about five seconds.
        // Tests that use it pump for less than that, so they pass only if the client gives up on
        // the transfer itself.
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Never answers until the test ends.
            for (int i = 0; i < 500 && !_release; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        // The shared routes are in place before the server starts listening.
        _server.Start();
    }

    // Runs before the members are destroyed, so a handler still waiting in /stall leaves its loop
    // early and does not hold up the server's shutdown for the rest of its five seconds.
    void TearDown() override { _release = true; }

    std::shared_ptr<const Images> _images = std::make_shared<SdlImages>();
    test::LoopbackServer _server;
    // Atomic because the test thread sets it while a server thread polls it.
    std::atomic<bool> _release{false};
};

// The callback notes the thread it runs on. That has to be the thread that pumps, which proves
// that answers are handed over in RunCompleted and not straight from the transfer.
TEST_F(CurlHttpTest, TextAnswerArrivesOnTheCallingThreadWithItsStatus) {
    CurlHttp http(_images);
    std::optional<HttpResponse> answer;
    std::thread::id where;
    http.GetText(_server.Url("/text"), [&](HttpResponse r) {
        answer = std::move(r);
        where = std::this_thread::get_id();
    });
    ASSERT_TRUE(Pump(http, [&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->Ok()) << answer->error;
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "h\xC3\xA9llo");
    EXPECT_EQ(where, std::this_thread::get_id());
    // A request stops counting as in flight once its answer has been delivered.
    EXPECT_EQ(http.InFlight(), 0);
}

// When the server answers with an error status, the error text is the status line itself, and the
// numeric status is kept beside it.
TEST_F(CurlHttpTest, HttpErrorStatusesAreFailuresDescribedByTheStatusLine) {
    CurlHttp http(_images);
    std::optional<HttpResponse> missing, broken;
    http.GetText(_server.Url("/missing"), [&](HttpResponse r) { missing = std::move(r); });
    http.GetText(_server.Url("/broken"), [&](HttpResponse r) { broken = std::move(r); });
    ASSERT_TRUE(Pump(http, [&] { return missing && broken; }));
    EXPECT_EQ(missing->error, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(broken->error, "HTTP/1.1 500 Internal Server Error");
}

// The slow request is asked for first, so the expected order can come about only if both transfers
// run side by side and answers queue by completion. A client that worked through them one by one
// would give slow, then fast.
TEST_F(CurlHttpTest, AnswersComeInTheOrderTransfersFinish) {
    CurlHttp http(_images);
    std::vector<std::string> order;
    http.GetText(_server.Url("/slow"), [&](HttpResponse r) { order.push_back(r.body); });
    http.GetText(_server.Url("/fast"), [&](HttpResponse r) { order.push_back(r.body); });
    ASSERT_TRUE(Pump(http, [&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

// Three outcomes of a picture request: decoded, received but not decodable, and refused by status.
// The texture is null in both failures, so callers can test either the pointer or Ok().
TEST_F(CurlHttpTest, PicturesDecodeAndNonPicturesFail) {
    CurlHttp http(_images);
    std::optional<PictureResponse> good, html, missing;
    http.GetPicture(_server.Url("/picture.png"), [&](PictureResponse r) { good = std::move(r); });
    http.GetPicture(_server.Url("/page.html"), [&](PictureResponse r) { html = std::move(r); });
    http.GetPicture(_server.Url("/missing"), [&](PictureResponse r) { missing = std::move(r); });
    ASSERT_TRUE(Pump(http, [&] { return good && html && missing; }));
    ASSERT_TRUE(good->Ok()) << good->error;
    ASSERT_TRUE(good->texture);
    EXPECT_EQ(good->texture->width, 12);
    EXPECT_EQ(good->texture->height, 5);
    EXPECT_FALSE(html->Ok());
    EXPECT_EQ(html->texture, nullptr);
    EXPECT_EQ(missing->error, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(missing->texture, nullptr);
}

// Pins the redirect limit from both sides, with five hops arriving and six failing. The third
// request starts as an allowed http address and is sent on to a file address, so the scheme has to
// be checked again on each redirect and not just on the first address.
TEST_F(CurlHttpTest, RedirectsAreFollowedUpToFiveAndNeverToLocalFiles) {
    CurlHttp http(_images);
    std::optional<HttpResponse> five, six, toFile;
    http.GetText(_server.Url("/hop/5"), [&](HttpResponse r) { five = std::move(r); });
    http.GetText(_server.Url("/hop/6"), [&](HttpResponse r) { six = std::move(r); });
    http.GetText(_server.Url("/to-file"), [&](HttpResponse r) { toFile = std::move(r); });
    ASSERT_TRUE(Pump(http, [&] { return five && six && toFile; }));
    EXPECT_TRUE(five->Ok()) << five->error;
    EXPECT_EQ(five->body, "arrived");
    EXPECT_FALSE(six->Ok());
    EXPECT_FALSE(toFile->Ok());
    // Entries in a Unix password file start with this text for the root user, so finding it would
    // mean that the local file had been read.
    EXPECT_EQ(toFile->body.find("root:"), std::string::npos);
}

TEST_F(CurlHttpTest, AServerThatNeverAnswersEndsAsAFailure) {
    CurlHttpOptions options;
    // One second without progress ends the transfer. Pumping for up to four leaves room for slow
    // machines, yet stays below the five seconds after which the handler would answer by itself.
    options.stallTimeoutSeconds = 1;
    CurlHttp http(_images, options);
    std::optional<HttpResponse> answer;
    http.GetText(_server.Url("/stall"), [&](HttpResponse r) { answer = std::move(r); });
    ASSERT_TRUE(Pump(http, [&] { return answer.has_value(); }, 4s));
    EXPECT_FALSE(answer->Ok());
    // No status line ever arrived, so the status stays at zero. That tells a transport failure
    // from an HTTP error.
    EXPECT_EQ(answer->status, 0);
}

TEST_F(CurlHttpTest, AnAnswerOverTheSizeLimitIsAFailure) {
    CurlHttpOptions options;
    // This limit sits between the two bodies: the text is 6 bytes and the encoded picture is
    // larger than 50.
    options.maxBodyBytes = 50;
    CurlHttp http(_images, options);
    std::optional<PictureResponse> big;
    std::optional<HttpResponse> small;
    http.GetPicture(_server.Url("/picture.png"), [&](PictureResponse r) { big = std::move(r); });
    http.GetText(_server.Url("/text"), [&](HttpResponse r) { small = std::move(r); });
    ASSERT_TRUE(Pump(http, [&] { return big && small; }));
    // Guards the premise of the test. If the encoder ever produced a smaller file, this would say
    // so and not leave the next check to fail for a puzzling reason.
    ASSERT_GT(PngBytes(12, 5).size(), 50u);
    EXPECT_EQ(big->error, "response too large (over 50 bytes)");
    EXPECT_EQ(big->texture, nullptr);
    EXPECT_TRUE(small->Ok());
}

// Documents have a budget of their own, below the one for pictures: a document that big fails as a request,
// whether its length is declared up front or only shows while it streams.
TEST_F(CurlHttpTest, ADocumentOverItsBudgetFailsWhilePicturesOfThatSizeStillLoad) {
    CurlHttpOptions options;
    // Below the 100 declared bytes of one document and the 330 streamed bytes of the other, but
    // above the 6 bytes of the text. The general body limit keeps its default, so the picture may
    // pass.
    options.maxDocumentBytes = 40;
    CurlHttp http(_images, options);
    std::optional<HttpResponse> document, chunked, small;
    std::optional<PictureResponse> picture;
    http.GetText(_server.Url("/sized-document"), [&](HttpResponse r) { document = std::move(r); });
    http.GetText(_server.Url("/chunked-document"), [&](HttpResponse r) { chunked = std::move(r); });
    http.GetText(_server.Url("/text"), [&](HttpResponse r) { small = std::move(r); });
    http.GetPicture(_server.Url("/picture.png"), [&](PictureResponse r) { picture = std::move(r); });
    ASSERT_TRUE(Pump(http, [&] { return document && chunked && small && picture; }));
    EXPECT_EQ(document->error, "response too large (over 40 bytes)");
    // Nothing of the oversized body is handed over, so a caller cannot mistake a piece of it for
    // the whole document.
    EXPECT_TRUE(document->body.empty());
    EXPECT_EQ(chunked->error, "response too large (over 40 bytes)");
    EXPECT_TRUE(small->Ok());
    EXPECT_TRUE(picture->texture) << picture->error;
}

// Bad addresses have to end in the callback like any other failure. A request that was dropped
// silently would leave the count short and make Pump time out.
TEST_F(CurlHttpTest, ConnectionFailuresAndRefusedAddressesAreFailures) {
    CurlHttp http(_images);
    // A port nobody listens on: take a free one and close it again.
    int closedPort = 0;
    {
        // Binding with port 0 lets the system pick a free port, which getsockname then reads back.
        // The socket never listens and is closed at the end of the block, so a connection to that
        // port is refused.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        closedPort = ntohs(address.sin_port);
        ::close(fd);
    }
    const std::string urls[] = {
        "http://127.0.0.1:" + std::to_string(closedPort) + "/x", "ftp://127.0.0.1/x", "javascript:alert(1)",
        "file:///etc/passwd", "", "not a url",
    };
    // Collected without regard to order, because a refused connection and a rejected address need
    // not finish in the order they were asked for. Every entry must meet the same conditions.
    std::vector<HttpResponse> answers;
    for (const auto& url : urls) http.GetText(url, [&](HttpResponse r) { answers.push_back(std::move(r)); });
    ASSERT_TRUE(Pump(http, [&] { return answers.size() == std::size(urls); }));
    for (const auto& a : answers) {
        EXPECT_FALSE(a.Ok());
        EXPECT_TRUE(a.body.empty());
        EXPECT_EQ(a.body.find("root:"), std::string::npos);
    }
}

TEST_F(CurlHttpTest, LocalFilesAreServedOnlyBelowAllowedFolders) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that happen at the same time from sharing, or deleting, each
    // other's folder.
    const fs::path base = fs::temp_directory_path() / ("velto-http-" + std::to_string(::getpid()));
    fs::create_directories(base / "SplashScreen");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before it is requested.
    std::ofstream(base / "SplashScreen/splashscreen.jpg", std::ios::binary) << PngBytes(3, 4);
    std::ofstream(base / "secret.txt") << "secret";

    CurlHttp http(_images);
    http.AllowFileFolder((base / "SplashScreen").string() + "/");
    std::optional<PictureResponse> splash;
    std::optional<HttpResponse> outside, climbing, missing;
    const std::string root = "file://" + base.string();
    http.GetPicture(root + "/SplashScreen/splashscreen.jpg", [&](PictureResponse r) { splash = std::move(r); });
    http.GetText(root + "/secret.txt", [&](HttpResponse r) { outside = std::move(r); });
    // This address begins with the allowed folder as text but resolves outside it, so comparing
    // prefixes alone would let it through.
    http.GetText(root + "/SplashScreen/../secret.txt", [&](HttpResponse r) { climbing = std::move(r); });
    http.GetText(root + "/SplashScreen/none.jpg", [&](HttpResponse r) { missing = std::move(r); });
    ASSERT_TRUE(Pump(http, [&] { return splash && outside && climbing && missing; }));
    // Cleaned up after the transfers have finished with the files, and before the ASSERT below
    // could leave the test early.
    fs::remove_all(base);

    ASSERT_TRUE(splash->Ok()) << splash->error;
    EXPECT_EQ(splash->texture->width, 3);
    EXPECT_EQ(outside->error, "address not allowed");
    EXPECT_EQ(climbing->error, "address not allowed");
    // A file that does not exist below an allowed folder is an ordinary failure; its wording is
    // not pinned down.
    EXPECT_FALSE(missing->Ok());
}

TEST_F(CurlHttpTest, AddressesNeverReachTheLog) {
    std::vector<std::string> lines;
    // The sink holds a reference to `lines`, so the previous one has to be put back before this
    // function returns.
    const auto old = Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    {
        // The inner block destroys the client while the capturing sink is still installed, so
        // lines logged during its shutdown are checked too.
        CurlHttp http(_images);
        int done = 0;
        for (const char* path : {"/query?token=s3cr3t&name=x", "/missing?token=s3cr3t", "/page.html?token=s3cr3t"}) {
            http.GetText(_server.Url(path), [&](HttpResponse r) {
                // Callers may show or log the error, so it must not carry the query string either.
                // /missing fails by status here, and the picture request below fails in decoding.
                EXPECT_EQ(r.error.find("s3cr3t"), std::string::npos);
                ++done;
            });
        }
        http.GetPicture(_server.Url("/page.html?token=s3cr3t"), [&](PictureResponse r) {
            EXPECT_EQ(r.error.find("s3cr3t"), std::string::npos);
            ++done;
        });
        // An EXPECT lets the test carry on after a timeout. An ASSERT would return here and leave
        // the sink pointing at a vector that no longer exists.
        EXPECT_TRUE(Pump(http, [&] { return done == 4; }));
    }
    Log::SetSink(old);
    for (const auto& line : lines) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
}

// Twenty requests to a route that takes 300 ms are abandoned after about 20 ms. RunCompleted is
// not called, and the destructor must not run the callbacks in its place, so the count stays at
// zero.
TEST_F(CurlHttpTest, DestroyingTheClientWithTransfersInFlightIsSafe) {
    int answered = 0;
    {
        CurlHttp http(_images);
        for (int i = 0; i < 20; ++i) http.GetText(_server.Url("/slow"), [&](HttpResponse) { ++answered; });
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(answered, 0);
}

TEST_F(CurlHttpTest, DocumentsGoAheadOfWaitingPicturesAndTheHostLimitHolds) {
    // Guards the arrival list and both counters, which handlers change from several server threads
    // at once.
    std::mutex m;
    std::vector<std::string> arrivals;
    int now = 0, most = 0;
    auto& s = _server.server;
    // Notes the arrival, raises the high-water mark and then keeps the request open for 60 ms so
    // that overlaps show. The lock is released during the sleep; holding it would line the
    // handlers up and `most` could never pass 1.
    auto serve = [&](const std::string& name, httplib::Response& res, const std::string& body, const char* type) {
        {
            std::lock_guard lock(m);
            arrivals.push_back(name);
            most = std::max(most, ++now);
        }
        std::this_thread::sleep_for(60ms);
        {
            std::lock_guard lock(m);
            --now;
        }
        res.set_content(body, type);
    };
    const std::string png = PngBytes(4, 4);
    s.Get(R"(/queued/photo(\d+)\.png)", [&](const httplib::Request& req, httplib::Response& res) {
        serve("photo" + std::string(req.matches[1]), res, png, "image/png");
    });
    s.Get("/queued/profile", [&](const httplib::Request&, httplib::Response& res) {
        serve("profile", res, "{}", "application/json");
    });

    // With two connections, most of the eight pictures have to wait in the client's queue, which
    // is where the document is expected to overtake them.
    CurlHttp http(_images, {.maxConnectionsPerHost = 2});
    int pictures = 0;
    std::optional<HttpResponse> profile;
    for (int i = 0; i < 8; ++i)
        http.GetPicture(_server.Url("/queued/photo" + std::to_string(i) + ".png"), [&](PictureResponse r) {
            EXPECT_TRUE(r.Ok()) << r.error;
            ++pictures;
        });
    http.GetText(_server.Url("/queued/profile"), [&](HttpResponse r) { profile = std::move(r); });
    ASSERT_TRUE(Pump(http, [&] { return pictures == 8 && profile; }));
    EXPECT_EQ(profile->body, "{}");
    std::lock_guard lock(m);
    // Position 2 means that two pictures had already taken the connections and the document was
    // served next. A plain queue would put it at 8, after all the pictures.
    const auto at = std::find(arrivals.begin(), arrivals.end(), "profile") - arrivals.begin();
    EXPECT_LE(at, 2) << "the document waited behind pictures asked for before it";
    EXPECT_LE(most, 2);
    // Eight pictures and one document, each reaching the server exactly once.
    EXPECT_EQ(arrivals.size(), 9u);
}

TEST_F(CurlHttpTest, PicturesLeaveConnectionsForADocumentAskedForBehindThem) {
    std::mutex m;
    // The -1 marks a profile handler that has not run, so a document that never arrived cannot be
    // confused with one that met no pictures.
    int now = 0, mostPictures = 0, most = 0, picturesOnTheWireAtProfile = -1;
    auto& s = _server.server;
    const std::string png = PngBytes(4, 4);
    // Only this handler changes `now`, so it counts pictures alone. Each stays open for 250 ms,
    // which is well past the 80 ms after which the document is asked for.
    s.Get(R"(/kept/photo(\d+)\.png)", [&](const httplib::Request&, httplib::Response& res) {
        {
            std::lock_guard lock(m);
            most = std::max(most, ++now);
            mostPictures = std::max(mostPictures, now);
        }
        std::this_thread::sleep_for(250ms);
        {
            std::lock_guard lock(m);
            --now;
        }
        res.set_content(png, "image/png");
    });
    s.Get("/kept/profile", [&](const httplib::Request&, httplib::Response& res) {
        {
            std::lock_guard lock(m);
            picturesOnTheWireAtProfile = now;
            // The document adds itself for this one comparison and leaves `now` alone, so that
            // `mostPictures` is not inflated by it.
            most = std::max(most, now + 1);
        }
        res.set_content("{}", "application/json");
    });

    // Four connections with one kept back leave three for pictures, although nine are waiting.
    CurlHttp http(_images, {.maxConnectionsPerHost = 4, .connectionsKeptForDocuments = 1});
    int pictures = 0;
    std::optional<HttpResponse> profile;
    for (int i = 0; i < 9; ++i)
        http.GetPicture(_server.Url("/kept/photo" + std::to_string(i) + ".png"), [&](PictureResponse r) {
            EXPECT_TRUE(r.Ok()) << r.error;
            ++pictures;
        });
    std::this_thread::sleep_for(80ms);  // the first pictures are on the wire
    http.GetText(_server.Url("/kept/profile"), [&](HttpResponse r) { profile = std::move(r); });
    ASSERT_TRUE(Pump(http, [&] { return pictures == 9 && profile; }));
    EXPECT_EQ(profile->body, "{}");
    std::lock_guard lock(m);
    // Exactly three: fewer would mean that pictures were held back needlessly, and -1 that the
    // document never came. With the document beside them the total reaches 4, the limit for the
    // host.
    EXPECT_EQ(picturesOnTheWireAtProfile, 3) << "the document did not start beside the pictures on the wire";
    EXPECT_EQ(mostPictures, 3);
    EXPECT_LE(most, 4);
}

// Covers both states a request can be in when its owner goes: already on the wire, and still
// waiting for a connection.
TEST_F(CurlHttpTest, RequestsOfAnOwnerThatWentEndAsCancelledAndFreeTheirConnection) {
    std::atomic<int> counted{0};
    _server.server.Get("/counted", [&](const httplib::Request&, httplib::Response& res) {
        ++counted;
        res.set_content("counted", "text/plain");
    });
    // A single connection makes the stalled transfer block everything behind it, so /fast can be
    // answered only after that transfer has been dropped.
    CurlHttp http(_images, {.maxConnectionsPerHost = 1});
    std::vector<std::string> answers;
    std::optional<HttpResponse> other;
    {
        // Requests made with this object's token are cancelled when it is destroyed at the end of
        // the block. The answers list lives outside, because the callbacks still run afterwards.
        HttpCancellation row;
        http.GetPicture(_server.Url("/stall"), [&](PictureResponse r) { answers.push_back(r.error); }, row.Token());
        http.GetPicture(_server.Url("/counted"), [&](PictureResponse r) { answers.push_back(r.error); }, row.Token());
        std::this_thread::sleep_for(100ms);  // the first is on the wire, the second waits for the connection
    }  // the row goes
    http.GetText(_server.Url("/fast"), [&](HttpResponse r) { other = std::move(r); });
    // Two seconds is less than the five the stalled handler can hold on, so waiting for it to
    // finish cannot make this pass.
    ASSERT_TRUE(Pump(http, [&] { return answers.size() == 2 && other; }, 2s)) << "the stalled transfer kept its place";
    // Cancelling does not swallow the callback: both requests still answer, with the cancelled
    // error.
    EXPECT_EQ(answers, (std::vector<std::string>{HTTP_CANCELLED, HTTP_CANCELLED}));
    EXPECT_EQ(other->body, "fast");
    EXPECT_EQ(counted, 0) << "a cancelled request still waiting never starts";
    EXPECT_EQ(http.InFlight(), 0);
}

// The log line written for a rejected document serves as a probe: the thread it is written on is
// the one that did the parsing.
TEST_F(CurlHttpTest, DocumentsArriveAsTreesParsedOnTheNetworkThread) {
    // A rejected document logs a line on the thread that parsed it.
    std::mutex mutex;
    std::vector<std::thread::id> parsedOn;
    // Lines without this text are ignored, and the vector is locked because the sink runs on
    // whichever thread does the logging.
    const Log::Sink old = Log::SetSink([&](LogLevel, std::string_view line) {
        if (line.find("Json: document rejected") == std::string_view::npos) return;
        std::lock_guard lock(mutex);
        parsedOn.push_back(std::this_thread::get_id());
    });
    CurlHttp http(_images);
    std::optional<DocumentResponse> players, latin1, cut, text, missing;
    std::thread::id answeredOn;
    http.GetDocument(_server.Url("/players"), [&](DocumentResponse r) {
        players = std::move(r);
        answeredOn = std::this_thread::get_id();
    });
    http.GetDocument(_server.Url("/latin1"), [&](DocumentResponse r) { latin1 = std::move(r); });
    http.GetDocument(_server.Url("/cut"), [&](DocumentResponse r) { cut = std::move(r); });
    http.GetDocument(_server.Url("/text"), [&](DocumentResponse r) { text = std::move(r); });
    http.GetDocument(_server.Url("/missing"), [&](DocumentResponse r) { missing = std::move(r); });
    // The result is kept and asserted only after the old sink is back, since an ASSERT at this
    // point could return with the sink still referring to locals.
    const bool answered = Pump(http, [&] { return players && latin1 && cut && text && missing; });
    Log::SetSink(old);
    ASSERT_TRUE(answered);

    ASSERT_TRUE(players->Ok()) << players->error;
    EXPECT_EQ(players->status, 200);
    // The value comes back as it was written, 1.50, and not as a reformatted number.
    EXPECT_EQ(players->document["Players"][0]["pct"].Value(), "1.50");
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    // Not UTF-8: read with a replacement character, as a text answer is before a page parses it.
    ASSERT_TRUE(latin1->Ok()) << latin1->error;
    // The lone byte E9 has become EF BF BD, the UTF-8 form of U+FFFD, and the rest of the string
    // is untouched.
    EXPECT_EQ(latin1->document[0].Value(), "caf\xEF\xBF\xBD");
    // Both answers arrived with a good status, so the error reports the content, and the tree is
    // left empty.
    for (const auto* bad : {&cut, &text}) {
        EXPECT_EQ((*bad)->error, HTTP_NOT_A_DOCUMENT);
        EXPECT_FALSE((*bad)->document);
    }
    EXPECT_EQ(missing->error, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(missing->status, 404);
    EXPECT_FALSE(missing->document);
    // The plain text also ends as not a document, but without this log line, and the 404 leaves
    // none either.
    ASSERT_EQ(parsedOn.size(), 1u);  // the cut one
    EXPECT_NE(parsedOn[0], std::this_thread::get_id());
    EXPECT_EQ(http.InFlight(), 0);
}

// The scripted client has to match the curl one in what callers see: a parsed tree, the error for
// a body that is no document, and a cancelled answer when the owner goes.
TEST(ScriptedHttpTest, DocumentsOfAClientWithoutANetworkThreadAreParsedWhenAnsweredAndCancelLikeText) {
    ScriptedHttp http;
    http.Script("https://b/doc", {.body = R"({"a": ["x", 2]})", .delaySeconds = 1});
    http.Script("https://b/page", {.body = "<html>"});
    http.Script("https://b/held", {.body = "{}", .hold = true});
    std::vector<std::string> answers;
    // Uses the returned Future where the next calls pass a callback. ToJson writes the array
    // without the space it had in the source.
    http.GetDocument("https://b/doc").Then([&](const DocumentResponse& r) { answers.push_back(r.document["a"].ToJson()); });
    http.GetDocument("https://b/page", [&](DocumentResponse r) { answers.push_back(r.error); });
    auto owner = std::make_unique<HttpCancellation>();
    http.GetDocument("https://b/held", [&](DocumentResponse r) { answers.push_back(r.error); }, owner->Token());
    // Destroying the owner cancels the held request, which would otherwise wait until it is
    // released.
    owner.reset();
    http.Advance(1);
    http.RunCompleted();
    // The page has no delay and comes first, followed by the document due at one second. The
    // cancelled answer is expected last, although its owner went before the clock moved.
    EXPECT_EQ(answers, (std::vector<std::string>{HTTP_NOT_A_DOCUMENT, R"(["x",2])", HTTP_CANCELLED}));
    EXPECT_EQ(http.Pending(), 0);
}

TEST(ScriptedHttpTest, DelaysDecideTheOrderAndAnswersWaitForTheMainThread) {
    ScriptedHttp http;
    http.Script("https://b/first", {.body = "first", .delaySeconds = 2});
    http.Script("https://b/second", {.body = "second", .delaySeconds = 1});
    std::vector<std::string> order;
    http.GetText("https://b/first", [&](HttpResponse r) { order.push_back(r.body); });
    http.GetText("https://b/second", [&](HttpResponse r) { order.push_back(r.body); });
    // At 1.5 seconds the second request, due at 1, is ready and the first, due at 2, is not. The
    // later step to 2.5 passes that one as well.
    http.Advance(1.5);
    EXPECT_TRUE(order.empty());  // nothing runs until the queue is run
    http.RunCompleted();
    EXPECT_EQ(order, (std::vector<std::string>{"second"}));
    http.Advance(1);
    http.RunCompleted();
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
    // The request log keeps the order of asking, whatever order the answers took.
    EXPECT_EQ(http.Requests(), (std::vector<std::string>{"https://b/first", "https://b/second"}));
}

TEST(ScriptedHttpTest, FailuresHoldsAndUnscriptedAddresses) {
    // This client is given a decoder because picture requests are scripted as raw file bytes.
    ScriptedHttp http(std::make_shared<SdlImages>());
    // Status 0 with an error text plays a failure below HTTP, such as a name that does not
    // resolve.
    http.Script("https://b/down", {.status = 0, .error = "Could not resolve host: b"});
    http.Script("https://b/gone", {.status = 410});
    http.Script("https://b/held", {.body = "late", .hold = true});
    http.Script("https://b/logo.png", {.body = PngBytes(2, 2)});
    http.Script("https://b/notpng", {.body = "<html>"});
    std::vector<HttpResponse> texts;
    std::vector<PictureResponse> pictures;
    // The third address has no script and is answered like a missing page. The fourth is held, so
    // only three texts arrive at first.
    for (const char* url : {"https://b/down", "https://b/gone", "https://b/nothing", "https://b/held"}) {
        http.GetText(url, [&](HttpResponse r) { texts.push_back(std::move(r)); });
    }
    http.GetPicture("https://b/logo.png", [&](PictureResponse r) { pictures.push_back(std::move(r)); });
    http.GetPicture("https://b/notpng", [&](PictureResponse r) { pictures.push_back(std::move(r)); });
    http.RunCompleted();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].error, "Could not resolve host: b");
    EXPECT_EQ(texts[1].error, "HTTP/1.1 410");
    EXPECT_EQ(texts[2].error, "HTTP/1.1 404 Not Found");
    ASSERT_EQ(pictures.size(), 2u);
    ASSERT_TRUE(pictures[0].texture);
    EXPECT_EQ(pictures[0].texture->width, 2);
    EXPECT_FALSE(pictures[1].Ok());
    EXPECT_EQ(pictures[1].texture, nullptr);

    // The held request still counts as pending, and moving the clock by 100 seconds does not free
    // it; only Release does.
    EXPECT_EQ(http.Pending(), 1);
    http.Advance(100);
    http.RunCompleted();
    EXPECT_EQ(texts.size(), 3u);
    // Returns how many requests were let go. The answer is still only queued at this point and
    // needs another RunCompleted.
    EXPECT_EQ(http.Release("https://b/held"), 1);
    http.RunCompleted();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[3].body, "late");
}

// Dropping a Future cancels its own request and not the address: the second request for the same
// document is still answered. The dropped one has no callback, so it appears in the list of
// cancelled requests but not among the answers.
TEST(ScriptedHttpTest, AFutureNobodyWaitsForAndAnOwnerThatGoesCancelTheirRequests) {
    ScriptedHttp http;
    http.Script("https://b/doc", {.body = "doc", .delaySeconds = 1});
    http.Script("https://b/held", {.body = "late", .hold = true});
    std::vector<std::string> answers;
    { Future<HttpResponse> dropped = http.GetText("https://b/doc"); }  // a stopped routine's wait
    http.GetText("https://b/doc").Then([&](const HttpResponse& r) { answers.push_back(r.body); });
    auto owner = std::make_unique<HttpCancellation>();
    http.GetText("https://b/held", [&](HttpResponse r) { answers.push_back(r.error); }, owner->Token());
    owner.reset();
    http.Advance(1);
    http.RunCompleted();
    EXPECT_EQ(answers, (std::vector<std::string>{"doc", HTTP_CANCELLED}));
    EXPECT_EQ(http.CancelledRequests(), (std::vector<std::string>{"https://b/doc", "https://b/held"}));
    EXPECT_EQ(http.Pending(), 0);
}

}  // namespace
}  // namespace velto
