#pragma once
// The spool of alarm-API requests: every request is written here (synced to the disk) before it is
// handed to a sender and removed when the client is done with it, so that a stop, a crash or a
// power cut loses none. Requests that arrive together are written together: one transaction, one
// sync. A file of its own, apart from the configuration database; any thread may call.
//
// Beside the requests, the journal of accepted telegrams: a row per telegram an intake accepted
// (WAL without a sync of its own: it survives the end of the process, not a power cut), noted
// done when the telegram's requests are spooled and deleted in the very transaction that writes
// them, so that a telegram is either open in the journal or has its requests in the spool.

#include "common/alarmapi/bvhttp_queue_object.h"

#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class TBVHTTP_Spool {
public:
    TBVHTTP_Spool() = default;
    ~TBVHTTP_Spool();
    TBVHTTP_Spool(const TBVHTTP_Spool&) = delete;
    TBVHTTP_Spool& operator=(const TBVHTTP_Spool&) = delete;

    // Opens the file, creating it when missing. A file that cannot serve as the spool (no SQLite
    // file, a directory, read-only, without the spool's table) is moved aside under a dated name
    // (kept, never deleted) and a new one made; moved_to then names where it went. False with the
    // reason when no spool could be opened.
    bool open(const QString& path, QString& error, QString* moved_to = nullptr);
    bool isOpen() const;

    // Writes the request as one row and notes the row in spool_id and its time in created_ms; a
    // request without an X-Request-Id gets one here, so that a resend after a restart carries the
    // same. A request already spooled is left as it is. False with the reason when nothing was written.
    // The journal rows noted done wait for the next commit().
    bool add(TBVHTTP_QueueObject& request, qint64 now_ms, QString& error);
    // add() for every request not yet spooled, and the journal rows noted done deleted, in one
    // transaction synced once (a commit without requests is not synced). False with the reason
    // when nothing was written; the rows noted done stay noted for the next commit.
    bool commit(const std::vector<TBVHTTP_QueueObject*>& requests, qint64 now_ms, QString& error);
    // Removes a row (0: nothing to do).
    void remove(qint64 spool_id);

    struct TEntry {
        qint64 id = 0;
        std::unique_ptr<TBVHTTP_QueueObject> request; // nullptr when the row cannot be read
        qint64 created_ms = 0;                        // UTC milliseconds since the epoch
    };
    // Every spooled request, oldest first.
    std::vector<TEntry> entries();
    int count();

    // The journal of accepted telegrams: kind names the intake, telegram is what it needs to run
    // the telegram again. The new row's ID, 0 when nothing was written.
    qint64 journal_add(const QString& kind, const QByteArray& telegram, qint64 now_ms);
    // The telegrams of one read of a receiver, before it hands any of them on: their rows in one
    // transaction synced to the disk, so that a power cut loses none that was read. The new rows'
    // IDs in order; empty when nothing was written.
    std::vector<qint64> journal_add_read(const std::vector<std::pair<QString, QByteArray>>& telegrams,
                                         qint64 now_ms);
    // The intake accepted a telegram of a read: its row now keeps it as accepted (same ID and time).
    // False when nothing was written.
    bool journal_rewrite(qint64 journal_id, const QString& kind, const QByteArray& telegram);
    // The telegram's requests are queued: its row goes with the next commit().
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
    void close_locked();
    bool write(const std::vector<TBVHTTP_QueueObject*>& requests, qint64 now_ms, QString& error,
               bool with_journal);
    sqlite3_stmt* statement_locked(const char* sql);
    bool exec_locked(const char* sql);
    bool write_rows_locked(const std::vector<std::pair<TBVHTTP_QueueObject*, QByteArray>>& rows,
                           const std::vector<qint64>& done, qint64 now_ms, std::vector<qint64>& ids);
    // Runs one statement with the row ID bound (0: none); the first column of its first row as a
    // number, 0 without one.
    int run_on_row(const char* sql, qint64 id);

    mutable std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> m_statements; // by their SQL, kept while open
    std::vector<qint64> m_journal_done; // noted done, deleted with the next commit
    int m_synced_commits = 0;
};

// The request as text and back (every field; the spool stores it so).
QByteArray spool_text(const TBVHTTP_QueueObject& request);
std::unique_ptr<TBVHTTP_QueueObject> spool_request(const QByteArray& text);
