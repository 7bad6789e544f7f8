// velto-devserver: the demo league backend on loopback.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "devserver/DevServer.h"
#include "devserver/PushSender.h"
#include "devserver/ServerCommandLine.h"

namespace {

// A signal handler may write this type; volatile makes the main loop read it afresh on each pass.
volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) { gStop = 1; }

const char* const kUsage =
    "usage: velto-devserver [--port N] [--host ADDR] [--allow-remote] [--data DIR] [--seed N]\n"
    "                       [--latency MS[+JITTER]] [--fail-rate P] [--override DIR] [--live on|off|auto]\n"
    "                       [--scale K] [--app-version TEXT] [--hash-iterations N]\n"
    "       velto-devserver push --port N [--host ADDR] --topic T [--title T] [--body B] [--data KEY=VALUE]...\n";

// A variable that is set but empty counts as unset. With neither available, the result is a path
// relative to the working directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/velto-devserver";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/velto-devserver";
    return "velto-devserver-data";
}

// Leaves `out` alone on failure. Overflow needs no errno test for the port range used here:
// strtoll returns the largest or smallest long long, which lies outside 1..65535.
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
    // Starts at 2 because argv[0] is the program and argv[1] is the word "push".
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << velto::devserver::ServerCommandLine::Usage();
            return 0;
        }
        const bool hasValue = i + 1 < argc;
        // The value is consumed before the option is recognised, as every option here except help
        // takes one. A missing value leaves `ok` false, which ends in the general message below.
        const std::string value = hasValue ? argv[++i] : "";
        bool ok = hasValue;
        if (arg == "--port") {
            ok = ok && ParseInt(value, 1, 65535, port);
            if (hasValue && !ok) {
                std::cerr << "velto-devserver push: --port must be 1..65535, not '" << value << "'\n";
                return 2;
            }
        } else if (arg == "--host") {
            host = value;
        } else if (arg == "--topic") {
            message.topic = value;
        } else if (arg == "--title") {
            message.title = value;
        } else if (arg == "--body") {
            message.body = value;
        } else if (arg == "--data") {
            // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". "k=" carries an
            // empty value, while "=x" is refused for lack of a key.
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
    // Port 0 can only mean that none was given, since ParseInt accepts nothing below 1. An empty
    // --topic is treated like a missing one.
    if (port == 0 || message.topic.empty()) {
        std::cerr << "velto-devserver push: --port and --topic are needed\n" << kUsage;
        return 2;
    }
    const velto::devserver::PushSendAnswer answer =
        PushSender::Send(PushSender::ServiceUrl(host, static_cast<int>(port)), message);
    // Exit status 1 means the send failed; 2 is kept for mistakes on the command line.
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
    // The word counts only as the first argument; anywhere else it goes to Parse, which treats it
    // as an option or as the value of one.
    if (argc > 1 && std::string(argv[1]) == "push") return SendPush(argc, argv);
    const velto::devserver::ServerCommandLine line =
        velto::devserver::ServerCommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), DefaultDataDir());
    // Tested before the error. Help asked for goes to standard output with status 0, while usage
    // after a mistake goes to standard error, keeping standard output free for the port.
    if (line.help) {
        std::cout << velto::devserver::ServerCommandLine::Usage();
        return 0;
    }
    if (!line.Ok()) {
        std::cerr << "velto-devserver: " << line.error << "\n" << kUsage;
        return 2;
    }
    const velto::devserver::DevServerOptions& options = line.options;

    velto::devserver::DevServer server;
    const int port = server.Start(options);
    // A negative result means the server did not start, and LastError holds the reason. With
    // --port 0 the returned number differs from the requested one, so it is the one printed.
    if (port < 0) {
        std::cerr << "velto-devserver: " << server.LastError() << "\n";
        return 1;
    }
    // The port alone on standard output, so scripts that asked for port 0 can read it.
    std::cout << port << std::endl;
    // The handler only raises the flag. The loop below looks at it between sleeps of at most about
    // 200 ms and also ends once the server is no longer running; both ways lead to Stop and status
    // 0.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!gStop && server.Running()) usleep(200 * 1000);
    server.Stop();
    return 0;
}
