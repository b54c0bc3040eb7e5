#pragma once
// Medals against a level's par (the autopilot's time with the cheapest car): gold at or under par,
// silver within 1.2 x par, bronze for any other finish. The best medal of each level is stored under
// "medal_<mode>_<level>" (int 1 bronze, 2 silver, 3 gold; missing or anything else: none), raised
// only, with the finish's reward.
#include <string>

namespace eng {
class Settings;
}

namespace play {

enum class Medal { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

/// A finish in `seconds` against `par` (s; 0 or less: the level has none, so any finish is bronze).
Medal medalFor(float seconds, float par);
/// "GOLD", "SILVER", "BRONZE", or "".
const char* medalName(Medal m);
std::string medalKey(int mode, int level);
Medal readMedal(const eng::Settings& s, int mode, int level);
/// Stores `m` when it beats the stored medal; true when it did.
bool offerMedal(eng::Settings& s, int mode, int level, Medal m);

}  // namespace play
