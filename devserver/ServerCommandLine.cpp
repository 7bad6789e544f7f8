/*
 * Turns the serving command's arguments into a DevServerOptions, stopping at the first mistake.
 * Parse walks the arguments once: it settles flags that stand alone, then checks that the flag is
 * known and has a value, and only then interprets that value. Whole numbers go through
 * WholeNumberIn, which checks syntax and range together. The outcome travels in the returned
 * struct as options, a help mark or an error text, so the caller must look at help and error
 * before using the options.
 */
#include "devserver/ServerCommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace velto::devserver {

namespace {

// Accepts text only if all of it is one decimal number in [lo, hi]; "80x" fails because parsing
// stops at the x. On failure `out` keeps its old value. Empty text needs its own test, since
// strtoll would leave `end` on the terminator and yield 0.
bool WholeNumberIn(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number. The check matters for --seed, whose upper bound equals the value strtoll returns on
    // overflow: the range test alone would let that through.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || value < lo || value > hi) return false;
    out = value;
    return true;
}

}  // namespace

// The defaults and ranges in this text are plain words, not derived from Parse; a change there has
// to be repeated here.
const char* ServerCommandLine::Usage() {
    return "usage: velto-devserver [options]           the demo league backend on loopback\n"
           "       velto-devserver push --port N [--host ADDR] --topic T [--title T] [--body B] [--data KEY=VALUE]...\n"
           "                                          one push message through a running backend\n"
           "options:\n"
           "  --port N             port to listen on, 0..65535 (8080; 0 picks a free one and prints it)\n"
           "  --host ADDR          address to listen on (127.0.0.1); anything but loopback needs --allow-remote\n"
           "  --allow-remote       allow --host to name an address other machines can reach\n"
           "  --data DIR           accounts database and generated pictures ($XDG_DATA_HOME or ~/.local/share/velto-devserver)\n"
           "  --seed N             seed of the generated league, 0 or more (1): the same seed, the same league\n"
           "  --scale K            1..1000 times the players, news, photos and transactions (1)\n"
           "  --latency MS[+J]     every answer waits MS milliseconds, plus up to J more (0..600000 each)\n"
           "  --fail-rate P        share of requests answered 500 or cut off, 0..1 (0)\n"
           "  --override DIR       serve DIR/<path> instead of the generated answer where such a file exists\n"
           "  --live on|off|auto   whether a game is in progress (auto: daily 19:30-22:00 local time)\n"
           "  --app-version TEXT   the version the backend announces (0.1)\n"
           "  --hash-iterations N  PBKDF2 rounds for stored passwords, 1000..10000000 (210000)\n"
           "  --help               this text\n";
}

ServerCommandLine ServerCommandLine::Parse(const std::vector<std::string>& args, const std::string& defaultDataDir) {
    ServerCommandLine r;
    DevServerOptions& o = r.options;
    o.port = 8080;
    o.dataDir = defaultDataDir;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            // Returns at once, so arguments after --help are not checked, while a mistake before
            // it has already ended the parse.
            r.help = true;
            return r;
        }
        if (flag == "--allow-remote") {
            o.allowRemote = true;
            continue;
        }
        static const char* const valued[] = {"--port", "--host", "--data", "--seed", "--scale", "--latency", "--fail-rate",
                                             "--override", "--live", "--app-version", "--hash-iterations"};
        // The name is checked before the value, so a mistyped last flag is reported as unknown
        // rather than as lacking a value. The list and the chain of branches below must agree: a
        // flag missing here never reaches its branch.
        bool known = false;
        for (const char* name : valued) known = known || flag == name;
        if (!known) {
            r.error = "unknown option '" + flag + "' (--help lists them)";
            return r;
        }
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            r.error = flag + " needs a value";
            return r;
        }
        // Steps past the value so the loop doesn't read it as a flag. A repeated flag overwrites
        // the earlier setting.
        const std::string& v = args[++i];
        // Builds messages such as "--port must be 0..65535, not '99999'" and returns a copy of the
        // result, so a branch can fail in one statement.
        auto bad = [&](const std::string& what) {
            r.error = flag + " " + what + ", not '" + v + "'";
            return r;
        };
        long long n = 0;
        if (flag == "--port") {
            if (!WholeNumberIn(v, 0, 65535, n)) return bad("must be 0..65535");
            o.port = static_cast<int>(n);
        } else if (flag == "--host") {
            o.host = v;
        } else if (flag == "--data") {
            o.dataDir = v;
        } else if (flag == "--seed") {
            if (!WholeNumberIn(v, 0, 9223372036854775807LL, n)) return bad("must be a whole number, 0 or more");
            o.seed = static_cast<uint64_t>(n);
        } else if (flag == "--scale") {
            if (!WholeNumberIn(v, 1, 1000, n)) return bad("must be 1..1000");
            o.scale = static_cast<int>(n);
        } else if (flag == "--latency") {
            // "100+50" gives 100 ms and 50 ms of jitter; plain "100" leaves jitter at 0, as substr
            // with npos takes the whole text. "100+" and "+50" fail because one half is empty.
            const size_t plus = v.find('+');
            long long jitter = 0;
            if (!WholeNumberIn(v.substr(0, plus), 0, 600000, n) ||
                (plus != std::string::npos && !WholeNumberIn(v.substr(plus + 1), 0, 600000, jitter)))
                return bad("must be MS or MS+JITTER in milliseconds, 0..600000 each");
            o.latencyMs = static_cast<int>(n);
            o.latencyJitterMs = static_cast<int>(jitter);
        } else if (flag == "--fail-rate") {
            char* end = nullptr;
            const double rate = std::strtod(v.c_str(), &end);
            // Written as a negated range so that NaN, which strtod accepts and which fails every
            // comparison, is refused too.
            if (*end != '\0' || !(rate >= 0 && rate <= 1)) return bad("must be a share from 0 to 1");
            o.failRate = rate;
        } else if (flag == "--override") {
            o.overrideDir = v;
        } else if (flag == "--live") {
            if (v != "on" && v != "off" && v != "auto") return bad("must be on, off or auto");
            o.live = v == "on" ? LiveMode::On : v == "off" ? LiveMode::Off : LiveMode::Auto;
        } else if (flag == "--app-version") {
            o.appVersion = v;
        } else if (flag == "--hash-iterations") {
            if (!WholeNumberIn(v, 1000, 10000000, n)) return bad("must be 1000..10000000");
            o.passwordHashIterations = static_cast<int>(n);
        }
    }
    return r;
}

}  // namespace velto::devserver
