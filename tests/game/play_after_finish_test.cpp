// The complete panel's ways on, in the real play scene: its buttons wait for the reward, Restart
// replays the finished level, Next after a mode's last level closes the mode, and a double-coins
// video pays the reward once more.
#include "engine/ui/widgets.h"
#include "game/hooks/rewarded_call_back.h"
#include "game/keys.h"
#include "game/play/best_time.h"
#include "game/play/completion_panel.h"
#include "game/play/zire_fail_script.h"
#include "game/play/zire_parkingbar_scrip.h"
#include "play_fixture.h"

namespace {

using playtest::Play;

struct AfterFinish : Play {
    ZireParkingbarScrip& zone() { return *ZireParkingbarScrip::inst; }
    ModeComplete& modeComplete() { return *ui().ModeCompletePanel->getComponent<ModeComplete>(); }
    void enter(int mode, int level) {
        s().setInt(keys::mode, mode);
        s().setInt(keys::level_number, level);
        open();
        frames(1);
        ASSERT_TRUE(ZireParkingbarScrip::inst);
    }
    /// The finish sequence through the payment and the count.
    void finish() {
        zone().completecond();
        e.advance(4.5);
    }
    bool clickable(const std::string& path) {
        auto* b = obj(path).getComponent<eng::Button>();
        return b->interactable && b->gameObject().activeInHierarchy();
    }
};

// Leaving in the second between the panel and the payment would skip the reward and, for Next and
// Restart, lay out the level the finish had not yet moved on from.
TEST_F(AfterFinish, TheCompletePanelsButtonsWaitForTheReward) {
    enter(0, 2);
    zone().completecond();
    for (int i = 0; i < 600 && !zone().CompletePanel->activeSelf(); ++i) frames(1);
    ASSERT_TRUE(zone().CompletePanel->activeSelf());
    ASSERT_EQ(s().getInt(keys::cashget), 0);
    for (const char* b : {"Next", "Restart", "Home", "DoubleCoins"})
        EXPECT_FALSE(clickable(std::string("PlayCanvas/CompletePanel/") + b)) << b;
    for (int i = 0; i < 120 && s().getInt(keys::cashget) == 0; ++i) frames(1);
    ASSERT_EQ(s().getInt(keys::cashget), 502);
    // Usable in the very frame of the payment.
    for (const char* b : {"Next", "Restart", "Home", "DoubleCoins"})
        EXPECT_TRUE(clickable(std::string("PlayCanvas/CompletePanel/") + b)) << b;
}

TEST_F(AfterFinish, RestartReplaysTheFinishedLevelAndReportsIt) {
    struct Row {
        int mode;
        std::vector<std::string> reported;  // level_number_ab (L + 2) - 1: the finished level's id
    } rows[] = {{0, {"level_started_level_select_4"}}, {1, {"level_started_level_select_4"}}, {2, {}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode);
        enter(r.mode, 3);
        finish();
        ASSERT_EQ(s().getInt(keys::level_number), 4);
        analytics.list.clear();
        ASSERT_TRUE(click("PlayCanvas/CompletePanel/Restart"));
        frames(2);
        EXPECT_EQ(e.sceneName(), "PlayMenu");
        EXPECT_EQ(s().getInt(keys::level_number), 3);
        EXPECT_EQ(shown(r.mode == 0 ? ui().levels : r.mode == 1 ? ui().levels2 : ui().levels3), 3);
        EXPECT_EQ(analytics.list, r.reported);
        // What the finish recorded stays.
        EXPECT_EQ(s().getInt(r.mode == 0 ? keys::compare : r.mode == 1 ? keys::compare2 : keys::compare3), 4);
        EXPECT_EQ(s().getInt(keys::level_number_ab), 5);
    }
}

TEST_F(AfterFinish, NextAfterAModesLastLevelShowsTheModeComplete) {
    struct Row {
        int mode;
        const char* name;
        bool nextMode;  // the finish raises the progress to 10, which opens the following mode
    } rows[] = {{0, "Duda Dera tracks", true}, {1, "Impossible tracks", true}, {2, "Deadly tracks", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode);
        s().setFloat(play::bestTimeKey(r.mode, 2), 54.3f);
        enter(r.mode, 9);
        finish();
        ASSERT_EQ(s().getInt(keys::level_number), 10);
        analytics.list.clear();
        const auto loads = e.sceneLoads();
        ASSERT_TRUE(click("PlayCanvas/CompletePanel/Next"));
        frames(2);
        EXPECT_EQ(e.sceneLoads(), loads) << "no reload onto a level that does not exist";
        EXPECT_TRUE(analytics.list.empty());
        EXPECT_TRUE(PlayFlags::isnextClick);
        EXPECT_FALSE(zone().CompletePanel->activeSelf());
        EXPECT_FALSE(obj("PlayCanvas/LevelMissing").activeSelf());
        ASSERT_TRUE(ui().ModeCompletePanel->activeSelf());
        EXPECT_EQ(modeComplete().ModeName->text, r.name);
        ASSERT_EQ(modeComplete().BestTimes.size(), 10u);
        EXPECT_EQ(modeComplete().BestTimes[0]->text, "LEVEL 1   --");
        EXPECT_EQ(modeComplete().BestTimes[2]->text, "LEVEL 3   54.3 s");
        EXPECT_EQ(clickable("PlayCanvas/ModeCompletePanel/NextMode"), r.nextMode);
    }
    // Deadly tracks, the last mode: Home goes to the main menu.
    ASSERT_TRUE(click("PlayCanvas/ModeCompletePanel/Home"));
    frames(1);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_FALSE(PlayFlags::isnextClick);
}

TEST_F(AfterFinish, NextModeStoresTheModeAndOpensItsLevelPanelInTheMenu) {
    enter(0, 9);
    finish();
    ASSERT_TRUE(click("PlayCanvas/CompletePanel/Next"));
    ASSERT_TRUE(click("PlayCanvas/ModeCompletePanel/NextMode"));
    frames(1);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(s().getInt(keys::mode), 1);
    EXPECT_TRUE(PlayFlags::isnextClick);
}

// One past the last level (what a finish of it stores) is a finished mode; any other level with no
// track is a broken one. Neither lets Select start a run in an empty world.
TEST_F(AfterFinish, APlaySceneWithNoTrackOffersNoSelect) {
    struct Row {
        int level;
        bool modeComplete;
    } rows[] = {{10, true}, {11, false}, {-1, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.level);
        s().setInt(keys::mode, 0);
        s().setInt(keys::level_number, r.level);
        open();
        EXPECT_EQ(ui().ModeCompletePanel->activeSelf(), r.modeComplete);
        EXPECT_EQ(obj("PlayCanvas/LevelMissing").activeSelf(), !r.modeComplete);
        EXPECT_EQ(ui().CarSelectionPanel->activeSelf(), !r.modeComplete);
        EXPECT_FALSE(click("PlayCanvas/CarSelectionPanel/Select"));
        EXPECT_FALSE(ui().carControlsPanel->activeSelf());
        EXPECT_FALSE(ui().carCamera->activeSelf());
        // With no ground under it the garage's car does not fall into a revive offer.
        e.advance(8);
        EXPECT_FALSE(ZireFailScript::inst->revivePanel->activeSelf());
    }
}

TEST_F(AfterFinish, ADoubleCoinsVideoPaysTheRewardOnceMoreAndDoesNotRevive) {
    auto watched = hooks::rewardedCallBack(e);
    s().setInt(keys::cashin, 1000);
    enter(0, 0);
    // A video finished before the reward has nothing to double, and uses nothing up.
    ui().doubleupCoin();
    watched();
    EXPECT_EQ(s().getInt(keys::cashin), 1000);
    finish();
    ASSERT_EQ(s().getInt(keys::cashin), 1500);
    ASSERT_EQ(zone().cashfinal->text, "500");
    EXPECT_EQ(ui().t1->text, "2x 500") << "what the video would pay";

    ASSERT_TRUE(click("PlayCanvas/CompletePanel/DoubleCoins"));
    EXPECT_EQ(ads.calls().back(), "rewarded:6");
    watched();
    EXPECT_EQ(s().getInt(keys::cashin), 2000);
    EXPECT_EQ(s().getInt(keys::cashget), 1000);
    EXPECT_EQ(ui().cash->text, " 2000");
    EXPECT_FALSE(ui().DoubleCoinsBtn->activeSelf());
    e.advance(0.6);
    EXPECT_EQ(zone().cashfinal->text, "1000") << "the counter counts on to the doubled reward";
    // No revive: the driving controls stay away and the complete panel stays up.
    EXPECT_FALSE(ui().carControlsPanel->activeSelf());
    EXPECT_TRUE(zone().CompletePanel->activeInHierarchy());

    // Once per run, however often the video is watched.
    ui().doubleupCoin();
    watched();
    EXPECT_EQ(s().getInt(keys::cashin), 2000);

    // The next run's controller starts afresh, so a video that ends after Next pays nothing there.
    ui().doubleupCoin();
    ASSERT_TRUE(click("PlayCanvas/CompletePanel/Next"));
    frames(2);
    watched();
    EXPECT_EQ(s().getInt(keys::cashin), 2000);
}

}  // namespace
