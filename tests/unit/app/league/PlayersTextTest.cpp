// Number formats and name rules the league pages share.

#include <gtest/gtest.h>

#include "app/league/LeagueText.h"
#include "app/league/NumberFormat.h"

namespace velto {
namespace {

// Checks number formatting and name handling as plain text in, text out, with no engine or scene.
// The number culture is shared static state, so tests that format under a given culture hold a
// CultureScope for their whole body. The name tests need no such guard, but the ordering test sets
// the collation locale before it compares.
class CultureScope {
public:
    explicit CultureScope(NumberCulture culture) { NumberFormat::SetCulture(std::move(culture)); }
    // Goes back to the invariant culture, not to the one set before, so scopes should not be
    // nested.
    ~CultureScope() { NumberFormat::SetCulture(NumberCulture::Invariant()); }
};

TEST(PlayersNumberFormat, F1RoundsTheWrittenDigitsHalfAwayFromZero) {
    CultureScope culture(NumberCulture::Invariant());
    // Rounding works on the decimal digits: 1.45 has no exact double and could otherwise drop to
    // 1.4. 9.96 carries into a new digit, -0.04 loses its sign once it rounds to zero, and
    // unreadable text counts as zero.
    const struct {
        const char* in;
        const char* shown;
    } cases[] = {
        {"75", "75.0"},   {"66.666", "66.7"}, {"0.05", "0.1"},  {"1.45", "1.5"},   {"-1.45", "-1.5"},
        {"9.96", "10.0"}, {"-0.04", "0.0"},   {"0.049", "0.0"}, {"5e-2", "0.1"},   {"1.25E1", "12.5"},
        {"", "0.0"},      {"abc", "0.0"},     {"12.", "12.0"},  {"999.95", "1000.0"}, {"-2", "-2.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::F1(c.in), c.shown) << c.in;
}

TEST(PlayersNumberFormat, F1OfAFloatRoundsAsTheShortestTextReads) {
    CultureScope culture(NumberCulture::Invariant());
    EXPECT_EQ(NumberFormat::F1(1.45), "1.5");  // held as 1.4499999..., shown as a reader expects
    EXPECT_EQ(NumberFormat::F1(static_cast<double>(66.666f)), "66.7");
    // Not a number is shown as zero, like unreadable text.
    EXPECT_EQ(NumberFormat::F1(0.0 / 0.0), "0.0");
}

TEST(PlayersNumberFormat, N0GroupsThousandsAndKeepsTheSign) {
    CultureScope culture(NumberCulture::Invariant());
    // 999 and 1000 straddle the first separator. INT64_MIN has no positive counterpart in a long
    // long, so plain negation would overflow.
    const struct {
        long long in;
        const char* shown;
    } cases[] = {{0, "0"}, {12, "12"}, {-2, "-2"}, {999, "999"}, {1000, "1,000"}, {-1234567, "-1,234,567"},
                 {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::N0(c.in), c.shown) << c.in;
}

TEST(PlayersNumberFormat, FollowsTheCulturesSeparators) {
    CultureScope culture({.decimalSeparator = ",", .groupSeparator = ".", .groupSize = 3});
    EXPECT_EQ(NumberFormat::F1("1234.56"), "1234,6");  // "F1" never groups
    EXPECT_EQ(NumberFormat::N0(1234567), "1.234.567");
    EXPECT_EQ(NumberFormat::General(12.5f), "12,5");
}

TEST(PlayersNumberFormat, GeneralIsTheShortestRoundTrip) {
    CultureScope culture(NumberCulture::Invariant());
    EXPECT_EQ(NumberFormat::General(12.5f), "12.5");
    // Widened to double, 0.1f reads 0.100000001..., so the shortest digits must be sought for the
    // float itself.
    EXPECT_EQ(NumberFormat::General(0.1f), "0.1");
    EXPECT_EQ(NumberFormat::General(7.0f), "7");
    EXPECT_EQ(NumberFormat::General(-3.25f), "-3.25");
}

TEST(PlayersNumberFormat, AnUnknownLocaleFallsBackToTheInvariantCulture) {
    const NumberCulture c = NumberFormat::FromLocaleName("xx_NOWHERE.UTF-8");
    EXPECT_EQ(c.decimalSeparator, ".");
    EXPECT_EQ(c.groupSeparator, ",");
}

TEST(PlayersNames, UpperCaseAndInitialsWorkOnCodePoints) {
    // The letter ñ takes two bytes in UTF-8, so upper-casing byte by byte would miss it.
    EXPECT_EQ(LeagueText::Upper("ñúñez"), "ÑÚÑEZ");
    EXPECT_EQ(LeagueText::Upper("öztürk"), "ÖZTÜRK");
    EXPECT_EQ(LeagueText::Upper("o'neal-smith 3"), "O'NEAL-SMITH 3");
    EXPECT_EQ(LeagueText::Initial("ñúñez"), "Ñ");
    EXPECT_EQ(LeagueText::Initial("van Dyke"), "V");
    EXPECT_EQ(LeagueText::Initial(""), "");
    // Broken UTF-8 passes through byte by byte instead of reading past the end.
    EXPECT_EQ(LeagueText::Upper("a\xC3"), "A\xC3");
    EXPECT_EQ(LeagueText::Initial("\xE2\x82"), "\xE2");
}

TEST(PlayersNames, OrderIsAlphabeticalBeforeAccentsBeforeCase) {
    // Set explicitly so that the order does not depend on a locale chosen earlier.
    LeagueText::SetCollationLocale({});
    // Plain byte order would fail the first two pairs: "Z" sorts before "a", and the bytes of "É"
    // come after "F".
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"adams", "Zed"},     // case does not beat the alphabet
        {"Émile", "Fabre"},   // accents do not either
        {"Ödegaard", "Perez"},
        {"Nunez", "Núñez"},   // equal letters: the plain one first
        {"núñez", "Núñez"},   // equal but for case: lower case first
        {"Mc", "McAdoo"},
    };
    for (const auto& c : cases) {
        EXPECT_LT(LeagueText::Compare(c.before, c.after), 0) << c.before << " / " << c.after;
        // Sorting needs the comparison to change sign when its arguments are swapped.
        EXPECT_GT(LeagueText::Compare(c.after, c.before), 0) << c.after << " / " << c.before;
    }
    // ß reads as "ss".
    EXPECT_LT(LeagueText::Compare("Strasser", "Straßer"), 0);
    // Read as "Strasser", the fifth letter s comes before u; by bytes ß would come after it.
    EXPECT_LT(LeagueText::Compare("Straßer", "Strauss"), 0);
    EXPECT_EQ(LeagueText::Compare("Lee", "Lee"), 0);
}

}  // namespace
}  // namespace velto
