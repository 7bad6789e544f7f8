#pragma once
// The app's HTTP client with a count of what is still open. Headless runs wait for answers that are on the
// network before the virtual clock moves on (the network is instant in virtual time), and the start-up
// figures read when every request of the start-up has been answered and applied.

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/platform/Http.h"

namespace velto {

class TrackedHttp final : public Http {
public:
    TrackedHttp() = default;

    // The client's way to the main thread, counting what it hands over (called on the network thread).
    Deliver Counting(Deliver deliver);
    void SetInner(std::unique_ptr<Http> inner) { _inner = std::move(inner); }

    void GetText(const std::string& url, TextCallback done, HttpCancelToken cancel) override;
    void GetPicture(const std::string& url, PictureCallback done, HttpCancelToken cancel) override;
    // Forwarded as a document, so the inner client parses it where it parses (its network thread).
    void GetDocument(const std::string& url, DocumentCallback done, HttpCancelToken cancel) override;
    using Http::GetDocument;
    using Http::GetPicture;
    using Http::GetText;
    void Tick(double unscaledSeconds) override { _inner->Tick(unscaledSeconds); }
    void AllowFileFolder(const std::string& folder) override { _inner->AllowFileFolder(folder); }

    uint64_t Issued() const { return _counts->issued; }
    uint64_t Answered() const { return _counts->answered; }
    // Requests whose callback has not run yet.
    uint64_t Open() const { return _counts->issued - _counts->answered; }
    // Requests whose answer has not reached the main-thread queue yet.
    uint64_t OnNetwork() const;

private:
    struct Counts {
        std::atomic<uint64_t> issued{0};
        std::atomic<uint64_t> delivered{0};
        std::atomic<uint64_t> answered{0};
    };
    std::unique_ptr<Http> _inner;
    std::shared_ptr<Counts> _counts = std::make_shared<Counts>();
};

}  // namespace velto
