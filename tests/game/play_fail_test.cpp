// Failing a level in the real play scene, with real contacts: falls into the failure volume, the
// countdown ring, cash and video revives, hurdles against the health bar, and spikes.
#include <cmath>

#include "engine/graphics/graphics.h"
#include "engine/physics/rigidbody.h"
#include "game/keys.h"
#include "game/play/pplayer.h"
#include "game/play/zire_fail_script.h"
#include "game/play/zire_parkingbar_scrip.h"
#include "game/track/cpgetter.h"
#include "game/track/player_car.h"
#include "kits/vehicle/follow_camera.h"
#include "kits/vehicle/second_follow.h"
#include "kits/vehicle/vehicle_controller.h"
#include "play_fixture.h"

namespace {

using playtest::Play;

struct Fail : Play {
    eng::GameObject* car = nullptr;

    /// Impossible tracks (mode 1) unless told otherwise; the garage's first model chosen.
    void enter(int mode = 1, int level = 0) {
        car = driveLevel(mode, level);
        ASSERT_NE(car, nullptr);
        frames(30);  // settle on the wheels
    }
    ZireFailScript& fs() { return *ZireFailScript::inst; }
    player_Car& pc() { return *player_Car::inst; }
    eng::Rigidbody& body() { return *car->getComponent<eng::Rigidbody>(); }
    eng::GameObject& active(const std::string& name) {
        eng::GameObject* g = e.find(name);
        if (!g) throw std::runtime_error("no active " + name);
        return *g;
    }
    /// Puts the car somewhere with a velocity; the next physics steps see the contacts.
    void put(eng::Vec3 at, eng::Vec3 velocity = {0, 0, 0}) {
        body().teleport(at, car->transform().rotation());
        body().setVelocity(velocity);
        body().setAngularVelocity({0, 0, 0});
        car->transform().setPosition(at);
    }
    /// Into the level's failure volume, then frames until the offer is open.
    void fall() {
        put(active("FailureVolume").transform().position());
        for (int f = 0; f < 6 && !fs().revivePanel->activeSelf(); ++f) frames(1);
        ASSERT_TRUE(fs().revivePanel->activeSelf());
    }
    bool offerOpen() { return fs().revivePanel->activeSelf() && ui().rslider; }
    std::string digit() { return ui().revievetxt->text; }
    int count(const std::string& line) {
        return static_cast<int>(std::count(e.log().lines().begin(), e.log().lines().end(), line));
    }
    static eng::WidgetStyle style(const ZirePlayUI::ObjRef& button) {
        return button->getComponent<eng::Button>()->style;
    }
    using Stage = ZireFailScript::Stage;
};

TEST_F(Fail, TheDigitHoldsInsideEachBandAndKeepsItsTextAtTheBounds) {
    struct Row {
        float fill;
        const char* digit;  // null: the digit keeps its previous text
    };
    const Row rows[] = {{0, nullptr},    {0.01f, "5"},     {0.2f, nullptr},  {0.21f, "4"},    {0.4f, nullptr},
                        {0.5f, "3"},     {0.6f, nullptr},  {0.7f, "2"},      {0.8f, nullptr}, {0.85f, "1"},
                        {0.9f, nullptr}, {0.95f, nullptr}, {0.98f, nullptr}, {0.985f, "0"},   {1.2f, "0"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fill);
        const char* got = ZireFailScript::countdownDigit(r.fill);
        if (!r.digit)
            EXPECT_EQ(got, nullptr);
        else
            EXPECT_STREQ(got, r.digit);
    }
}

// The whole offer, timed on the virtual clock from the frame it opens.
TEST_F(Fail, AFallOpensTheOfferNextFrameAndAFullRingFailsTheRunOnce) {
    enter(1, 2);
    put(active("FailureVolume").transform().position());
    e.tick(1.0 / 60);  // the physics step sees the entry; the offer waits for the next frame
    EXPECT_TRUE(logged("player die0Player"));
    EXPECT_TRUE(logged("player die"));
    EXPECT_FLOAT_EQ(e.audio().listenerVolume(), 0);
    EXPECT_FALSE(fs().revivePanel->activeSelf());
    e.tick(1.0 / 60);
    ASSERT_TRUE(offerOpen());
    EXPECT_EQ(fs().revivefill->fillAmount(), 0);

    struct At {
        double second;
        const char* digit;
    };
    double t = 0;
    for (At a : {At{2, "5"}, At{3.9, "5"}, At{4.1, "4"}, At{7.9, "4"}, At{8.1, "3"}, At{12.1, "2"},
                 At{16.1, "1"}, At{19.5, "1"}, At{19.7, "0"}}) {
        e.advance(a.second - t);
        t = a.second;
        SCOPED_TRACE(a.second);
        EXPECT_EQ(digit(), a.digit);
        EXPECT_TRUE(fs().revivePanel->activeSelf());
    }
    EXPECT_TRUE(analytics.list.empty());
    e.advance(20.2 - t);  // the time-out fired near 19.8 s; the panel waits half a second more
    EXPECT_FALSE(ui().rslider);
    EXPECT_FALSE(fs().FailPanel->activeSelf());
    e.advance(0.2);
    EXPECT_TRUE(fs().FailPanel->activeSelf());
    EXPECT_FALSE(fs().revivePanel->activeSelf());
    EXPECT_EQ(fs().revivefill->fillAmount(), 1);
    EXPECT_EQ(analytics.list, std::vector<std::string>{"level_started_level_Fail_3"});
    EXPECT_EQ(count("fail"), 1);
    e.advance(5);
    EXPECT_EQ(analytics.list.size(), 1u);
}

TEST_F(Fail, TheCountdownFollowsTheTimeScale) {
    enter();
    fall();
    e.setTimeScale(0.5f);
    e.advance(34);
    EXPECT_EQ(digit(), "1");  // 17 s of game time
    EXPECT_FALSE(fs().FailPanel->activeSelf());
    e.advance(6.5);
    EXPECT_TRUE(fs().FailPanel->activeSelf());
}

TEST_F(Fail, FailureIdsFollowTheMode) {
    for (auto [mode, id] : {std::pair{0, "10"}, std::pair{1, "10"}, std::pair{2, "30"}}) {
        SCOPED_TRACE(mode);
        analytics.list.clear();
        s().setInt(keys::mode, mode);
        s().setInt(keys::level_number, 9);
        open();
        fs().startRoutine(fs().levelFail());
        e.advance(0.6);
        EXPECT_EQ(analytics.list, std::vector<std::string>{std::string("level_started_level_Fail_") + id});
    }
    analytics.list.clear();
    s().setInt(keys::mode, 7);
    open();
    fs().startRoutine(fs().levelFail());
    e.advance(0.6);
    EXPECT_TRUE(analytics.list.empty());
}

// The cash revives: who pays, how much, and what the panel and the time scale do.
TEST_F(Fail, CashRevivesPayOnlyAboveTheirPrice) {
    struct Row {
        int cash, button;
        bool revives;
        int left;
    };
    const Row rows[] = {{31, 0, true, 1},   {30, 0, false, 30}, {61, 1, true, 1},
                        {60, 1, false, 60}, {-5, 0, false, -5}, {1000, 1, true, 940}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.cash) + " on " + std::to_string(r.button));
        analytics.list.clear();
        e.log().clear();
        s().setInt(keys::cashin, r.cash);
        enter();
        fall();
        e.setTimeScale(0.5f);  // a slowed stunt zone
        e.advance(1);
        // A price the cash does not cover shows greyed, and still takes the tap.
        EXPECT_EQ(style(ui().revie1), r.cash > 30 ? eng::WidgetStyle::Primary : eng::WidgetStyle::Flat);
        EXPECT_EQ(style(ui().revie2), r.cash > 60 ? eng::WidgetStyle::Primary : eng::WidgetStyle::Flat);
        fs().revivefunctionality(r.button);
        EXPECT_FALSE(ui().rslider);
        EXPECT_EQ(s().getInt(keys::cashin), r.left);
        EXPECT_EQ(fs().revivefill->fillAmount(), 0);
        if (r.revives) {
            EXPECT_TRUE(logged("reviewd"));
            EXPECT_EQ(ui().cash->text, " " + std::to_string(r.left));
            EXPECT_FALSE(fs().revivePanel->activeSelf());
            EXPECT_TRUE(ui().carControlsPanel->activeSelf());
            EXPECT_FLOAT_EQ(e.audio().listenerVolume(), 1);
            // Every revive brings full speed back; the cheap one swaps itself for the dearer one.
            EXPECT_FLOAT_EQ(e.timeScale(), 1.0f);
            EXPECT_EQ(ui().revie1->activeSelf(), r.button != 0);
            EXPECT_EQ(ui().revie2->activeSelf(), r.button == 0);
        } else {
            EXPECT_FALSE(logged("reviewd"));
            EXPECT_EQ(ui().cash->text, " " + std::to_string(r.cash));
            // The player is told first; further taps, paid or by video, change nothing.
            EXPECT_TRUE(fs().lowCashText->activeInHierarchy());
            const auto adsBefore = ads.calls().size();
            for (int tap : {0, 1, 0}) fs().revivefunctionality(tap);
            fs().revivefunctionality1();
            EXPECT_EQ(ads.calls().size(), adsBefore);
            e.advance(1.4);
            EXPECT_FALSE(fs().FailPanel->activeSelf());
            EXPECT_TRUE(fs().lowCashText->activeInHierarchy());
            e.advance(0.2);
            EXPECT_TRUE(fs().FailPanel->activeSelf());
            EXPECT_FALSE(fs().revivePanel->activeSelf());
            e.advance(3);
            EXPECT_EQ(analytics.list, std::vector<std::string>{"level_started_level_Fail_1"});
            EXPECT_EQ(count("fail"), 1);
            EXPECT_EQ(s().getInt(keys::cashin), r.left);
            EXPECT_TRUE(ui().revie1->activeSelf());
        }
    }
    s().setInt(keys::cashin, 500);
    enter();
    fall();
    fs().revivefunctionality(2);  // no such button: nothing at all
    EXPECT_TRUE(offerOpen());
    EXPECT_EQ(s().getInt(keys::cashin), 500);
}

