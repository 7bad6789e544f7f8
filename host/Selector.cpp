/*
 * Decides whether a text or an object's name or path fits what a flow step asks for, and converts
 * parts of a selector to and from text. Text and Id try plain comparisons first and fall back on
 * RegexWhole, which takes its expressions from a cache kept for the life of the process. Text then
 * makes a second attempt on the form AsShown gives. Relation names go both ways through one table,
 * so parsing a key and describing a selector use the same words.
 */
#include "host/Selector.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <mutex>
#include <regex>
#include <unordered_map>
#include <vector>

namespace velto {

namespace {

// Flows ask the same patterns every frame while they retry; compiling once keeps retries cheap.
const std::regex* Compiled(std::string_view pattern) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::optional<std::regex>> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(std::string(pattern));
    // A pattern that does not compile is stored as an empty optional, so it is not compiled again
    // and yields null each time. The pointer handed out stays valid after the lock is released:
    // entries are never erased, and unordered_map does not move its elements when it rehashes.
    if (it == cache.end()) {
        std::optional<std::regex> re;
        try {
            re.emplace(std::string(pattern), std::regex::ECMAScript);
        } catch (const std::regex_error&) {
            re.reset();
        }
        it = cache.emplace(std::string(pattern), std::move(re)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// libstdc++ matches recursively, one frame per character: long article texts are compared only literally.
constexpr size_t MAX_REGEX_TEXT = 2000;

bool RegexWhole(std::string_view pattern, std::string_view text) {
    if (text.size() > MAX_REGEX_TEXT) return false;
    const std::regex* re = Compiled(pattern);
    if (!re) return false;
    try {
        return std::regex_match(text.begin(), text.end(), *re);
    } catch (const std::regex_error&) {
        return false;  // too complex for this text: treated as no match
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text as a person reads it off the screen: each line break (with the blanks around it) one space, and no
// blanks at either end, so a name laid out as "SMITH\nJOHN\n" is "SMITH JOHN".
std::string AsShown(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (!IsBlank(text[i])) {
            out += text[i++];
            continue;
        }
        size_t end = i;
        bool lineBreak = false;
        while (end < text.size() && IsBlank(text[end])) lineBreak |= text[end] == '\n' || text[end] == '\r', ++end;
        // Runs at the start or end vanish, and an inner run without a line break is kept as it is:
        // "A \n B  C " becomes "A B  C".
        if (i > 0 && end < text.size()) out.append(lineBreak ? std::string_view(" ") : text.substr(i, end - i));
        i = end;
    }
    return out;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::optional<float> Number(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    float value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the text, so "12px" and an empty text are refused. from_chars also
    // accepts "inf" and "nan", which the finite check turns away.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::string Selector::Describe() const {
    std::string out;
    auto add = [&out](const std::string& part) { out += out.empty() ? part : " " + part; };
    if (!text.empty()) add(Quoted(text));
    if (!id.empty()) add("id " + Quoted(id));
    if (point) {
        const char* unit = point->percent ? "%" : "";
        auto num = [](float v) {
            std::string s = std::to_string(v);
            // to_string gives six decimals: "12.500000" is cut to "12.5", and "100.000000" to
            // "100.", which loses its point next. That point is what keeps the zeros of 100 from
            // being cut too.
            s.erase(s.find_last_not_of('0') + 1);
            if (!s.empty() && s.back() == '.') s.pop_back();
            return s;
        };
        add("point " + num(point->x) + unit + "," + num(point->y) + unit);
    }
    if (enabled) add(*enabled ? "enabled" : "disabled");
    for (const RelativeSelector& r : relations)
        add(std::string(SelectorMatch::RelationName(r.relation)) + " (" + (r.anchor ? r.anchor->Describe() : "?") + ")");
    if (index != 0) add("index " + std::to_string(index));
    return out.empty() ? "(nothing)" : out;
}

std::string SelectorMatch::Shown(std::string_view text) { return AsShown(text); }

bool SelectorMatch::Text(std::string_view pattern, std::string_view text) {
    // Comes first so that a literal with special characters, or a text too long for the regex, can
    // still match itself.
    if (pattern == text) return true;
    if (RegexWhole(pattern, text)) return true;
    const bool blankEnds = !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
    // Without blank ends or line breaks the shown form equals the text, so a second match would
    // only repeat the first.
    if (!blankEnds && text.find_first_of("\r\n") == std::string_view::npos) return false;
    const std::string shown = AsShown(text);
    return pattern == shown || RegexWhole(pattern, shown);
}

bool SelectorMatch::Id(std::string_view id, std::string_view name, std::string_view path) {
    if (id.empty()) return false;
    if (id == name || id == path) return true;
    // Below the canvas root: "Menu/Title" for "Canvas/Menu/Title".
    const size_t slash = path.find('/');
    if (slash != std::string_view::npos && path.substr(slash + 1) == id) return true;
    // The end of a path, whole names only: "Grid/Photo" for "Canvas/Pages/Gallery/Grid/Photo", as read off a
    // dumped tree without its long start.
    if (id.find('/') != std::string_view::npos && id.front() != '/' && path.size() > id.size() &&
        path.ends_with(id) && path[path.size() - id.size() - 1] == '/')
        return true;
    // An expression is tried on the name alone, not on the path: "Item.*" fits an object named
    // "Item12" wherever it sits.
    return RegexWhole(id, name);
}

std::optional<ScreenPoint> SelectorMatch::ParsePoint(std::string_view text) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view xs = text.substr(0, comma), ys = text.substr(comma + 1);
    auto trim = [](std::string_view& s) {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    };
    trim(xs);
    trim(ys);
    const bool xp = xs.ends_with('%'), yp = ys.ends_with('%');
    // Both parts need the same unit, so "50%,120" gives nothing. "50 %, 20%" is accepted, because
    // Number trims again once the sign is gone.
    if (xp != yp) return std::nullopt;
    if (xp) {
        xs.remove_suffix(1);
        ys.remove_suffix(1);
    }
    const auto x = Number(xs), y = Number(ys);
    if (!x || !y || *x < 0 || *y < 0) return std::nullopt;
    if (xp && (*x > 100 || *y > 100)) return std::nullopt;
    return ScreenPoint{*x, *y, xp};
}

// Levenshtein distance in a single row: before pass i, row[j] is the cost of turning the first i -
// 1 bytes of a into the first j of b. diagonal saves the old value that the next column's
// substitution still needs. "Cat" and "cart" differ by one insertion, so the result is 1. Bytes
// are counted, so a changed accented letter in UTF-8 can cost 2.
size_t SelectorMatch::Distance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

namespace {
constexpr std::pair<const char*, Relation> kRelationNames[] = {
    {"below", Relation::Below},     {"above", Relation::Above},     {"leftOf", Relation::LeftOf},
    {"rightOf", Relation::RightOf}, {"childOf", Relation::ChildOf}, {"containsChild", Relation::ContainsChild},
};
}  // namespace

bool SelectorMatch::RelationNamed(std::string_view key, Relation& relation) {
    for (const auto& [name, r] : kRelationNames)
        if (key == name) {
            relation = r;
            return true;
        }
    return false;
}

const char* SelectorMatch::RelationName(Relation relation) {
    for (const auto& [name, r] : kRelationNames)
        if (r == relation) return name;
    return "?";
}

}  // namespace velto
