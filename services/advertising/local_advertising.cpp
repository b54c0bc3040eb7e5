#include "services/advertising/local_advertising.h"

#include <exception>
#include <string>

#include "services/store/store_addresses.h"

namespace services {

LocalAdvertising::LocalAdvertising(StoreLinks& store, eng::Log& log, Config config)
    : store_(store), log_(log), config_(std::move(config)) {}

void LocalAdvertising::update(double realDt) {
    if (!videoShowing_) return;
    secondsLeft_ -= realDt;
    if (secondsLeft_ > 0) return;
    // Hidden before the call back, so a call back that asks for another video gets one.
    videoShowing_ = false;
    secondsLeft_ = 0;
    log_.info("Ads: rewarded video " + std::to_string(videoPlacement_) + " watched to the end");
    if (!onRewardedComplete) return;
    // The call back is game code run from the app's loop, outside the engine's guarded callbacks:
    // what it throws is logged here and goes no further.
    try {
        onRewardedComplete();
    } catch (const std::exception& e) {
        log_.warn(std::string("Ads: the rewarded call back failed: ") + e.what());
    }
}

void LocalAdvertising::watchToEnd() {
    if (!videoShowing_) return;
    secondsLeft_ = 0;
    update(0);
}

void LocalAdvertising::close() {
    if (!videoShowing_) return;
    videoShowing_ = false;
    secondsLeft_ = 0;
    log_.info("Ads: rewarded video " + std::to_string(videoPlacement_) + " closed early");
}

void LocalAdvertising::doRewarded(int placement) {
    if (videoShowing_) {
        log_.info("Ads: rewarded video " + std::to_string(placement) + " not shown, one is playing");
        return;
    }
    videoShowing_ = true;
    videoPlacement_ = placement;
    if (!config_.headless)
        videoLength_ = config_.videoSeconds;
    else if (config_.headlessCompletes)
        videoLength_ = config_.headlessVideoSeconds;
    else
        videoLength_ = std::numeric_limits<double>::infinity();
    secondsLeft_ = videoLength_;
}

void LocalAdvertising::doBanner(int placement) { banner_ = placement; }

void LocalAdvertising::doRateUs() {
    store_.open(config_.rateUsAddress ? config_.rateUsAddress() : addresses::kRateUs);
}

void LocalAdvertising::doMoreApps() {
    store_.open(config_.moreAppsAddress ? config_.moreAppsAddress() : addresses::kMoreApps);
}

void LocalAdvertising::doSelectionPlacement(int placement) { selectionPlacement_ = placement; }

}  // namespace services
