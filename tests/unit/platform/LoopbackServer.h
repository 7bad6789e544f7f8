#pragma once
// A cpp-httplib server on 127.0.0.1 with a free port, for tests of the real HTTP client.

#include <chrono>
#include <string>
#include <thread>

#include <httplib.h>

namespace velto::test {

class LoopbackServer {
public:
    httplib::Server server;

    // Call after the routes are in place.
    void Start() {
        _port = server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~LoopbackServer() {
        server.stop();
        if (_thread.joinable()) _thread.join();
    }

    int Port() const { return _port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

private:
    int _port = 0;
    std::thread _thread;
};

}  // namespace velto::test
