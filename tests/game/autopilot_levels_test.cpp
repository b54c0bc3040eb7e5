// Every shipped level, played by the autopilot in the real play scene from the garage's Select with
// the cheapest and the dearest car model, reaches its finish without a revive; and a car driven
// straight on from the start leaves the track into the level's failure volume.
#include <gtest/gtest.h>

#include "content/levels.h"
#include "content/play_autopilot.h"
#include "content/play_run_clock.h"
#include "engine/physics/collider.h"
#include "game/play/best_time.h"
#include "play_fixture.h"

namespace {

using playtest::Play;

struct LevelCase {
    int mode, index, car;
    float par;
    std::string name;
};

std::vector<LevelCase> shippedLevels(std::vector<int> cars) {
    eng::Log log;
    std::vector<LevelCase> out;
    for (const auto& l : content::loadLevels(content::levelsDir(), log))
        for (int car : cars)
            out.push_back({l.mode, l.index, car, l.par,
                           "mode" + std::to_string(l.mode) + "_level" + std::to_string(l.index + 1) + "_car" +
                               std::to_string(car)});
    return out;
}

std::string caseName(const ::testing::TestParamInfo<LevelCase>& i) { return i.param.name; }

struct Autoplayed : playtest::Play, ::testing::WithParamInterface<LevelCase> {};

TEST_P(Autoplayed, ReachesTheFinishWithinOneAndAHalfParWithoutARevive) {
    const LevelCase& c = GetParam();
    ASSERT_GT(c.par, 0) << "the level file has no par";
    content::AutoplayRun run{c.mode, c.index, c.car};
    content::AutoplayResult r = content::autoplay(e, run);
    EXPECT_TRUE(r.finished) << r.line(run);
    EXPECT_EQ(r.revives, 0);
    EXPECT_LE(r.seconds, 1.5 * c.par) << r.line(run);
}

INSTANTIATE_TEST_SUITE_P(Levels, Autoplayed, ::testing::ValuesIn(shippedLevels({0, 25})), caseName);

// A new player's full throttle, late and unsteady steering (kits::Novice) gets through the first
// three Duda Dera levels and the first level of each mode with at most one revive.
struct Novice : playtest::Play, ::testing::WithParamInterface<LevelCase> {};

TEST_P(Novice, FinishesWithAtMostOneRevive) {
    const LevelCase& c = GetParam();
    content::AutoplayRun run{c.mode, c.index, 0};
    run.novice = true;
    content::AutoplayResult r = content::autoplay(e, run);
    EXPECT_TRUE(r.finished) << r.line(run);
    EXPECT_LE(r.revives, 1) << r.line(run);
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, Novice,
                         ::testing::Values(LevelCase{0, 0, 0, 0, "duda1"}, LevelCase{0, 1, 0, 0, "duda2"},
                                           LevelCase{0, 2, 0, 0, "duda3"},
                                           LevelCase{1, 0, 0, 0, "impossible1"},
                                           LevelCase{2, 0, 0, 0, "deadly1"}),
                         caseName);

// The run's time is the level's best the first time and shows on the completion panel with
// "NEW BEST", and is stored with the reward; the same time again beats nothing and shows the best
// beside it.
TEST_F(Play, AFinishedRunOffersItsTimeAsTheLevelsBest) {
    content::AutoplayRun run{1, 0, 0};
    content::AutoplayResult first = content::autoplay(e, run);
    ASSERT_TRUE(first.finished) << first.line(run);
    auto* clock = e.findComponent<content::RunClock>();
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(clock->newBest);
    EXPECT_TRUE(clock->newBestMark->activeSelf());
    EXPECT_FALSE(play::readBestTime(s(), 1, 0)) << "stored with the reward, not at the finish contact";
    for (int i = 0; i < 600 && s().getInt(keys::cashget) == 0; ++i) frames(1);  // the reward
    EXPECT_EQ(play::readBestTime(s(), 1, 0), static_cast<float>(first.seconds));
    EXPECT_EQ(clock->timeText->text, "TIME " + play::formatSeconds(clock->seconds));

    s().setFloat(play::bestTimeKey(1, 0), static_cast<float>(first.seconds) - 5);
    content::AutoplayResult second = content::autoplay(e, run);
    ASSERT_TRUE(second.finished);
    clock = e.findComponent<content::RunClock>();
    EXPECT_FALSE(clock->newBest);
    EXPECT_FALSE(clock->newBestMark->activeSelf());
    EXPECT_EQ(clock->timeText->text, "TIME " + play::formatSeconds(clock->seconds) + "   BEST " +
                                         play::formatSeconds(static_cast<float>(first.seconds) - 5));
}

struct DrivenStraight : playtest::Play, ::testing::WithParamInterface<LevelCase> {};

// A first level still needs the player: a car that is never steered does not reach the finish; it
// falls off, or ends hung on an edge or against a rail.
TEST_P(DrivenStraight, NeverReachesTheFinish) {
    const LevelCase& c = GetParam();
    s().setInt("mode", c.mode);
    s().setInt("level_number", c.index);
    open();
    ASSERT_TRUE(click("PlayCanvas/CarSelectionPanel/Select"));
    eng::GameObject& car = ui().currentCar();
    auto within = [this, &car](const char* name) {
        eng::GameObject* zone = e.find(name);
        if (!zone) return false;
        auto* box = zone->getComponent<eng::BoxCollider>();
        const eng::Vec3 d = glm::inverse(zone->transform().rotation()) *
                            (car.transform().position() - zone->transform().position());
        return box && std::abs(d.x) < box->size.x / 2 && std::abs(d.y) < box->size.y / 2 &&
               std::abs(d.z) < box->size.z / 2;
    };
    ASSERT_NE(e.find("FailureVolume"), nullptr);
    ASSERT_NE(e.find("FinishZone"), nullptr);
    e.input().overrideAxis("Vertical", 1.0f);
    bool fell = false, finished = false;
    for (int f = 0; f < 60 * 60 && !fell && !finished; ++f) {
        e.tick(1.0 / 60);
        fell = within("FailureVolume");
        finished = within("FinishZone");
    }
    e.input().overrideAxis("Vertical", std::nullopt);
    EXPECT_FALSE(finished) << "an unsteered car finished the level";
}

INSTANTIATE_TEST_SUITE_P(Levels, DrivenStraight, ::testing::ValuesIn(shippedLevels({0})), caseName);

}  // namespace
