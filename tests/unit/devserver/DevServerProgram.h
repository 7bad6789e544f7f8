#pragma once
// The velto-devserver program (VELTO_DEVSERVER_PROGRAM) started with an argument vector, no shell, its standard
// output on a pipe, killed if still running when the object goes. The program tests and the integration tests
// start it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace velto::devserver::testing {

class Program {
public:
    // `args` without the program itself.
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

}  // namespace velto::devserver::testing
