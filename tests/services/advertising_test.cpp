/*
 * Runs LocalAdvertising on a hand-fed clock: the tests start a video, pass seconds to update() and
 * look at the reward counter, the placement and the time left. The fixture owns the log, the store
 * and the counter, and make() wires a new object to them, so its effects can be read back from the
 * fixture. The reward is expected from update() when the time runs out, not from close(). Banners
 * and store pages are checked through the recorded calls and the addresses opened.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "services/advertising/local_advertising.h"
#include "services/store/store_addresses.h"

namespace {

// Reports success for each address without starting anything, so the base class lists it in
// opened().
class RecordingStore : public services::StoreLinks {
    bool doOpen(const std::string&) override { return true; }
};

struct Ads : ::testing::Test {
    eng::Log log;
    RecordingStore store;
    int rewarded = 0;
    std::unique_ptr<services::LocalAdvertising> make(services::LocalAdvertising::Config c = {}) {
        auto a = std::make_unique<services::LocalAdvertising>(store, log, std::move(c));
        a->onRewardedComplete = [this] { ++rewarded; };
        return a;
    }
};

TEST_F(Ads, VideoWatchedToTheEndCallsBackOnceFromUpdate) {
    auto ads = make();
    ads->showRewardedVideo(7);
    EXPECT_TRUE(ads->videoShowing());
    EXPECT_EQ(ads->videoPlacement(), 7);
    ads->update(4.9);
    EXPECT_EQ(rewarded, 0);
    EXPECT_NEAR(ads->secondsLeft(), 0.1, 1e-9);
    // 4.9 + 0.2 passes the five seconds, so the reward falls due in this call.
    ads->update(0.2);
    EXPECT_EQ(rewarded, 1);
    EXPECT_FALSE(ads->videoShowing());
    ads->update(10);
    ads->close();
    EXPECT_EQ(rewarded, 1);
}

TEST_F(Ads, ClosedEarlyNeverCallsBackAndASecondVideoWaitsForTheFirst) {
    auto ads = make();
    ads->showRewardedVideo(6);
    ads->update(2);
    ads->showRewardedVideo(7);  // one is playing: ignored, the first keeps its time
    EXPECT_EQ(ads->videoPlacement(), 6);
    EXPECT_NEAR(ads->secondsLeft(), 3, 1e-9);
    ads->close();
    ads->update(100);
    EXPECT_EQ(rewarded, 0);
    // After closing, the next one plays in full.
    ads->showRewardedVideo(7);
    ads->update(5);
    EXPECT_EQ(rewarded, 1);
}

TEST_F(Ads, CallBackMayAskForTheNextVideo) {
    auto ads = make();
    ads->onRewardedComplete = [&] {
        // The first video must have ended before the call back runs, or this request would be
        // ignored like one made during play.
        if (++rewarded == 1) ads->showRewardedVideo(6);
    };
    ads->showRewardedVideo(7);
    ads->update(5);
    EXPECT_TRUE(ads->videoShowing());
    ads->update(5);
    EXPECT_EQ(rewarded, 2);
}

TEST_F(Ads, AFailingCallBackIsLoggedAndGoesNoFurther) {
    auto ads = make();
    ads->onRewardedComplete = [] { throw std::runtime_error("reference not set: inst"); };
    ads->showRewardedVideo(7);
    EXPECT_NO_THROW(ads->update(5));
    EXPECT_FALSE(ads->videoShowing());
    EXPECT_EQ(log.lines().back(), "Ads: the rewarded call back failed: reference not set: inst");
}

TEST_F(Ads, HeadlessVideosCompleteAfterTheirTimeOrNever) {
    services::LocalAdvertising::Config c;
    c.headless = true;
    auto ads = make(c);
    ads->showRewardedVideo(7);
    ads->update(0.5);
    ads->update(0.5);
    EXPECT_EQ(rewarded, 1);

    // make() took its own copy of c, so this changes only the second object.
    c.headlessCompletes = false;
    auto never = make(c);
    never->showRewardedVideo(7);
    never->update(1e6);
    EXPECT_EQ(rewarded, 1);
    EXPECT_TRUE(never->videoShowing());
}

TEST_F(Ads, BannerPlacementAndStorePages) {
    services::LocalAdvertising::Config c;
    std::string stored;
    // Asked at each rateUs(), so an address stored between two calls takes effect on the second.
    c.rateUsAddress = [&] { return services::addresses::orDefault(stored, services::addresses::kRateUs); };
    auto ads = make(c);
    ads->showBanner(3);
    ads->showBanner(4);
    EXPECT_EQ(ads->bannerPlacement(), 4);
    ads->setSelectionPlacement(9);
    EXPECT_EQ(ads->selectionPlacement(), 9);
    ads->rateUs();
    stored = "https://example.org/rate";
    ads->rateUs();
    ads->moreApps();
    EXPECT_EQ(store.opened(),
              (std::vector<std::string>{services::addresses::kRateUs, "https://example.org/rate",
                                        services::addresses::kMoreApps}));
    EXPECT_EQ(ads->calls(), (std::vector<std::string>{"banner:3", "banner:4", "placement:9", "rateus",
                                                      "rateus", "moreapps"}));
}

}  // namespace
