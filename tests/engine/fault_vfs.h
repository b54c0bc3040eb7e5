#pragma once
// A SQLite file layer for tests that behaves like a disk going wrong: a disk with only so many bytes
// free, a folder where no file can be made, I/O errors, files that refuse to open. It passes every
// call on to the system's own layer and changes only what a fault asks for, so a store under test
// meets exactly the result codes a real disk would give it, on any machine, without root.
#include <signal.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace testing_vfs {

struct Faults {
    std::int64_t freeBytes = -1;  ///< bytes that files may still grow by, over all files; -1: no limit
    bool ioError = false;         ///< every read, write and sync fails
    bool noCreate = false;        ///< a file that does not exist cannot be made (a read-only folder)
    bool refuseOpen = false;      ///< no file opens at all (no permission)
    /// The process is killed (SIGKILL) as it starts its n-th write, sync or truncate of a file,
    /// counted from when this is set (1-based); 0: never. For a test's child process.
    int killAtWrite = 0;
    int writesSeen = 0;
};

inline Faults& faults() {
    static Faults f;
    return f;
}

namespace detail {

struct File {
    sqlite3_file base;
    sqlite3_file* real;  ///< the system layer's file, allocated right after this struct
};

inline sqlite3_vfs*& realVfs() {
    static sqlite3_vfs* v = nullptr;
    return v;
}

inline sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// Every call that changes a file on disk is a point where a kill may land.
inline void writePoint() {
    Faults& x = faults();
    if (x.killAtWrite > 0 && ++x.writesSeen >= x.killAtWrite) raise(SIGKILL);
}

inline int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }

inline int xRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off) {
    if (faults().ioError) return SQLITE_IOERR_READ;
    return real(f)->pMethods->xRead(real(f), buf, amt, off);
}

inline int xWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off) {
    writePoint();
    Faults& x = faults();
    if (x.ioError) return SQLITE_IOERR_WRITE;
    if (x.freeBytes >= 0) {
        sqlite3_int64 size = 0;
        real(f)->pMethods->xFileSize(real(f), &size);
        const sqlite3_int64 growth = off + amt > size ? off + amt - size : 0;
        if (growth > x.freeBytes) return SQLITE_FULL;
        x.freeBytes -= growth;
    }
    return real(f)->pMethods->xWrite(real(f), buf, amt, off);
}

inline int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    writePoint();
    sqlite3_int64 before = 0;
    real(f)->pMethods->xFileSize(real(f), &before);
    const int rc = real(f)->pMethods->xTruncate(real(f), size);
    if (rc == SQLITE_OK && faults().freeBytes >= 0 && before > size) faults().freeBytes += before - size;
    return rc;
}

inline int xSync(sqlite3_file* f, int flags) {
    writePoint();
    if (faults().ioError) return SQLITE_IOERR_FSYNC;
    return real(f)->pMethods->xSync(real(f), flags);
}

inline int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
inline int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
inline int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
inline int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
inline int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
inline int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
inline int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

// The shared-memory index beside a log takes disk space too: a full disk fails it as the system does.
inline int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    const Faults& x = faults();
    if (x.ioError) return SQLITE_IOERR_SHMMAP;
    if (extend && x.freeBytes >= 0 && x.freeBytes < size) return SQLITE_IOERR_SHMSIZE;
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
inline int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
inline void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
inline int xShmUnmap(sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }
inline int xFetch(sqlite3_file* f, sqlite3_int64 off, int amt, void** out) {
    return real(f)->pMethods->xFetch(real(f), off, amt, out);
}
inline int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), off, p);
}

inline const sqlite3_io_methods kMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

inline int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;
    const Faults& x = faults();
    std::error_code ec;
    if (x.refuseOpen) return SQLITE_CANTOPEN;
    if (x.noCreate && name && !std::filesystem::exists(name, ec)) return SQLITE_CANTOPEN;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = realVfs()->xOpen(realVfs(), name, file->real, flags, outFlags);
    if (rc == SQLITE_OK) file->base.pMethods = &kMethods;
    return rc;
}

inline int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(name, ec);
    const int rc = realVfs()->xDelete(realVfs(), name, syncDir);
    if (rc == SQLITE_OK && !ec && faults().freeBytes >= 0)
        faults().freeBytes += static_cast<std::int64_t>(size);
    return rc;
}

inline int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return realVfs()->xAccess(realVfs(), name, flags, out);
}
inline int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return realVfs()->xFullPathname(realVfs(), name, n, out);
}
inline void* xDlOpen(sqlite3_vfs*, const char* name) { return realVfs()->xDlOpen(realVfs(), name); }
inline void xDlError(sqlite3_vfs*, int n, char* out) { realVfs()->xDlError(realVfs(), n, out); }
inline void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
    return realVfs()->xDlSym(realVfs(), h, sym);
}
inline void xDlClose(sqlite3_vfs*, void* h) { realVfs()->xDlClose(realVfs(), h); }
inline int xRandomness(sqlite3_vfs*, int n, char* out) { return realVfs()->xRandomness(realVfs(), n, out); }
inline int xSleep(sqlite3_vfs*, int us) { return realVfs()->xSleep(realVfs(), us); }
inline int xCurrentTime(sqlite3_vfs*, double* out) { return realVfs()->xCurrentTime(realVfs(), out); }
inline int xGetLastError(sqlite3_vfs*, int n, char* out) {
    return realVfs()->xGetLastError(realVfs(), n, out);
}
inline int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return realVfs()->xCurrentTimeInt64(realVfs(), out);
}

}  // namespace detail

/// Makes the faulty layer SQLite's default (every connection opened from now on goes through it) and
/// clears every fault. `uninstall` gives the system's layer back.
inline void install() {
    using namespace detail;
    if (!realVfs()) realVfs() = sqlite3_vfs_find(nullptr);
    // In the order of sqlite3_vfs's members, version 2.
    static sqlite3_vfs vfs = {2,
                              static_cast<int>(sizeof(File)) + realVfs()->szOsFile,
                              realVfs()->mxPathname,
                              nullptr,
                              "faulty",
                              nullptr,
                              xOpen,
                              xDelete,
                              xAccess,
                              xFullPathname,
                              xDlOpen,
                              xDlError,
                              xDlSym,
                              xDlClose,
                              xRandomness,
                              xSleep,
                              xCurrentTime,
                              xGetLastError,
                              xCurrentTimeInt64,
                              nullptr,
                              nullptr,
                              nullptr};
    faults() = {};
    sqlite3_vfs_register(&vfs, 1);
}

inline void uninstall() {
    faults() = {};
    if (detail::realVfs()) sqlite3_vfs_register(detail::realVfs(), 1);
}

}  // namespace testing_vfs
