#pragma once
// The platform's share sheet: offers a subject and a text to the apps that take shared text, under a chooser
// title. Fire and forget: what the person picks (or that they closed the sheet) is never reported.

#include <string>
#include <utility>

namespace velto {

struct ShareRequest {
    std::string subject;
    std::string text;
    std::string chooserTitle;
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // A request while a sheet is still open replaces it.
    virtual void Share(const ShareRequest& request) = 0;
    void Share(std::string subject, std::string text, std::string chooserTitle) {
        Share(ShareRequest{std::move(subject), std::move(text), std::move(chooserTitle)});
    }
};

}  // namespace velto