TEST_F(Fail, ARevivedCarHangsAboveTheRevivePointThenDrops) {
    s().setInt(keys::cashin, 31);
    enter();
    auto& point = ui().position->transform();
    point.setPosition(point.position() + eng::Vec3(0, 0, 40));  // as a checkpoint would
    point.setEulerAngles({0, 30, 0});
    frames(1);
    fall();
    fs().revivefunctionality(0);
    const eng::Vec3 above = point.position() + eng::Vec3(0, 20, 0);
    EXPECT_LT(glm::distance(car->transform().position(), above), 1e-3f);
    EXPECT_NEAR(car->transform().eulerAngles().y, 30, 1e-2f);
    EXPECT_TRUE(body().isKinematic);
    EXPECT_EQ(body().constraints, eng::kFreezeAll);
    EXPECT_EQ(s().getInt(keys::cashin), 1);
    EXPECT_FLOAT_EQ(pc().carhealth->value(), 30);
    EXPECT_TRUE(pc().OTP);
    e.advance(0.08);
    EXPECT_LT(glm::distance(car->transform().position(), above), 1e-3f);
    e.advance(0.05);
    EXPECT_FALSE(body().isKinematic);
    EXPECT_EQ(body().constraints, eng::kFreezeNone);
    e.advance(0.5);
    EXPECT_LT(car->transform().position().y, above.y - 0.5f);  // falling onto the track
    e.advance(3);
    EXPECT_LT(car->transform().position().y, point.position().y + 1.5f);
    EXPECT_GT(car->transform().position().y, point.position().y - 1.5f);
    EXPECT_FALSE(fs().revivePanel->activeSelf());
}

