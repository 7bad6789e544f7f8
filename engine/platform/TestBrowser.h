#pragma once
// An address opener for tests and headless runs: applies the same policy and records what it would open.

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Browser.h"

namespace velto {

class TestBrowser final : public Browser {
public:
    const std::vector<std::string>& Opened() const { return _opened; }

protected:
    bool Launch(const std::string& url) override {
        _opened.push_back(url);
        // The query may carry a session token or a package name the log has no need of.
        Log::Info("Browser: would open " + url.substr(0, url.find_first_of("?#")) + " (headless: nothing opens)");
        return true;
    }

private:
    std::vector<std::string> _opened;
};

}  // namespace velto
