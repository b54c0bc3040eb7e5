#include "engine/core/log.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {

std::string textOf(float v) {
    char buf[32];
#if defined(__cpp_lib_to_chars)
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
#else
    // A standard library without floating-point to_chars (the browser build's): the fewest
    // digits that read back as the same float, which is what to_chars gives (whole numbers too).
    if (std::abs(v) < 1e15f && v == std::trunc(v)) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
        return buf;
    }
    for (int digits = 1;; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (digits >= 9 || std::strtof(buf, nullptr) == v) return buf;
    }
#endif
}

void Log::push(std::string_view line) {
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
