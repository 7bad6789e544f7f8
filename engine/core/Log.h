#pragma once
// Plain diagnostic lines to the platform log. Never pass a password, a token or a request address.

#include <functional>
#include <string>
#include <string_view>

namespace velto {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    // Lines longer than MAX_LINE_BYTES are cut there (on a character boundary) and end in "… (N more bytes)",
    // so a line that carries a whole document never floods the console.
    static void Write(LogLevel level, std::string_view line);

    static constexpr size_t MAX_LINE_BYTES = 4096;
    // `text` cut to `limit` bytes as Write cuts lines; for building a line from a document without copying it.
    static std::string Excerpt(std::string_view text, size_t limit = MAX_LINE_BYTES);

    // Replaces where lines go (stderr by default); returns the previous sink. Tests capture lines with it. A sink
    // that takes whole lines gets long ones uncut (a log file keeps whole documents) and cuts for the console
    // itself.
    static Sink SetSink(Sink sink, bool wholeLines = false);
};

}  // namespace velto
