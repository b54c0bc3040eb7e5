#include "engine/settings/settings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace eng {

namespace fs = std::filesystem;

namespace {
// std::bit_cast, which the browser build's standard library lacks.
template <class To, class From>
To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

constexpr const char* kMemory = ":memory:";

// One row per key; a key changes type by being rewritten. Floats are kept as their 32 bits in an
// integer: SQLite turns NaN into NULL and stores whole REALs as integers (dropping -0.0), and a
// setting must read back exactly what was written. WITHOUT ROWID: the key is the only lookup.
constexpr const char* kCreateV1 =
    "CREATE TABLE settings("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'text')),"
    " value NOT NULL"
    ") WITHOUT ROWID";

constexpr const char* kUpsert =
    "INSERT INTO settings(key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

constexpr const char* kSelectAll = "SELECT key, type, value FROM settings";

const char* typeName(Settings::Type t) {
    switch (t) {
        case Settings::Type::Int:
            return "int";
        case Settings::Type::Float:
            return "float";
        case Settings::Type::Text:
            return "text";
    }
    return "int";
}

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// Why a file could not be used, and whether moving it aside would help. Only a file whose bytes are
// wrong is at fault; a full disk, a read-only folder, an I/O error or another running copy of the game
// holding the file says nothing about the file, and moving a healthy store aside would lose the
// player's progress.
struct Failure {
    std::string reason;
    bool fileAtFault = true;
    bool busy = false;  ///< another process holds the file: worth waiting for
};

Failure failureOf(sqlite3* db, int rc) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int primary = rc & 0xff;
    return {msg, primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT,
            primary == SQLITE_BUSY || primary == SQLITE_LOCKED};
}

bool outOfSpaceOrIo(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_IOERR;
}

// Runs a statement that yields at most one integer (a PRAGMA, a count).
std::optional<Failure> queryInt(sqlite3* db, const char* sql, std::int64_t& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_int64(st, 0);
            rc = SQLITE_DONE;
        }
    }
    std::optional<Failure> f;
    if (rc != SQLITE_DONE) f = failureOf(db, rc);
    sqlite3_finalize(st);
    return f;
}

std::optional<Failure> exec(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failureOf(db, rc);
    return std::nullopt;
}

// A damaged page often still lets the header and the schema be read; quick_check walks every page.
std::optional<Failure> checkPages(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr);
    std::optional<Failure> f;
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string verdict = t ? t : "";
        if (verdict != "ok") {
            // quick_check answers over several lines, headed by the schema name; keep the log line one line.
            if (const auto head = verdict.find("***\n"); head != std::string::npos)
                verdict.erase(0, head + 4);
            for (char& c : verdict) c = c == '\n' ? ' ' : c;
            f = Failure{"it is damaged: " + verdict};
        }
    } else {
        f = failureOf(db, rc);
    }
    sqlite3_finalize(st);
    return f;
}

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

fs::path plus(fs::path p, std::string_view s) { return p += s; }

