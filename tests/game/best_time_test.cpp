// Best times: what a stored best-time key reads as, when a run's time replaces it, and the mark a
// finished level carries on its menu button.
#include "game/play/best_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/settings/settings.h"
#include "engine/ui/widgets.h"
#include "game/menu/zire_hci.h"
#include "menu_fixture.h"

namespace {

TEST(BestTime, OnlyATimeAboveZeroReadsAsABest) {
    eng::Log log;
    auto s = eng::Settings::open(":memory:", log);
    const std::string key = play::bestTimeKey(1, 4);
    EXPECT_EQ(key, "best_time_1_4");
    EXPECT_FALSE(play::readBestTime(*s, 1, 4)) << "missing";
    // The lambdas only run in the loop below, so building the table stores nothing. The rows share
    // one key, each overwriting the last. Type counts as well as value: 40 stored as an int is no
    // best, though 40 as a float would be a plausible time. The 1e7 row is about 115 days.
    struct Row {
        const char* what;
        std::function<void()> store;
        std::optional<float> reads;
    } rows[] = {
        {"a time", [&] { s->setFloat(key, 54.3f); }, 54.3f},
        {"negative", [&] { s->setFloat(key, -3); }, std::nullopt},
        {"zero", [&] { s->setFloat(key, 0); }, std::nullopt},
        {"NaN", [&] { s->setFloat(key, std::numeric_limits<float>::quiet_NaN()); }, std::nullopt},
        {"infinite", [&] { s->setFloat(key, std::numeric_limits<float>::infinity()); }, std::nullopt},
        {"longer than a day", [&] { s->setFloat(key, 1e7f); }, std::nullopt},
        {"text", [&] { s->setString(key, "fast"); }, std::nullopt},
        {"whole number", [&] { s->setInt(key, 40); }, std::nullopt},
    };
    for (auto& r : rows) {
        r.store();
        EXPECT_EQ(play::readBestTime(*s, 1, 4), r.reads) << r.what;
    }
}

TEST(BestTime, TheRunningClockShowsMinutesSecondsAndCutTenths) {
    // Tenths are cut, not rounded: 59.96 stays 0:59.9, where rounding would jump to 1:00.0.
    // Minutes never roll over into hours, so 6000 s reads 100:00.0. A negative, NaN or infinite
    // time shows as zero.
    struct Row {
        float seconds;
        const char* shows;
    } rows[] = {
        {0, "0:00.0"},
        {12.3f, "0:12.3"},  // not 0:12.2 from the float just under 12.3
        {59.96f, "0:59.9"},
        {60, "1:00.0"},
        {65.34f, "1:05.3"},
        {3599.99f, "59:59.9"},
        {6000, "100:00.0"},
        {-4, "0:00.0"},
        {std::numeric_limits<float>::quiet_NaN(), "0:00.0"},
        {std::numeric_limits<float>::infinity(), "0:00.0"},
    };
    for (const auto& r : rows) EXPECT_EQ(play::formatClock(r.seconds), r.shows) << r.seconds;
}

TEST(BestTime, ARunReplacesTheBestOnlyWhenFaster) {
    eng::Log log;
    auto s = eng::Settings::open(":memory:", log);
    EXPECT_TRUE(play::offerBestTime(*s, 0, 2, 60));
    EXPECT_FALSE(play::offerBestTime(*s, 0, 2, 61));
    // An equal time is refused too: the comparison is strict, and the return value tells whether
    // the best was replaced.
    EXPECT_FALSE(play::offerBestTime(*s, 0, 2, 60));
    EXPECT_TRUE(play::offerBestTime(*s, 0, 2, 58.5f));
    // 58.5 has an exact float form, so plain equality is enough here.
    EXPECT_EQ(play::readBestTime(*s, 0, 2), 58.5f);
    EXPECT_FALSE(play::readBestTime(*s, 1, 2)) << "each mode keeps its own";
    // A nonsense value in the store is no best: any real time replaces it.
    s->setString(play::bestTimeKey(2, 0), "-1");
    EXPECT_TRUE(play::offerBestTime(*s, 2, 0, 70));
    // -5 is less than the stored 70, so a bare "is it smaller" test would accept it.
    EXPECT_FALSE(play::offerBestTime(*s, 2, 0, -5)) << "a time below zero is never stored";
    EXPECT_EQ(play::readBestTime(*s, 2, 0), 70.0f);
}

using menutest::Menu;

TEST_F(Menu, AFinishedLevelShowsItsBestTimeOnItsButton) {
    s().setInt("compare", 3);
    // Keys count modes and levels from zero: (0, 1) is Level2 under Ramptrack and (2, 0) is Level1
    // under deadlylvlpanel. They are stored before open(), so the buttons can be checked as soon
    // as the menu is up.
    s().setFloat(play::bestTimeKey(0, 1), 47.3f);
    s().setString(play::bestTimeKey(0, 2), "soon");
    s().setFloat(play::bestTimeKey(2, 0), 61);
    open();
    // Gives "none" when the button has no Best child at all, which keeps a missing mark apart from
    // one with empty text.
    auto best = [&](const std::string& button) -> std::string {
        auto* g = obj(button).findChild("Best");
        return g ? g->getComponent<eng::Text>()->text : "none";
    };
    EXPECT_EQ(best("Canvas/Ramptrack/Levels/Level1"), "none");
    EXPECT_EQ(best("Canvas/Ramptrack/Levels/Level2"), "47.3 s");
    EXPECT_EQ(best("Canvas/Ramptrack/Levels/Level3"), "none") << "a text is no time";
    // Buttons show plain seconds with one decimal, not the running clock's form, which would be
    // 1:01.0.
    EXPECT_EQ(best("Canvas/deadlylvlpanel/Levels/Level1"), "61.0 s");
    EXPECT_EQ(best("Canvas/Impossibletrack/Levels/Level1"), "none");
}

}  // namespace
