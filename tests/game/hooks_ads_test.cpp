// The advertising hooks: the completed-video call back into the failure controller.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/hooks/rewarded_call_back.h"
#include "game/play/zire_fail_script.h"

namespace {

int countLines(eng::Engine& e, const std::string& part) {
    int n = 0;
    for (const auto& l : e.log().lines()) n += l.find(part) != std::string::npos;
    return n;
}

// With no level running there is no failure controller: the call back says so once and goes on.
TEST(RewardedCallBack, WithoutAFailureControllerIsLoggedOnceNotACrash) {
    eng::Engine e;
    auto cb = hooks::rewardedCallBack(e);
    EXPECT_NO_THROW(cb());
    EXPECT_NO_THROW(cb());
    EXPECT_EQ(countLines(e, "'ZireFailScript.inst' of engine is not set"), 1);
}

}  // namespace
