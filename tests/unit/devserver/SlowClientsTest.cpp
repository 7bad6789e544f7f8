// Clients that trickle their requests a byte at a time must not stall the backend for everyone else.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "devserver/WorkerPool.h"
#include "tests/unit/devserver/DevServerFixture.h"

namespace velto::devserver::testing {
namespace {

// A connection that has sent part of a request line and holds it open, from its own loopback address.
class SlowClient {
public:
    SlowClient(int port, int index) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in self{};
        self.sin_family = AF_INET;
        self.sin_addr.s_addr = htonl(0x7F000000u | static_cast<uint32_t>(2 + index));  // 127.0.0.2 and on
        ::bind(_fd, reinterpret_cast<sockaddr*>(&self), sizeof self);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<uint16_t>(port));
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _connected = ::connect(_fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
        Trickle();
    }
    ~SlowClient() { ::close(_fd); }
    // A copy would close the same descriptor a second time, hence no copying; the test keeps these
    // objects behind unique_ptr.
    SlowClient(const SlowClient&) = delete;
    SlowClient& operator=(const SlowClient&) = delete;

    bool Connected() const { return _connected; }
    void Trickle() {
        // The bytes sent never include a line end, so the request line stays unfinished.
        // MSG_NOSIGNAL matters if the server has closed the connection: the send then fails
        // quietly instead of ending the test program with SIGPIPE.
        if (_connected) (void)::send(_fd, "G", 1, MSG_NOSIGNAL);
    }

private:
    int _fd = -1;
    bool _connected = false;
};

TEST(DevServerSlowClients, TwoHundredTricklingClientsLeaveEveryoneElseAnswered) {
    ServerUnderTest server;
    ASSERT_TRUE(server.Started());
    std::vector<std::unique_ptr<SlowClient>> slow;
    for (int i = 0; i < 200; ++i) slow.push_back(std::make_unique<SlowClient>(server.Port(), i));
    // All 200 must be connected before the measurement starts, or the load would be smaller than
    // the test claims.
    for (const auto& c : slow) ASSERT_TRUE(c->Connected());

    httplib::Client client("127.0.0.1", server.Port());
    // Short limits turn a stalled backend into a failed request after about two seconds instead of
    // a long wait.
    client.set_connection_timeout(2, 0);
    client.set_read_timeout(2, 0);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 20; ++i) {
            auto res = client.Get("/scripts/post_league.php");
            ASSERT_TRUE(res) << "round " << round << " request " << i;
            EXPECT_EQ(res->status, 200);
        }
        for (const auto& c : slow) c->Trickle();  // still sending: no read time-out frees their workers
    }
}

TEST(DevServerWorkerPool, StartsWorkersAsJobsNeedThemUpToTheCapAndRunsEveryJob) {
    std::atomic<int> done{0};
    {
        WorkerPool pool(4);
        // Creating the pool starts no thread; the first one comes with the first job.
        EXPECT_EQ(pool.Workers(), 0u);
        std::mutex gate;
        // While the test holds this lock, a job that has started can't finish, so no worker
        // becomes free. Ten jobs then drive the pool to its cap of 4, and the rest wait in the
        // queue.
        std::unique_lock hold(gate);
        for (int i = 0; i < 10; ++i) pool.enqueue([&] {
                std::lock_guard wait(gate);
                ++done;
            });
        EXPECT_EQ(pool.Workers(), 4u);
        // The lock must be released before the wait below, since the jobs need it to count
        // themselves and the loop would otherwise never end.
        hold.unlock();
        while (done < 10) std::this_thread::yield();
    }
    // Checked again once the pool is destroyed: a job that ran twice would show as more than 10.
    EXPECT_EQ(done, 10);
}

}  // namespace
}  // namespace velto::devserver::testing
