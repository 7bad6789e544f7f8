/*
 * Compares UrlEncode's output with a table of exact expected strings, including multi-byte UTF-8
 * and control characters.
 */
#include <gtest/gtest.h>

#include "app/net/UrlEncode.h"

namespace velto {
namespace {

TEST(UrlEncodeTest, EverythingButUnreservedCharactersIsPercentEncodedAsUtf8) {
    // The case with a zero byte passes its length, 3, since a plain literal would end there.
    const struct { std::string in, out; } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"p@ss&word=1+2?#/%", "p%40ss%26word%3D1%2B2%3F%23%2F%25"},
        {"Jos\xC3\xA9", "Jos%C3%A9"},
        {"\xF0\x9F\x8F\x80", "%F0%9F%8F%80"},
        {std::string("a\0b", 3), "a%00b"},
        {"line\nnext", "line%0Anext"},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlEncode(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace velto