bool occupied(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// Looks at the file before SQLite does: SQLite deletes the log beside a database file shorter than a
// page, and that log may be the only copy of the last writes. Such a file is moved aside with its log.
std::optional<Failure> checkHeader(const fs::path& path) {
    std::error_code ec;
    const auto st = fs::status(path, ec);
    if (ec || !fs::exists(st)) return std::nullopt;
    if (!fs::is_regular_file(st)) return Failure{"it is not a regular file"};
    const auto size = fs::file_size(path, ec);
    if (ec) return Failure{"it cannot be read: " + ec.message(), false};
    if (size == 0) {
        for (const char* c : {"-wal", "-journal"}) {
            const auto logSize = fs::file_size(plus(path, c), ec);
            if (!ec && logSize > 0) return Failure{"it is empty but has a log beside it"};
        }
        return std::nullopt;  // an empty database: SQLite makes a fresh store of it in place
    }
    static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
    char head[sizeof kMagic] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure{"it cannot be read", false};
    in.read(head, sizeof head);
    if (in.gcount() != sizeof head || std::memcmp(head, kMagic, sizeof head) != 0)
        return Failure{"it is not a SQLite database"};
    return std::nullopt;
}

// Brings a store of an older format up to kSchemaVersion. Version 0 is a file with no tables yet.
std::optional<Failure> migrate(sqlite3* db, std::int64_t from) {
    if (auto f = exec(db, "BEGIN IMMEDIATE")) return f;
    std::optional<Failure> f;
    if (from < 1) f = exec(db, kCreateV1);
    // Later formats add their steps here, each guarded by `from < N`.
    if (!f) {
        const std::string stamp = "PRAGMA user_version = " + std::to_string(Settings::kSchemaVersion) +
                                  "; PRAGMA application_id = " + std::to_string(Settings::kApplicationId);
        f = exec(db, stamp.c_str());
    }
    if (!f) f = exec(db, "COMMIT");
    if (f) {
        exec(db, "ROLLBACK");
        f->reason = "its format cannot be updated: " + f->reason;
    }
    return f;
}

using Values = std::map<std::string, Settings::Entry, std::less<>>;

std::optional<Failure> loadAll(sqlite3* db, Values& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &st, nullptr);
    while (st && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        Settings::Entry e;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        e.key.assign(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const std::string_view t = type ? type : "";
        if (t == "int") {
            e.type = Settings::Type::Int;
            e.i = static_cast<std::int32_t>(sqlite3_column_int64(st, 2));
        } else if (t == "float") {
            e.type = Settings::Type::Float;
            e.f = bitCast<float>(static_cast<std::uint32_t>(sqlite3_column_int64(st, 2)));
        } else {
            e.type = Settings::Type::Text;
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            e.s.assign(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 2)));
        }
        out.insert_or_assign(e.key, std::move(e));
    }
    std::optional<Failure> f;
    if (rc != SQLITE_DONE) {
        f = failureOf(db, rc);
        f->reason = "its table cannot be read: " + f->reason;
    }
    sqlite3_finalize(st);
    return f;
}

// Closing a connection checkpoints its log into the file and deletes it. Until the file is known to be
// ours it must do neither: a file with a damaged header may have its only good copy of the last writes
// in that log, and both go aside together.
void keepFilesOnClose(sqlite3* db, bool keep) {
    int on = keep ? 1 : 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
}

