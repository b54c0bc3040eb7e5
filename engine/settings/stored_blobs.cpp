#include "engine/settings/stored_blobs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <cctype>

#include "engine/core/log.h"
#include "engine/settings/settings.h"

namespace eng {

namespace {
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) s = nullptr;
    }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};
}  // namespace

StoredBlobs::StoredBlobs(Settings& s, Log& log, std::string table)
    : s_(s), log_(log), table_(std::move(table)) {
    assert(std::all_of(table_.begin(), table_.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }));
}

std::optional<std::vector<std::uint8_t>> StoredBlobs::get(std::string_view name) const {
    Statement q(s_.db(), "SELECT data FROM " + table_ + " WHERE name = ?1");
    if (!q.s) return std::nullopt;  // no table yet
    sqlite3_bind_text64(q.s, 1, name.data(), name.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (sqlite3_step(q.s) != SQLITE_ROW || sqlite3_column_type(q.s, 0) != SQLITE_BLOB) return std::nullopt;
    auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(q.s, 0));
    return std::vector<std::uint8_t>(p, p + sqlite3_column_bytes(q.s, 0));
}

bool StoredBlobs::put(std::string_view name, const std::vector<std::uint8_t>& bytes,
                      const std::function<void()>& alongside) {
    sqlite3* db = s_.db();
    auto exec = [db](const std::string& sql) {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    };
    auto fail = [&](const char* what) {
        log_.warn("settings: could not store " + std::string(name) + " in " + table_ + " (" + what + ": " +
                  sqlite3_errmsg(db) + ")");
        exec("ROLLBACK TO stored_blob");
        exec("RELEASE stored_blob");
        return false;
    };
    // A savepoint nests inside a transaction the caller may hold and is one otherwise.
    if (exec("SAVEPOINT stored_blob") != SQLITE_OK) return fail("savepoint");
    if (exec("CREATE TABLE IF NOT EXISTS " + table_ + "(name TEXT PRIMARY KEY, data BLOB NOT NULL)") !=
        SQLITE_OK)
        return fail("table");
    {
        Statement up(db, "INSERT INTO " + table_ +
                             "(name, data) VALUES(?1, ?2) "
                             "ON CONFLICT(name) DO UPDATE SET data = excluded.data");
        if (!up.s) return fail("prepare");
        sqlite3_bind_text64(up.s, 1, name.data(), name.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (bytes.empty())
            sqlite3_bind_zeroblob(up.s, 2, 0);  // a null pointer would bind NULL, not an empty blob
        else
            sqlite3_bind_blob64(up.s, 2, bytes.data(), bytes.size(), SQLITE_STATIC);
        if (sqlite3_step(up.s) != SQLITE_DONE) return fail("write");
    }
    if (alongside) alongside();
    if (exec("RELEASE stored_blob") != SQLITE_OK) return fail("commit");
    return true;
}

}  // namespace eng
