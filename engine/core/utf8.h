#pragma once
// UTF-8 as text from outside arrives: typed names, data and scenario files. Characters here are code
// points; a limit counted in characters never splits one.
#include <cstddef>
#include <string_view>

namespace eng::utf8 {

inline constexpr std::size_t npos = std::string_view::npos;

/// Offset of the first byte that does not belong to well-formed UTF-8 (overlong forms, surrogates and
/// code points past U+10FFFF are not), or npos when all of `s` is well formed.
std::size_t firstInvalid(std::string_view s);

/// Bytes of `s` that its first `n` characters take (all of `s` when it has fewer).
std::size_t prefixBytes(std::string_view s, std::size_t n);

/// Characters in `s`: bytes that start one (a stray continuation byte counts as none).
std::size_t length(std::string_view s);

}  // namespace eng::utf8
