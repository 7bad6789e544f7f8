#include "engine/platform/DesktopBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

#include "engine/core/Log.h"

extern char** environ;

namespace velto {

DesktopBrowser::~DesktopBrowser() { ReapFinished(); }

void DesktopBrowser::ReapFinished() {
    std::erase_if(_children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool DesktopBrowser::Launch(const std::string& url) {
    ReapFinished();
    std::string program = _opener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp is fork + exec of the program itself with this argument list: no shell is involved.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("Browser: the desktop opener could not be started");
        return false;
    }
    _children.push_back(pid);
    return true;
}

}  // namespace velto
