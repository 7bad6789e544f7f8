#pragma once
// Installed apps for tests: the test says which are installed and reads which were launched.

#include <set>
#include <string>
#include <vector>

#include "engine/platform/Packages.h"

namespace velto {

class TestPackages final : public Packages {
public:
    void SetInstalled(const std::string& packageName, bool installed = true) {
        if (installed) _installed.insert(packageName);
        else _installed.erase(packageName);
    }
    // Launches that reached an installed app, in order.
    const std::vector<std::string>& Launched() const { return _launched; }

protected:
    bool Installed(const std::string& packageName) override { return _installed.count(packageName) > 0; }
    bool Start(const std::string& packageName) override {
        _launched.push_back(packageName);
        return true;
    }

private:
    std::set<std::string> _installed;
    std::vector<std::string> _launched;
};

}  // namespace velto
