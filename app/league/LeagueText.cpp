/*
 * Decodes UTF-8 text into code points, maps their case and builds keys that put names in
 * alphabetical order. Upper, Initial and IndexLetter decode, map and encode again, while Compare
 * orders two texts by their SortKey. One process-wide collation setting decides whether SortKey
 * uses a locale's rules or the built-in three-level order based on the Latin fold table.
 * IndexLetter reads the same setting, so that index letters and sort order agree; lists sorted
 * before the setting changes have to be sorted again.
 */
#include "app/league/LeagueText.h"

#include <cwctype>
#include <locale>
#include <memory>
#include <optional>

#include "engine/core/Log.h"

namespace velto {

namespace {

// Base letters of the Latin-1 Supplement and Latin Extended-A/B letters (U+00C0 to U+024F); empty where the
// character is no letter with a plain Latin base.
constexpr const char* kLatinFold[] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",  // U+00C0
    "D", "N", "O", "O", "O", "O", "O", "", "O", "U", "U", "U", "U", "Y", "TH", "ss",  // U+00D0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // U+00E0
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "y",  // U+00F0
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",  // U+0100
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",  // U+0110
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",  // U+0120
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L", "l", "L", "l", "L", "l", "L",  // U+0130
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "n", "N", "n", "O", "o", "O", "o",  // U+0140
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",  // U+0150
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",  // U+0160
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",  // U+0170
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",  // U+0180
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",  // U+0190
    "O", "o", "", "", "", "", "", "", "", "", "", "", "", "", "", "U",  // U+01A0
    "u", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",  // U+01B0
    "", "", "", "", "", "", "", "", "", "", "", "", "", "A", "a", "I",  // U+01C0
    "i", "O", "o", "U", "u", "U", "u", "U", "u", "U", "u", "U", "u", "", "A", "a",  // U+01D0
    "A", "a", "", "", "", "", "G", "g", "K", "k", "O", "o", "O", "o", "", "",  // U+01E0
    "j", "", "", "", "G", "g", "", "", "N", "n", "A", "a", "", "", "", "",  // U+01F0
    "A", "a", "A", "a", "E", "e", "E", "e", "I", "i", "I", "i", "O", "o", "O", "o",  // U+0200
    "R", "r", "R", "r", "U", "u", "U", "u", "S", "s", "T", "t", "", "", "H", "h",  // U+0210
    "", "", "", "", "", "", "A", "a", "E", "e", "O", "o", "O", "o", "O", "o",  // U+0220
    "O", "o", "Y", "y", "", "", "", "", "", "", "", "", "", "", "", "",  // U+0230
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",  // U+0240
};
// The table is indexed by code point minus kFoldFirst, so its rows must stay gapless and in order.
// Its 400 entries put kFoldEnd, which is exclusive, at U+0250.
constexpr char32_t kFoldFirst = 0xC0;
constexpr char32_t kFoldEnd = kFoldFirst + sizeof(kLatinFold) / sizeof(kLatinFold[0]);

// Reads one code point; an invalid byte reads as itself (so it survives a round trip) with `valid` false.
char32_t NextCodePoint(std::string_view text, size_t& i, bool& valid) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    valid = true;
    // The top bits of the lead byte give the sequence length. A continuation byte or any other
    // unusable lead gives 0 and is handled as invalid below.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 1) {
        ++i;
        return lead;
    }
    // A sequence cut off by the end of the text is invalid too; this test must come before the
    // loop, which reads the following bytes unchecked.
    if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
        valid = false;
        ++i;
        return lead;
    }
    // The shift leaves just the payload bits of the lead. For the bytes C3 89, C3 & 1F is 3, and
    // (3 << 6) | 9 gives U+00C9.
    char32_t cp = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char c = byte(i + static_cast<size_t>(k));
        if ((c & 0xC0) != 0x80) {
            valid = false;
            // Just the lead is skipped, so the byte that broke the sequence is read again as a
            // possible start of the next character.
            ++i;
            return lead;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<size_t>(length);
    return cp;
}

// Encodes by range: one byte below U+0080, two below U+0800, three below U+10000, otherwise four.
// U+00C9 becomes C3 89, the reverse of NextCodePoint. An invalid byte must not come through here,
// since its value would be written as a two-byte character.
void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Case mapping through the Unicode tables of the C.UTF-8 locale, ASCII only when it is missing.
const std::ctype<wchar_t>* UnicodeCase() {
    // The lookup runs once and its result is kept, a failed one included, so a missing locale
    // costs one exception and not one per character.
    static const std::ctype<wchar_t>* facet = []() -> const std::ctype<wchar_t>* {
        try {
            // The facet belongs to the locale, so the locale is static as well; a local one would
            // leave the returned pointer dangling.
            static const std::locale locale("C.UTF-8");
            return &std::use_facet<std::ctype<wchar_t>>(locale);
        } catch (const std::exception&) {
            return nullptr;
        }
    }();
    return facet;
}

char32_t ToUpper(char32_t cp) {
    // ASCII is mapped by hand, so it works without the locale and does not depend on the facet.
    if (cp < 0x80) return cp >= 'a' && cp <= 'z' ? cp - 32 : cp;
    if (const auto* ct = UnicodeCase()) return static_cast<char32_t>(ct->toupper(static_cast<wchar_t>(cp)));
    return cp;
}

