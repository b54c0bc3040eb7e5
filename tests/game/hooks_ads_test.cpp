// The advertising hooks: the completed-video call back into the failure controller.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/hooks/ad_buttons.h"
#include "game/hooks/rewarded_call_back.h"
#include "game/play/zire_fail_script.h"
#include "services/advertising/local_advertising.h"
#include "tests/game/fake_services.h"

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

namespace {

// More apps and rate us answer the button on their own object; banner() sets the selection-screen
// placement, then shows its banner.
TEST(AdButtons, ButtonsAndBannerReachTheAdvertisingService) {
    eng::Engine e;
    gametest::FakeAds ads;
    services::hub() = {&ads, nullptr, nullptr};
    auto& more = e.create("More");
    auto& moreBtn = more.addComponent<eng::Button>();
    more.addComponent<MoreGames>();
    auto& rate = e.create("Rate");
    auto& rateBtn = rate.addComponent<eng::Button>();
    rate.addComponent<RateUS>();
    auto& banner = e.create("Banner").addComponent<smartbbaner>();
    banner.scenenumb = 4;
    e.tick(1.0 / 60);
    moreBtn.click();
    rateBtn.click();
    banner.banner();
    EXPECT_EQ(ads.calls(), (std::vector<std::string>{"moreapps", "rateus", "placement:4", "banner:4"}));
    services::hub() = {};
}

// The call back carries no placement: a double-coins video watched to the end calls it too.
TEST(AdButtons, EveryRewardedVideoWatchedToTheEndCallsBack) {
    eng::Log log;
    gametest::FakeStore store;
    services::LocalAdvertising::Config config;
    config.headless = true;
    services::LocalAdvertising ads(store, log, config);
    int calls = 0;
    ads.onRewardedComplete = [&] { ++calls; };
    for (int placement : {6, 7}) {
        ads.showRewardedVideo(placement);
        ads.watchToEnd();
    }
    ads.showRewardedVideo(6);
    ads.close();
    EXPECT_EQ(calls, 2);
}

}  // namespace
