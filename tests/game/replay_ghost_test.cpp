// The ghost car: the par run before a first finish, the best run after it, driven on the player's
// clock; a split at each checkpoint, green ahead and red behind; the drawer's switch hides it.
#include <gtest/gtest.h>

#include "content/play_autopilot.h"
#include "game/replay/best_run.h"
#include "game/replay/ghost_car.h"
#include "game/replay/run_tape.h"
#include "play_fixture.h"

namespace {

using playtest::Play;

TEST(GhostSplit, ReadsToATenthWithItsSign) {
    struct Row {
        double s;
        const char* text;
    } rows[] = {{-1.26, "-1.3 s VS GHOST"},
                {0.84, "+0.8 s VS GHOST"},
                {0.04, "0.0 s VS GHOST"},
                {-0.04, "0.0 s VS GHOST"},
                {-62.5, "-62.5 s VS GHOST"}};
    for (const Row& r : rows) EXPECT_EQ(GhostCar::splitText(r.s), r.text) << r.s;
}

struct Ghost : Play {
    GhostCar& ghost() { return *e.findComponent<GhostCar>(true); }
    // Opens the level with `car`, presses Select and lets the autopilot drive until `done` holds or
    // `seconds` of game time have passed.
    void driveUntil(int mode, int level, int car, double seconds, const std::function<bool()>& done) {
        s().setInt(keys::mode, mode);
        s().setInt(keys::level_number, level);
        s().setInt(keys::MNum, car);
        if (car) s().setInt("car" + std::to_string(car), 1);
        open();
        ASSERT_TRUE(click("PlayCanvas/CarSelectionPanel/Select"));
        content::PlayAutopilot::engaged = true;
        for (int i = 0; i < seconds * 10 && !done(); ++i) frames(1, 0.1);
        content::PlayAutopilot::engaged = false;
    }
};

TEST_F(Ghost, RacesTheParRunFirstThenTheBestRunWithSplits) {
    e.drawHook = [] {};  // the ghost is posed for drawn frames
    // No finish yet: the autopilot's par run, shipped with the level.
    driveUntil(0, 1, 0, 3, [] { return false; });
    ASSERT_TRUE(ghost().run);
    EXPECT_EQ(ghost().run->build.rfind("ghost of ", 0), 0u);
    EXPECT_TRUE(ghost().body->activeSelf()) << "drives from Select";

    // A finished run with the cheapest car becomes the ghost; it drives the recorded poses on the
    // player's clock.
    content::AutoplayResult first = content::autoplay(e, {0, 1, 0});
    ASSERT_TRUE(first.finished);
    for (int i = 0; i < 600 && s().getInt(keys::cashget) == 0; ++i) frames(1);
    const auto best = replay::readBestRun(s(), e.log(), 0, 1);
    ASSERT_TRUE(best);

    // The dearest car gets ahead of it: the first checkpoint's split is negative, in green.
    driveUntil(0, 1, 25, 120, [&] { return ghost().split->gameObject().activeSelf(); });
    ASSERT_EQ(ghost().run->seconds, best->seconds);
    ASSERT_TRUE(ghost().split->gameObject().activeSelf()) << "a checkpoint passed";
    EXPECT_EQ(ghost().split->text.substr(0, 1), "-") << ghost().split->text;
    EXPECT_EQ(ghost().split->color, GhostCar::kAhead);
    RunTape& tape = *RunTape::inst;
    const std::uint64_t since = tape.step() - *tape.drivingSince();
    if (auto want = best->poseAt(best->firstPose + since)) {  // on a pose: the ghost stands exactly there
        EXPECT_LT(glm::distance(ghost().transform().position(), want->position()), 1e-3f);
    }
}

TEST_F(Ghost, TheDrawersSwitchHidesItAndIsStored) {
    driveUntil(0, 1, 0, 2, [] { return false; });
    ASSERT_TRUE(ghost().body->activeSelf());
    ASSERT_TRUE(click("PlayCanvas/CarCanvas/CarControlsPanel/SettingsDrawer/Ghost"));
    EXPECT_EQ(s().getInt(keys::hideghost), 1);
    frames(1);
    EXPECT_FALSE(ghost().body->activeSelf());
    // A new run keeps it hidden; the switch brings it back.
    driveUntil(0, 1, 0, 2, [] { return false; });
    EXPECT_FALSE(ghost().body->activeSelf());
    ASSERT_TRUE(click("PlayCanvas/CarCanvas/CarControlsPanel/SettingsDrawer/Ghost"));
    frames(1);
    EXPECT_TRUE(ghost().body->activeSelf());
    EXPECT_EQ(s().getInt(keys::hideghost), 0);
}

}  // namespace
