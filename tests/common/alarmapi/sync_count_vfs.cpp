/*
 * Registers, as the default SQLite VFS, a wrapper named sync-count around the VFS that was default
 * before. Tests use it to count xSync calls, in total and per thread, and to make every write fail
 * on demand. Each opened file is a TCountedFile with the real file right behind it, in the one
 * allocation SQLite sizes from szOsFile. Every file method forwards to the real file's methods.
 * The counters and the failure flag are globals shared by all instances, and the constructor
 * resets them. The destructor makes the wrapped VFS the default again before unregistering the
 * wrapper.
 */
#include "tests/common/alarmapi/sync_count_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <new>

namespace {

// Atomic, so syncs() can read it while other threads sync, without taking the mutex.
std::atomic<int> g_syncs{0};
std::mutex g_threads_mutex;
// Guarded by g_threads_mutex; it holds one entry for each thread that synced since the last reset.
std::map<std::thread::id, int> g_syncs_by_thread;
// Read on every xWrite and set by fail_writes from any thread.
std::atomic<bool> g_fail_writes{false};
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_counting{};

// Our file first, the real layer's file behind it in the same allocation.
struct TCountedFile {
    // base must stay the first member so the sqlite3_file pointer SQLite passes in can be cast to
    // TCountedFile.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real_of(sqlite3_file* file) {
    return reinterpret_cast<TCountedFile*>(file)->real;
}

int x_close(sqlite3_file* f) {
    return real_of(f)->pMethods->xClose(real_of(f));
}
int x_read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return real_of(f)->pMethods->xRead(real_of(f), buffer, amount, offset);
}
int x_write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // Returns a write I/O error without touching the real file, so nothing is written while the
    // flag is set.
    if (g_fail_writes)
        return SQLITE_IOERR_WRITE;
    return real_of(f)->pMethods->xWrite(real_of(f), buffer, amount, offset);
}
int x_truncate(sqlite3_file* f, sqlite3_int64 size) {
    return real_of(f)->pMethods->xTruncate(real_of(f), size);
}
int x_sync(sqlite3_file* f, int flags) {
    // The count goes up before forwarding, so a sync that then fails still counts.
    ++g_syncs;
    {
        std::lock_guard lock(g_threads_mutex);
        ++g_syncs_by_thread[std::this_thread::get_id()];
    }
    return real_of(f)->pMethods->xSync(real_of(f), flags);
}
int x_file_size(sqlite3_file* f, sqlite3_int64* size) {
    return real_of(f)->pMethods->xFileSize(real_of(f), size);
}
int x_lock(sqlite3_file* f, int level) {
    return real_of(f)->pMethods->xLock(real_of(f), level);
}
int x_unlock(sqlite3_file* f, int level) {
    return real_of(f)->pMethods->xUnlock(real_of(f), level);
}
int x_check_reserved_lock(sqlite3_file* f, int* out) {
    return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
}
int x_file_control(sqlite3_file* f, int op, void* arg) {
    return real_of(f)->pMethods->xFileControl(real_of(f), op, arg);
}
int x_sector_size(sqlite3_file* f) {
    return real_of(f)->pMethods->xSectorSize(real_of(f));
}
int x_device_characteristics(sqlite3_file* f) {
    return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f));
}
int x_shm_map(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real_of(f)->pMethods->xShmMap(real_of(f), region, size, extend, out);
}
int x_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
    return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags);
}
void x_shm_barrier(sqlite3_file* f) {
    real_of(f)->pMethods->xShmBarrier(real_of(f));
}
int x_shm_unmap(sqlite3_file* f, int remove) {
    return real_of(f)->pMethods->xShmUnmap(real_of(f), remove);
}

// The shared-memory calls (which WAL needs) only; no memory-mapped reads, so SQLite reads through
// xRead and never asks for xFetch.
const sqlite3_io_methods kMethods = {
    2,
    x_close,
    x_read,
    x_write,
    x_truncate,
    x_sync,
    x_file_size,
    x_lock,
    x_unlock,
    x_check_reserved_lock,
    x_file_control,
    x_sector_size,
    x_device_characteristics,
    x_shm_map,
    x_shm_lock,
    x_shm_barrier,
    x_shm_unmap,
    nullptr,
    nullptr,
};

int x_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    auto* counted = reinterpret_cast<TCountedFile*>(file);
    counted->real = reinterpret_cast<sqlite3_file*>(counted + 1);
    counted->base.pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, counted->real, flags, out_flags);
    if (counted->real->pMethods)
        counted->base.pMethods = &kMethods;
    return rc;
}

} // namespace

TSyncCountVfs::TSyncCountVfs() {
    g_real = sqlite3_vfs_find(nullptr);
    g_counting = *g_real;
    g_counting.iVersion = 1; // no xCurrentTimeInt64 and later calls, all but the ones below forwarded as are
    g_counting.zName = "sync-count";
    // If the real file needs 120 bytes, each open gets sizeof(TCountedFile) + 120 bytes, with the
    // wrapper first.
    g_counting.szOsFile = int(sizeof(TCountedFile)) + g_real->szOsFile;
    g_counting.xOpen = x_open;
    g_counting.xDelete = [](sqlite3_vfs*, const char* name, int sync_dir) {
        return g_real->xDelete(g_real, name, sync_dir);
    };
    g_counting.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
        return g_real->xAccess(g_real, name, flags, out);
    };
    g_counting.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
        return g_real->xFullPathname(g_real, name, n, out);
    };
    g_counting.xDlOpen = nullptr;
    g_counting.xDlError = nullptr;
    g_counting.xDlSym = nullptr;
    g_counting.xDlClose = nullptr;
    g_counting.xRandomness = [](sqlite3_vfs*, int n, char* out) {
        return g_real->xRandomness(g_real, n, out);
    };
    g_counting.xSleep = [](sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); };
    g_counting.xCurrentTime = [](sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); };
    g_counting.xGetLastError = [](sqlite3_vfs*, int n, char* out) {
        return g_real->xGetLastError(g_real, n, out);
    };
    g_syncs = 0;
    {
        std::lock_guard lock(g_threads_mutex);
        g_syncs_by_thread.clear();
    }
    g_fail_writes = false;
    // The 1 makes it the default, so connections opened without naming a VFS go through it.
    sqlite3_vfs_register(&g_counting, 1);
}

TSyncCountVfs::~TSyncCountVfs() {
    // The wrapped VFS becomes the default again before the wrapper is unregistered, so a default
    // stays in place.
    sqlite3_vfs_register(g_real, 1);
    sqlite3_vfs_unregister(&g_counting);
}

int TSyncCountVfs::syncs() const {
    return g_syncs;
}

// Sums the counts of every thread except the given one: with {A: 3, B: 2} and thread A, the result
// is 2.
int TSyncCountVfs::syncs_outside(std::thread::id thread) const {
    std::lock_guard lock(g_threads_mutex);
    int outside = 0;
    for (const auto& [id, count] : g_syncs_by_thread)
        if (id != thread)
            outside += count;
    return outside;
}

void TSyncCountVfs::fail_writes(bool fail) {
    g_fail_writes = fail;
}
