/*
 * Turns command-line words into a filled HostOptions or one error text. Both Parse forms end in
 * ParseOnto, which copies some base options, walks the words once from left to right and hands
 * values with a grammar of their own to small parsers that answer nullopt or false on bad input.
 * The first bad word ends the walk. Rules that join several flags are checked after the walk, so
 * they hold whatever order the flags came in. SplitWords makes the same kind of word list out of a
 * single line of text.
 */
#include "host/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace velto {

namespace {

// Largest width or height --size accepts, itself included; the error text quotes it too.
constexpr int MAX_SIDE = 8192;

// The whole text must be a number: from_chars stops at the first foreign character, so "540px"
// leaves ptr before end and gives nullopt. An empty text, a leading space or "+", and a value too
// big for int are refused as well.
std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// from_chars also reads "inf" and "nan", which would slip through later range checks or break
// sizes, so the value must be finite besides using up the whole text.
std::optional<float> ParseFloat(std::string_view text) {
    float value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Splits at the first x: "540x960" gives "540" and "960", while "540x960x2" fails because "960x2"
// is no number. The outputs are written after both sides have passed, so a refused size leaves
// them as they were.
bool ParseSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    const auto w = ParseInt(text.substr(0, x));
    const auto h = ParseInt(text.substr(x + 1));
    if (!w || !h || *w <= 0 || *h <= 0 || *w > MAX_SIDE || *h > MAX_SIDE) return false;
    width = *w;
    height = *h;
    return true;
}

// Exact lower-case words, the same ones PlatformName gives back.
std::optional<PlatformKind> ParsePlatform(std::string_view text) {
    if (text == "android") return PlatformKind::Android;
    if (text == "ios") return PlatformKind::IPhone;
    if (text == "desktop") return PlatformKind::Desktop;
    return std::nullopt;
}

// A backend is an http(s) address with a host; it ends in "/" so script paths can follow it.
std::optional<std::string> ParseBackend(std::string_view text) {
    size_t rest = 0;
    if (text.starts_with("http://")) rest = 7;
    else if (text.starts_with("https://")) rest = 8;
    else return std::nullopt;
    if (rest >= text.size() || text[rest] == '/') return std::nullopt;
    // Spaces and control characters are refused. The cast matters where char is signed: bytes from
    // 0x80 up would be negative there and count as less than a space.
    for (char c : text)
        if (static_cast<unsigned char>(c) <= ' ') return std::nullopt;
    std::string url(text);
    if (url.back() != '/') url += '/';
    return url;
}

}  // namespace

// Starts at 1 because argv[0] is the program's name, which the other form does not expect.
CommandLineResult CommandLine::Parse(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args);
}

CommandLineResult CommandLine::Parse(const std::vector<std::string>& args) { return ParseOnto(HostOptions{}, args); }

