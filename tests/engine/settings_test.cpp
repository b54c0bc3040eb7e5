#include "engine/settings/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/fault_vfs.h"

namespace {

namespace fs = std::filesystem;
using eng::Log;
using eng::Settings;

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Builds a SQLite file with plain SQL, as another program (or an older or newer game) would.
void makeSqlite(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

int countContaining(const std::vector<std::string>& lines, const std::string& needle) {
    int n = 0;
    for (const auto& l : lines) n += l.find(needle) != std::string::npos;
    return n;
}

class SettingsTest : public testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::path(testing::TempDir()) / "settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / "data" / eng::kSettingsFile;  // "data" does not exist yet: open must create it
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<Settings> open() { return Settings::open(file, log); }
    fs::path aside(int n) const { return fs::path(file.string() + ".broken-" + std::to_string(n)); }

    fs::path dir, file;
    Log log;
};

TEST_F(SettingsTest, FreshStoreReadsDefaultsForEveryKind) {
    auto s = open();
    EXPECT_EQ(s->path(), file);
    EXPECT_TRUE(fs::is_regular_file(file));
    for (const char* key : {"cashin", "mode", "level_number", "compare", "MNum", "sound", "username", ""}) {
        EXPECT_EQ(s->getInt(key), 0) << key;
        EXPECT_EQ(s->getFloat(key), 0.0f) << key;
        EXPECT_EQ(s->getString(key), "") << key;
    }
    EXPECT_TRUE(s->all().empty());
    EXPECT_TRUE(log.lines().empty());
}

// Values that a careless store gets wrong: the int limits, floats SQLite would not keep as they are
// (NaN becomes NULL, -0.0 a whole number), and texts that break pasted SQL or C strings.
TEST_F(SettingsTest, EveryValueRoundTripsExactlyInTheSameRunAndAfterReopening) {
    const std::vector<std::int32_t> ints = {0, 1, -1, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max()};
    const std::vector<float> floats = {0.1f, -0.0f, std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(), 16777217.0f};
    // Kept as written (all() shows them), but read as the default: no caller computes with them.
    const std::vector<float> nonFinite = {-std::numeric_limits<float>::infinity(),
                                          std::bit_cast<float>(0x7fc01234u)};  // NaN with a payload
    const std::vector<std::string> texts = {"",
                                            "it's \"quoted\"",
                                            "'); DROP TABLE settings; --",
                                            "Zoë 🚗 Ünïcödé 日本語",
                                            std::string(10000, 'x') + "end",
                                            std::string("nul\0inside", 10),
                                            "line\nbreak\ttab\\"};
    auto key = [](const char* kind, std::size_t i) { return std::string(kind) + std::to_string(i); };
    auto check = [&](const Settings& s) {
        for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(s.getInt(key("i", i)), ints[i]) << i;
        for (std::size_t i = 0; i < floats.size(); ++i) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(s.getFloat(key("f", i))),
                      std::bit_cast<std::uint32_t>(floats[i]))
                << i;
        }
        for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(s.getString(key("t", i)), texts[i]) << i;
        for (std::size_t i = 0; i < nonFinite.size(); ++i) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(s.getFloat(key("n", i))), 0u) << i;
            const auto* e = s.find(key("n", i));
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(e->f), std::bit_cast<std::uint32_t>(nonFinite[i])) << i;
        }
    };
    {
        auto s = open();
        for (std::size_t i = 0; i < ints.size(); ++i) s->setInt(key("i", i), ints[i]);
        for (std::size_t i = 0; i < floats.size(); ++i) s->setFloat(key("f", i), floats[i]);
        for (std::size_t i = 0; i < texts.size(); ++i) s->setString(key("t", i), texts[i]);
        for (std::size_t i = 0; i < nonFinite.size(); ++i) s->setFloat(key("n", i), nonFinite[i]);
        // Odd keys are only data too.
        s->setInt("key with 'quote'", 5);
        s->setInt("ключ", 6);
        check(*s);
    }
    auto s = open();
    check(*s);
    EXPECT_EQ(s->getInt("key with 'quote'"), 5);
    EXPECT_EQ(s->getInt("ключ"), 6);
    EXPECT_EQ(s->all().size(), ints.size() + floats.size() + texts.size() + nonFinite.size() + 2);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SettingsTest, AKeyHasOneTypeAndReadsTheDefaultAsAnyOther) {
    {
        auto s = open();
        s->setInt("sound", 7);
        EXPECT_EQ(s->getFloat("sound"), 0.0f);
        EXPECT_EQ(s->getString("sound"), "");
        s->setFloat("sound", 1.0f);  // rewritten with another type: the int is gone
        EXPECT_EQ(s->getInt("sound"), 0);
        EXPECT_EQ(s->getFloat("sound"), 1.0f);
        s->setString("b", "two");
        s->setInt("a", 1);
    }
    auto s = open();
    EXPECT_EQ(s->getInt("sound"), 0);
    EXPECT_EQ(s->getFloat("sound"), 1.0f);
    const auto all = s->all();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].key, "a");
    EXPECT_EQ(all[0].type, Settings::Type::Int);
    EXPECT_EQ(all[0].i, 1);
    EXPECT_EQ(all[1].key, "b");
    EXPECT_EQ(all[1].type, Settings::Type::Text);
    EXPECT_EQ(all[1].s, "two");
    EXPECT_EQ(all[2].key, "sound");
    EXPECT_EQ(all[2].type, Settings::Type::Float);
    EXPECT_EQ(all[2].f, 1.0f);
}

