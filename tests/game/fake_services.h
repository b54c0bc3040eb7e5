#pragma once
// Recording stand-ins for the outside services, for scene tests that check what the game asked for.
#include <string>
#include <vector>

#include "services/hub.h"

namespace gametest {

struct FakeAnalytics : services::Analytics {
    std::vector<std::string> list;
    void levelStarted(const std::string& label, const std::string& id) override {
        list.push_back("level_started_" + label + "_" + id);
    }
    const std::vector<std::string>& events() const override { return list; }
};

struct FakeAds : services::Advertising {
    int placement = -1;
    bool showing = false;  ///< a requested video is on the screen until a test says it ended
    int rewardedPlacement() const override { return placement; }
    bool videoShowing() const override { return showing; }
    void doRewarded(int p) override {
        placement = p;
        showing = true;
    }
    void doBanner(int) override {}
    void doHideBanner() override {}
    void doRateUs() override {}
    void doMoreApps() override {}
    void doSelectionPlacement(int) override {}
};

struct FakeStore : services::StoreLinks {
    bool doOpen(const std::string&) override { return true; }
};

}  // namespace gametest