// A revive keeps the revive point's angles as long as they set the car down on its wheels; past
// 30 degrees off upright it levels the car on the same heading.
TEST(FailLanding, ARevivePointTiltedPastThirtyDegreesIsLevelledOnItsHeading) {
    struct Row {
        eng::Vec3 euler;
        bool kept;
        float yaw;
    };
    const Row rows[] = {{{10, 30, 0}, true, 30},      {{0, 30, 25}, true, 30},     {{-28, 300, 0}, true, 300},
                        {{0, 30, 40}, false, 30},     {{0, 200, 180}, false, 200}, {{60, 45, 0}, false, 45},
                        {{-70, 100, 10}, false, 100}, {{89.9f, 45, 0}, false, 45}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.euler.x << " " << r.euler.y << " " << r.euler.z);
        const eng::Quat q = eng::quatFromEuler(r.euler);
        const eng::Quat got = eng::quatFromEuler(ZireFailScript::landingAngles(q));
        if (r.kept) {
            EXPECT_GT(std::abs(glm::dot(got, q)), 0.9999f);
            continue;
        }
        EXPECT_NEAR((got * eng::kUp).y, 1, 1e-4f);
        const eng::Vec3 ahead = got * eng::kForward;
        const float yaw = std::atan2(ahead.x, ahead.z) * eng::kRad2Deg;
        EXPECT_NEAR(std::remainder(yaw - r.yaw, 360.0f), 0, 0.05f);
    }
}

