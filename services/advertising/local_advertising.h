#pragma once
// The advertising service as the game sees it, without an ad network: a rewarded "video" is a
// countdown the front end draws full screen with a close button; watching it to the end calls
// onRewardedComplete once, from update() on the main thread. Closing early gives nothing.
// Banners are a strip with the placement number. Rate-us and more-apps open store pages.
#include <functional>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "services/hub.h"

namespace services {

class LocalAdvertising : public Advertising {
public:
    struct Config {
        double videoSeconds = 5;  ///< s of real time a windowed video lasts
        bool headless = false;
        double headlessVideoSeconds = 1;  ///< s of real time until a headless video completes
        bool headlessCompletes = true;    ///< false: headless videos never complete
        /// Addresses of the two store pages, read when a button asks (a stored address may change).
        std::function<std::string()> rateUsAddress, moreAppsAddress;
    };

    LocalAdvertising(StoreLinks& store, eng::Log& log, Config config);

    /// Plays the video on; when it ends, hides it and calls onRewardedComplete.
    void update(double realDt) override;
    /// The player closed the video before the end: no call back.
    void close();
    /// The video showing plays to its end now: hidden, then the call back, as at its natural end.
    void watchToEnd();

    bool videoShowing() const override { return videoShowing_; }
    double secondsLeft() const { return secondsLeft_; }  ///< infinite for a video that never ends
    double videoSeconds() const { return videoLength_; }
    int videoPlacement() const { return videoPlacement_; }
    int rewardedPlacement() const override { return videoPlacement_; }
    bool bannerShowing() const { return banner_ >= 0; }
    int bannerPlacement() const { return banner_; }  ///< -1: none
    int selectionPlacement() const { return selectionPlacement_; }
    bool headless() const { return config_.headless; }

protected:
    void doRewarded(int placement) override;
    void doBanner(int placement) override;
    void doHideBanner() override { banner_ = -1; }
    void doRateUs() override;
    void doMoreApps() override;
    void doSelectionPlacement(int placement) override;

private:
    StoreLinks& store_;
    eng::Log& log_;
    Config config_;
    bool videoShowing_ = false;
    double secondsLeft_ = 0, videoLength_ = 0;
    int videoPlacement_ = -1;
    int banner_ = -1;
    int selectionPlacement_ = -1;
};

}  // namespace services
