#pragma once
// Sums where a stored value or a handler's argument meets + or -: a stored value can be anything a
// damaged or edited settings file holds, so the sum is checked instead of overflowing.
#include <cstdint>
#include <optional>

namespace game {

/// a + b, or nothing when the sum does not fit a 32-bit int.
inline std::optional<std::int32_t> checkedAdd(std::int32_t a, std::int32_t b) {
    std::int32_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
    return sum;
}

/// a + b held at the 32-bit range's end it ran past: a huge stored cash never wraps round to a debt.
inline std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    return checkedAdd(a, b).value_or(b > 0 ? INT32_MAX : INT32_MIN);
}

}  // namespace game