// Opens `path`, makes sure it is a store of ours in the current format and reads every key. Until the
// file is known to be ours nothing is written to it, so a file that is moved aside keeps its bytes.
// `busyMs`: how long to wait for another copy of the game that holds the file.
std::optional<Failure> openStore(const fs::path& path, int busyMs, sqlite3*& out, Values& values) {
    out = nullptr;
    const bool memory = path == kMemory;
    if (!memory) {
        if (auto f = checkHeader(path)) return f;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](std::optional<Failure> f) {
        sqlite3_close_v2(db);
        return f;
    };
    if (rc != SQLITE_OK) return fail(failureOf(db, rc));
    keepFilesOnClose(db, true);
    sqlite3_busy_timeout(db, busyMs);

    std::int64_t tables = 0, version = 0, appId = 0;
    if (auto f = queryInt(db, "SELECT count(*) FROM sqlite_master", tables)) return fail(f);
    if (auto f = checkPages(db)) return fail(f);
    if (auto f = queryInt(db, "PRAGMA user_version", version)) return fail(f);
    if (auto f = queryInt(db, "PRAGMA application_id", appId)) return fail(f);

    if (tables > 0 && appId != Settings::kApplicationId)
        return fail(Failure{"it holds another program's tables"});
    if (version > Settings::kSchemaVersion) {
        return fail(Failure{"it was written by a newer version of the game (format " +
                            std::to_string(version) + ", this one reads up to " +
                            std::to_string(Settings::kSchemaVersion) + ")"});
    }

    // Still nothing written: a migration that fails is rolled back, and a table of the wrong shape is
    // found by preparing our statements, before the journal mode (kept in the header) changes.
    if (version < Settings::kSchemaVersion) {
        if (auto f = migrate(db, version)) return fail(f);
    }
    for (const char* sql : {kUpsert, kSelectAll}) {
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) {
            auto f = failureOf(db, rc);
            f.reason = "its table cannot be read: " + f.reason;
            f.fileAtFault = f.fileAtFault || (rc & 0xff) == SQLITE_ERROR;  // columns of another shape
            return fail(f);
        }
    }
    if (auto f = loadAll(db, values)) return fail(f);

    // WAL: a committed write is in the log file before the call returns, so killing the process right
    // after loses nothing; NORMAL skips the fsync per commit (a power cut may drop the last writes but
    // never damages the file). Where WAL is not available, pay for FULL instead.
    std::int64_t ignored = 0;
    sqlite3_stmt* st = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        wal = mode && std::string_view(mode) == "wal";
    }
    sqlite3_finalize(st);
    if (auto f = queryInt(db, wal || memory ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL",
                          ignored))
        return fail(f);
    // After a checkpoint the log is cut back to 256 kB, so it never keeps more room than it needs.
    if (wal) exec(db, "PRAGMA journal_size_limit = 262144");

    keepFilesOnClose(db, false);
    out = db;
    return std::nullopt;
}

// Renames `path` and its journal files to the first free "<name>.broken-<n>". The journals go along so
// that the moved file still opens with its last writes, and so that a stale log is never applied to
// the fresh store created in its place.
std::optional<fs::path> moveAside(const fs::path& path, std::string& error) {
    for (int n = 1; n < 100000; ++n) {
        const fs::path dest = plus(path, ".broken-" + std::to_string(n));
        bool free = !occupied(dest);
        for (const char* c : kCompanions) free = free && !occupied(plus(dest, c));
        if (!free) continue;
        std::error_code ec;
        fs::rename(path, dest, ec);
        if (ec) {
            error = ec.message();
            return std::nullopt;
        }
        for (const char* c : kCompanions) {
            if (!occupied(plus(path, c))) continue;
            fs::rename(plus(path, c), plus(dest, c), ec);
            if (ec) {
                error = "moved the file to " + quoted(dest) + " but not its " + c + " file: " + ec.message();
                return std::nullopt;
            }
        }
        return dest;
    }
    error = "no free name for it";
    return std::nullopt;
}

// The outcome of trying to use a file: a connection with every key read, or why not.
struct Connected {
    sqlite3* db = nullptr;
    Values values;
    std::string reason;  ///< set when db is null
};

// Opens the store at `path`, moving a file that is not a store aside (always with a line) and making a
// fresh one in its place. Failures that are not the file's fault leave it as it is. A busy file is
// tried again until `wait` has passed: SQLite's busy handler covers most waits, but some paths (a log
// being recovered by another process) answer busy at once.
Connected connect(const fs::path& path, std::chrono::milliseconds wait, Log& log) {
    using Clock = std::chrono::steady_clock;
    Connected c;
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) {
        c.reason = "cannot create the folder " + quoted(path.parent_path()) + ": " + ec.message();
        return c;
    }
    const auto deadline = Clock::now() + wait;
    bool movedAside = false;
    for (;;) {
        c.values.clear();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        std::optional<Failure> f =
            openStore(path, static_cast<int>(std::max<std::int64_t>(left.count(), 0)), c.db, c.values);
        if (!f) return c;
        if (f->busy && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (!f->fileAtFault) {
            c.reason = f->reason;
            return c;
        }
        if (movedAside) {
            c.reason = "a fresh store cannot be made either: " + f->reason;
            return c;
        }
        std::string error;
        const auto aside = moveAside(path, error);
        if (!aside) {
            c.reason = "it is not a usable settings store (" + f->reason +
                       ") and could not be moved aside (" + error + ")";
            return c;
        }
        log.warn("settings: " + quoted(path) + " is not a usable settings store (" + f->reason +
                 "); moved it to " + quoted(*aside) + " and started a fresh one");
        movedAside = true;
    }
}

