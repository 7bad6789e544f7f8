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
    static void Write(LogLevel level, std::string_view line);

    // Replaces where lines go (stderr by default); returns the previous sink. Tests capture lines with it.
    static Sink SetSink(Sink sink);
};

}  // namespace velto