// A quote may open in the middle of a word: --set A="b c" gives the two words --set and A=b c.
// Inside one kind of quote the other kind is an ordinary character, and a backslash is ordinary
// everywhere. A quote left open runs to the end of the line.
std::vector<std::string> CommandLine::SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (char c : line) {
        if (quote) {
            if (c == quote) quote = 0;
            else word += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            // Set at the opening quote, not at the first character, so that "" still counts as a
            // word, an empty one.
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no space after it to push it.
    if (inWord) words.push_back(word);
    return words;
}

// Single values replace those of `base`, while settings, env values and tags are added after the
// ones it already holds. On an error the options keep whatever was read before the bad word, so
// callers should look at Ok() first.
CommandLineResult CommandLine::ParseOnto(const HostOptions& base, const std::vector<std::string>& args) {
    CommandLineResult result;
    result.options = base;
    HostOptions& o = result.options;
    // Stores the message and returns a copy of the result, so a check can end the parse with
    // `return fail(...)`.
    auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first "=", so --set=KEY=VALUE becomes the flag --set with the value
        // KEY=VALUE. Words with a single dash are left whole, which is why -e takes its value from
        // the next word.
        if (flag.starts_with("--")) {
            const size_t eq = flag.find('=');
            if (eq != std::string::npos) {
                inlineValue = flag.substr(eq + 1);
                flag.resize(eq);
            }
        }
        // True when a value was written after "=", which the switches below refuse.
        auto noValue = [&]() { return inlineValue.has_value(); };
        // The value of a flag that takes one: after "=", or the next word.
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            // Moving `i` on here keeps the loop from reading the value as a flag of its own. The
            // word is taken whatever it looks like, even when it begins with "--".
            if (i + 1 < args.size()) return args[++i];
            return std::nullopt;
        };

        // The switches are dealt with before value() is called, since that would swallow the word
        // after them.
        if (flag == "--headless" || flag == "--realtime" || flag == "--help" || flag == "-h" || flag == "--verbose") {
            if (noValue()) return fail(flag + " takes no value");
            if (flag == "--headless") o.headless = true;
            else if (flag == "--realtime") o.realtime = true;
            else if (flag == "--verbose") o.verbose = true;
            else o.help = true;
            continue;
        }

        // A new flag with a value needs its name here and a branch below: without the name it is
        // reported as unknown, without the branch its value is read and dropped.
        static const char* const valued[] = {"--size", "--dpi", "--platform", "--data-dir", "--backend", "--set",
                                             "--log", "--scene", "--flow", "--out", "--stats", "--backend-override",
                                             "--live", "-e", "--env", "--include-tags", "--exclude-tags", "--format",
                                             "--report"};
        bool known = false;
        for (const char* name : valued) known = known || flag == name;
        // Shows the word as typed, with any "=value" part. This has to come before value(), which
        // may move `i` to another word.
        if (!known) return fail("unknown option '" + args[i] + "'");

        const auto v = value();
        if (!v) return fail(flag + " needs a value");
        // Catches "--log=" and an empty quoted word, so the branches below can count on at least
        // one character.
        if (v->empty()) return fail(flag + " needs a value");

        if (flag == "--size") {
            if (!ParseSize(*v, o.width, o.height))
                return fail("--size wants WIDTHxHEIGHT in pixels (1 to " + std::to_string(MAX_SIDE) + "), not '" + *v + "'");
        } else if (flag == "--dpi") {
            const auto dpi = ParseFloat(*v);
            if (!dpi || *dpi <= 0 || *dpi > 2000) return fail("--dpi wants a positive number, not '" + *v + "'");
            o.dpi = *dpi;
        } else if (flag == "--platform") {
            const auto kind = ParsePlatform(*v);
            if (!kind) return fail("--platform wants android, ios or desktop, not '" + *v + "'");
            o.platform = *kind;
        } else if (flag == "--backend") {
            const auto url = ParseBackend(*v);
            if (!url) return fail("--backend wants an http:// or https:// address, not '" + *v + "'");
            o.backendUrl = *url;
        } else if (flag == "--set") {
            const size_t eq = v->find('=');
            // The key must not be empty but the value may be: "KEY=" sets an empty text. Only the
            // first "=" divides, so "KEY=a=b" gives the value "a=b".
            if (eq == std::string::npos || eq == 0) return fail("--set wants KEY=VALUE, not '" + *v + "'");
            o.settings.emplace_back(v->substr(0, eq), v->substr(eq + 1));
        } else if (flag == "--backend-override") {
            o.backendOverride = *v;
        } else if (flag == "--live") {
            if (*v != "on" && *v != "off" && *v != "auto") return fail("--live wants on, off or auto, not '" + *v + "'");
            o.live = *v;
            o.liveGiven = true;
        } else if (flag == "--data-dir") {
            o.dataDir = *v;
        } else if (flag == "--log") {
            o.logFile = *v;
        } else if (flag == "--scene") {
            o.scene = *v;
            o.sceneGiven = true;
        } else if (flag == "--flow") {
            // Also refuses --flow when the base options already name one.
            if (!o.flowPath.empty()) return fail("--flow is given twice (one flow file or one folder of flows)");
            o.flowPath = *v;
        } else if (flag == "-e" || flag == "--env") {
            const size_t eq = v->find('=');
            if (eq == std::string::npos || eq == 0) return fail(flag + " wants NAME=VALUE, not '" + *v + "'");
            o.env.emplace_back(v->substr(0, eq), v->substr(eq + 1));
        } else if (flag == "--include-tags" || flag == "--exclude-tags") {
            // Walks the list from comma to comma and skips empty names: "a,,b" pushes "a", finds
            // nothing between the commas, then pushes "b". Without a further comma, min() turns
            // npos into the end of the text, and at = size + 1 ends the loop.
            auto& tags = flag == "--include-tags" ? o.includeTags : o.excludeTags;
            for (size_t at = 0; at <= v->size();) {
                const size_t comma = std::min(v->find(',', at), v->size());
                if (comma > at) tags.push_back(v->substr(at, comma - at));
                at = comma + 1;
            }
        } else if (flag == "--format") {
            if (*v != "junit") return fail("--format knows junit, not '" + *v + "'");
            o.format = *v;
        } else if (flag == "--report") {
            o.reportFile = *v;
        } else if (flag == "--out") {
            o.outDir = *v;
        } else if (flag == "--stats") {
            o.statsFile = *v;
        }
    }

    // Help wins over the combination rules below, but a word that could not be read has already
    // failed above.
    if (o.help) return result;
    if (!o.format.empty() && o.reportFile.empty()) return fail("--format junit wants --report FILE");
    // --report alone is enough, as junit is the one format there is.
    if (!o.reportFile.empty() && o.format.empty()) o.format = "junit";
    // Flags only a flow run reads make a flow run headless, as the mobile tools' "test" command is.
    if (!o.flowPath.empty()) o.headless = true;
    // Checked after the whole line is read, so --out DIR --headless passes as well as --headless
    // --out DIR.
    if (!o.headless) {
        if (!o.flowPath.empty()) return fail("--flow plays only in a headless run (add --headless)");
        if (!o.outDir.empty()) return fail("--out is for headless runs (add --headless)");
        if (o.realtime) return fail("--realtime is for headless runs; the window always runs on the real clock");
    }
    return result;
}