// Dropped from a revive point saved mid-roll or nose down, the car hangs level and lands on its
// wheels on the road; a slight tilt is kept and lands as well.
TEST_F(Fail, ATiltedRevivePointStillSetsTheCarDownOnItsWheels) {
    for (eng::Vec3 tilt :
         {eng::Vec3{0, 0, 120}, eng::Vec3{45, 0, 0}, eng::Vec3{0, 0, 25}, eng::Vec3{-25, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << tilt.x << " " << tilt.z);
        s().setInt(keys::cashin, 100);
        enter();
        ui().position->transform().setEulerAngles(tilt);
        frames(1);
        const float road = ui().position->transform().position().y;
        fall();
        fs().revivefunctionality(0);
        // Hung over the road on its wheels, not on its side or roof.
        EXPECT_GT(car->transform().up().y, std::cos(30 * eng::kDeg2Rad) - 1e-4f);
        e.advance(5);
        EXPECT_GT(car->transform().up().y, 0.95f);
        EXPECT_NEAR(car->transform().position().y, road, 1.5f);
    }
}

TEST_F(Fail, AHazardMarkerKeepsTheVolumeFromOpeningTheOffer) {
    enter();
    for (auto [mark, expect] :
         {std::pair{&ZireFailScript::failvalue, 1}, std::pair{&ZireFailScript::failvalue1, 2},
          std::pair{&ZireFailScript::failvalue2, 3}}) {
        (fs().*mark)();
        EXPECT_EQ(ui().fail, expect);
    }
    put(active("FailureVolume").transform().position());
    frames(5);
    EXPECT_TRUE(logged("player die"));
    EXPECT_FALSE(fs().revivePanel->activeSelf());
    EXPECT_FALSE(ui().rslider);
}

TEST_F(Fail, OnlyThePlayerCountsInTheVolume) {
    enter();
    auto& crate = e.create("Crate");
    crate.setTag("coin");
    crate.addComponent<eng::BoxCollider>();
    crate.addComponent<eng::Rigidbody>();
    crate.transform().setPosition(active("FailureVolume").transform().position());
    frames(3);
    EXPECT_TRUE(logged("player die0coin"));
    EXPECT_FALSE(logged("player die"));
    EXPECT_FALSE(fs().revivePanel->activeSelf());
}

// The countdown waits while the video plays; watched to the end it revives and leaves the ring and
// the health bar as they were.
TEST_F(Fail, AVideoHoldsTheCountdownAndRevivesWhereTheRingStood) {
    enter();
    pc().carhealth->setValue(20);
    fall();
    e.advance(8);
    const float ring = fs().revivefill->fillAmount();
    fs().revivefunctionality1();
    EXPECT_EQ(ads.calls(), std::vector<std::string>{"rewarded:7"});
    e.advance(40);  // a long video
    EXPECT_FLOAT_EQ(fs().revivefill->fillAmount(), ring);
    EXPECT_FALSE(fs().FailPanel->activeSelf());
    EXPECT_TRUE(analytics.list.empty());
    ads.showing = false;
    fs().Resetbike1();
    EXPECT_FALSE(fs().revivePanel->activeSelf());
    EXPECT_TRUE(ui().carControlsPanel->activeSelf());
    EXPECT_LT(glm::distance(car->transform().position(),
                            ui().position->transform().position() + eng::Vec3(0, 20, 0)),
              1e-3f);
    EXPECT_FLOAT_EQ(fs().revivefill->fillAmount(), ring);
    EXPECT_FLOAT_EQ(pc().carhealth->value(), 20);
    EXPECT_EQ(fs().stage(), Stage::Driving);
}

// Once the failure step has begun, a video that ends in its half second revives cleanly (no
// failure panel, no report); one that ends after the panel still closes it; with nothing on the
// screen a finished video moves nothing.
TEST_F(Fail, ALateVideoRevivesCleanlyOrClosesTheFailurePanel) {
    enter();
    fall();
    e.advance(19.9);  // timed out near 19.8 s; the panel waits half a second of real time
    ASSERT_EQ(fs().stage(), Stage::Failing);
    fs().Resetbike1();
    e.advance(2);
    EXPECT_FALSE(fs().FailPanel->activeSelf());
    EXPECT_TRUE(ui().carControlsPanel->activeSelf());
    EXPECT_TRUE(analytics.list.empty());
    EXPECT_EQ(count("fail"), 0);
    EXPECT_EQ(fs().revivefill->fillAmount(), 1);
    // A full ring would leave no time: the next offer starts it again, with the whole countdown.
    fall();
    EXPECT_EQ(fs().revivefill->fillAmount(), 0);
    EXPECT_EQ(digit(), "5");
    e.advance(19.6);
    EXPECT_EQ(fs().stage(), Stage::Offer);
    e.advance(0.9);
    ASSERT_TRUE(fs().FailPanel->activeSelf());
    EXPECT_EQ(analytics.list, std::vector<std::string>{"level_started_level_Fail_1"});
    fs().Resetbike1();
    EXPECT_FALSE(fs().FailPanel->activeSelf());
    EXPECT_TRUE(ui().carControlsPanel->activeSelf());
    EXPECT_TRUE(body().isKinematic);
    e.advance(3);
    const eng::Vec3 at = car->transform().position();
    fs().Resetbike1();
    EXPECT_EQ(car->transform().position(), at);
    EXPECT_FALSE(body().isKinematic);
    EXPECT_EQ(analytics.list.size(), 1u);
}

// Every offer leaves the player at least five seconds: a ring left with less starts from empty.
TEST_F(Fail, AnOfferOpensWithTheRingAsLeftUnlessLessThanFiveSecondsRemain) {
    struct Row {
        float left, opens;
        const char* digit;
    };
    // With Speed 0.2 the ring times out 0.99 / 0.05 = 19.8 s from empty; 0.74 leaves 5 s.
    for (const Row& r :
         {Row{0, 0, "5"}, Row{0.5f, 0.5f, "3"}, Row{0.7f, 0.7f, "2"}, Row{0.76f, 0, "5"}, Row{1, 0, "5"}}) {
        SCOPED_TRACE(r.left);
        enter();
        fs().revivefill->setFillAmount(r.left);
        ui().revievetxt->text = "0";
        fall();
        EXPECT_FLOAT_EQ(fs().revivefill->fillAmount(), r.opens);
        EXPECT_EQ(digit(), r.digit);
    }
}

// One panel at a time around the offer: it closes the drawer and keeps it shut, takes the driving
// controls away, and pause puts it away and gives it back, its countdown waiting meanwhile.
TEST_F(Fail, PauseCoversTheOfferAndTheDrawerStaysShut) {
    enter();
    ui().toglee();
    ASSERT_TRUE(ZirePlayUI::tfunction);
    fall();
    EXPECT_FALSE(ZirePlayUI::tfunction);
    EXPECT_FALSE(ui().uianim->getBool("Open"));
    EXPECT_FALSE(ui().carControlsPanel->activeSelf());
    ui().toglee();
    EXPECT_FALSE(ZirePlayUI::tfunction);
    e.advance(2);
    const float ring = fs().revivefill->fillAmount();
    ui().OnPause();
    EXPECT_TRUE(ui().PausePanel->activeInHierarchy());
    EXPECT_FALSE(fs().revivePanel->activeSelf());
    e.advance(30);
    EXPECT_FLOAT_EQ(fs().revivefill->fillAmount(), ring);
    EXPECT_FALSE(fs().FailPanel->activeSelf());
    ui().OnResume();
    EXPECT_FALSE(ui().PausePanel->activeSelf());
    EXPECT_TRUE(fs().revivePanel->activeSelf());
    EXPECT_FALSE(ui().carControlsPanel->activeSelf());
    EXPECT_FLOAT_EQ(e.audio().listenerVolume(), 0);
    EXPECT_FLOAT_EQ(e.timeScale(), 1);
    e.advance(1);
    EXPECT_GT(fs().revivefill->fillAmount(), ring);
    // The run has failed: nothing is left to pause, and the drawer stays shut.
    e.advance(20);
    ASSERT_TRUE(fs().FailPanel->activeSelf());
    ui().OnPause();
    ui().toglee();
    EXPECT_FALSE(ui().PausePanel->activeSelf());
    EXPECT_FALSE(ZirePlayUI::tfunction);
}

// The finish and the offer never stack: a fall after the line opens no offer, and a car that
// coasts over the line with its offer open (an empty health bar) has not finished.
TEST_F(Fail, TheFinishAndTheOfferNeverStack) {
    enter();
    ZireParkingbarScrip::inst->completecond();
    put(active("FailureVolume").transform().position());
    frames(5);
    EXPECT_TRUE(logged("player die"));
    EXPECT_FALSE(fs().revivePanel->activeSelf());
    EXPECT_EQ(fs().stage(), Stage::Driving);

    enter();
    pc().carhealth->setValue(0);
    frames(2);
    ASSERT_TRUE(offerOpen());
    ZireParkingbarScrip& zone = *ZireParkingbarScrip::inst;
    zone.completecond();
    e.advance(4);
    EXPECT_FALSE(zone.started);
    EXPECT_FALSE(zone.PointsPanel->activeSelf());
    EXPECT_FALSE(zone.CompletePanel->activeSelf());
}

// A fall that skipped the zones ending a stunt: the revive brings the car back as itself, at full
// speed, with the chase camera on and right behind it.
TEST_F(Fail, AReviveEndsWhateverStuntTheFallCutShort) {
    s().setInt(keys::cashin, 100);
    enter();
    auto zone = [&](const char* tag) -> eng::Collider& {
        auto& z = e.create(tag);
        z.setTag(tag);
        return z.addComponent<eng::BoxCollider>();
    };
    car->getComponent<kits::VehicleController>()->speed = 80;
    for (const char* tag : {"abstunt", "abstunt2", "start_stunt", "slow2"}) pc().onTriggerEnter(zone(tag));
    ASSERT_FALSE(pc().orgplayer->activeSelf());
    ASSERT_TRUE(pc().stuntViewRunning());
    ASSERT_FALSE(pc().Player_Car_Camera->activeSelf());
    frames(5);
    fall();
    fs().revivefunctionality(1);  // the dearer revive, which used to leave the time scale alone
    EXPECT_TRUE(pc().orgplayer->activeSelf());
    for (const auto* o :
         {&pc().stuntplayer, &pc().stuntplayer3, &pc().airplane, &pc().stunt_pos[2], &pc().endingcam})
        EXPECT_FALSE((*o)->activeSelf()) << (*o)->name();
    EXPECT_FALSE(pc().stuntViewRunning());
    EXPECT_FLOAT_EQ(e.timeScale(), 1);
    eng::GameObject& cam = *pc().Player_Car_Camera;
    EXPECT_TRUE(cam.activeSelf());
    EXPECT_TRUE(cam.getComponent<kits::FollowCamera>()->enabled());
    EXPECT_FALSE(cam.getComponent<kits::SecondFollow>()->enabled());
    // Behind the car at once, not gliding back from where the fall left it.
    const eng::Vec3 toCar = car->transform().position() - cam.transform().position();
    EXPECT_LT(glm::length(toCar), 25.0f);
    EXPECT_GT(glm::dot(toCar, car->transform().forward()), 10.0f);
}

TEST_F(Fail, TheVideoButtonRevivesAtOnceWhenTheSceneSaysSo) {
    tune = [](ZirePlayUI&) {};
    enter();
    fs().isrewardedvid = true;
    fall();
    fs().revivefunctionality1();
    EXPECT_FALSE(ui().rslider);
    EXPECT_FALSE(fs().revivePanel->activeSelf());
    EXPECT_TRUE(body().isKinematic);
}

// Three hurdles empty the bar; the check opens the offer once and waits to be armed again.
TEST_F(Fail, HurdlesWearTheHealthBarDownAndOpenTheOfferOnce) {
    s().setInt(keys::cashin, 100);
    enter(2, 0);
    auto hurdles = e.findAllWithTag("hurderl");
    ASSERT_GE(hurdles.size(), 3u);
    auto hit = [&](eng::GameObject& h) {
        put(h.transform().position() + h.transform().forward() * -3.0f + eng::Vec3(0, 0.4f, 0),
            h.transform().forward() * 8.0f);
        frames(30);
    };
    EXPECT_FLOAT_EQ(pc().carhealth->value(), 30);
    hit(*hurdles[0]);
    EXPECT_FLOAT_EQ(pc().carhealth->value(), 20);
    hit(*hurdles[1]);
    EXPECT_FLOAT_EQ(pc().carhealth->value(), 10);
    EXPECT_FALSE(fs().revivePanel->activeSelf());
    hit(*hurdles[2]);
    EXPECT_FLOAT_EQ(pc().carhealth->value(), 0);
    EXPECT_TRUE(offerOpen());
    EXPECT_FALSE(pc().OTP);
    // An empty bar takes nothing more from a fresh hurdle, and the check stays disarmed.
    auto& spare = e.create("SpareHurdle");
    spare.setTag("hurderl");
    spare.addComponent<eng::BoxCollider>().size = {3, 1.2f, 0.6f};
    spare.addComponent<eng::Rigidbody>().mass = 60;
    spare.transform().setPosition(hurdles[0]->transform().position() + eng::Vec3(0, 30, 0));
    spare.transform().setRotation(hurdles[0]->transform().rotation());
    frames(1);
    hit(spare);
    EXPECT_FLOAT_EQ(pc().carhealth->value(), 0);
    EXPECT_EQ(count("player die"), 0);  // the health check opens the offer without the volume's lines
    fs().revivefunctionality(0);
    EXPECT_TRUE(pc().OTP);
    EXPECT_FLOAT_EQ(pc().carhealth->value(), 30);
}

// Driving on after a hit catches the knocked hurdle up again; it costs health once.
TEST_F(Fail, AHurdleDrivenIntoCostsHealthOnce) {
    enter(2, 0);
    eng::GameObject& h = *e.findAllWithTag("hurderl")[0];
    // Into its inner end, as a car a little off its lane meets it: a glancing blow, then past it.
    put(h.transform().position() - h.transform().forward() * 25.0f + h.transform().right() * 1.6f +
        eng::Vec3(0, 0.4f, 0));
    frames(30);
    e.input().overrideAxis("Vertical", 1.0f);
    // Pushed past it, wherever the bounce then takes the car (a blow at the kerb can tip it off).
    float furthest = -1e9f;
    for (int k = 0; k < 14; ++k) {
        e.advance(0.5);
        furthest = std::max(furthest, glm::dot(car->transform().position() - h.transform().position(),
                                               h.transform().forward()));
    }
    e.input().overrideAxis("Vertical", std::nullopt);
    EXPECT_GT(furthest, 0);
    EXPECT_FLOAT_EQ(pc().carhealth->value(), 20);
    EXPECT_EQ(h.tag(), "Untagged");
    // The one hit threw one shower of sparks (headless: asked for, never drawn).
    EXPECT_EQ(e.find("HurdleSparks")->getComponent<eng::ParticleEmitter>()->pending, 40);
}

TEST_F(Fail, ABarAtExactlyOneOpensTheOffer) {
    enter();
    pc().carhealth->setValue(1);
    frames(1);
    EXPECT_FALSE(pc().OTP);
    frames(1);
    EXPECT_TRUE(offerOpen());
    // Disarmed: a later run-down bar opens nothing until a paid revive or a new activation.
    fs().Resetbike();
    pc().carhealth->setValue(0);
    frames(3);
    EXPECT_FALSE(fs().revivePanel->activeSelf());
    car->setActive(false);
    car->setActive(true);
    EXPECT_TRUE(pc().OTP);
    EXPECT_FLOAT_EQ(pc().carhealth->value(), 30);
}

// Spikes: no offer, no report; the failure panel five seconds of game time later.
TEST_F(Fail, SpikesBlowTheCarBackAndFailTheRunAfterFiveSecondsOfGameTime) {
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        enter(2, 0);
        auto* spikes = e.findAllWithTag("Sspikes")[1];
        auto* anim = spikes->getComponent<eng::LegacyAnimation>();
        ASSERT_NE(anim, nullptr);
        auto* first = e.findWithTag("Sspikes");
        e.setTimeScale(scale);
        put(spikes->transform().position() + eng::Vec3(0, 0.3f, 0));
        const float mass = body().mass;
        auto* pp = car->getComponent<Pplayer>();
        for (int f = 0; f < 10 && !pp->blastobj->activeSelf(); ++f) e.tick(1.0 / 60);
        ASSERT_TRUE(pp->blastobj->activeSelf());
        const double hitAt = e.time().unscaledTime;
        frames(static_cast<int>(3 / scale));  // the force acts in the step after the contact
        EXPECT_FALSE(anim->enabled());
        EXPECT_FALSE(first->activeSelf());
        EXPECT_FALSE(ui().carControlsPanel->activeSelf());
        EXPECT_TRUE(pp->FailText->activeSelf());
        EXPECT_FLOAT_EQ(e.audio().listenerVolume(), 0);
        // One step of 1,000,000 N backwards, in world axes.
        EXPECT_LT(body().velocity().z, -0.5f * 1e6f / mass * 0.02f);
        double real = 5.0 / scale - (e.time().unscaledTime - hitAt);
        e.advance(real - 0.2);
        EXPECT_FALSE(pp->FailPanel->activeSelf());
        e.advance(0.3);
        EXPECT_TRUE(pp->FailPanel->activeSelf());
        EXPECT_TRUE(logged(" level fail"));
        EXPECT_FLOAT_EQ(e.timeScale(), 0.001f);
        EXPECT_FALSE(fs().revivePanel->activeSelf());
        EXPECT_TRUE(analytics.list.empty());
        e.log().clear();
    }
}

