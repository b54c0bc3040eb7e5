#pragma once
// The stored settings: typed keys (32-bit int, 32-bit float, text) in one SQLite file, WAL journal.
//
// Reads come from an in-memory copy of every key, loaded when the store opens, so a read costs a map
// lookup and never touches the disk. Every write updates that copy and is committed to the file at once,
// unless a `Settings::Transaction` is open: then the writes of the scope reach the file together, as one
// SQLite transaction, when it ends. A write that fails (disk full, I/O error) is logged once and stays
// readable for the rest of the run; it is written again with the next write that succeeds (the keys of
// one group always together), and tried once more when the store closes.
// Main thread only.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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

    /// Writes that belong together (a purchase's cash and car, a finish's reward and unlock). While a
    /// scope is open, writes update the values at once (reads inside the scope see them) and reach the
    /// file together, in one SQLite transaction, when the outermost scope ends: a kill leaves all of
    /// them or none. A scope inside another joins it. A scope left by an exception puts back every
    /// value it changed and saves none of them, so a handler stopped half-way stores nothing. A scope
    /// that wrote nothing does no disk work.
    ///
    ///     { eng::Settings::Transaction t(s); s.setInt("cashin", c - price); s.setInt("car3", 1); }
    class Transaction {
    public:
        explicit Transaction(Settings& s);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Settings& s_;
        std::size_t mark_;
        std::size_t alongsideMark_;
        int exceptions_;
    };

    /// A write to another table of the file that belongs with the settings written around it (a
    /// level's best run with its best time): inside a transaction scope it runs in the scope's SQLite
    /// transaction when the scope ends (dropped if the scope is left by an exception); outside one it
    /// runs at once. `write` gets the connection and returns SQLite's result code (SQLITE_OK or
    /// SQLITE_DONE when it worked); one that fails is kept and tried again with the next write, as
    /// settings are. While the file could not be used it runs on the in-memory database.
    void writeAlongside(std::function<int(sqlite3*)> write);

    /// How long `open` waits for a file that another process holds before it gives up on it.
    static constexpr std::chrono::milliseconds kStartWait{3000};

    /// Opens or creates the store at `path` (":memory:" for a throwaway in-memory store). A file that
    /// is not a usable store (not SQLite, damaged, another program's tables, a newer format) is renamed
    /// aside to "<name>.broken-<n>" with its -wal and -shm files (never deleted) and a fresh store is
    /// created, with one warning naming both files. Creates missing parent folders. A file held by
    /// another process is waited for, up to `wait`. Never fails: when the file still cannot be used
    /// (busy, full disk, read-only folder, I/O error) it is left untouched for the whole run: the
    /// store starts from defaults, keeps this run's changes in memory only, says so once in the log
    /// and through `unavailable()`. Writing this run's values (defaults the player never chose) over
    /// the stored ones would lose real progress. `log` must outlive the store.
    static std::unique_ptr<Settings> open(const std::filesystem::path& path, Log& log,
                                          std::chrono::milliseconds wait = kStartWait);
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
    /// Why the file could not be used at start, for a notice to the player; empty when it is in use
    /// (or when a memory store was asked for).
    const std::string& unavailable() const { return unavailable_; }

private:
    struct Undo {
        std::string key;
        std::optional<Entry> before;  ///< none: the key did not exist
        bool wasUnsaved = false;
    };

    Settings(sqlite3* db, sqlite3* store, std::filesystem::path file, Log& log);
    bool prepare();
    void put(Entry e);
    void save();
    void rollBack(std::size_t mark);
    bool flushUnsaved();
    int writeUnsaved();           ///< SQLITE_OK, or the failing result code (lastError_ says why)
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
    /// The entry a key was last found at: the game reads the same few keys every frame, and a hit
    /// costs one compare instead of a walk down the tree. Map nodes stay put until erased.
    const Entry* lookup(std::string_view key) const;
    void forgetLookups() const { recent_.fill(nullptr); }
    mutable std::array<const std::pair<const std::string, Entry>*, 8> recent_{};
    std::set<std::string, std::less<>> unsaved_;           ///< keys whose last write did not reach the file
    std::vector<Undo> undo_;                               ///< what the open transaction changed, in order
    std::vector<std::function<int(sqlite3*)>> alongside_;  ///< other tables' writes not yet in the file
    int depth_ = 0;                                        ///< open transaction scopes
    std::string lastError_;
    std::string unavailable_;
    bool failing_ = false;     ///< a write failure was logged and not yet resolved
    bool removed_ = false;     ///< the file was deleted under us; rewrite it on close
    bool spaceShort_ = false;  ///< little free disk space: the log is copied sooner
    std::uint64_t writes_ = 0;
};

/// Where the store lives: $XDG_DATA_HOME/skyway, else $HOME/.local/share/skyway, else ./skyway-data.
std::filesystem::path defaultDataDir();
/// File name of the store inside a data dir.
inline constexpr const char* kSettingsFile = "settings.db";

}  // namespace eng
