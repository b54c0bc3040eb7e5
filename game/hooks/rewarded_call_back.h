#pragma once
// The one call the advertising service makes back into the game: a rewarded video watched to the
// end. The report carries no placement, so the call back asks our own service which video it showed:
// a double-coins video pays the run's reward again, any other revives the vehicle through the failure
// controller's slot.
#include <functional>

#include "engine/core/engine.h"

namespace hooks {

inline constexpr int kDoubleCoinsPlacement = 6;
inline constexpr int kRevivePlacement = 7;

/// The call back to install as the advertising service's onRewardedComplete. It runs as a guarded
/// callback of the engine: with no play or failure controller live, the missing slot is logged once
/// and nothing else happens.
std::function<void()> rewardedCallBack(eng::Engine& engine);

}  // namespace hooks
