/*
 * Wraps the revive after a rewarded video in a callback that the engine guards.
 */
#include "game/hooks/rewarded_call_back.h"

#include "game/play/zire_fail_script.h"

namespace hooks {

std::function<void()> rewardedCallBack(eng::Engine& engine) {
    // The engine is held by reference and must outlive this callback.
    return [&engine] {
        engine.guard(nullptr, "rewarded video call back", [] {
            ZireFailScript::inst.setName("ZireFailScript.inst");
            ZireFailScript::inst->Resetbike1();
        });
    };
}

}  // namespace hooks
