#pragma once
// The one call the advertising service makes back into the game: a rewarded video watched to the
// end revives the vehicle through the failure controller's slot, whichever placement it was for.
#include <functional>

#include "engine/core/engine.h"

namespace hooks {

/// The call back to install as the advertising service's onRewardedComplete. It runs as a guarded
/// callback of the engine: with no failure controller live, the missing slot is logged once and
/// nothing else happens.
std::function<void()> rewardedCallBack(eng::Engine& engine);

}  // namespace hooks
