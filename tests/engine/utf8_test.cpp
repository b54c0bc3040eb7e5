// UTF-8 from outside: what is well formed, and prefixes counted in characters.
#include "engine/core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::utf8::npos;

TEST(Utf8, FirstInvalidByteOfEachKindOfBrokenSequence) {
    struct Row {
        const char* what;
        std::string text;
        std::size_t bad;
    };
    // The expected value is the offset where the broken sequence starts, not of the byte that
    // proves it broken. In the cut four-byte case the lead sits at 1, after "x", so the answer is
    // 1 although the text ends at 4. Well-formed text, the empty one included, gives npos.
    const Row rows[] = {
        {"ascii", "plain text", npos},
        {"every length", "Zoë Ж 日本 🚗", npos},
        {"empty", "", npos},
        {"stray continuation", "ab\x80", 2},
        {"lead without its continuation", "a\xC3", 1},
        {"cut four-byte", "x\xF0\x9F\x9A", 1},
        {"overlong slash", "\xC0\xAF", 0},
        {"overlong three-byte", "\xE0\x80\xAF", 0},
        {"surrogate", "ok\xED\xA0\x80", 2},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"never a lead", "\xFF", 0},
        {"continuation missing in the middle", "\xE6\x97z", 0},
    };
    for (const Row& r : rows) EXPECT_EQ(eng::utf8::firstInvalid(r.text), r.bad) << r.what;
}

TEST(Utf8, PrefixesAndLengthsCountCharacters) {
    const std::string s = "aЖ日🚗";  // 1 + 2 + 3 + 4 bytes
    EXPECT_EQ(eng::utf8::length(s), 4u);
    // Entry n is the byte size of the first n characters: 0, 1, 1+2, 1+2+3, then 10. The last
    // entry asks for five characters of four and must stop at the whole string.
    const std::size_t bytes[] = {0, 1, 3, 6, 10, 10};
    for (std::size_t n = 0; n < 6; ++n) EXPECT_EQ(eng::utf8::prefixBytes(s, n), bytes[n]) << n;
}

}  // namespace
