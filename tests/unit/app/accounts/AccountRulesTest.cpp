/*
 * Checks the account rules as plain functions of a text, with no scene, transport or stored
 * session. The tables pair an answer or address with the verdict expected, and a failing row
 * prints its text. The same rules decide what a backend answer may change, so doubtful answers are
 * expected to be refused.
 */
#include <gtest/gtest.h>

#include "app/accounts/AccountRules.h"

namespace velto {
namespace {

TEST(AccountRules, OnlyOneWordThatCameIsASessionToken) {
    const struct { const char* answer; bool token; } cases[] = {
        {"5f2b9c0e7d1a4b3c8e6f0a2d4c6b8e01", true},
        {"5f2b9c0e\n", true},  // kept as it came; the line break is no reason to refuse it
        {"", false},
        {" \r\n\t", false},
        {"0", false},
        {"0\n", false},
        {"<!DOCTYPE html><html><body>502 Bad Gateway</body></html>", false},
        {"  <html>", false},
        {"ERROR: Transferred a partial file", false},
        {"two words", false},
        {"tok\x01en", false},
    };
    // The quotes around the answer make an empty or blank one visible in the failure message.
    for (const auto& c : cases) EXPECT_EQ(AccountRules::IsSessionToken(c.answer), c.token) << '"' << c.answer << '"';
}

TEST(AccountRules, SuccessIsMatchedAsWrittenAndDeletionNeedsARealAnswer) {
    EXPECT_TRUE(AccountRules::ContainsSuccess("Success: your account has been created."));
    EXPECT_TRUE(AccountRules::ContainsSuccess("Update Success"));
    // Here the word goes on from a lower-case s, so a search that respects case does not find
    // "Success" in it.
    EXPECT_FALSE(AccountRules::ContainsSuccess("Unsuccessful"));
    EXPECT_FALSE(AccountRules::ContainsSuccess("success"));
    EXPECT_FALSE(AccountRules::ContainsSuccess("ERROR: Success was not reached"));

    const struct { const char* answer; bool deleted; } cases[] = {
        {"1", true}, {"1\n", true}, {"Deleted", true},
        {"0", false}, {"0\r\n", false}, {"", false}, {"  ", false},
        {"<html><body>500</body></html>", false}, {"ERROR: HTTP/1.1 500 Internal Server Error", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AccountRules::IsDeletionSuccess(c.answer), c.deleted) << '"' << c.answer << '"';
}

TEST(AccountRules, PasswordsGoOverHttpsOrToThisDeviceOnly) {
    const struct { const char* url; bool allowed; } cases[] = {
        {"https://league.example/scripts/user_services/sign_in.php?", true},
        {"HTTPS://league.example/", true},
        {"http://127.0.0.1:8080/scripts/user_services/sign_in.php?", true},
        {"http://127.3.2.1/", true},
        {"http://localhost:9000/", true},
        {"http://[::1]:8080/", true},
        {"http://league.example/scripts/user_services/sign_in.php?", false},
        {"http://10.0.0.5:8080/", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://127.0.0.1@evil.example/", false},
        {"http://evil.example/?host=127.0.0.1", false},
        {"http://1127.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AccountRules::MayCarryPassword(c.url), c.allowed) << c.url;
}

TEST(AccountRules, UserNameLengthCountsLettersNotBytes) {
    EXPECT_EQ(AccountRules::CharacterCount("abcde"), 5u);
    // Five letters but seven bytes, since ú and ñ take two each in UTF-8.
    EXPECT_EQ(AccountRules::CharacterCount("Núñez"), 5u);
    EXPECT_EQ(AccountRules::CharacterCount(""), 0u);
}

}  // namespace
}  // namespace velto
