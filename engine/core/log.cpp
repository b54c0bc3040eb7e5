#include "engine/core/log.h"

#include <charconv>
#include <cstdio>

namespace eng {

std::string textOf(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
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
