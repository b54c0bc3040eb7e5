/*
 * Puts player_Car on the fixture's car, with cameras, stunt sequences, labels and sounds wired to
 * it, and checks its reaction to each tagged zone. A test calls through() to stand a zone ahead of
 * the car and step the physics until the two overlap, then looks at the switched objects, the time
 * scale, the drag or the throttle. Zones stay where they were put, and their effects carry over to
 * the next zone in the same test, so the order of calls matters. reading() fixes the speed the
 * handler sees, separately from how fast the body really moves.
 */
#include "engine/settings/settings.h"
#include "game/keys.h"
#include "game/play/zire_play_ui.h"
#include "game/track/player_car.h"
#include "kits/vehicle/follow_camera.h"
#include "kits/vehicle/grip_assist.h"
#include "kits/vehicle/second_follow.h"
#include "kits/vehicle/vehicle_controller.h"
#include "tests/game/track_fixture.h"

using namespace tracktest;

namespace {

// The handler on the fixture's car with every field it reacts with; zones are put in its way.
struct Handler : Track {
    player_Car* pc = nullptr;
    kits::VehicleController* vc = nullptr;
    kits::FollowCamera* follow = nullptr;
    kits::SecondFollow* second = nullptr;
    eng::GameObject *cam, *ending, *point, *slow, *org;
    std::vector<eng::GameObject*> seq, marks;
    eng::GameObject *plane, *plane47;
    eng::Text *coins, *coinsFinal;
    Handler() {
        auto& ctl = object("PlayController", false);
        auto& ui = ctl.addComponent<ZirePlayUI>();
        ZirePlayUI::inst = ui;
        coins = &object("Coins").addComponent<eng::Text>();
        coinsFinal = &object("CoinsFinal").addComponent<eng::Text>();
        ui.coins = coins;
        ui.coinsfinal = coinsFinal;

        cam = &object("PlayCamera");
        cam->setTag("MainCamera");
        cam->addComponent<eng::Camera>();
        follow = &cam->addComponent<kits::FollowCamera>();
        follow->target = car;
        second = &cam->addComponent<kits::SecondFollow>();
        second->setEnabled(false);
        ending = &object("EndingCam", false);
        point = &object("StuntPoint", true, car);
        // Being a child of the car, the viewpoint moves with it; a test that computes a camera
        // position from it has to stop the car first.
        point->transform().setLocalPosition({8, 3, 10});
        slow = &object("SlowText", false);
        org = &object("Body", true, car);
        for (int i = 0; i < 5; ++i) seq.push_back(&object("Sequence" + std::to_string(i), false));
        for (int i = 0; i < 5; ++i) marks.push_back(&object("Mark" + std::to_string(i), false));
        plane = &object("Airplane", false);
        plane47 = &object("Airplane47", false);

        // The car stays off while the handler gets its references and goes on again as the last
        // step, so nothing done on activation can meet a half-filled handler.
        car->setActive(false);
        vc = &car->addComponent<kits::VehicleController>();
        car->addComponent<kits::GripAssist>();
        pc = &car->addComponent<player_Car>();
        pc->Player_Car_Camera = cam;
        pc->endingcam = ending;
        pc->stunt_point_One = point;
        pc->slowtxt = slow;
        pc->orgplayer = org;
        pc->stuntplayer = seq[0];
        pc->stuntplayer2 = seq[1];
        pc->stuntplayer3 = seq[2];
        pc->stuntplayer4 = seq[3];
        pc->stuntplayer5 = seq[4];
        pc->airplane = plane;
        pc->airplan47 = plane47;
        // The list keeps the order of `marks`, so index m in stunt_pos is the marker that the zone
        // tests expect for zone number m.
        for (auto* m : marks) pc->stunt_pos.push_back(m);
        auto& src = object("CoinSound").addComponent<eng::AudioSource>();
        src.clip = "coin";
        pc->coin = src;
        auto& bar = object("Health").addComponent<eng::Slider>();
        bar.maxValue = player_Car::kFullHealth;
        pc->carhealth = bar;
        car->setActive(true);
    }
    ~Handler() override {
        // Both pointers are static and would otherwise point into this test's destroyed engine
        // when the next test starts.
        ZirePlayUI::inst = nullptr;
        player_Car::inst = nullptr;
    }
    /// Drives through a zone tagged `tag` standing 6 m ahead at `kmh`, until it has been entered.
    void through(const std::string& tag, float kmh = 60, float depth = 4) {
        auto& z = volume(tag, car->transform().position() + eng::Vec3(0, 0, 6), {14, 8, depth}, tag);
        body->setVelocity({0, 0, kmh / 3.6f});
        // The limit of 100 steps, 2 s, keeps a car that brakes to a halt from looping forever; the
        // caller's checks then show whether the zone was met.
        for (int i = 0; i < 100 && !inside(z); ++i) steps(1);
    }
    // Overlapping by half a metre (the car is 4 m long); a braking car may stop short of the middle.
    bool inside(eng::GameObject& z) const {
        const float dz = std::abs(car->transform().position().z - z.transform().position().z);
        // Half the summed lengths is the distance at which the boxes touch. For a zone 4 m deep
        // that is 4 m, so the car counts as inside below 3.5 m.
        return dz < (4 + z.getComponent<eng::BoxCollider>()->size.z) / 2 - 0.5f;
    }
    /// Sets the speed the controller reports and keeps it there.
    void reading(float kmh) {
        // A running controller could overwrite the speed with its own measurement, so it is
        // switched off before the value is set.
        vc->setEnabled(false);
        vc->speed = kmh;
    }
};

// Strictly more than 50: at 49 and at 50 only the line; at 60 the sequence, its extras and 0.5.
TEST_F(Handler, StuntZonesAskForSpeedAboveFifty) {
    struct Row {
        int zone;
        float kmh;
        bool swaps;
    };
    const char* tags[] = {"abstunt", "abstunt1", "abstunt2", "abstunt3", "abstunt4"};
    const Row rows[] = {{0, 49, false},   {0, 50, false}, {0, 60, true}, {1, 60, true},
                        {2, 50.5f, true}, {3, 60, true},  {4, 60, true}, {4, 49.9f, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(tags[r.zone]) + " at " + eng::textOf(r.kmh));
        // Sequences, markers, planes and the time scale keep what the last row did to them, so
        // each row starts from a clean state.
        for (auto* s : seq) s->setActive(false);
        for (auto* m : marks) m->setActive(false);
        plane->setActive(false);
        plane47->setActive(false);
        org->setActive(true);
        e.setTimeScale(1);
        reading(r.kmh);
        // The body moves at the default 60 km/h in every row; only the reading differs, so the
        // rows at 49 and 50 also show that the handler goes by the controller's speed.
        through(tags[r.zone]);
        EXPECT_EQ(logged("speed______" + eng::textOf(r.kmh)), 1);
        // Four rows share the speed 60, so without clearing, the count of 1 above would fail from
        // the second of them on.
        e.log().clear();
        EXPECT_EQ(seq[static_cast<std::size_t>(r.zone)]->activeSelf(), r.swaps);
        EXPECT_EQ(org->activeSelf(), !r.swaps);
        EXPECT_EQ(e.timeScale(), r.swaps ? 0.5f : 1.0f);
        EXPECT_EQ(plane->activeSelf(), r.swaps && r.zone == 0);
        EXPECT_EQ(plane47->activeSelf(), r.swaps && r.zone == 1);
        // Zones 1 to 4 show the marker of their own number, so the row at 50.5 lights marks[2]
        // alone. Zone 0 shows the first plane and no marker, which is why marks[0] is checked
        // apart.
        for (int m = 1; m < 5; ++m)
            EXPECT_EQ(marks[static_cast<std::size_t>(m)]->activeSelf(), r.swaps && m == r.zone);
        EXPECT_FALSE(marks[0]->activeSelf());
    }
}

// The end undoes sequences 2 to 5 and both planes, but leaves the first sequence and the markers;
// inside it full throttle is held at every physics step.
TEST_F(Handler, StuntEndUndoesAllButTheFirstAndHoldsThrottle) {
    reading(60);
    through("abstunt");
    through("abstunt1");
    // reading() switched the controller off; the throttle checks need it running to take the
    // input.
    vc->setEnabled(true);
    // At 30 km/h the car covers about 0.17 m a step, so with a zone 6 m deep the six steps checked
    // below still fall inside it.
    through("abstunt_end", 30, 6);
    EXPECT_TRUE(seq[0]->activeSelf());
    EXPECT_FALSE(seq[1]->activeSelf());
    EXPECT_FALSE(plane->activeSelf());
    EXPECT_FALSE(plane47->activeSelf());
    EXPECT_TRUE(marks[1]->activeSelf());
    EXPECT_TRUE(org->activeSelf());
    EXPECT_EQ(e.timeScale(), 1);
    for (int i = 0; i < 6; ++i) {
        steps(1);
        EXPECT_EQ(vc->lastInput().throttle, 1) << i;
    }
    steps(100);  // out of the zone: nobody holds it
    EXPECT_EQ(vc->lastInput().throttle, 0);
}

TEST_F(Handler, CoinAddsFiveOnceAndBothLabelsFollow) {
    settings->setInt(keys::coins, 35);
    auto& c = volume("Coin", car->transform().position() + eng::Vec3(0, 0, 8), {1.4f, 1.4f, 0.3f}, "coin");
    body->setVelocity({0, 0, 15});
    for (int i = 0; i < 60 && c.activeSelf(); ++i) steps(1);
    EXPECT_TRUE(pc->coin->isPlaying());
    // Carries the car on past the coin's place, so a second payment would show up as 45 instead of
    // 40.
    steps(30);
    EXPECT_EQ(settings->getInt(keys::coins), 40);
    EXPECT_FALSE(c.activeSelf());
    EXPECT_EQ(coins->text, "40");
    EXPECT_EQ(coinsFinal->text, "40");
}

TEST_F(Handler, SlowNoticeGoesAfterOneRealSecondAlsoInSlowMotion) {
    through("slow", 40);
    EXPECT_TRUE(slow->activeSelf());
    EXPECT_EQ(body->drag, 5);
    // Half speed turns the 1.05 s waited here into about 0.53 s of scaled time, so a notice timed
    // by game time would still be up at the last check.
    e.setTimeScale(0.5f);
    e.advance(0.95);
    EXPECT_TRUE(slow->activeSelf());
    e.advance(0.1);
    EXPECT_FALSE(slow->activeSelf());
    EXPECT_EQ(body->drag, 0);
}

// The stunt view closes 3 x dt of the way to the viewpoint each frame and looks at the car; the
// pause chain holds it still from 0.65 s to 1.95 s.
TEST_F(Handler, StuntViewGlidesAndThePauseChainHoldsIt) {
    through("start_stunt", 40);
    EXPECT_FALSE(follow->enabled());
    EXPECT_TRUE(second->enabled());
    EXPECT_TRUE(pc->stuntViewRunning());
    EXPECT_EQ(e.timeScale(), 0.5f);
    // Stops the car so that the viewpoint fixed to it stays put while the expected camera position
    // is worked out.
    body->setVelocity({0, 0, 0});
    cam->transform().setPosition({0, 10, -30});
    const float dt = 1.0f / 60;
    // The zone halved the time scale, so a frame of 1/60 s moves the camera 3 x 1/60 x 0.5 = 0.025
    // of the way.
    eng::Vec3 want = eng::lerp(cam->transform().position(), point->transform().position(), 3 * dt * 0.5f);
    e.tick(dt);
    EXPECT_NEAR(glm::distance(cam->transform().position(), want), 0, 1e-3f);
    eng::Vec3 look = glm::normalize(car->transform().position() - cam->transform().position());
    EXPECT_NEAR(glm::dot(cam->transform().forward(), look), 1, 1e-4f);

    pc->Onesec();
    // Later waits bring the scaled total to 1.35 s, in stage 2, and 2.05 s, past the end of the
    // chain and back to stage 0.
    e.advance(1.4);  // 0.7 s of scaled time
    EXPECT_EQ(pc->pauseStage(), 1);
    pc->changeCameraPosition();
    EXPECT_EQ(logged("value1"), 1);
    eng::Vec3 held = cam->transform().position();
    e.advance(1.3);
    EXPECT_EQ(pc->pauseStage(), 2);
    EXPECT_EQ(cam->transform().position(), held);
    e.advance(1.4);
    EXPECT_EQ(pc->pauseStage(), 0);
    // The chain is over, so a single frame is enough for the glide to move the camera again.
    e.tick(dt);
    EXPECT_NE(cam->transform().position(), held);

    through("End_stunt", 40);
    EXPECT_TRUE(follow->enabled());
    EXPECT_FALSE(second->enabled());
    EXPECT_FALSE(pc->stuntViewRunning());
    EXPECT_EQ(e.timeScale(), 1);
}

TEST_F(Handler, CameraAndGripZones) {
    // This zone swaps whole camera objects, while start_stunt keeps the play camera and swaps its
    // two follow components.
    through("slow2", 40);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_TRUE(ending->activeSelf());
    EXPECT_EQ(e.timeScale(), 0.5f);
    through("fast", 40);
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_FALSE(ending->activeSelf());
    EXPECT_EQ(e.timeScale(), 1);
    auto* grip = car->getComponent<kits::GripAssist>();
    through("lose", 40);
    EXPECT_FALSE(grip->enabled());
    through("grip", 40);
    EXPECT_TRUE(grip->enabled());
}

// A missing reference stops only the reaction that meets it, and says so once.
TEST_F(Handler, MissingNoticeStopsOnlyTheSlowZone) {
    pc->slowtxt = nullptr;
    through("slow", 40);
    // The second pass meets the same missing reference, which shows that the warning is given once
    // and not per entry.
    through("slow", 40);
    // Zero drag shows that the reaction stops before it brakes the car, so a missing notice leaves
    // no half-applied slowdown.
    EXPECT_EQ(body->drag, 0);
    int warned = 0;
    for (const auto& l : e.log().lines()) warned += l.find("'slowtxt'") != std::string::npos;
    EXPECT_EQ(warned, 1);
    through("slow2", 40);
    EXPECT_TRUE(ending->activeSelf());
}

}  // namespace
