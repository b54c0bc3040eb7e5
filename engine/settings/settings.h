#pragma once
// The stored settings: typed keys (32-bit int, 32-bit float, text) in one SQLite file, WAL journal.
//
// Reads come from an in-memory copy of every key, loaded when the store opens, so a read costs a map
// lookup and never touches the disk. Every write updates that copy and is committed to the file at once.
// A write that fails (disk full, I/O error) is logged once and stays readable for the rest of the run;
// it is written again with the next write that succeeds, and tried once more when the store closes.
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class Settings {
public:
    enum class Type { Int, Float, Text };
    struct Entry {
        std::string key;
        Type type = Type::Int;
        std::int32_t i = 0;
        float f = 0;
        std::string s;
    };

    /// Format of the file, kept in PRAGMA user_version; raise it and add a step to `migrate` when
    /// the table changes.
    static constexpr int kSchemaVersion = 1;
    /// PRAGMA application_id of our files ("SkyW"), so a SQLite file of another program is told apart
    /// from ours.
    static constexpr std::int32_t kApplicationId = 0x536B7957;

    /// Opens or creates the store at `path` (":memory:" for a throwaway in-memory store). A file that
    /// is not a usable store (not SQLite, damaged, another program's tables, a newer format) is renamed
    /// aside to "<name>.broken-<n>" with its -wal and -shm files (never deleted) and a fresh store is
    /// created, with one warning naming both files. Creates missing parent folders. Never fails: when
    /// the file cannot be opened for any other reason (full disk, read-only folder, I/O error, held
    /// by another copy of the game) it is left untouched, the store reads defaults and keeps this
    /// run's changes in memory, says so once, and tries the file again with each change.
    /// `log` must outlive the store.
    static std::unique_ptr<Settings> open(const std::filesystem::path& path, Log& log);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    std::int32_t getInt(std::string_view key) const;    ///< missing key, or key of another type: 0
    float getFloat(std::string_view key) const;         ///< ... 0.0f; a NaN or infinity stored: 0.0f
    std::string getString(std::string_view key) const;  ///< ... ""
    void setInt(std::string_view key, std::int32_t v);  ///< each write committed at once
    void setFloat(std::string_view key, float v);
    void setString(std::string_view key, std::string_view v);
    std::vector<Entry> all() const;                 ///< every stored key, sorted by key (bytewise)
    const Entry* find(std::string_view key) const;  ///< the key's entry, or null when never written

    /// The connection, for other tables kept in the same file (analytics). It stays the same for the
    /// store's whole life, so callers may keep prepared statements on it; when the file could not be
    /// opened at first it is an in-memory database for the whole run.
    sqlite3* db() const { return db_; }
    /// The file in use; ":memory:" while the store lives in memory.
    const std::filesystem::path& path() const { return path_; }

private:
    Settings(sqlite3* db, sqlite3* store, std::filesystem::path file, Log& log);
    bool prepare();
    bool attach();
    void put(Entry e);
    bool flushUnsaved();
    int persist(const Entry& e);  ///< SQLite's result code
    void noteFailure(std::string_view reason);
    void checkRemoved();
    void watchSpace();

    sqlite3* db_ = nullptr;     ///< what db() gives
    sqlite3* store_ = nullptr;  ///< where the settings go: db_, or the file opened later, or none yet
    sqlite3_stmt* upsert_ = nullptr;
    std::filesystem::path file_;  ///< where the settings belong
    std::filesystem::path path_;
    Log& log_;
    std::map<std::string, Entry, std::less<>> values_;
    std::set<std::string, std::less<>> unsaved_;  ///< keys whose last write did not reach the file
    bool failing_ = false;                        ///< a write failure was logged and not yet resolved
    bool removed_ = false;                        ///< the file was deleted under us; rewrite it on close
    bool spaceShort_ = false;                     ///< little free disk space: the log is copied sooner
    std::uint64_t writes_ = 0;
};

/// Where the store lives: $XDG_DATA_HOME/skyway, else $HOME/.local/share/skyway, else ./skyway-data.
std::filesystem::path defaultDataDir();
/// File name of the store inside a data dir.
inline constexpr const char* kSettingsFile = "settings.db";

}  // namespace eng
