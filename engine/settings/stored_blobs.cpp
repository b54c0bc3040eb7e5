/*
 * Stores and loads named byte strings in one SQLite table on the settings' database. Loading
 * queries the connection directly, while storing packs table name, key and bytes into a callback
 * passed to Settings::writeAlongside, which takes the database handle to write on. Both prepare
 * their SQL through a guard that finalizes the statement on leaving scope.
 */
#include "engine/settings/stored_blobs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <cctype>

#include "engine/settings/settings.h"

namespace eng {

namespace {
struct Statement {
    sqlite3_stmt* s = nullptr;
    // A failed prepare leaves s null, so callers test it before binding; finalizing null does
    // nothing.
    Statement(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) s = nullptr;
    }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};
}  // namespace

StoredBlobs::StoredBlobs(Settings& s, std::string table) : s_(s), table_(std::move(table)) {
    assert(std::all_of(table_.begin(), table_.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }));
}

std::optional<std::vector<std::uint8_t>> StoredBlobs::get(std::string_view name) const {
    Statement q(s_.db(), "SELECT data FROM " + table_ + " WHERE name = ?1");
    if (!q.s) return std::nullopt;  // no table yet
    sqlite3_bind_text64(q.s, 1, name.data(), name.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (sqlite3_step(q.s) != SQLITE_ROW || sqlite3_column_type(q.s, 0) != SQLITE_BLOB) return std::nullopt;
    auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(q.s, 0));
    // SQLite owns the column bytes until the statement is finalized, so they are copied out first.
    // An empty blob has length 0 and gives an empty vector, not none.
    return std::vector<std::uint8_t>(p, p + sqlite3_column_bytes(q.s, 0));
}

void StoredBlobs::put(std::string_view name, std::vector<std::uint8_t> bytes) {
    s_.writeAlongside([table = table_, name = std::string(name), bytes = std::move(bytes)](sqlite3* db) {
        const std::string create =
            "CREATE TABLE IF NOT EXISTS " + table + "(name TEXT PRIMARY KEY, data BLOB NOT NULL)";
        if (int rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) return rc;
        Statement up(db, "INSERT INTO " + table +
                             "(name, data) VALUES(?1, ?2) "
                             "ON CONFLICT(name) DO UPDATE SET data = excluded.data");
        if (!up.s) return sqlite3_errcode(db);
        // Binding without a copy works because the captured name and bytes outlive the statement.
        sqlite3_bind_text64(up.s, 1, name.data(), name.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (bytes.empty())
            sqlite3_bind_zeroblob(up.s, 2, 0);  // a null pointer would bind NULL, not an empty blob
        else
            sqlite3_bind_blob64(up.s, 2, bytes.data(), bytes.size(), SQLITE_STATIC);
        // Success here is SQLITE_DONE, not SQLITE_OK.
        return sqlite3_step(up.s);
    });
}

}  // namespace eng
