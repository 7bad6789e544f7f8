/*
 * Sends each diagnostic line to the installed sink, or to stderr when there is none, shortening
 * long lines first. One mutex guards the sink and its whole-lines flag, and it stays locked while
 * the sink runs, so a sink must not log or call SetSink itself.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace velto {
namespace {

std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}

Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

bool& SinkTakesWholeLines() {
    static bool whole = false;
    return whole;
}

}  // namespace

// With limit 4, "abc€" has 6 bytes; byte 4 is a continuation byte, so the cut backs up to 3 and
// the result is "abc… (3 more bytes)". The suffix comes on top of the limit.
std::string Log::Excerpt(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    size_t cut = limit;
    // Back up over UTF-8 continuation bytes so the excerpt ends on a whole character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "\u2026 (" + std::to_string(text.size() - cut) + " more bytes)";
}

void Log::Write(LogLevel level, std::string_view line) {
    std::lock_guard lock(SinkMutex());
    // Declared outside the branch because line points into it until the output is done.
    std::string cut;
    if (line.size() > MAX_LINE_BYTES && !(CurrentSink() && SinkTakesWholeLines())) {
        cut = Excerpt(line);
        line = cut;
    }
    if (auto& sink = CurrentSink()) {
        sink(level, line);
        return;
    }
    const char* prefix = level == LogLevel::Error ? "E " : level == LogLevel::Warning ? "W " : "I ";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}

// The old flag is not returned, so a caller restoring the previous sink must pass its wholeLines
// value again.
Log::Sink Log::SetSink(Sink sink, bool wholeLines) {
    std::lock_guard lock(SinkMutex());
    Sink old = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    SinkTakesWholeLines() = wholeLines;
    return old;
}

}  // namespace velto
