/*
 * Checks and measures UTF-8 by looking at byte patterns, without decoding code points.
 * firstInvalid reads each lead byte to learn how many continuation bytes must follow; the other
 * two only skip continuation bytes, so malformed text still gets an answer.
 */
#include "engine/core/utf8.h"

namespace eng::utf8 {

namespace {
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::size_t firstInvalid(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return i;
        }
        // Tested before any trailing byte is read, so the reads below stay inside s. A final E2 82
        // has 2 bytes left with n = 2 and fails at the E2.
        if (s.size() - i <= n) return i;  // cut short
        const auto second = static_cast<unsigned char>(s[i + 1]);
        if (second < lo || second > hi) return i;
        for (std::size_t k = 2; k <= n; ++k)
            if (!continuation(static_cast<unsigned char>(s[i + k]))) return i;
        i += n + 1;
    }
    return npos;
}

std::size_t prefixBytes(std::string_view s, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (continuation(static_cast<unsigned char>(s[i]))) continue;
        // Reached only on a lead byte: for "aéb" and n = 2 it returns 3, keeping both bytes of the
        // é.
        if (chars == n) return i;
        ++chars;
    }
    return s.size();
}

std::size_t length(std::string_view s) {
    std::size_t chars = 0;
    for (char c : s) chars += !continuation(static_cast<unsigned char>(c));
    return chars;
}

}  // namespace eng::utf8
