/*
 * Stores each level start as a row in SQLite and counts the rows by name. The constructor creates
 * the table both queries use; inside them check() turns an unexpected result code into an
 * exception, which unwinds through Statement to free the query and ends as a log line. The
 * in-memory list of events is kept apart from the table.
 */
#include "services/analytics/local_analytics.h"

#include <sqlite3.h>

#include <ctime>
#include <exception>
#include <stdexcept>

namespace services {

namespace {
// Finalizes on every path out of a query.
struct Statement {
    sqlite3_stmt* s = nullptr;
    // Finalizing null does nothing, so a prepare that failed needs no special case.
    ~Statement() { sqlite3_finalize(s); }
};

// Wall-clock stamp of a record, UTC ISO 8601; the game's own timing never reads it.
std::string utcNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

void check(sqlite3* db, int rc, int ok) {
    // The exception copies SQLite's text, so it stays readable after unwinding has finalized the
    // statement.
    if (rc != ok) throw std::runtime_error(sqlite3_errmsg(db));
}
}  // namespace

LocalAnalytics::LocalAnalytics(sqlite3* db, eng::Log& log) : db_(db), log_(log) {
    exec(
        "CREATE TABLE IF NOT EXISTS analytics_events("
        "id INTEGER PRIMARY KEY, time TEXT NOT NULL, name TEXT NOT NULL)");
}

void LocalAnalytics::levelStarted(const std::string& label, const std::string& levelId) {
    try {
        std::string name = "level_started_" + label + "_" + levelId;
        // Added before the database is touched, so events() has the name even when the insert
        // fails.
        events_.push_back(name);
        if (!db_) throw std::runtime_error("no database");
        Statement st;
        check(db_,
              sqlite3_prepare_v2(db_, "INSERT INTO analytics_events(time, name) VALUES(?1, ?2)", -1, &st.s,
                                 nullptr),
              SQLITE_OK);
        std::string when = utcNow();
        check(db_, sqlite3_bind_text(st.s, 1, when.c_str(), -1, SQLITE_TRANSIENT), SQLITE_OK);
        check(db_, sqlite3_bind_text(st.s, 2, name.c_str(), -1, SQLITE_TRANSIENT), SQLITE_OK);
        check(db_, sqlite3_step(st.s), SQLITE_DONE);
    } catch (const std::exception& e) {
        error(e.what());
    } catch (...) {
        error("unknown error");
    }
}

std::map<std::string, long> LocalAnalytics::counts() const {
    std::map<std::string, long> out;
    try {
        if (!db_) throw std::runtime_error("no database");
        Statement st;
        check(db_,
              sqlite3_prepare_v2(db_, "SELECT name, count(*) FROM analytics_events GROUP BY name", -1, &st.s,
                                 nullptr),
              SQLITE_OK);
        int rc;
        while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
            auto* n = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
            out[n ? n : ""] = static_cast<long>(sqlite3_column_int64(st.s, 1));
        }
        // The loop ends on any code but a row, and only SQLITE_DONE means all were read. After an
        // error the names counted so far are still returned.
        check(db_, rc, SQLITE_DONE);
    } catch (const std::exception& e) {
        error(e.what());
    }
    return out;
}

// Logs instead of throwing, so a failed table creation does not stop construction.
void LocalAnalytics::exec(const char* sql) const {
    if (!db_) return error("no database");
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        error(msg ? msg : sqlite3_errmsg(db_));
        sqlite3_free(msg);
    }
}

void LocalAnalytics::error(const std::string& message) const {
    log_.info("Analytics: Error in Analytics: " + message);
}

}  // namespace services
