/*
 * Stores log lines, echoes them to stderr and writes floats as short text that reads back the
 * same. Both info() and warn() store through push(), which also trims the list.
 */
#include "engine/core/log.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {

std::size_t writeTextOf(float v, char* out) {
    constexpr std::size_t kSize = 32;
#if defined(__cpp_lib_to_chars)
    // to_chars writes no terminating zero, so callers must go by the returned length, as textOf()
    // does.
    auto r = std::to_chars(out, out + kSize, v);
    return static_cast<std::size_t>(r.ptr - out);
#else
    // A standard library without floating-point to_chars (the browser build's): the fewest
    // digits that read back as the same float, which is what to_chars gives (whole numbers too).
    if (std::abs(v) < 1e15f && v == std::trunc(v))
        return static_cast<std::size_t>(std::snprintf(out, kSize, "%lld", static_cast<long long>(v)));
    for (int digits = 1;; ++digits) {
        const int n = std::snprintf(out, kSize, "%.*g", digits, static_cast<double>(v));
        // Nine significant digits are enough for every float, so the loop stops there, even for
        // NaN, which never equals itself.
        if (digits >= 9 || std::strtof(out, nullptr) == v) return static_cast<std::size_t>(n);
    }
#endif
}

std::string textOf(float v) {
    char buf[32];
    return std::string(buf, writeTextOf(v, buf));
}

void Log::push(std::string_view line) {
    // Half the limit goes at once, 100000 lines of 200000, so the remaining lines are not shifted
    // on every push. Indices from mark() hold only until such a drop.
    if (lines_.size() >= limit_) lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(limit_ / 2));
    lines_.emplace_back(line);
}

void Log::info(std::string_view line) {
    push(line);
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::warn(std::string_view line) {
    push(line);
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::vector<std::string> Log::since(std::size_t mark) const {
    if (mark >= lines_.size()) return {};
    return {lines_.begin() + static_cast<long>(mark), lines_.end()};
}

}  // namespace eng
