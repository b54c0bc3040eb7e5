/*
 * Checks that LocalAnalytics keeps two records of an event: a list in memory for the current run,
 * and rows in the settings database that counts() adds up over all runs. The object works on the
 * sqlite handle of a Settings store, so each test opens the store first and lets it outlive the
 * object. A failed insert must end up in the log and not reach the caller.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "engine/settings/settings.h"
#include "services/analytics/local_analytics.h"

namespace {

namespace fs = std::filesystem;

struct Analytics : ::testing::Test {
    // The process id and test name keep runs side by side out of each other's files.
    fs::path dir =
        fs::temp_directory_path() / ("sky_analytics_" + std::to_string(::getpid()) + "_" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    eng::Log log;
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(Analytics, RecordsSurviveReopeningTheStore) {
    {
        // The block closes this store before the file is opened again; a is destroyed before s,
        // whose handle it uses.
        auto s = eng::Settings::open(dir / "settings.db", log);
        services::LocalAnalytics a(s->db(), log);
        a.levelStarted("level_select", "4");
        a.levelStarted("level_Success", "4");
        a.levelStarted("level_select", "4");
        EXPECT_EQ(a.events(),
                  (std::vector<std::string>{"level_started_level_select_4", "level_started_level_Success_4",
                                            "level_started_level_select_4"}));
    }
    auto s = eng::Settings::open(dir / "settings.db", log);
    services::LocalAnalytics a(s->db(), log);
    EXPECT_TRUE(a.events().empty());  // this run's list starts empty; the file keeps the past
    a.levelStarted("level_Fail", "21");
    EXPECT_EQ(a.counts(), (std::map<std::string, long>{{"level_started_level_Fail_21", 1},
                                                       {"level_started_level_Success_4", 1},
                                                       {"level_started_level_select_4", 2}}));
    for (auto& l : log.lines()) EXPECT_EQ(l.find("Analytics"), std::string::npos) << l;
}

TEST_F(Analytics, TextIsBoundNotPastedIntoSql) {
    auto s = eng::Settings::open(":memory:", log);
    services::LocalAnalytics a(s->db(), log);
    std::string odd = "x'); DROP TABLE analytics_events; --";
    a.levelStarted(odd, "1");
    // This row can be counted only if the table outlived the quote in the event before it.
    a.levelStarted("level_select", "1");
    auto counts = a.counts();
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts["level_started_" + odd + "_1"], 1);
}

TEST_F(Analytics, AFailingInsertIsLoggedAndNeverThrows) {
    auto s = eng::Settings::open(":memory:", log);
    services::LocalAnalytics a(s->db(), log);
    // Dropped after the constructor ran, so the insert has no table to write to.
    ASSERT_EQ(sqlite3_exec(s->db(), "DROP TABLE analytics_events", nullptr, nullptr, nullptr), SQLITE_OK);
    auto mark = log.mark();
    EXPECT_NO_THROW(a.levelStarted("level_select", "2"));
    auto lines = log.since(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Analytics: Error in Analytics: no such table: analytics_events");
    // The run's list keeps the event although its row was lost.
    EXPECT_EQ(a.events(), std::vector<std::string>{"level_started_level_select_2"});

    services::LocalAnalytics none(nullptr, log);
    EXPECT_NO_THROW(none.levelStarted("level_select", "3"));
    EXPECT_EQ(log.lines().back(), "Analytics: Error in Analytics: no database");
}

}  // namespace
