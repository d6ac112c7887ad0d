#pragma once
// The spool of alarm-API requests: every request is written here before it is done, and removed
// when the client is done with it, so that a stop, a crash or a power cut loses none. Any thread
// may call. A file of its own, apart from the configuration database.
//
// Writing never waits for the disk: add(), remove() and journal_done() note what is to change and
// return at once (a request gets its row number there); a writer thread of the spool's own writes
// what is noted, in order, each run of changes in one transaction, and syncs the file to the disk
// after a run that adds requests or follows a read's journal rows. The sync runs outside the
// connection's lock (on a descriptor of its own for the write-ahead log), so no other thread waits
// for the disk. A committed write outlives the process at once; the sync makes it outlive a power
// cut too.
// A change that cannot be written (the file busy or locked by another process, a failing disk)
// stays noted and is tried again, with a line naming SQLite's reason; nothing later is written
// before it. A request delivered before its row was written costs no write at all.
//
// Beside the requests, the journal of accepted telegrams: a row per telegram an intake accepted,
// written at once by the caller. It is deleted by journal_done() in the transaction that writes the
// requests noted before it (or a later one), so a telegram is open in the journal until its
// requests are on the disk.

#include "common/alarmapi/bvhttp_queue_object.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class TBVHTTP_Spool {
public:
    TBVHTTP_Spool() = default;
    // Writes what is still noted (one try) and ends the writer.
    ~TBVHTTP_Spool();
    TBVHTTP_Spool(const TBVHTTP_Spool&) = delete;
    TBVHTTP_Spool& operator=(const TBVHTTP_Spool&) = delete;

    // Where the spool's own lines go (busy, failed and resumed writes, the waits at the open); set
    // before open(). Called in any thread.
    void set_log(std::function<void(const QString&)> log);
    // What syncs the write-ahead log's descriptor to the disk (fdatasync(); a test counts the
    // calls); set before open(). Called in the writer's thread.
    void set_sync_call(std::function<int(int)> sync);

    // Opens the file, creating it when missing. A file that is busy or locked by another process
    // is waited for (a line each time SQLite gives up waiting, at most busy_wait_ms in all). A file
    // that cannot serve as the spool (no SQLite file, damaged pages, a directory, read-only, without
    // the spool's tables) is moved aside under a dated name (kept, never deleted) and a new one
    // made; moved_to then names where it went and moved_reason what SQLite said of it. False with
    // the reason when no spool could be opened.
    bool open(const QString& path, QString& error, QString* moved_to = nullptr,
              QString* moved_reason = nullptr, int busy_wait_ms = 120000);
    bool isOpen() const;

    // Notes the request as one row to be written and sets spool_id (its row) and created_ms; a
    // request without an X-Request-Id gets one here, so that a resend after a restart carries the
    // same. A request already spooled is left as it is. False with the reason when the spool is
    // not open.
    bool add(TBVHTTP_QueueObject& request, qint64 now_ms, QString& error);
    // add() for every request, noted together (so written in one transaction).
    bool commit(const std::vector<TBVHTTP_QueueObject*>& requests, qint64 now_ms, QString& error);
    // Notes a row to be removed (0: nothing to do); a row not yet written is simply not written.
    void remove(qint64 spool_id);
    // Waits until everything noted is written, at most deadline_ms; false when something is left.
    bool flush(int deadline_ms);
    // Changes noted and not yet written.
    int pending() const;

    struct TEntry {
        qint64 id = 0;
        std::unique_ptr<TBVHTTP_QueueObject> request; // nullptr when the row cannot be read
        qint64 created_ms = 0;                        // UTC milliseconds since the epoch
    };
    // Every spooled request on the disk, oldest first.
    std::vector<TEntry> entries();
    int count();

    // The journal of accepted telegrams: kind names the intake, telegram is what it needs to run
    // the telegram again. The new row's ID, 0 when nothing was written.
    qint64 journal_add(const QString& kind, const QByteArray& telegram, qint64 now_ms);
    // The telegrams of one read of a receiver, before it hands any of them on: their rows in one
    // transaction, so that a crash loses none that was read; the writer syncs them to the disk
    // beside the alarm's way. The new rows' IDs in order; empty when nothing was written.
    std::vector<qint64> journal_add_read(const std::vector<std::pair<QString, QByteArray>>& telegrams,
                                         qint64 now_ms);
    // The intake accepted a telegram of a read: its row now keeps it as accepted (same ID and time).
    // False when nothing was written.
    bool journal_rewrite(qint64 journal_id, const QString& kind, const QByteArray& telegram);
    // The telegram's requests are noted (add()): its row goes with them.
    void journal_done(qint64 journal_id);
    // Deletes a row at once (a telegram dropped at the start).
    void journal_remove(qint64 journal_id);
    struct TJournalEntry {
        qint64 id = 0;
        qint64 accepted_ms = 0; // UTC milliseconds since the epoch
        QString kind;
        QByteArray telegram;
    };
    // The open rows, oldest first.
    std::vector<TJournalEntry> journal_entries();
    int journal_count();

private:
    // One noted change.
    struct TChange {
        enum Kind { Insert, Remove, JournalDone, Sync } kind = Insert; // Sync: only the disk
        qint64 id = 0;
        qint64 created_ms = 0;
        QByteArray text; // the request, for an insert
    };

    void close_locked();
    sqlite3_stmt* statement_locked(const char* sql);
    bool exec_locked(const char* sql);
    // Writes the changes in one transaction; false with SQLite's reason and whether it was busy.
    bool write_changes(const std::deque<TChange>& changes, QString& reason, bool& busy);
    bool apply_locked(const std::deque<TChange>& changes);
    void writer_loop();
    void note(TChange change);
    // Syncs the write-ahead log to the disk; false with the reason.
    bool sync_log(int& fd, QString& reason) const;
    void log(const QString& text) const;
    // Runs one statement with the row ID bound (0: none); the first column of its first row as a
    // number, 0 without one.
    int run_on_row(const char* sql, qint64 id);

    QString path_;
    QString log_path_; // the write-ahead log, set by open() before the writer starts
    std::function<void(const QString&)> log_;
    std::function<int(int)> sync_call_;
    mutable std::mutex m_mutex; // the connection and its statements
    sqlite3* m_db = nullptr;
    std::atomic<bool> open_{false}; // read without the connection's lock, which a write may hold
    std::map<std::string, sqlite3_stmt*, std::less<>> m_statements; // by their SQL, kept while open

    // What the writer has to do, in order (guarded by changes_mutex_).
    mutable std::mutex changes_mutex_;
    std::condition_variable changes_cv_; // something noted, or the end
    std::condition_variable written_cv_; // a run of changes was written
    std::deque<TChange> changes_;
    std::unordered_set<qint64> unwritten_inserts_; // rows noted, not yet taken by the writer
    int in_flight_ = 0;                            // changes the writer has taken and not yet written
    qint64 next_id_ = 1;
    bool ending_ = false;
    std::thread writer_;
};

// The request as text and back (every field; the spool stores it so).
QByteArray spool_text(const TBVHTTP_QueueObject& request);
std::unique_ptr<TBVHTTP_QueueObject> spool_request(const QByteArray& text);
