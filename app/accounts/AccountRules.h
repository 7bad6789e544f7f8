#pragma once
// How the account scripts' plain-text answers read, and where a password may be sent. The scripts answer
// "0" for a refusal and a fresh token for a sign-in; an empty body, an error page served with 200 or our own
// failure text must never pass for a token or a success.

#include <cstddef>
#include <string>
#include <string_view>

namespace velto {

class AccountRules {
public:
    // Without the ASCII blanks (space, tab, line breaks) at both ends.
    static std::string_view Trim(std::string_view text);
    static bool IsBlank(std::string_view text) { return Trim(text).empty(); }
    // An HTML page or any other markup in place of a plain-text answer.
    static bool IsMarkup(std::string_view text);
    // The scripts' refusal, "0", allowing a trailing line break.
    static bool IsRefusal(std::string_view text) { return Trim(text) == "0"; }
    // A sign-in answer that can be a session token: one word of printable characters, not markup, not a
    // failure text. The token itself is kept exactly as it came.
    static bool IsSessionToken(std::string_view text);
    // "Success" anywhere, letter case as written ("Unsuccessful" is no success), in an answer that came.
    static bool ContainsSuccess(std::string_view text);
    // A refusal the scripts word themselves ("Invalid old password."): worth showing as it came.
    static bool IsWordedRefusal(std::string_view text);
    // The deletion script answers "0" when nothing was deleted; nothing, markup or a failure is no deletion.
    static bool IsDeletionSuccess(std::string_view text);
    // Passwords go only over HTTPS, or to this device itself (the demo backend on loopback).
    static bool MayCarryPassword(std::string_view url);
    // Characters, not bytes, of a UTF-8 text.
    static size_t CharacterCount(std::string_view text);
};

}  // namespace velto
