#pragma once
// Numbers as the device's culture writes them: "F1" (one decimal, rounding half away from zero), "N0"
// (whole number with thousands grouping) and the shortest general form. One process-wide culture: the
// desktop host takes the user's locale, tests fix one.

#include <string>
#include <string_view>

namespace velto {

struct NumberCulture {
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    int groupSize = 3;  // digits per group; 0 means no grouping
    std::string negativeSign = "-";

    static NumberCulture Invariant() { return {}; }
};

class NumberFormat {
public:
    static const NumberCulture& Culture();
    static void SetCulture(NumberCulture culture);
    // The culture of the user's locale (LC_ALL, LC_NUMERIC, LANG); the invariant culture when it cannot be
    // read. UseUserLocale also makes names sort by that locale's collation (LeagueText).
    static NumberCulture FromLocaleName(const std::string& localeName);
    static void UseUserLocale();

    // One decimal of a number written as decimal text ("66.666", "-2", "1e3"), rounded half away from zero
    // on the digits as written, so "1.45" gives "1.5". Text that is not a number counts as 0.
    static std::string F1(std::string_view decimalText);
    static std::string F1(double value);
    // Whole number with the culture's grouping: 12345 gives "12,345", -1234 gives "-1,234".
    static std::string N0(long long value);
    // The shortest text that reads back as the same float (12.5, not 12.4999...), with the culture's
    // decimal separator and without grouping.
    static std::string General(float value);
};

}  // namespace velto
