/*
 * Wraps another Http client and counts requests as issued, delivered and answered. The counters
 * sit behind a shared pointer copied into the callbacks and the Counting wrapper, so they can
 * outlive this object. SetInner must come before the first request.
 */
#include "host/TrackedHttp.h"

namespace velto {

Http::Deliver TrackedHttp::Counting(Deliver deliver) {
    return [counts = _counts, deliver = std::move(deliver)](std::function<void()> work) {
        ++counts->delivered;
        deliver(std::move(work));
    };
}

void TrackedHttp::GetText(const std::string& url, TextCallback done, HttpCancelToken cancel) {
    ++_counts->issued;
    _inner->GetText(url, [counts = _counts, done = std::move(done)](HttpResponse response) {
        if (done) done(std::move(response));
        // Counted after the callback, so a request it issues is already in issued and Open does
        // not touch zero in between.
        ++counts->answered;
    }, std::move(cancel));
}

void TrackedHttp::GetPicture(const std::string& url, PictureCallback done, HttpCancelToken cancel) {
    ++_counts->issued;
    _inner->GetPicture(url, [counts = _counts, done = std::move(done)](PictureResponse response) {
        if (done) done(std::move(response));
        ++counts->answered;
    }, std::move(cancel));
}

void TrackedHttp::GetDocument(const std::string& url, DocumentCallback done, HttpCancelToken cancel) {
    ++_counts->issued;
    _inner->GetDocument(url, [counts = _counts, done = std::move(done)](DocumentResponse response) {
        if (done) done(std::move(response));
        ++counts->answered;
    }, std::move(cancel));
}

uint64_t TrackedHttp::OnNetwork() const {
    const uint64_t issued = _counts->issued, delivered = _counts->delivered;
    // Keeps the unsigned difference from wrapping should delivered exceed issued.
    return issued > delivered ? issued - delivered : 0;
}

}  // namespace velto