TEST_F(Fail, ShortOrHoledVehicleListsLogAndReviveWhatIsThere) {
    enter();
    std::vector<ZireFailScript::ObjRef> list{eng::Ref<eng::GameObject>(), car};
    fs().bike = list;
    fall();
    fs().Resetbike();
    EXPECT_TRUE(logged("ZireFailScript.bike holds 2 of five vehicles; reviving those"));
    EXPECT_TRUE(logged("ZireFailScript.bike[0] is empty"));
    EXPECT_TRUE(body().isKinematic);
    EXPECT_FALSE(fs().revivePanel->activeSelf());
}

// A panel missing from the scene stops the step that needs it, and nothing else.
TEST_F(Fail, AMissingPanelStopsOnlyItsHandler) {
    s().setInt(keys::cashin, 100);
    enter();
    fs().FailPanel = nullptr;
    fall();
    e.advance(21);  // the failure step meets the missing panel after hiding the offer
    EXPECT_FALSE(fs().revivePanel->activeSelf());
    EXPECT_TRUE(analytics.list.empty());
    bool said = false;
    for (const auto& l : e.log().lines()) said = said || l.find("FailPanel") != std::string::npos;
    EXPECT_TRUE(said);
    // A video still puts the car back; it stops where it would hide the missing panel.
    e.guard(&fs(), "video revive", [&] { fs().Resetbike1(); });
    EXPECT_TRUE(body().isKinematic);
}

