// Medals against par: the rule, what a stored medal key reads as, that it only rises; a finish shows
// its medal on the complete panel and stores it with the reward; the level button shows the best.
#include "game/play/medal.h"

#include <gtest/gtest.h>

#include <limits>

#include "content/levels.h"
#include "content/play_autopilot.h"
#include "content/play_progress.h"
#include "content/play_run_clock.h"
#include "engine/settings/settings.h"
#include "menu_fixture.h"
#include "play_fixture.h"

namespace {

using play::Medal;

TEST(Medals, GoldAtParSilverWithinAFifthMoreBronzeElse) {
    // With a par of 50 a fifth is 10, so silver runs from just above 50 up to and including 60,
    // and 60.1 is bronze. A par of 0 still earns bronze, while a time of zero or NaN earns
    // nothing.
    struct Row {
        float seconds, par;
        Medal medal;
    } rows[] = {
        {40, 50, Medal::Gold},       {50, 50, Medal::Gold},
        {50.01f, 50, Medal::Silver}, {60, 50, Medal::Silver},
        {60.1f, 50, Medal::Bronze},  {500, 50, Medal::Bronze},
        {30, 0, Medal::Bronze},  // a level with no par
        {0, 50, Medal::None},        {std::numeric_limits<float>::quiet_NaN(), 50, Medal::None},
    };
    for (const Row& r : rows)
        EXPECT_EQ(play::medalFor(r.seconds, r.par), r.medal) << r.seconds << " / " << r.par;
}

TEST(Medals, TheStoredMedalOnlyRisesAndNonsenseIsNone) {
    eng::Log log;
    auto s = eng::Settings::open(":memory:", log);
    EXPECT_EQ(play::medalKey(1, 4), "medal_1_4");
    EXPECT_TRUE(play::offerMedal(*s, 1, 4, Medal::Silver));
    // A lower medal is refused and leaves the silver in place, as the read below confirms.
    EXPECT_FALSE(play::offerMedal(*s, 1, 4, Medal::Bronze));
    EXPECT_EQ(play::readMedal(*s, 1, 4), Medal::Silver);
    EXPECT_TRUE(play::offerMedal(*s, 1, 4, Medal::Gold));
    // Written straight to the settings, past offerMedal, to stand for a damaged store: a number
    // that names no medal must read as None, not be cast to one.
    for (int bad : {0, 4, -1, 1 << 30}) {
        s->setInt(play::medalKey(0, 0), bad);
        EXPECT_EQ(play::readMedal(*s, 0, 0), Medal::None) << bad;
    }
    s->setFloat(play::medalKey(0, 0), 3.0f);
    EXPECT_EQ(play::readMedal(*s, 0, 0), Medal::None) << "a float is no medal";
}

using playtest::Play;

// The autopilot with the cheapest car sets the par, so it wins gold.
TEST_F(Play, AFinishShowsItsMedalAndStoresItWithTheReward) {
    content::AutoplayRun run{0, 2, 0};
    content::AutoplayResult r = content::autoplay(e, run);
    ASSERT_TRUE(r.finished) << r.line(run);
    auto* clock = e.findComponent<content::RunClock>();
    const float par = e.findComponent<content::LevelProgress>()->level()->par;
    // A par of 0 would make medalFor give bronze, so the gold check below needs a real par.
    ASSERT_GT(par, 0);
    // Ties the text to the rule using the clock's own seconds; the next line then pins the result
    // to gold, so a par that became too tight is noticed.
    EXPECT_EQ(clock->medalText->text, play::medalName(play::medalFor(clock->seconds, par)));
    EXPECT_EQ(clock->medalText->text, "GOLD");
    EXPECT_EQ(play::readMedal(s(), 0, 2), Medal::None) << "stored with the reward";
    // Steps one frame at a time until the reward is paid, so the medal must already be stored by
    // the frame in which cashget changes. The cap of 600 frames keeps a reward that never comes
    // from hanging the test; the read below then fails.
    for (int i = 0; i < 600 && s().getInt(keys::cashget) == 0; ++i) frames(1);
    EXPECT_EQ(play::readMedal(s(), 0, 2), Medal::Gold);
}

using menutest::Menu;

TEST_F(Menu, ALevelButtonShowsItsBestMedal) {
    s().setInt("compare", 3);
    // Stored before open(), with levels counted from zero: (0, 1) is the Level2 button, so Level1
    // beside it must show none.
    play::offerMedal(s(), 0, 1, Medal::Silver);
    play::offerMedal(s(), 2, 0, Medal::Gold);
    open();
    auto medal = [&](const std::string& button) -> std::string {
        auto* g = obj(button).findChild("Medal");
        return g ? g->getComponent<eng::Text>()->text : "none";
    };
    EXPECT_EQ(medal("Canvas/Ramptrack/Levels/Level1"), "none");
    EXPECT_EQ(medal("Canvas/Ramptrack/Levels/Level2"), "SILVER");
    EXPECT_EQ(medal("Canvas/deadlylvlpanel/Levels/Level1"), "GOLD");
}

}  // namespace
