/*
 * Builds the callback that sends a finished rewarded video to the coin payout or to the revive.
 */
#include "game/hooks/rewarded_call_back.h"

#include "game/play/zire_fail_script.h"
#include "game/play/zire_play_ui.h"
#include "services/hub.h"

namespace hooks {

std::function<void()> rewardedCallBack(eng::Engine& engine) {
    // The engine is captured by reference, so it must outlive the returned function.
    return [&engine] {
        engine.guard(nullptr, "rewarded video call back", [] {
            const services::Advertising* ads = services::hub().ads;
            if (ads && ads->rewardedPlacement() == kDoubleCoinsPlacement) {
                ZirePlayUI::inst.setName("ZirePlayUI.inst");
                ZirePlayUI::inst->doubleCoinsWatched();
                return;
            }
            // Also reached when no advertising service is live.
            ZireFailScript::inst.setName("ZireFailScript.inst");
            ZireFailScript::inst->Resetbike1();
        });
    };
}

}  // namespace hooks
