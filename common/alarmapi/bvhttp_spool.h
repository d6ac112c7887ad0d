#pragma once
// The spool of alarm-API requests: every request is written here (one SQLite transaction, WAL,
// synced to the disk) before it is queued and removed when the client is done with it, so that a stop or a
// crash loses none. A file of its own, apart from the configuration database; any thread may call.

#include "common/alarmapi/bvhttp_queue_object.h"

#include <QString>
#include <memory>
#include <mutex>
#include <vector>

struct sqlite3;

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
    bool add(TBVHTTP_QueueObject& request, qint64 now_ms, QString& error);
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
    // The connection's PRAGMA synchronous (2: FULL, every commit synced); -1 when not open.
    int synchronous();

private:
    mutable std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};

// The request as text and back (every field; the spool stores it so).
QByteArray spool_text(const TBVHTTP_QueueObject& request);
std::unique_ptr<TBVHTTP_QueueObject> spool_request(const QByteArray& text);