// A level with no layout (its file refused) still ends a fall in the catch-all volume.
TEST_F(Fail, AFallWithNoLevelLaidOutEndsInTheCatchAllVolume) {
    // The garage's Select is off with no track; the handler itself still hands over the car.
    s().setInt(keys::mode, 1);
    s().setInt(keys::level_number, 15);
    open();
    EXPECT_FALSE(click("PlayCanvas/CarSelectionPanel/Select"));
    ui().ModleSelctionBtn();
    car = e.findWithTag("Player");
    ASSERT_NE(car, nullptr);
    // The garage holds its cars still with no ground under them; this one is let go.
    car->getComponent<eng::Rigidbody>()->isKinematic = false;
    EXPECT_EQ(e.find("FailureVolume"), nullptr);
    e.advance(30);
    EXPECT_TRUE(logged("player die"));
    EXPECT_TRUE(fs().revivePanel->activeSelf() || fs().FailPanel->activeSelf());
}

// Driving straight on off the first bend, then a paid revive and driving on.
TEST_F(Fail, DrivingOffTheEdgeOpensTheOfferAndARevivePutsTheCarBackOnTheTrack) {
    s().setInt(keys::cashin, 100);
    enter(1, 0);
    // Driven straight on, the car leaves the curve through the first checkpoint, which would keep
    // the pose it had there, on its way down.
    for (eng::Component* c : e.components())
        if (dynamic_cast<cpgetter*>(c)) c->gameObject().setActive(false);
    auto* v = car->getComponent<kits::VehicleController>();
    const float trackY = ui().position->transform().position().y;
    kits::DriveInput in;
    in.throttle = 1;
    v->drive(in);
    for (int f = 0; f < 60 * 30 && !fs().revivePanel->activeSelf(); ++f) e.tick(1.0 / 60);
    ASSERT_TRUE(offerOpen());
    EXPECT_LT(car->transform().position().y, trackY - 15);
    v->drive(std::nullopt);
    fs().revivefunctionality(0);
    e.advance(4);
    const eng::Vec3 back = car->transform().position();
    EXPECT_NEAR(back.y, trackY, 1.5f);
    e.input().overrideAxis("Vertical", 1.0f);
    e.advance(3);
    e.input().overrideAxis("Vertical", std::nullopt);
    EXPECT_GT(glm::distance(car->transform().position(), back), 15.0f);
    EXPECT_NEAR(car->transform().position().y, trackY, 3.0f);
    EXPECT_FALSE(fs().revivePanel->activeSelf());
}

}  // namespace