char32_t ToLower(char32_t cp) {
    if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
    if (const auto* ct = UnicodeCase()) return static_cast<char32_t>(ct->tolower(static_cast<wchar_t>(cp)));
    return cp;
}

// Widens text for the collate facet, one element per code point; an invalid byte goes in with its
// own value.
std::wstring Wide(std::string_view text) {
    std::wstring out;
    bool valid = true;
    for (size_t i = 0; i < text.size();) out += static_cast<wchar_t>(NextCodePoint(text, i, valid));
    return out;
}

// An empty optional means the built-in order.
struct Collation {
    std::optional<std::locale> locale;
};

Collation& CurrentCollation() {
    static Collation collation;
    return collation;
}

}  // namespace

std::string LeagueText::Upper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool valid = true;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t cp = NextCodePoint(text, i, valid);
        // Validity is reported per character, and an invalid byte is copied from the source at
        // `start` so that Append does not turn it into two bytes.
        if (valid) Append(out, ToUpper(cp));
        else out += text[start];
    }
    return out;
}

std::string LeagueText::Initial(std::string_view text) {
    if (text.empty()) return {};
    size_t i = 0;
    bool valid = true;
    const char32_t cp = NextCodePoint(text, i, valid);
    // An invalid first byte is returned alone and unchanged, as Upper would pass it.
    if (!valid) return std::string(1, text[0]);
    std::string out;
    Append(out, ToUpper(cp));
    return out;
}

std::string LeagueText::IndexLetter(std::string_view text) {
    std::string initial = Initial(text);
    // With a locale set, its own rules decide where accented letters go, so the initial is not
    // folded.
    if (initial.empty() || CurrentCollation().locale) return initial;
    size_t i = 0;
    bool valid = true;
    const char32_t cp = NextCodePoint(initial, i, valid);
    // The lookup goes through the lower-case form, as in SortKey, so both cases of a letter reach
    // the same base.
    const char32_t lower = ToLower(cp);
    if (valid && lower >= kFoldFirst && lower < kFoldEnd) {
        const char* base = kLatinFold[lower - kFoldFirst];
        // Folding applies to single-letter bases. "É" finds "e" and files under "E", while "Æ"
        // finds "ae" and stays "Æ".
        if (base[0] && !base[1]) return std::string(1, static_cast<char>(ToUpper(static_cast<unsigned char>(base[0]))));
    }
    return initial;
}

std::wstring LeagueText::SortKey(std::string_view text) {
    const Collation& collation = CurrentCollation();
    if (collation.locale) {
        const std::wstring wide = Wide(text);
        // The facet's transform gives a key whose plain comparison follows the locale, so Compare
        // needs no case of its own.
        return std::use_facet<std::collate<wchar_t>>(*collation.locale).transform(wide.data(), wide.data() + wide.size());
    }
    // Three levels joined by a 0 that sorts below every character: base letters, accents, case.
    std::wstring primary, secondary, tertiary;
    bool valid = true;
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodePoint(text, i, valid);
        const char32_t lower = ToLower(cp);
        if (lower >= kFoldFirst && lower < kFoldEnd && *kLatinFold[lower - kFoldFirst]) {
            // A base can be several letters: "ß" adds "ss" to the primary level, yet one element
            // to each of the other two.
            for (const char* c = kLatinFold[lower - kFoldFirst]; *c; ++c)
                primary += static_cast<wchar_t>(ToLower(static_cast<unsigned char>(*c)));
        } else {
            primary += static_cast<wchar_t>(lower);
        }
        // Adding 1 keeps this level above the 0 that separates the levels.
        secondary += static_cast<wchar_t>(lower + 1);
        // Doubling leaves room for the case mark: "a" (97) gives 195 and "A" gives 196, so lower
        // case sorts first when the earlier levels tie.
        tertiary += static_cast<wchar_t>(lower * 2 + (lower != cp ? 2 : 1));
    }
    // Comparison reaches a later level only when the earlier ones are equal. The explicit 0 also
    // makes a shorter name sort before a longer one that starts with it.
    return primary + L'\0' + secondary + L'\0' + tertiary;
}

int LeagueText::Compare(std::string_view a, std::string_view b) {
    // Both keys are built anew on each call. For sorting a long list, computing SortKey once per
    // name saves that work.
    const int c = SortKey(a).compare(SortKey(b));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void LeagueText::SetCollationLocale(const std::string& localeName) {
    Collation& collation = CurrentCollation();
    // Resetting first means that an unknown locale, which throws below, leaves the built-in order
    // and not the previous locale.
    collation.locale.reset();
    // Names such as "C.UTF-8" also select the built-in order.
    if (localeName.empty() || localeName == "C" || localeName == "POSIX" || localeName.rfind("C.", 0) == 0) return;
    try {
        collation.locale.emplace(localeName.c_str());
    } catch (const std::exception&) {
        Log::Warning("Names: no collation for locale \"" + localeName + "\", using the built-in order");
    }
}

}  // namespace velto