TEST_F(SettingsTest, MemoryStoreWorksAndLeavesNoFile) {
    auto s = Settings::open(":memory:", log);
    s->setString("username", "ace");
    s->setInt("cashin", 502);
    EXPECT_EQ(s->getString("username"), "ace");
    EXPECT_EQ(s->getInt("cashin"), 502);
    EXPECT_EQ(s->path(), ":memory:");
    EXPECT_FALSE(fs::exists(":memory:"));
    EXPECT_TRUE(log.lines().empty());
}

// Analytics keeps its own tables in the same file; the store must still count the file as its own.
TEST_F(SettingsTest, OtherTablesInTheSameFileAreKept) {
    {
        auto s = open();
        s->setInt("cashin", 10);
        ASSERT_EQ(sqlite3_exec(s->db(),
                               "CREATE TABLE events(name TEXT); INSERT INTO events VALUES('level_started')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    auto s = open();
    EXPECT_EQ(s->getInt("cashin"), 10);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(s->db(), "SELECT count(*) FROM events", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
    EXPECT_FALSE(fs::exists(aside(1)));
    EXPECT_TRUE(log.lines().empty());
}

// A zero-byte file is an empty SQLite database and holds nothing to lose, so it becomes the store in
// place without a warning.
TEST_F(SettingsTest, EmptyFileBecomesTheStore) {
    fs::create_directories(file.parent_path());
    writeBytes(file, "");
    {
        auto s = open();
        s->setInt("First", 1);
    }
    EXPECT_EQ(open()->getInt("First"), 1);
    EXPECT_FALSE(fs::exists(aside(1)));
    EXPECT_TRUE(log.lines().empty());
}

struct Damage {
    const char* name;
    void (*make)(const fs::path& file);
    const char* reason;  // part of the log line
};

void randomBytes(const fs::path& f) {
    std::mt19937 rng(7);
    std::string bytes(8192, '\0');
    for (auto& c : bytes) c = static_cast<char>(rng());
    writeBytes(f, bytes);
}

void textFile(const fs::path& f) { writeBytes(f, "cashin=500\nmode=1\n"); }

void unrelatedSchema(const fs::path& f) {
    makeSqlite(f, "CREATE TABLE highscores(name TEXT, score INT); INSERT INTO highscores VALUES('bob', 3)");
}

void newerFormat(const fs::path& f) {
    const std::string sql =
        "CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT, value, extra);"
        "PRAGMA user_version = 99; PRAGMA application_id = " +
        std::to_string(Settings::kApplicationId);
    makeSqlite(f, sql.c_str());
}

// Marked as ours and in our format, but its table is not the one we write.
void ourMarkWrongTable(const fs::path& f) {
    const std::string sql =
        "CREATE TABLE settings(k TEXT); PRAGMA user_version = 1; PRAGMA application_id = " +
        std::to_string(Settings::kApplicationId);
    makeSqlite(f, sql.c_str());
}

// A real store of ours whose table pages were overwritten: the header still reads fine.
void damagedPages(const fs::path& f) {
    {
        Log quiet;
        auto s = Settings::open(f, quiet);
        for (int i = 0; i < 300; ++i) s->setString("key" + std::to_string(i), std::string(100, 'v'));
    }
    std::string bytes = readBytes(f);
    ASSERT_GT(bytes.size(), 4096u * 3);
    for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);
    writeBytes(f, bytes);
}

void directory(const fs::path& f) { fs::create_directories(f / "inside"); }

class DamagedFile : public SettingsTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedFile, IsMovedAsideIntactAndAFreshStoreWorks) {
    fs::create_directories(file.parent_path());
    GetParam().make(file);
    const bool isDir = fs::is_directory(file);
    const std::string before = isDir ? "" : readBytes(file);
    {
        auto s = open();
        EXPECT_EQ(s->path(), file);
        EXPECT_EQ(s->getInt("cashin"), 0);
        s->setInt("cashin", 42);
    }
    ASSERT_TRUE(fs::exists(aside(1)));
    if (isDir) {
        EXPECT_TRUE(fs::is_directory(aside(1) / "inside"));
    } else {
        EXPECT_TRUE(readBytes(aside(1)) == before) << "bytes changed";
    }
    ASSERT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
    const std::string& line = log.lines().front();
    EXPECT_NE(line.find('"' + file.string() + '"'), std::string::npos) << line;
    EXPECT_NE(line.find('"' + aside(1).string() + '"'), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
    // The fresh store is a real file store, not a stand-in for this run.
    EXPECT_EQ(open()->getInt("cashin"), 42);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(fs::exists(aside(2)));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFile,
                         testing::Values(Damage{"RandomBytes", randomBytes, "not a SQLite database"},
                                         Damage{"TextFile", textFile, "not a SQLite database"},
                                         Damage{"UnrelatedSchema", unrelatedSchema, "another program"},
                                         Damage{"NewerFormat", newerFormat, "newer version"},
                                         Damage{"OurMarkWrongTable", ourMarkWrongTable,
                                                "table cannot be read"},
                                         Damage{"DamagedPages", damagedPages, "damaged"},
                                         Damage{"Directory", directory, "not a regular file"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty file is fine on its own, but SQLite would delete a log found beside it: that log goes aside
// with it, to a name that is free for both.
TEST_F(SettingsTest, MovedAsideTakesAFreeNameAndItsLogAlong) {
    fs::create_directories(file.parent_path());
    writeBytes(aside(1), "an older broken store");
    writeBytes(aside(2).string() + "-wal", "an older log");
    writeBytes(file, "");
    writeBytes(file.string() + "-wal", "its log");
    auto s = open();
    EXPECT_EQ(readBytes(aside(1)), "an older broken store");
    EXPECT_EQ(readBytes(aside(2).string() + "-wal"), "an older log");
    EXPECT_TRUE(fs::exists(aside(3)));
    EXPECT_EQ(readBytes(aside(3).string() + "-wal"), "its log");
    EXPECT_EQ(countContaining(log.lines(), aside(3).string()), 1);
    s->setInt("mode", 2);
    EXPECT_EQ(s->getInt("mode"), 2);
}

// Another copy of the game in the middle of a write: a connection holding the file's exclusive lock
// until `release`.
sqlite3* holdExclusively(const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}
void release(sqlite3* db) {
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A store held by another running copy of the game is not broken: leave it alone for the whole run.
TEST_F(SettingsTest, LockedStoreIsLeftAloneAndThisRunKeepsSettingsInMemory) {
    open()->setInt("cashin", 9);
    sqlite3* other = holdExclusively(file);
    ASSERT_NE(other, nullptr);
    {
        auto s = Settings::open(file, log, std::chrono::milliseconds(300));
        EXPECT_EQ(s->path(), ":memory:");
        EXPECT_NE(s->unavailable(), "");
        s->setInt("mode", 1);
        EXPECT_EQ(s->getInt("mode"), 1);
    }
    release(other);
    EXPECT_FALSE(fs::exists(aside(1)));
    // Said when it opened, and what could not be saved when it closed.
    ASSERT_EQ(log.lines().size(), 2u) << testing::PrintToString(log.lines());
    EXPECT_NE(log.lines().front().find("memory"), std::string::npos) << log.lines().front();
    EXPECT_NE(log.lines().back().find("1 changed settings could not be saved"), std::string::npos)
        << log.lines().back();
    EXPECT_EQ(open()->getInt("cashin"), 9);
    EXPECT_EQ(open()->getInt("mode"), 0) << "the run that could not use the file wrote to it later";
}

// Another process holds the file for 0.6 s as the game starts: the game waits and plays on the file.
TEST_F(SettingsTest, StoreBusyForAMomentAtStartIsWaitedFor) {
    open()->setInt("cashin", 12345);
    sqlite3* other = holdExclusively(file);
    ASSERT_NE(other, nullptr);
    std::thread holder([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        release(other);
    });
    auto s = open();
    holder.join();
    EXPECT_EQ(s->path(), file);
    EXPECT_EQ(s->unavailable(), "");
    EXPECT_EQ(s->getInt("cashin"), 12345);
    s->setInt("cashin", 12845);
    s.reset();
    EXPECT_EQ(open()->getInt("cashin"), 12845);
    EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
}

TEST_F(SettingsTest, WriteRightBeforeSigkillIsKept) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log childLog;
        auto s = Settings::open(file, childLog);
        s->setInt("cashin", 1234);
        s->setString("username", "survivor");
        raise(SIGKILL);
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    auto s = open();
    EXPECT_EQ(s->getInt("cashin"), 1234);
    EXPECT_EQ(s->getString("username"), "survivor");
}

// A full disk, made by capping the file's page count: the write fails, the value stays readable, one
// line is logged for the whole outage, and what failed is saved by the first write that works again.
TEST_F(SettingsTest, FailedWritesStayReadableAndAreSavedOnceWritingWorksAgain) {
    const std::string big(20000, 'z');
    {
        auto s = open();
        s->setInt("cashin", 1);
        ASSERT_EQ(sqlite3_exec(s->db(), "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr), SQLITE_OK);
        s->setString("username", big);
        s->setString("other", big);
        EXPECT_EQ(s->getString("username"), big);
        EXPECT_EQ(s->getString("other"), big);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines().front().find(file.string()), std::string::npos) << log.lines().front();
        EXPECT_NE(log.lines().front().find("full"), std::string::npos) << log.lines().front();

        ASSERT_EQ(sqlite3_exec(s->db(), "PRAGMA max_page_count = 100000", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        s->setInt("cashin", 2);
        EXPECT_EQ(log.lines().size(), 2u);  // says it works again
    }
    auto s = open();
    EXPECT_EQ(s->getInt("cashin"), 2);
    EXPECT_EQ(s->getString("username"), big);
    EXPECT_EQ(s->getString("other"), big);
}

// Counts the rows of `keys` that another connection finds in the file.
int rowsInFile(const fs::path& file, std::initializer_list<const char*> keys) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
    int n = 0;
    for (const char* k : keys) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT 1 FROM settings WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, k, -1, SQLITE_STATIC);
        n += sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

// Reads inside a scope see its writes; the file gets none of them until the outermost scope ends,
// then all of them; an inner scope joins the outer one.
TEST_F(SettingsTest, TransactionReachesTheFileWholeWhenTheOutermostScopeEnds) {
    auto s = open();
    s->setInt("First", 1);
    {
        Settings::Transaction outer(*s);
        s->setInt("cashin", 700);
        {
            Settings::Transaction inner(*s);
            s->setInt("car3", 1);
            s->setFloat("best_time_0_0", 41.5f);
        }
        EXPECT_EQ(s->getInt("cashin"), 700);
        EXPECT_EQ(s->getInt("car3"), 1);
        EXPECT_EQ(rowsInFile(file, {"cashin", "car3", "best_time_0_0"}), 0);
        s->setInt("cashin", s->getInt("cashin") - 300);
    }
    EXPECT_EQ(rowsInFile(file, {"cashin", "car3", "best_time_0_0"}), 3);
    s.reset();
    s = open();
    EXPECT_EQ(s->getInt("cashin"), 400);
    EXPECT_EQ(s->getFloat("best_time_0_0"), 41.5f);
    EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
}

// A handler stopped half-way (a missing scene reference throws) must not keep half a purchase: the
// scope puts back what it changed, in memory too. An inner scope that throws, caught inside the
// outer one, undoes only its own writes.
TEST_F(SettingsTest, ScopeLeftByAnExceptionPutsItsValuesBack) {
    auto s = open();
    s->setInt("cashin", 9000);
    try {
        Settings::Transaction t(*s);
        s->setInt("cashin", 0);
        s->setInt("car5", 1);
        s->setInt("cashin", 1);
        EXPECT_EQ(s->getInt("car5"), 1);  // read in the scope: the undo must not leave it readable
        throw std::runtime_error("missing reference");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(s->getInt("cashin"), 9000);
    EXPECT_EQ(s->find("car5"), nullptr);
    {
        Settings::Transaction outer(*s);
        s->setInt("MNum", 2);
        try {
            Settings::Transaction inner(*s);
            s->setInt("MNum", 7);
            s->setInt("car6", 1);
            throw std::runtime_error("missing reference");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(s->getInt("MNum"), 2);
    }
    s.reset();
    s = open();
    EXPECT_EQ(s->getInt("cashin"), 9000);
    EXPECT_EQ(s->getInt("MNum"), 2);
    EXPECT_EQ(s->find("car5"), nullptr);
    EXPECT_EQ(s->find("car6"), nullptr);
}

TEST_F(SettingsTest, FileRemovedWhileRunningIsWrittenAgainOnClose) {
    {
        auto s = open();
        s->setInt("cashin", 5);
        ASSERT_EQ(sqlite3_exec(s->db(), "CREATE TABLE events(name TEXT)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        fs::remove_all(file.parent_path());
        s->setInt("mode", 2);
        s->setInt("level_number", 3);
        EXPECT_EQ(s->getInt("mode"), 2);
        EXPECT_EQ(countContaining(log.lines(), "removed"), 1);
    }
    auto s = open();
    EXPECT_EQ(s->getInt("cashin"), 5);
    EXPECT_EQ(s->getInt("mode"), 2);
    EXPECT_EQ(s->getInt("level_number"), 3);
    EXPECT_EQ(sqlite3_exec(s->db(), "SELECT * FROM events", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(fs::exists(aside(1)));
}

// The disk goes wrong under a healthy store, through a file layer that fails the way a disk does.
class FaultyDiskTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        testing_vfs::install();
    }
    void TearDown() override {
        testing_vfs::uninstall();
        SettingsTest::TearDown();
    }
    testing_vfs::Faults& faults() { return testing_vfs::faults(); }
};

struct OpenFault {
    const char* name;
    void (*arm)(testing_vfs::Faults&);
};

class FaultAtOpen : public FaultyDiskTest, public testing::WithParamInterface<OpenFault> {};

// The file is never the culprit here: it stays as it is for the whole run, even once the fault
// clears (a full disk that frees up), and the run goes on from memory with one line. The run's values
// started from defaults: written over the file they would lose the player's real progress.
TEST_P(FaultAtOpen, LeavesTheFileAloneForTheWholeRun) {
    {
        auto s = open();
        s->setInt("cashin", 4242);
        s->setInt("MNum", 3);
    }
    const std::string before = readBytes(file);
    GetParam().arm(faults());
    {
        auto s = Settings::open(file, log, std::chrono::milliseconds(100));
        EXPECT_EQ(s->path(), ":memory:");
        EXPECT_NE(s->unavailable(), "");
        ASSERT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
        EXPECT_NE(log.lines()[0].find('"' + file.string() + '"'), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("left as it is"), std::string::npos) << log.lines()[0];
        s->setInt("mode", 1);
        s->setInt("cashin", 7);
        EXPECT_EQ(s->getInt("mode"), 1);
        EXPECT_EQ(s->getInt("MNum"), 0);
        EXPECT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());

        faults() = {};
        {
            Settings::Transaction t(*s);
            s->setInt("level_number", 2);
            s->setInt("cashin", 500);
        }
        EXPECT_EQ(s->path(), ":memory:");
        EXPECT_EQ(s->getInt("cashin"), 500);
        EXPECT_TRUE(readBytes(file) == before);
    }
    EXPECT_TRUE(readBytes(file) == before);
    auto s = open();
    EXPECT_EQ(s->getInt("cashin"), 4242);
    EXPECT_EQ(s->getInt("MNum"), 3);
    EXPECT_EQ(s->getInt("mode"), 0);
    EXPECT_EQ(s->getInt("level_number"), 0);
    EXPECT_FALSE(fs::exists(aside(1)));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FaultAtOpen,
    testing::Values(OpenFault{"FullDisk", [](testing_vfs::Faults& f) { f.freeBytes = 0; }},
                    OpenFault{"ReadOnlyFolder", [](testing_vfs::Faults& f) { f.noCreate = true; }},
                    OpenFault{"IoError", [](testing_vfs::Faults& f) { f.ioError = true; }},
                    OpenFault{"CannotOpen", [](testing_vfs::Faults& f) { f.refuseOpen = true; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A real disk of 1 MB (a tmpfs, where this machine lets the test mount one): the log must start over
// long before it fills the disk, or every write after the first few hundred fails.
TEST_F(SettingsTest, ANearlyFullDiskKeepsEveryWrite) {
    const fs::path disk = dir / "small";
    fs::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    const fs::path store = disk / eng::kSettingsFile;
    constexpr int kWrites = 3000;
    {
        auto s = Settings::open(store, log);
        for (int i = 0; i < kWrites; ++i) s->setInt("k" + std::to_string(i), i);
    }
    {
        auto s = Settings::open(store, log);
        int kept = 0;
        for (int i = 0; i < kWrites; ++i) kept += s->getInt("k" + std::to_string(i)) == i;
        EXPECT_EQ(kept, kWrites);
    }
    EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
}

// An I/O error while playing: the values stay readable, one line says so, and they are written when
// the store closes once the disk works again.
TEST_F(FaultyDiskTest, WritesThatFailWithAnIoErrorAreSavedAtExit) {
    {
        auto s = open();
        s->setInt("cashin", 1);
        faults().ioError = true;
        s->setInt("cashin", 2);
        s->setString("username", "Zoë");
        s->setInt("coins", 5);
        EXPECT_EQ(s->getInt("cashin"), 2);
        EXPECT_EQ(s->getString("username"), "Zoë");
        ASSERT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
        EXPECT_NE(log.lines()[0].find("I/O"), std::string::npos) << log.lines()[0];
        faults() = {};
    }
    auto s = open();
    EXPECT_EQ(s->getInt("cashin"), 2);
    EXPECT_EQ(s->getString("username"), "Zoë");
    EXPECT_EQ(s->getInt("coins"), 5);
    EXPECT_FALSE(fs::exists(aside(1)));
}

// The disk fails while a group commits, then works again: the file holds none of the group meanwhile,
// and the next write that works saves the whole group with it.
TEST_F(FaultyDiskTest, GroupThatFailsIsSavedWholeByTheNextWriteThatWorks) {
    auto s = open();
    s->setInt("cashin", 25000);
    faults().ioError = true;
    {
        Settings::Transaction t(*s);
        s->setInt("cashin", 0);
        s->setInt("car14", 1);
    }
    EXPECT_EQ(s->getInt("car14"), 1);
    EXPECT_EQ(countContaining(log.lines(), "could not write"), 1);
    faults() = {};
    EXPECT_EQ(rowsInFile(file, {"car14"}), 0);
    s->setInt("coins", 5);
    EXPECT_EQ(rowsInFile(file, {"car14", "coins"}), 2);
    s.reset();
    s = open();
    EXPECT_EQ(s->getInt("cashin"), 0);
    EXPECT_EQ(s->getInt("car14"), 1);
}

// A store whose header was damaged after the game was killed: its last writes exist only in the log
// beside it, which must go aside with it, byte for byte, so that they can still be recovered.
TEST_F(SettingsTest, DamagedHeaderGoesAsideWithItsLog) {
    constexpr int kKeys = 400;
    {
        auto s = open();
        for (int i = 0; i < kKeys; ++i) s->setInt("k" + std::to_string(i), i);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log childLog;
        auto s = Settings::open(file, childLog);
        sqlite3_exec(s->db(), "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
        for (int i = 0; i < kKeys; ++i) s->setInt("k" + std::to_string(i), i + 1000);
        raise(SIGKILL);
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const fs::path wal = file.string() + "-wal";
    ASSERT_GT(fs::file_size(wal), 4096u * kKeys);
    std::string db = readBytes(file);
    const std::string good = db;
    db[16] = 0;  // page size 3: no SQLite file has it
    db[17] = 3;
    writeBytes(file, db);
    const std::string log0 = readBytes(wal);

    open()->setInt("fresh", 1);
    ASSERT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
    EXPECT_NE(log.lines()[0].find(aside(1).string()), std::string::npos) << log.lines()[0];
    EXPECT_TRUE(readBytes(aside(1)) == db);
    ASSERT_TRUE(fs::exists(aside(1).string() + "-wal"));
    EXPECT_TRUE(readBytes(aside(1).string() + "-wal") == log0);

    // Mending the header gives every write back.
    writeBytes(aside(1), good);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(aside(1).c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT count(*) FROM settings WHERE value >= 1000", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), kKeys);
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

TEST(DefaultDataDir, FollowsXdgThenHomeThenWorkingFolder) {
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    struct Row {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* want;
    };
    const Row rows[] = {
        {"/x/data", "/home/p", "/x/data/skyway"},
        {"", "/home/p", "/home/p/.local/share/skyway"},
        {"relative/data", "/home/p", "/home/p/.local/share/skyway"},  // XDG says to ignore it
        {nullptr, "/home/p", "/home/p/.local/share/skyway"},
        {nullptr, nullptr, "./skyway-data"},
        {nullptr, "", "./skyway-data"},
    };
    auto set = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
    for (const Row& r : rows) {
        set("XDG_DATA_HOME", r.xdg);
        set("HOME", r.home);
        EXPECT_EQ(eng::defaultDataDir(), fs::path(r.want)) << (r.xdg ? r.xdg : "(unset)");
    }
    set("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
    set("HOME", home ? home->c_str() : nullptr);
}

}  // namespace