sqlite3* memoryStore() {
    sqlite3* db = nullptr;
    Values none;
    openStore(kMemory, 0, db, none);  // an in-memory store fails only without memory, and then nothing helps
    return db;
}

}  // namespace

Settings::Settings(sqlite3* db, sqlite3* store, fs::path file, Log& log)
    : db_(db),
      store_(store),
      file_(std::move(file)),
      path_(store == db ? file_ : fs::path(kMemory)),
      log_(log) {
    if (store_) prepare();
}

Settings::~Settings() {
    // Whatever could not be written during the run gets a last try; a file that could not be used at
    // start stays untouched.
    if (!unsaved_.empty()) {
        if (store_) flushUnsaved();
        if (!unsaved_.empty()) {
            log_.warn("settings: " + std::to_string(unsaved_.size()) +
                      " changed settings could not be saved to " + quoted(file_));
        }
    }
    // The file was deleted while we ran: our connection still writes to the unlinked file, so write
    // everything (analytics tables too) back to its place now. Done after closing our connection, so
    // that its log is checkpointed and removed and cannot be applied to the new file later.
    std::optional<fs::path> copy;
    if (removed_) {
        copy = path_;
        *copy += ".tmp";
        std::error_code ec;
        fs::create_directories(path_.parent_path(), ec);
        fs::remove(*copy, ec);
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(store_, "VACUUM INTO ?1", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(st, 1, copy->c_str(), -1, SQLITE_TRANSIENT);
            rc = sqlite3_step(st);
        }
        if (rc != SQLITE_DONE) {
            log_.warn("settings: could not write " + quoted(path_) + " again: " + sqlite3_errmsg(store_));
            copy.reset();
        }
        sqlite3_finalize(st);
    }
    sqlite3_finalize(upsert_);
    if (store_ != db_) sqlite3_close_v2(store_);
    sqlite3_close_v2(db_);
    if (copy) {
        std::error_code ec;
        if (occupied(path_)) {
            log_.warn("settings: " + quoted(path_) + " was made again by someone else; our settings are in " +
                      quoted(*copy));
        } else {
            fs::rename(*copy, path_, ec);
            if (ec) {
                log_.warn("settings: could not write " + quoted(path_) + " again: " + ec.message() +
                          "; our settings are in " + quoted(*copy));
            } else {
                log_.info("settings: wrote " + quoted(path_) + " again");
            }
        }
    }
}

std::unique_ptr<Settings> Settings::open(const fs::path& path, Log& log, std::chrono::milliseconds wait) {
    if (path == kMemory) {
        sqlite3* db = memoryStore();
        return std::unique_ptr<Settings>(new Settings(db, db, kMemory, log));
    }
    Connected c = connect(path, wait, log);
    if (!c.db) {
        log.warn("settings: cannot use " + quoted(path) + " (" + c.reason +
                 "); the file is left as it is: this run plays from memory and writes nothing to it");
        auto s = std::unique_ptr<Settings>(new Settings(memoryStore(), nullptr, path, log));
        s->unavailable_ = c.reason;
        return s;
    }
    auto s = std::unique_ptr<Settings>(new Settings(c.db, c.db, path, log));
    s->values_ = std::move(c.values);
    s->forgetLookups();
    return s;
}

bool Settings::prepare() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    return sqlite3_prepare_v3(store_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) == SQLITE_OK;
}

