#pragma once
// The game's calls to the analytics service, in one place: the labels and the level ids.
#include <optional>

namespace hooks {

inline constexpr const char* kLevelSelect = "level_select";
inline constexpr const char* kLevelSuccess = "level_Success";
inline constexpr const char* kLevelFail = "level_Fail";

/// Level id of a 0-based level: Duda Dera and Impossible tracks share 1.., Deadly counts from 21;
/// no id for any other mode, nor for a level whose id would not fit an int.
std::optional<int> levelId(int mode, int level);

/// Records "level_started_" + label + "_" + id; does nothing when no analytics service is live.
void levelStarted(const char* label, int id);

}  // namespace hooks
