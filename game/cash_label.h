#pragma once
// How the cash label shows the player's cash, on the garage, driving and complete screens alike.
#include <string>

namespace game {

/// A space, then the cash in decimal (1500 shows as " 1500").
inline std::string cashLabel(int cash) { return " " + std::to_string(cash); }

}  // namespace game
