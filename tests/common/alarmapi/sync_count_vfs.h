#pragma once
// SQLite's own file layer with a count of its syncs: while an object lives, every connection opened
// without a named layer goes through it, so a test sees how often a commit really reached the disk;
// its writes can be made to fail, as a failing disk's do.

#include <thread>

struct sqlite3_vfs;

class TSyncCountVfs {
public:
    TSyncCountVfs();
    ~TSyncCountVfs();
    TSyncCountVfs(const TSyncCountVfs&) = delete;
    TSyncCountVfs& operator=(const TSyncCountVfs&) = delete;

    // Syncs of any file (database, log) since the object was made.
    int syncs() const;
    // Those of them made in any thread but the one named.
    int syncs_outside(std::thread::id thread) const;
    // While set, every write fails with an I/O error.
    void fail_writes(bool fail);
};
