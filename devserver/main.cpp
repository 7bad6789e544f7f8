// velto-devserver: the demo league backend on loopback.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>

#include "devserver/DevServer.h"
#include "devserver/PushSender.h"

namespace {

volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) { gStop = 1; }

const char* const kUsage =
    "usage: velto-devserver [--port N] [--host ADDR] [--allow-remote] [--data DIR] [--seed N]\n"
    "                       [--latency MS[+JITTER]] [--fail-rate P] [--override DIR] [--live on|off|auto]\n"
    "                       [--scale K] [--app-version TEXT] [--hash-iterations N]\n"
    "       velto-devserver push --port N [--host ADDR] --topic T [--title T] [--body B] [--data KEY=VALUE]...\n";

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/velto-devserver";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/velto-devserver";
    return "velto-devserver-data";
}

bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || value < lo || value > hi) return false;
    out = value;
    return true;
}

// `velto-devserver push ...`: one message through the send route of a backend that is already running.
int SendPush(int argc, char** argv) {
    using velto::devserver::PushSender;
    std::string host = "127.0.0.1";
    long long port = 0;
    velto::devserver::PushOutgoing message;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        const bool hasValue = i + 1 < argc;
        const std::string value = hasValue ? argv[++i] : "";
        bool ok = hasValue;
        if (arg == "--port") {
            ok = ok && ParseInt(value, 1, 65535, port);
        } else if (arg == "--host") {
            host = value;
        } else if (arg == "--topic") {
            message.topic = value;
        } else if (arg == "--title") {
            message.title = value;
        } else if (arg == "--body") {
            message.body = value;
        } else if (arg == "--data") {
            const size_t equals = value.find('=');
            ok = ok && equals != std::string::npos && equals > 0;
            if (ok) message.data.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << "velto-devserver push: bad or incomplete option " << arg << "\n" << kUsage;
            return 2;
        }
    }
    if (port == 0 || message.topic.empty()) {
        std::cerr << "velto-devserver push: --port and --topic are needed\n" << kUsage;
        return 2;
    }
    const velto::devserver::PushSendAnswer answer =
        PushSender::Send(PushSender::ServiceUrl(host, static_cast<int>(port)), message);
    if (!answer.Ok()) {
        std::cerr << "velto-devserver push: " << answer.error << "\n";
        return 1;
    }
    std::cout << "sent " << answer.messageId << " to " << answer.recipients << " installation(s) on " << message.topic
              << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "push") return SendPush(argc, argv);
    using velto::devserver::DevServerOptions;
    using velto::devserver::LiveMode;
    DevServerOptions options;
    options.port = 8080;
    options.dataDir = DefaultDataDir();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--allow-remote") {
            options.allowRemote = true;
        } else if (arg == "--port") {
            ok = value(v) && ParseInt(v, 0, 65535, n);
            options.port = static_cast<int>(n);
        } else if (arg == "--host") {
            ok = value(options.host);
        } else if (arg == "--data") {
            ok = value(options.dataDir);
        } else if (arg == "--seed") {
            ok = value(v) && ParseInt(v, 0, 9223372036854775807LL, n);
            options.seed = static_cast<uint64_t>(n);
        } else if (arg == "--scale") {
            ok = value(v) && ParseInt(v, 1, 1000, n);
            options.scale = static_cast<int>(n);
        } else if (arg == "--latency") {
            ok = value(v);
            const size_t plus = v.find('+');
            long long jitter = 0;
            ok = ok && ParseInt(v.substr(0, plus), 0, 600000, n) &&
                 (plus == std::string::npos || ParseInt(v.substr(plus + 1), 0, 600000, jitter));
            options.latencyMs = static_cast<int>(n);
            options.latencyJitterMs = static_cast<int>(jitter);
        } else if (arg == "--fail-rate") {
            ok = value(v);
            char* end = nullptr;
            options.failRate = ok ? std::strtod(v.c_str(), &end) : 0;
            ok = ok && *end == '\0' && options.failRate >= 0 && options.failRate <= 1;
        } else if (arg == "--override") {
            ok = value(options.overrideDir);
        } else if (arg == "--live") {
            ok = value(v) && (v == "on" || v == "off" || v == "auto");
            options.live = v == "on" ? LiveMode::On : v == "off" ? LiveMode::Off : LiveMode::Auto;
        } else if (arg == "--app-version") {
            ok = value(options.appVersion);
        } else if (arg == "--hash-iterations") {
            ok = value(v) && ParseInt(v, 1000, 10000000, n);
            options.passwordHashIterations = static_cast<int>(n);
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << "velto-devserver: bad or incomplete option " << arg << "\n" << kUsage;
            return 2;
        }
    }

    velto::devserver::DevServer server;
    const int port = server.Start(options);
    if (port < 0) {
        std::cerr << "velto-devserver: " << server.LastError() << "\n";
        return 1;
    }
    // The port alone on standard output, so scripts that asked for port 0 can read it.
    std::cout << port << std::endl;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!gStop && server.Running()) usleep(200 * 1000);
    server.Stop();
    return 0;
}