const Settings::Entry* Settings::lookup(std::string_view key) const {
    // Keys are mostly the same constants: their address picks the slot, the compare makes it sure.
    auto& slot = recent_[(reinterpret_cast<std::uintptr_t>(key.data()) >> 3) % recent_.size()];
    if (slot && slot->first == key) return &slot->second;
    const auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    slot = &*it;
    return &it->second;
}

std::int32_t Settings::getInt(std::string_view key) const {
    const Entry* e = lookup(key);
    return e && e->type == Type::Int ? e->i : 0;
}

float Settings::getFloat(std::string_view key) const {
    const Entry* e = lookup(key);
    // A NaN or infinity (a damaged or edited file) reads as the default, like a key never written:
    // no caller means to compute with one.
    const bool usable = e && e->type == Type::Float && std::isfinite(e->f);
    return usable ? e->f : 0.0f;
}

std::string Settings::getString(std::string_view key) const {
    const Entry* e = lookup(key);
    return e && e->type == Type::Text ? e->s : std::string();
}

void Settings::setInt(std::string_view key, std::int32_t v) { put({std::string(key), Type::Int, v, 0, {}}); }

void Settings::setFloat(std::string_view key, float v) { put({std::string(key), Type::Float, 0, v, {}}); }

void Settings::setString(std::string_view key, std::string_view v) {
    put({std::string(key), Type::Text, 0, 0, std::string(v)});
}

std::vector<Settings::Entry> Settings::all() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, e] : values_) out.push_back(e);
    return out;
}

const Settings::Entry* Settings::find(std::string_view key) const { return lookup(key); }

Settings::Transaction::Transaction(Settings& s)
    : s_(s),
      mark_(s.undo_.size()),
      alongsideMark_(s.alongside_.size()),
      exceptions_(std::uncaught_exceptions()) {
    ++s_.depth_;
}

Settings::Transaction::~Transaction() {
    --s_.depth_;
    if (std::uncaught_exceptions() > exceptions_) {
        s_.rollBack(mark_);
        s_.alongside_.resize(std::min(s_.alongside_.size(), alongsideMark_));
    }
    if (s_.depth_ > 0) return;
    const bool wrote = !s_.undo_.empty() || !s_.alongside_.empty();
    s_.undo_.clear();
    if (wrote) s_.save();
}

void Settings::rollBack(std::size_t mark) {
    while (undo_.size() > mark) {
        Undo& u = undo_.back();
        if (u.before) {
            values_.insert_or_assign(u.key, std::move(*u.before));
        } else {
            forgetLookups();
            values_.erase(u.key);
        }
        if (!u.wasUnsaved) unsaved_.erase(u.key);
        undo_.pop_back();
    }
}

void Settings::put(Entry e) {
    std::string key = e.key;
    if (depth_ > 0) {
        const auto it = values_.find(key);
        undo_.push_back({key, it == values_.end() ? std::nullopt : std::optional<Entry>(it->second),
                         unsaved_.contains(key)});
    }
    values_.insert_or_assign(key, std::move(e));
    unsaved_.insert(std::move(key));
    if (depth_ == 0) save();
}

void Settings::writeAlongside(std::function<int(sqlite3*)> write) {
    if (!store_) {
        write(db_);  // this run's memory only, like the settings
        return;
    }
    alongside_.push_back(std::move(write));
    if (depth_ == 0) save();
}

void Settings::save() {
    if (!store_) return;  // the file could not be used at start: said once then
    checkRemoved();
    watchSpace();
    const bool saved = flushUnsaved();
    if (!saved) {
        noteFailure(lastError_);
    } else if (failing_) {
        failing_ = false;
        log_.info("settings: writing " + quoted(path_) + " works again; every setting is saved");
    }
}

