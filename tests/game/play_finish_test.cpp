// The finish-zone controller on the real play scene: reward, progress, reports, the counter, the
// once-per-run rule, what a missing panel does, and the completion panel's own small components.
#include "content/levels.h"
#include "content/play_autopilot.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/keys.h"
#include "game/play/completion_panel.h"
#include "game/play/zire_parkingbar_scrip.h"
#include "play_fixture.h"

namespace {

using playtest::Play;

struct Finish : Play {
    ZireParkingbarScrip& zone() { return *ZireParkingbarScrip::inst; }
    /// Lays out the level `laid` of the mode and runs a frame (the zone's start); `level` is the
    /// level number stored when the finish comes (levels past the shipped ones reuse a track).
    void enter(int mode, int level, int laid = -1) {
        s().setInt(keys::mode, mode);
        s().setInt(keys::level_number, laid < 0 ? level : laid);
        open();
        frames(1);
        ASSERT_TRUE(ZireParkingbarScrip::inst);
        s().setInt(keys::level_number, level);
    }
    /// Finishes and lets the whole sequence and the count play out.
    void finish() {
        zone().completecond();
        e.advance(4.5);
    }
    int count(const std::string& line) {
        int n = 0;
        for (const auto& l : e.log().lines()) n += l.find(line) != std::string::npos;
        return n;
    }
};

TEST_F(Finish, RewardProgressReportAndCounterByModeAndLevel) {
    struct Row {
        int mode, level, laid, progressBefore;
        const char* key;
        int cashAfter, progressAfter;
        std::vector<std::string> reported;
        const char* counterEnd;
    } rows[] = {
        {0, 0, 0, 0, keys::compare, 1500, 1, {"level_started_level_Success_1"}, "500"},
        {2, 4, 2, 4, keys::compare3, 1504, 5, {"level_started_level_Success_25"}, "550"},
        {1, 2, 2, 6, keys::compare2, 1502, 6, {"level_started_level_Success_3"}, "550"},  // replay keeps 6
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.mode) + "/" + std::to_string(r.level));
        analytics.list.clear();
        s().setInt(keys::cashin, 1000);
        s().setInt(r.key, r.progressBefore);
        enter(r.mode, r.level, r.laid);
        finish();
        EXPECT_EQ(s().getInt(keys::cashin), r.cashAfter);
        EXPECT_EQ(s().getInt(keys::cashget), r.cashAfter - 1000);
        EXPECT_EQ(ZirePlayUI::inst->cash->text, " " + std::to_string(r.cashAfter));
        EXPECT_EQ(s().getInt(keys::level_number), r.level + 1);
        EXPECT_EQ(s().getInt(keys::level_number_ab), r.level + 2);
        EXPECT_EQ(s().getInt(r.key), r.progressAfter);
        EXPECT_EQ(analytics.list, r.reported);
        EXPECT_EQ(zone().cashfinal->text, r.counterEnd);
        EXPECT_EQ(e.audio().listenerVolume(), 0.0f);
        EXPECT_TRUE(zone().completeadscall->activeSelf());
        EXPECT_TRUE(zone().CompletePanel->activeInHierarchy());
        EXPECT_FALSE(zone().PointsPanel->activeSelf());
        EXPECT_EQ(zone().water->activeSelf(), r.mode != 2);
        EXPECT_EQ(zone().winsound->activeSelf(), r.mode == 0);
    }
}

TEST_F(Finish, TargetsAreDrawnWithinTheirBoundsAndTheBarsReachThem) {
    for (std::uint32_t seed : {1u, 2u, 3u, 99u}) {
        e.random().seed(seed);
        enter(0, 1);
        EXPECT_GE(zone().Timer, 20);
        EXPECT_LE(zone().Timer, 100);
        EXPECT_GE(zone().stunter, 30);
        EXPECT_LE(zone().stunter, 149);
        EXPECT_GE(zone().bonuser, 10);
        EXPECT_LE(zone().bonuser, 49);
        finish();
        EXPECT_GE(zone().TimeSlider->value(), static_cast<float>(zone().Timer));
        EXPECT_GE(zone().StuntsSlider->value(), static_cast<float>(zone().stunter));
        EXPECT_GE(zone().BonusSlider->value(), static_cast<float>(zone().bonuser));
    }
}

// A second contact in the same run (the zone and an alternative finish) pays nothing more and sends
// the same report again; another mode pays and advances but raises no key and reports nothing.
TEST_F(Finish, SecondContactAndUnknownModePayOnceAndReportAsTheyShould) {
    s().setInt(keys::cashin, 1000);
    enter(0, 0);
    finish();
    finish();
    EXPECT_EQ(s().getInt(keys::cashin), 1500);
    EXPECT_EQ(s().getInt(keys::level_number), 1);
    EXPECT_EQ(analytics.list,
              (std::vector<std::string>{"level_started_level_Success_1", "level_started_level_Success_1"}));

    analytics.list.clear();
    s().setInt(keys::level_number, 0);
    enter(0, 0);
    s().setInt(keys::mode, 7);
    finish();
    EXPECT_EQ(s().getInt(keys::cashin), 2000);
    EXPECT_EQ(s().getInt(keys::level_number), 1);
    EXPECT_EQ(s().getInt(keys::compare), 1);  // from the first finish, not raised again
    EXPECT_EQ(s().getInt(keys::compare2), 0);
    EXPECT_EQ(s().getInt(keys::compare3), 0);
    EXPECT_TRUE(analytics.list.empty());
}

