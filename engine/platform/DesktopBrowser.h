#pragma once
// Opens addresses with the desktop's opener (xdg-open), started directly with an argument list, never through
// a shell, so no character of an address can turn into a command.

#include <string>
#include <vector>

#include <sys/types.h>

#include "engine/platform/Browser.h"

namespace velto {

class DesktopBrowser final : public Browser {
public:
    explicit DesktopBrowser(std::string opener = "xdg-open") : _opener(std::move(opener)) {}
    ~DesktopBrowser() override;

protected:
    bool Launch(const std::string& url) override;

private:
    void ReapFinished();

    std::string _opener;
    std::vector<pid_t> _children;  // openers still running; reaped as they end
};

}  // namespace velto
