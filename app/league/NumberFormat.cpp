/*
 * Formats numbers by the separators, group size and minus sign of one process-wide culture. F1
 * works on decimal digits held as text, so rounding follows the number as written and not its
 * binary approximation; the double overload first produces such text. N0 groups the digits of a
 * whole number, and General replaces the signs in the shortest float text. UseUserLocale sets the
 * number culture and the name collation together, while SetCulture changes the numbers alone.
 */
#include "app/league/NumberFormat.h"

#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <utility>

#include "app/league/LeagueText.h"
#include "engine/core/Log.h"

namespace velto {

namespace {

NumberCulture& CurrentCulture() {
    // Created on first use with the default members, which are those of the invariant culture.
    static NumberCulture culture;
    return culture;
}

// Groups a run of digits from the right.
std::string Group(std::string_view digits, const NumberCulture& culture) {
    // Either setting switches grouping off; the test also keeps the division below from dividing
    // by zero.
    if (culture.groupSize <= 0 || culture.groupSeparator.empty()) return std::string(digits);
    const size_t size = static_cast<size_t>(culture.groupSize);
    std::string out;
    out.reserve(digits.size() + digits.size() / size * culture.groupSeparator.size());
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where a multiple of the group size remains. For "12345" that is at i
        // = 2 with three digits left, which gives "12,345".
        if (i != 0 && (digits.size() - i) % size == 0) out += culture.groupSeparator;
        out += digits[i];
    }
    return out;
}

// A decimal number split into its digits: value = digits × 10^(exponent), sign apart.
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading zeros beyond what the text had; may be empty (zero)
    long exponent = 0;
};

// Accepts surrounding white space, a sign, a decimal point and an exponent, and needs at least one
// digit before the exponent. On failure `out` may be partly filled, so the caller has to reset it.
bool ParseDecimal(std::string_view text, Decimal& out) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) out.negative = text[i++] == '-';
    bool any = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, any = true)
        out.digits += text[i];
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, any = true) {
            out.digits += text[i];
            // Each decimal moves the exponent down, so "66.666" is kept as digits "66666" with
            // exponent -3.
            --out.exponent;
        }
    }
    if (!any) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) negativeExponent = text[i++] == '-';
        long e = 0;
        bool exponentDigits = false;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, exponentDigits = true)
            if (e < 100000) e = e * 10 + (text[i] - '0');  // beyond this the value is absurd anyway
        // An "e" without digits after it makes the whole text invalid.
        if (!exponentDigits) return false;
        // Added to what the decimals left: "1.5e3" has digits "15" and exponent -1 + 3 = 2.
        out.exponent += negativeExponent ? -e : e;
    }
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // Anything left over, such as a unit after the number, rejects the text.
    return i == text.size();
}

}  // namespace

// The reference is to the shared object itself, so a later SetCulture shows through it.
const NumberCulture& NumberFormat::Culture() { return CurrentCulture(); }

void NumberFormat::SetCulture(NumberCulture culture) { CurrentCulture() = std::move(culture); }

NumberCulture NumberFormat::FromLocaleName(const std::string& localeName) {
    NumberCulture culture;
    try {
        const std::locale locale(localeName.c_str());
        const auto& punct = std::use_facet<std::numpunct<char>>(locale);
        culture.decimalSeparator = std::string(1, punct.decimal_point());
        const std::string grouping = punct.grouping();
        // An empty grouping, or a first size of 0 or less, means that the locale does not group
        // digits.
        if (grouping.empty() || grouping[0] <= 0) {
            culture.groupSize = 0;
            culture.groupSeparator.clear();
        } else {
            // The locale's first size, that of the rightmost group, is used for all groups.
            culture.groupSize = grouping[0];
            culture.groupSeparator = std::string(1, punct.thousands_sep());
        }
    } catch (const std::exception&) {
        Log::Warning("Number format: unknown locale \"" + localeName + "\", using the invariant culture");
        return NumberCulture::Invariant();
    }
    return culture;
}

void NumberFormat::UseUserLocale() {
    const char* name = std::getenv("LC_ALL");
    // An empty variable counts as unset and passes the choice to the next one. When all three are
    // empty, the current culture and collation stay as they are.
    if (!name || !*name) name = std::getenv("LC_NUMERIC");
    if (!name || !*name) name = std::getenv("LANG");
    if (!name || !*name) return;
    const std::string locale = name;
    // The C locale has no grouping at all; a user who never chose a locale reads the invariant culture.
    if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) {
        SetCulture(NumberCulture::Invariant());
        LeagueText::SetCollationLocale({});
        return;
    }
    SetCulture(FromLocaleName(locale));
    LeagueText::SetCollationLocale(locale);
}

