#include <gtest/gtest.h>
#include <httplib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/unit/devserver/DevServerFixture.h"

extern char** environ;

namespace velto::devserver::testing {
namespace {

// The velto-devserver program with its standard output on a pipe.
class Program {
public:
    explicit Program(std::vector<std::string> args) {
        args.insert(args.begin(), VELTO_DEVSERVER_PROGRAM);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        _out = out[0];
    }
    ~Program() {
        if (_pid > 0 && !_exited) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        if (_out >= 0) close(_out);
    }

    // The first line of standard output, waiting up to ten seconds.
    std::string FirstLine() {
        std::string line;
        char c;
        while (true) {
            pollfd p{_out, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0 || read(_out, &c, 1) != 1 || c == '\n') break;
            line += c;
        }
        return line;
    }

    // Exit status after an optional signal; -1 when it did not end normally.
    int Finish(int signal = 0) {
        if (_pid <= 0) return -1;
        if (signal) kill(_pid, signal);
        int status = 0;
        waitpid(_pid, &status, 0);
        _exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t _pid = -1;
    int _out = -1;
    bool _exited = false;
};

TEST(DevServerProgram, PortZeroPrintsTheBoundPortAndServesUntilTerminated) {
    TempFolder folder;
    Program program({"--port", "0", "--data", folder.Path().string(), "--seed", "3", "--live", "on",
                     "--hash-iterations", "1000"});
    const std::string line = program.FirstLine();
    const int port = line.empty() ? 0 : std::stoi(line);
    ASSERT_GT(port, 0) << line;
    httplib::Client client("127.0.0.1", port);
    auto res = client.Get("/scripts/post_play_by_play.php");
    ASSERT_TRUE(res);
    EXPECT_NE(res->body.find("\"link\""), std::string::npos) << "--live on";
    auto logo = client.Get("/images/logo/MNL.png");
    ASSERT_TRUE(logo);
    EXPECT_EQ(program.Finish(SIGTERM), 0);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "accounts.sqlite3"));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "pictures/seed-3-scale-1/images/logo/MNL.png"));
}

TEST(DevServerProgram, BadFlagsAndRefusedAddressesEndWithAnError) {
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"--port"}, 2},
        {{"--port", "70000"}, 2},
        {{"--latency", "10+x"}, 2},
        {{"--fail-rate", "2"}, 2},
        {{"--live", "maybe"}, 2},
        {{"--scale", "0"}, 2},
        {{"--unknown"}, 2},
        {{"--port", "0", "--host", "0.0.0.0", "--data", "/tmp"}, 1},
        {{"--port", "0", "--override", "/definitely/not/here", "--data", "/tmp"}, 1},
    };
    for (const auto& c : cases) {
        Program program(c.args);
        EXPECT_EQ(program.FirstLine(), "") << c.args[0];
        EXPECT_EQ(program.Finish(), c.status) << c.args[0];
    }
}

}  // namespace
}  // namespace velto::devserver::testing
