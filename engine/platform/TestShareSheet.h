#pragma once
// A share sheet for tests: records every request and shows nothing.

#include <vector>

#include "engine/platform/ShareSheet.h"

namespace velto {

class TestShareSheet final : public ShareSheet {
public:
    using ShareSheet::Share;
    void Share(const ShareRequest& request) override { _requests.push_back(request); }

    const std::vector<ShareRequest>& Requests() const { return _requests; }

private:
    std::vector<ShareRequest> _requests;
};

}  // namespace velto