// After the count every tick mutes again: a volume raised elsewhere is back at 0 within 0.05 s.
TEST_F(Finish, CounterKeepsTheSoundMutedUntilTheSceneIsLeft) {
    enter(0, 0);
    finish();
    e.audio().setListenerVolume(1);
    e.advance(0.06);
    EXPECT_EQ(e.audio().listenerVolume(), 0.0f);
    // Leaving the scene ends the repeating call with it; nothing runs against the old objects.
    ASSERT_TRUE(click("PlayCanvas/CompletePanel/Next"));
    frames(2);
    EXPECT_EQ(e.audio().listenerVolume(), 1.0f);
    e.advance(0.5);
    EXPECT_EQ(e.audio().listenerVolume(), 1.0f);
    EXPECT_EQ(menuLoads, 0);
}

TEST_F(Finish, AnyColliderLeavingTheZoneResetsTheParkingBar) {
    enter(0, 0);
    eng::GameObject& zoneObj = zone().gameObject();
    auto& ball = e.create("Ball");
    ball.transform().setPosition(zoneObj.transform().position());
    ball.addComponent<eng::SphereCollider>().radius = 0.5f;
    ball.addComponent<eng::Rigidbody>().useGravity = false;
    frames(3);
    EXPECT_TRUE(zone().ParkingBar->activeSelf());
    ball.getComponent<eng::Rigidbody>()->teleport({0, 500, 0}, eng::Quat(1, 0, 0, 0));
    frames(3);
    EXPECT_FALSE(zone().ParkingBar->activeSelf());
    EXPECT_EQ(zone().PBar->value(), 0.0f);
    EXPECT_TRUE(zone().anim->getBool("Paint"));
}

// A zone without its panels logs the missing reference once and stops only that handler.
TEST_F(Finish, MissingPanelsStopOnlyTheirHandler) {
    enter(0, 0);
    zone().TimeSlider = nullptr;
    zone().completecond();
    e.advance(3);
    EXPECT_EQ(count("'TimeSlider'"), 1);
    EXPECT_FALSE(zone().carControlsPanel->activeSelf());

    enter(0, 0);
    zone().CompletePanel = nullptr;
    zone().completecond();
    e.advance(4);
    EXPECT_EQ(count("'CompletePanel'"), 1);
    EXPECT_EQ(s().getInt(keys::level_number), 0);  // the routine stopped before the reward
    EXPECT_TRUE(ui().PausePanel);                  // the scene goes on
    ui().OnPause();
    EXPECT_TRUE(ui().PausePanel->activeSelf());
}

// Driven, not placed: the autopilot takes the car from the garage into the finish zone of a real
// level on the player's axes, and the zone's own contact starts the sequence that pays.
TEST_F(Finish, DrivingIntoTheFinishZoneStartsTheSequenceThatPays) {
    s().setInt(keys::cashin, 100);
    content::AutoplayRun run{0, 1, 0};
    auto r = content::autoplay(e, run);
    ASSERT_TRUE(r.finished) << r.line(run);
    e.advance(1.0 / 60);
    EXPECT_FALSE(ui().carControlsPanel->activeSelf());
    e.advance(5);
    EXPECT_EQ(s().getInt(keys::cashin), 601);
    EXPECT_EQ(s().getInt(keys::level_number), 2);
    EXPECT_TRUE(zone().CompletePanel->activeInHierarchy());
}

TEST(CompletionPanel, AdvertisingPlacementComesTwoSecondsAfterThePanelFirstShows) {
    eng::Engine e;
    auto& panel = e.create("Panel");
    panel.setActive(false);
    auto& ad = e.create("Ad");
    ad.setActive(false);
    panel.addComponent<completecash>().adsobj = ad;
    panel.setActive(true);
    e.advance(1.9);
    EXPECT_FALSE(ad.activeSelf());
    e.advance(0.15);
    EXPECT_TRUE(ad.activeSelf());

    // Frozen time never ends the wait; hiding the panel ends it for good.
    ad.setActive(false);
    auto& p2 = e.create("Panel2");
    p2.addComponent<completecash>().adsobj = ad;
    e.setTimeScale(0);
    e.advance(5);
    EXPECT_FALSE(ad.activeSelf());
    e.setTimeScale(1);
    p2.setActive(false);
    e.advance(3);
    p2.setActive(true);
    e.advance(3);
    EXPECT_FALSE(ad.activeSelf());
}

TEST(CompletionPanel, CoinSwitchedOffLeavesItsEffectExceptWhileQuitting) {
    eng::Engine e;
    auto& effect = e.create("Effect");
    effect.setActive(false);
    auto& coin = e.create("Coin");
    coin.transform().setPosition({3, 4, 5});
    coin.transform().setEulerAngles({0, 45, 0});
    coin.addComponent<coinani>().spawnTemplate = effect;
    e.tick(1.0 / 60);
    coin.setActive(false);
    auto copies = [&] {
        int n = 0;
        for (const auto& o : e.objects()) n += o->name() == "Effect" && o.get() != &effect;
        return n;
    };
    ASSERT_EQ(copies(), 1);
    for (const auto& o : e.objects())
        if (o->name() == "Effect" && o.get() != &effect) {
            EXPECT_LT(glm::distance(o->transform().position(), eng::Vec3(3, 4, 5)), 1e-4f);
            EXPECT_LT(glm::length(o->transform().eulerAngles()), 1e-3f);
            EXPECT_EQ(o->parent(), nullptr);
        }
    coin.setActive(true);
    e.quit();
    coin.setActive(false);
    EXPECT_EQ(copies(), 1);
}

}  // namespace
