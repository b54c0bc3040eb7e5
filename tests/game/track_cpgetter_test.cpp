#include "game/play/zire_play_ui.h"
#include "game/track/cpgetter.h"
#include "tests/game/track_fixture.h"

using namespace tracktest;

namespace {

// A chain of two checkpoints ahead of the car, the notice and its sound, the revive point held by
// a controller that is never woken (only its slot and its `position` are used here).
struct Checkpoints : Track {
    eng::GameObject *first, *second, *notice, *sound, *revive, *marker;
    cpgetter *cp1, *cp2;
    Checkpoints() {
        auto& ctl = object("PlayController", false);
        ZirePlayUI::instance = ctl.addComponent<ZirePlayUI>();
        revive = &object("RevivePoint");
        ZirePlayUI::instance->position = revive;
        marker = &object("Respawn");
        marker->setTag("spwan");
        notice = &object("PointSaved", false);
        sound = &object("CpSound", false);
        first = &volume("Checkpoint0", {0, 1, 0});
        second = &volume("Checkpoint1", {0, 1, 40});
        second->setActive(false);
        cp1 = &first->addComponent<cpgetter>();
        cp2 = &second->addComponent<cpgetter>();
        // Both tuples must have one type for the list to compile; a bare nullptr would deduce
        // std::nullptr_t, hence the cast.
        for (auto [cp, self, next] : {std::tuple{cp1, first, second},
                                      std::tuple{cp2, second, static_cast<eng::GameObject*>(nullptr)}}) {
            cp->thiscp = self;
            cp->NExtcp = next;
            cp->pointsavedtext = notice;
            cp->cpsound = sound;
        }
    }
    // The static outlives the fixture, while the controller dies with the base's engine; left set,
    // it would dangle into the next test.
    ~Checkpoints() override { ZirePlayUI::instance = nullptr; }
};

TEST_F(Checkpoints, PassAtATiltSavesThatExactPose) {
    const eng::Vec3 tilt{12, 9, 8};
    car->transform().setEulerAngles(tilt);
    drive({0.5f, 1.3f, -3}, {0, 0, 20});
    eng::Vec3 at{};
    int n = 0;
    while (!notice->activeSelf() && n++ < 30) {
        at = car->transform().position();
        steps(1);
    }
    ASSERT_TRUE(notice->activeSelf());
    EXPECT_EQ(logged("hahah"), 1);
    // The pose at the moment of passing: the step that found the car inside.
    eng::Vec3 passed = revive->transform().position();
    EXPECT_GT(passed.z, at.z - 1e-3f);
    EXPECT_NEAR(passed.x, 0.5f, 1e-4f);
    EXPECT_NEAR(passed.y, 1.3f, 1e-4f);
    eng::Quat want = eng::quatFromEuler(tilt);
    EXPECT_NEAR(std::abs(glm::dot(revive->transform().rotation(), want)), 1, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(marker->transform().rotation(), want)), 1, 1e-5f);
    EXPECT_EQ(marker->transform().position(), passed);
    EXPECT_TRUE(sound->activeSelf());
    EXPECT_TRUE(second->activeSelf());
}

// Crossed far askew, the revive point is turned to the way the gate faces, tilt kept; the respawn
// marker keeps the exact pose.
TEST_F(Checkpoints, PassFarAskewSavesThePoseTurnedAlongTheTrack) {
    const eng::Vec3 tilt{12, 35, 8};
    car->transform().setEulerAngles(tilt);
    drive({0.5f, 1.3f, -3}, {0, 0, 20});
    for (int n = 0; !notice->activeSelf() && n < 30; ++n) steps(1);
    ASSERT_TRUE(notice->activeSelf());
    const eng::Quat want = eng::angleAxis(-35, eng::kUp) * eng::quatFromEuler(tilt);
    EXPECT_NEAR(std::abs(glm::dot(revive->transform().rotation(), want)), 1, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(marker->transform().rotation(), eng::quatFromEuler(tilt))), 1, 1e-5f);
}

// The notice goes after half a second of real time whatever the time scale; the checkpoint with it.
TEST_F(Checkpoints, NoticeHidesAfterHalfARealSecond) {
    // At 0.001 the 0.55 s waited below is only 0.00055 s of scaled time, so a timer on scaled time
    // would fail here.
    for (float scale : {1.0f, 0.5f, 0.001f}) {
        e.setTimeScale(1);
        notice->setActive(false);
        first->setActive(true);
        drive({0, 1, -3}, {0, 0, 20});
        while (!notice->activeSelf()) steps(1);
        e.setTimeScale(scale);
        e.advance(0.45);
        EXPECT_TRUE(notice->activeSelf()) << scale;
        e.advance(0.1);
        EXPECT_FALSE(notice->activeSelf()) << scale;
        EXPECT_FALSE(sound->activeSelf()) << scale;
        EXPECT_FALSE(first->activeSelf()) << scale;
    }
}

TEST_F(Checkpoints, OnlyThePlayerPassesAndTheLastShowsNoSuccessor) {
    car->setTag("Untagged");
    drive({0, 1, -3}, {0, 0, 20});
    steps(20);
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(logged("hahah"), 0);

    car->setTag("Player");
    first->setActive(false);
    second->setActive(true);
    drive({0, 1, 36}, {0, 0, 20});
    while (!notice->activeSelf()) steps(1);
    // The volume is 2 m deep and the car 4 m long, so they meet with centres 3 m apart, at z = 37;
    // a step adds up to 0.4 m.
    EXPECT_NEAR(revive->transform().position().z, 38, 1.5f);
    e.advance(0.6);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_FALSE(first->activeSelf());
}

TEST_F(Checkpoints, NoRespawnMarkerStopsThePassAfterTheRevivePoint) {
    marker->setTag("Untagged");
    drive({0, 1, -3}, {0, 0, 20});
    steps(20);
    EXPECT_NEAR(revive->transform().position().y, 1, 1e-4f);  // moved before the marker was missed
    EXPECT_FALSE(notice->activeSelf());
    int warned = 0;
    for (const auto& l : e.log().lines()) warned += l.find("'spwan'") != std::string::npos;
    EXPECT_EQ(warned, 1);
}

}  // namespace
