#pragma once
// The spool of alarm-API requests: every request is written here before it is done, and removed
// when the client is done with it, so that a stop, a crash or a power cut loses none. Any thread
// may call. A file of its own, apart from the configuration database.
//
// Only the spool's writer thread writes, waits for the file's lock and syncs: add(), remove() and
// every journal call note what is to change and return at once (a request and a journal row get
// their row numbers there); the writer writes what is noted, in order, each run of changes in one
// transaction on a connection of its own, and syncs the write-ahead log afterwards (on a
// descriptor of its own, outside SQLite). A committed write outlives the process at once; the sync
// makes it outlive a power cut too. SQLite's automatic checkpoint is off: the writer checkpoints
// (passive) after a sync once the log has grown, so no commit of anyone else runs one.
// A change that cannot be written (the file held by another program, a failing disk) stays noted
// and is tried again; everything noted meanwhile waits in memory behind it, so no caller waits. A
// held file gets one line when the wait begins (a crash meanwhile loses what waits) and one when
// it ends; a failing disk one line per reason (every 30 s). A request delivered before its row was
// written costs no write at all.
//
// Beside the requests, the journal of accepted telegrams: a row per telegram a receiver read or an
// intake accepted. A request names its telegram's row (journal_id, stored with it); the writer
// holds it back until the telegram is done (journal_done(): all its requests are noted), so a
// telegram's requests reach the file together, and the row leaves in the transaction after the
// sync that made them safe. A row whose requests are in the file counts as done: the start never
// runs it again (journal_entries() leaves it out and deletes it). A read's rows and the requests
// that follow from them share one sync: the writer waits a short moment for the telegrams of a
// read to be done before it syncs. A failed sync keeps the rows whose requests it did not make
// safe until a sync succeeds.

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
    // calls or makes them fail); set before open(). Called in the writer's thread.
    void set_sync_call(std::function<int(int)> sync);

    // Opens the file, creating it when missing, and starts the writer with its connection and
    // statements ready. A file that another program holds for writing is opened all the same (its
    // rows can be read; writes wait in memory); one that even readers cannot enter is waited for (a
    // line each time SQLite gives up waiting, at most busy_wait_ms in all). A file that cannot
    // serve as the spool (no SQLite file, damaged pages, a directory, read-only, without the
    // spool's tables) is moved aside under a dated name (kept, never deleted) and a new one made;
    // moved_to then names where it went and moved_reason what SQLite said of it. False with the
    // reason when no spool could be opened.
    bool open(const QString& path, QString& error, QString* moved_to = nullptr,
              QString* moved_reason = nullptr, int busy_wait_ms = 120000);
    bool isOpen() const;

    // Notes the request as one row to be written and sets spool_id (its row) and created_ms; a
    // request without an X-Request-Id gets one here, so that a resend after a restart carries the
    // same. A request that names a journal row of this run waits for that row's journal_done().
    // A request already spooled is left as it is. False with the reason when the spool is not
    // open.
    bool add(TBVHTTP_QueueObject& request, qint64 now_ms, QString& error);
    // add() for every request, noted together (so written in one transaction).
    bool commit(const std::vector<TBVHTTP_QueueObject*>& requests, qint64 now_ms, QString& error);
    // Notes a row to be removed (0: nothing to do); a row not yet written is simply not written.
    void remove(qint64 spool_id);
    // Writes and syncs everything noted at once (requests still waiting for their telegram's
    // journal_done() too), waiting at most deadline_ms; false when something is left.
    bool flush(int deadline_ms);
    // Changes noted and not yet written (or, for a journal row done, not yet safe to write).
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
    // the telegram again. Noted like add(): the new row's ID at once, 0 when the spool is not open.
    qint64 journal_add(const QString& kind, const QByteArray& telegram, qint64 now_ms);
    // The telegrams of one read of a receiver, before it hands any of them on: their rows are
    // written in one transaction as soon as the writer can (at once while the file is free), and
    // synced with the requests that follow from them. The new rows' IDs in order, given at once;
    // empty when the spool is not open.
    std::vector<qint64> journal_add_read(const std::vector<std::pair<QString, QByteArray>>& telegrams,
                                         qint64 now_ms);
    // The intake accepted a telegram of a read: its row now keeps it as accepted (same ID and time),
    // written with the next run. False when the row is not open in this run.
    bool journal_rewrite(qint64 journal_id, const QString& kind, const QByteArray& telegram);
    // The telegram's requests are noted (add()): they are written, and its row leaves after them.
    void journal_done(qint64 journal_id);
    // Deletes a row (a telegram dropped at the start); noted like the rest.
    void journal_remove(qint64 journal_id);
    struct TJournalEntry {
        qint64 id = 0;
        qint64 accepted_ms = 0; // UTC milliseconds since the epoch
        QString kind;
        QByteArray telegram;
    };
    // The open rows on the disk, oldest first; they stay open in this run until journal_done() or
    // journal_remove(). A row whose requests are in the file is done: left out, and deleted.
    std::vector<TJournalEntry> journal_entries();
    int journal_count();