std::string NumberFormat::F1(std::string_view decimalText) {
    Decimal d;
    // Resetting drops the digits read before the failure, so "12abc" counts as 0 and not as 12.
    if (!ParseDecimal(decimalText, d)) d = Decimal{};
    // Digits of value × 10, then round the remaining fraction half away from zero.
    const long shift = d.exponent + 1;  // value × 10 = digits × 10^shift
    std::string whole;                  // digits of |value| × 10, truncated
    bool roundUp = false;
    if (shift >= 0) {
        // The cap bounds the padding for absurd exponents; a finite double needs fewer than 400
        // zeros.
        whole = d.digits + std::string(static_cast<size_t>(std::min<long>(shift, 400)), '0');
    } else {
        const size_t cut = static_cast<size_t>(-shift);
        if (cut < d.digits.size()) {
            // For "66.666" shift is -2, so the last two digits are cut: "666" remains and the
            // first cut digit, 6, rounds it up to "667", shown as 66.7.
            whole = d.digits.substr(0, d.digits.size() - cut);
            roundUp = d.digits[d.digits.size() - cut] >= '5';
        } else {
            // All digits are cut here. "5e-2" has one digit and cut 1, so its 5 rounds up to 0.1;
            // with a larger cut the value is below 0.01 and gives 0.
            roundUp = cut == d.digits.size() && !d.digits.empty() && d.digits[0] >= '5';
        }
    }
    size_t first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? std::string() : whole.substr(first);
    if (roundUp) {
        int i = static_cast<int>(whole.size()) - 1;
        // The carry runs leftwards through the nines: 9.96 leaves "99", which turns to "00" and
        // gets a leading 1, giving 10.0.
        for (; i >= 0 && whole[static_cast<size_t>(i)] == '9'; --i) whole[static_cast<size_t>(i)] = '0';
        if (i < 0) whole.insert(whole.begin(), '1');
        else ++whole[static_cast<size_t>(i)];
    }
    // At least two digits are needed, one on each side of the separator; "5" becomes "05" and
    // shows as 0.5.
    if (whole.size() < 2) whole.insert(whole.begin(), 2 - whole.size(), '0');
    const bool zero = whole.find_first_not_of('0') == std::string::npos;
    const NumberCulture& culture = Culture();
    // The sign is decided after rounding, so -0.04 shows as 0.0 without a minus.
    std::string out = d.negative && !zero ? culture.negativeSign : std::string();
    out += whole.substr(0, whole.size() - 1);
    out += culture.decimalSeparator;
    out += whole.back();
    return out;
}

std::string NumberFormat::F1(double value) {
    if (!std::isfinite(value)) return F1(std::string_view("0"));
    // The shortest text that reads back as the value, so 1.45 rounds as written.
    char buffer[64];
    // The result may be in exponent form, such as "1e+30", which ParseDecimal reads as well.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return F1(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

std::string NumberFormat::N0(long long value) {
    const NumberCulture& culture = Culture();
    // Negating in unsigned arithmetic also covers the smallest long long, whose magnitude does not
    // fit the signed type.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string out = value < 0 ? culture.negativeSign : std::string();
    out += Group(std::to_string(magnitude), culture);
    return out;
}

std::string NumberFormat::General(float value) {
    if (!std::isfinite(value)) return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, static_cast<size_t>(result.ptr - buffer));
    if (text.find('e') == std::string::npos) {
        // Plain form: no exponent for the figures a page shows.
    } else {
        // The shortest text can be the exponent form: 100000 comes out as "1e+05" and is written
        // again as "100000". The buffer holds the largest float, which has 39 digits.
        const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        text.assign(buffer, static_cast<size_t>(fixed.ptr - buffer));
    }
    const NumberCulture& culture = Culture();
    std::string out;
    // Signs are replaced one character at a time, so a culture's separator may be longer than one
    // character.
    for (char c : text) {
        if (c == '.') out += culture.decimalSeparator;
        else if (c == '-') out += culture.negativeSign;
        else out += c;
    }
    return out;
}

}  // namespace velto
