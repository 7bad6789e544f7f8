#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <simdjson.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devserver/DevServer.h"

namespace velto::devserver::testing {

// A server on an ephemeral loopback port with its log captured; cheap password hashing keeps the suite fast.
class ServerUnderTest {
public:
    explicit ServerUnderTest(DevServerOptions options = {}) {
        if (options.passwordHashIterations == DevServerOptions{}.passwordHashIterations)
            options.passwordHashIterations = 1000;
        options.logSink = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_logMutex);
            _log.push_back(line);
        };
        _port = _server.Start(options);
        _client = std::make_unique<httplib::Client>("127.0.0.1", _port);
        _client->set_read_timeout(10, 0);
    }

    bool Started() const { return _port > 0; }
    int Port() const { return _port; }
    DevServer& Server() { return _server; }
    httplib::Client& Client() { return *_client; }

    // The body of a GET, or "<status N>" / "<no answer>" so a failed request never reads as a document.
    std::string Get(const std::string& target) {
        auto res = _client->Get(target.c_str());
        if (!res) return "<no answer>";
        if (res->status != 200) return "<status " + std::to_string(res->status) + ">";
        return res->body;
    }

    int Status(const std::string& target) {
        auto res = _client->Get(target.c_str());
        return res ? res->status : -1;
    }

    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> lock(_logMutex);
        return _log;
    }

private:
    std::mutex _logMutex;
    std::vector<std::string> _log;
    DevServer _server;
    int _port = -1;
    std::unique_ptr<httplib::Client> _client;
};

// Percent-encodes a query value as the app does (UTF-8 bytes, unreserved characters kept).
inline std::string Encode(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A fresh folder under the system temp folder, removed with the object.
class TempFolder {
public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _path = std::filesystem::temp_directory_path() /
                ("velto-devserver-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                 std::to_string(::getpid()));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

}  // namespace velto::devserver::testing