// The switch has no default, and the return after it covers a value outside the enum.
const char* CommandLine::PlatformName(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Android: return "android";
        case PlatformKind::IPhone: return "ios";
        case PlatformKind::Desktop: return "desktop";
    }
    return "android";
}

// The defaults in parentheses are written by hand: a change to HostOptions or to the table of
// valued flags has to be repeated here.
const char* CommandLine::Usage() {
    return "usage: velto [options]                       the app in a phone-sized window\n"
           "       velto --headless [--flow FILE.yaml] [--out DIR] [options]\n"
           "                                              off screen, plays the flow (the tour without one)\n"
           "options:\n"
           "  --size WxH           window or screen size in pixels (540x960)\n"
           "  --dpi N              screen density the app sees (160)\n"
           "  --platform KIND      android (default), ios or desktop\n"
           "  --scene NAME         run another scene of the assets (Main)\n"
           "  --data-dir DIR       persistent data folder (a per-user folder)\n"
           "  --backend URL        backend base address (default: the embedded demo backend)\n"
           "  --backend-override DIR  the embedded backend answers DIR/<path> instead (edge-case documents)\n"
           "  --live on|off|auto   whether the embedded backend has a game in progress (auto)\n"
           "  --set KEY=VALUE      override a whole-system setting; repeatable\n"
           "  --log FILE           also write the log to FILE\n"
           "  --stats FILE.json    start-up and frame-time figures\n"
           "  --realtime           headless on the real clock (for --stats)\n"
           "  --out DIR            where a headless run writes screenshots and tree dumps (velto-out)\n"
           "  --flow FILE|DIR      play one flow, or every flow of DIR in name order (implies --headless)\n"
           "  -e NAME=VALUE        a value for ${NAME} in flows; repeatable, wins over the flow's env\n"
           "  --include-tags A,B   with a folder: only flows with one of these tags\n"
           "  --exclude-tags A,B   with a folder: leave out flows with one of these tags\n"
           "  --format junit --report FILE   also write a JUnit XML report of the flows\n"
           "  --verbose            every log line on the console (headless runs log to OUT/velto.log)\n";
}

}  // namespace velto
