#pragma once
// The command line of `velto-devserver` (serving; `push` has its own): every flag with its value checked, and
// an error that says what is wrong with the value ("--port wants 0..65535, not '99999'"). Parsing never prints.

#include <string>
#include <vector>

#include "devserver/DevServer.h"

namespace velto::devserver {

struct ServerCommandLine {
    DevServerOptions options;
    bool help = false;
    std::string error;  // empty when the line was understood

    bool Ok() const { return error.empty(); }

    // `args` without the program name; `defaultDataDir` unless --data names one.
    static ServerCommandLine Parse(const std::vector<std::string>& args, const std::string& defaultDataDir);
    // What each flag means, for --help.
    static const char* Usage();
};

}  // namespace velto::devserver
