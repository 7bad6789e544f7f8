#pragma once
// Text rules the league lists share, on UTF-8 text: upper case and initials by code point (so "ñ" gives
// "Ñ", not a broken byte), and the culture's alphabetical order for names.

#include <string>
#include <string_view>

namespace velto {

class LeagueText {
public:
    // Unicode simple upper-case mapping of every code point; invalid bytes pass unchanged.
    static std::string Upper(std::string_view text);
    // The upper-case first code point, or empty for an empty text.
    static std::string Initial(std::string_view text);

    // The letter a name is filed under in an index: the upper-case first code point; in the built-in order
    // an accented Latin letter files under its base letter ("Émile" under "E"), where that order puts it.
    static std::string IndexLetter(std::string_view text);

    // A key whose plain comparison is the culture's alphabetical order: letters first without accents or
    // case ("Émile" before "Fabre", "adams" before "Zed"), then accents, then case (lower before upper).
    // With a culture locale that has collation rules (the desktop host's user locale) those rules decide.
    static std::wstring SortKey(std::string_view text);
    static int Compare(std::string_view a, std::string_view b);

    // Which locale's collation SortKey uses; empty or "C" for the built-in order.
    static void SetCollationLocale(const std::string& localeName);
};

}  // namespace velto