void Settings::watchSpace() {
    // SQLite copies its log into the file every 1000 commits, when the log holds about 4 MB. On a
    // nearly full disk that log grows until the disk is full, and then it can no longer be copied
    // into a file that needs to grow: every later write fails. So the log is copied far sooner while
    // free space is short. A checkpoint costs a few milliseconds; one every 64 writes only then.
    if (path_ == kMemory || writes_++ % 64 != 0) return;
    std::error_code ec;
    const auto space = fs::space(path_.parent_path().empty() ? fs::path(".") : path_.parent_path(), ec);
    constexpr std::uintmax_t kShort = 16u << 20;
    const bool shortNow = ec || space.available < kShort;
    if (shortNow == spaceShort_) return;
    spaceShort_ = shortNow;
    exec(store_, shortNow ? "PRAGMA wal_autocheckpoint = 64" : "PRAGMA wal_autocheckpoint = 1000");
}

bool Settings::flushUnsaved() {
    if (unsaved_.empty() && alongside_.empty()) return true;
    int rc = writeUnsaved();
    if (outOfSpaceOrIo(rc)) {
        // A log that cannot grow is the usual cause on a nearly full disk: copying the log into the
        // file lets it start over from nothing.
        exec(store_, "PRAGMA wal_checkpoint(TRUNCATE)");
        rc = writeUnsaved();
    }
    if (rc != SQLITE_OK) return false;
    unsaved_.clear();
    alongside_.clear();
    return true;
}

// Every unsaved key in one transaction, so keys written together (or left over from a failed group)
// never reach the file one without the other. A single key needs no BEGIN: SQLite commits it alone.
int Settings::writeUnsaved() {
    const bool group = unsaved_.size() + alongside_.size() > 1;
    auto failed = [&](int rc) {
        lastError_ = sqlite3_errmsg(store_);
        if (group) exec(store_, "ROLLBACK");
        return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    };
    if (group) {
        if (const int rc = sqlite3_exec(store_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            rc != SQLITE_OK)
            return failed(rc);
    }
    for (const auto& key : unsaved_) {
        if (const int rc = persist(values_.find(key)->second); rc != SQLITE_DONE) return failed(rc);
    }
    for (const auto& write : alongside_)
        if (const int rc = write(store_); rc != SQLITE_OK && rc != SQLITE_DONE) return failed(rc);
    if (group) {
        if (const int rc = sqlite3_exec(store_, "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK)
            return failed(rc);
    }
    return SQLITE_OK;
}

int Settings::persist(const Entry& e) {
    if (!upsert_) return SQLITE_MISUSE;
    sqlite3_bind_text64(upsert_, 1, e.key.data(), e.key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_text(upsert_, 2, typeName(e.type), -1, SQLITE_STATIC);
    switch (e.type) {
        case Type::Int:
            sqlite3_bind_int(upsert_, 3, e.i);
            break;
        case Type::Float:
            sqlite3_bind_int64(upsert_, 3, bitCast<std::uint32_t>(e.f));
            break;
        case Type::Text:
            sqlite3_bind_text64(upsert_, 3, e.s.data(), e.s.size(), SQLITE_STATIC, SQLITE_UTF8);
            break;
    }
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc;
}

void Settings::noteFailure(std::string_view reason) {
    // One line per outage: a full disk would otherwise log every coin picked up.
    if (failing_) return;
    failing_ = true;
    log_.warn("settings: could not write to " + quoted(path_) + " (" + std::string(reason) +
              "); changes stay readable for this run and are saved with the next write that works");
}

void Settings::checkRemoved() {
    // Writes to a deleted file still succeed (they land in the unlinked file), so ask whether the
    // name still points at our file: one stat per write.
    if (removed_ || path_ == kMemory) return;
    int moved = 0;
    if (sqlite3_file_control(store_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || !moved) return;
    removed_ = true;
    log_.warn(
        "settings: " + quoted(path_) +
        " was removed while the game runs; settings stay readable and the file is written again when the "
        "game closes");
}

fs::path defaultDataDir() {
    // XDG asks to ignore a relative XDG_DATA_HOME.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "skyway";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "skyway";
    return fs::path(".") / "skyway-data";
}

}  // namespace eng