private:
    // One noted change.
    struct TChange {
        enum Kind { Insert, Remove, JournalInsert, JournalUpdate, JournalDone, JournalRemove };
        TChange(Kind k, qint64 row, qint64 time_ms = 0) : kind(k), id(row), ms(time_ms) {}
        Kind kind = Insert;
        qint64 id = 0;
        qint64 ms = 0;         // an insert's created or accepted time
        qint64 journal_id = 0; // Insert: the telegram's row the request was queued for
        bool sync = false;     // JournalInsert: a read's row, synced (an accept's rides along)
        bool lazy = false;     // written with the next run, never the reason of one
        QByteArray kind_word;  // JournalInsert, JournalUpdate
        QByteArray text;       // the request, or the telegram
    };
    // A connection and its statements, each prepared once and kept while it is open.
    struct TConnection {
        sqlite3* db = nullptr;
        std::map<std::string, sqlite3_stmt*, std::less<>> statements;
        sqlite3_stmt* statement(const char* sql);
        bool exec(const char* sql);
        void close();
    };

    bool open_writer(QString& error);
    // Writes the changes in one transaction; false with SQLite's reason and whether it was busy.
    bool write_changes(const std::deque<TChange>& changes, QString& reason, bool& busy);
    bool apply(const std::deque<TChange>& changes);
    // The journal rows the run's requests name: a row done in the same run leaves only after the
    // sync that made its requests safe.
    static std::unordered_set<qint64> requests_rows(const std::deque<TChange>& changes);
    void writer_loop();
    void note(TChange change);
    // Whether the writer may take the change now (a request of an open telegram waits).
    bool takeable(const TChange& change) const;
    // Something for the writer: a change to take now, a flush, the end (changes_mutex_ held).
    bool work_ready() const;
    // Syncs the write-ahead log to the disk; false with the reason.
    bool sync_log(int& fd, QString& reason) const;
    void checkpoint();
    // Writes the first frame of a log that starts anew (after the open, after a checkpoint that
    // copied all of it): SQLite syncs the log's header with it.
    void start_log();
    void log(const QString& text) const;
    // Runs one statement with the row ID bound (0: none); the first column of its first row as a
    // number, 0 without one.
    int run_on_row(const char* sql, qint64 id);

    QString path_;
    QString log_path_; // the write-ahead log, set by open() before the writer starts
    std::function<void(const QString&)> log_;
    std::function<int(int)> sync_call_;
    mutable std::mutex m_mutex; // the readers' connection and its statements
    TConnection reader_;        // entries(), counts, the journal at the start
    TConnection writer_db_;     // the writer's alone (open() prepares it before the writer runs)
    int wal_frames_ = 0;        // frames in the write-ahead log after the writer's last commit
    std::atomic<bool> open_{false};

    // What the writer has to do, in order (guarded by changes_mutex_).
    mutable std::mutex changes_mutex_;
    std::condition_variable changes_cv_; // something noted, a flush, or the end
    std::condition_variable written_cv_; // a run of changes was written or synced
    std::deque<TChange> changes_;
    std::unordered_set<qint64> unwritten_inserts_; // rows noted, not yet taken by the writer
    std::unordered_set<qint64> open_rows_;         // journal rows of this run not yet done or removed
    std::vector<qint64> unsafe_done_;              // rows done whose requests no sync has made safe
    int in_flight_ = 0;                            // changes the writer has taken and not yet written
    bool unsynced_ = false;                        // committed rows wait for the writer's sync
    int flushing_ = 0;                             // flush() calls waiting
    qint64 next_id_ = 1;
    qint64 next_journal_id_ = 1;
    bool ending_ = false;
    std::thread writer_;
};

// The request as text and back (every field; the spool stores it so).
QByteArray spool_text(const TBVHTTP_QueueObject& request);
std::unique_ptr<TBVHTTP_QueueObject> spool_request(const QByteArray& text);
