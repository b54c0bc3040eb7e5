#pragma once
// What each car model costs in the garage. The label is what the price text shows; models 12 to 16
// are charged more than their label says, and the labels of 12 to 14 start with a space.
#include <optional>
#include <string>

namespace garage {

struct CarPrice {
    const char* label;           ///< exact text of the price label
    int price;                   ///< cash taken when bought
    float boughtMessageSeconds;  ///< s of scaled time the bought message stays
};

/// Models 1 to 25; model 0 is always owned and 26 is never sold.
std::optional<CarPrice> carPrice(int model);

/// The stored ownership key of model N: "car1" .. "car26".
inline std::string carKey(int model) { return "car" + std::to_string(model); }

inline constexpr int kHighestOwnedKey = 26;

}  // namespace garage
