#include "common/alarmapi/bvhttp_spool.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QUuid>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace {

using T = TBVHTTP_QueueObject;

// Every text field under the name the spool stores it by.
const std::pair<const char*, QString T::*> kTextFields[] = {
    {"api_key", &T::Fapi_key},
    {"gruppenkuerzel", &T::Fgruppenkuerzel},
    {"nachricht", &T::Fnachricht},
    {"version", &T::Fversion},
    {"osversion", &T::Fosversion},
    {"sendername", &T::Fsendername},
    {"internal_ident", &T::Finternal_ident},
    {"lat", &T::Flat},
    {"long", &T::Flong},
    {"land", &T::Fland},
    {"strasse", &T::Fstrasse},
    {"hsnr", &T::Fhsnr},
    {"plz", &T::Fplz},
    {"ort", &T::Fort},
    {"zusatz", &T::Fzusatz},
    {"stichwort", &T::Fstichwort},
    {"schlagwort", &T::Fschlagwort},
    {"plannummer", &T::Fplannummer},
    {"mitteiler", &T::Fmitteiler},
    {"einsatzmittel", &T::Feinsatzmittel},
    {"einsatznummer", &T::Feinsatznummer},
    {"objekt", &T::Fobjekt},
    {"bemerkung", &T::Fbemerkung},
    {"raw", &T::Fraw},
    {"audiofile", &T::Faudiofile},
    {"eventid", &T::Feventid},
    {"eventuid", &T::Feventuid},
    {"fms_kennung", &T::Ffms_kennung},
    {"fms_opta", &T::Ffms_opta},
    {"fms_issi", &T::Ffms_issi},
    {"fms_status", &T::Ffms_status},
    {"fms_richtung", &T::Ffms_richtung},
    {"error_title", &T::Ferror_title},
    {"error_data", &T::Ferror_data},
    {"source", &T::Fsource},
    {"request_id", &T::Frequest_id},
};

// The spool outlives versions: the action and the application are stored by their words.
const char* kApplications[] = {"bvwins", "alarmierung"};

// One use of a kept statement: afterwards it is reset and its values unbound, ready for the next.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    explicit Statement(sqlite3_stmt* kept) : stmt(kept) {}
    ~Statement() {
        if (stmt) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

// How long SQLite waits for a busy or locked file before it says so: the open's and the readers'
// wait (readers wait only for a file held even against them), and the writer's before it looks at
// what was noted meanwhile and tries again.
constexpr int kBusyMs = 5000;
constexpr int kWriterBusyMs = 250;
// How long the writer's sync waits for the telegrams of a read to be done (their requests noted),
// so that the rows and the requests reach the disk with one sync.
constexpr std::chrono::milliseconds kSyncWait{10};
// How long a change that can wait (a row rewritten at the accept, a row done after its requests'
// sync) waits for a run to go with.
constexpr std::chrono::milliseconds kLazyWait{1000};
// The pause after a write or sync that failed other than busy, and after a busy one (SQLite's
// wait lies behind it; the pause only keeps a file that answers busy at once from being spun on).
constexpr std::chrono::milliseconds kRetryWait{1000};
constexpr std::chrono::milliseconds kBusyPause{20};
// The write-ahead log's size (frames) from which the writer checkpoints after its sync.
constexpr int kCheckpointFrames = 1000;

QString last_error(sqlite3* db) {
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
}

} // namespace

QByteArray spool_text(const TBVHTTP_QueueObject& request) {
    QJsonObject object;
    object.insert(QStringLiteral("action"), api_action_word(request.Faction));
    object.insert(QStringLiteral("application"),
                  QLatin1String(kApplications[request.Fapplication == appALARMIERUNG]));
    object.insert(QStringLiteral("delay"), request.Fdelay);
    object.insert(QStringLiteral("required_updates"), request.Frequired_updates);
    for (const auto& [name, field] : kTextFields)
        if (!(request.*field).isEmpty())
            object.insert(QLatin1String(name), request.*field);
    if (request.journal_id != 0)
        object.insert(QStringLiteral("journal_id"), request.journal_id);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::unique_ptr<TBVHTTP_QueueObject> spool_request(const QByteArray& text) {
    const QJsonObject object = QJsonDocument::fromJson(text).object();
    const QString action = object.value(QLatin1String("action")).toString();
    auto request = std::make_unique<TBVHTTP_QueueObject>();
    bool known = false;
    for (int a = apiTriggerGroupAlarm; a <= apiErrorReport; ++a) {
        if (api_action_word(TAPIaction(a)) == action) {
            request->Faction = TAPIaction(a);
            known = true;
        }
    }
    if (!known)
        return nullptr;
    request->Fapplication =
        object.value(QLatin1String("application")).toString() == QLatin1String(kApplications[1])
            ? appALARMIERUNG
            : appBVWINS;
    request->Fdelay = object.value(QLatin1String("delay")).toInt();
    request->Frequired_updates = object.value(QLatin1String("required_updates")).toInt();
    for (const auto& [name, field] : kTextFields)
        request.get()->*field = object.value(QLatin1String(name)).toString();
    request->journal_id = object.value(QLatin1String("journal_id")).toInteger();
    return request;
}

namespace {

// How a file answered the open.
enum class TOpenResult { Open, Busy, NoSpool, Failed };

// Busy and locked are another connection's doing (a backup, an administrator's sqlite3): they pass.
bool is_busy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_PROTOCOL;
}

// The disk or the memory failing: another file would fare no better.
bool is_failure(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOMEM || primary == SQLITE_IOERR || primary == SQLITE_FULL;
}

TOpenResult classify(int rc) {
    return is_busy(rc) ? TOpenResult::Busy : is_failure(rc) ? TOpenResult::Failed : TOpenResult::NoSpool;
}

// Runs the statements; rc and SQLite's message on failure.
int run_setup(sqlite3* db, const char* sql, QString& error) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return rc;
}

// What every connection to the spool keeps: no sync at a commit (the writer syncs), no automatic
// checkpoint (the writer checkpoints after its sync).
int setup_connection(sqlite3* db, QString& error) {
    return run_setup(db, "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;", error);
}

// The pages of the file as SQLite's quick check finds them: empty when sound, else its first
// finding.
int check_pages(sqlite3* db, QString& error) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            const QString finding = QString::fromUtf8(text ? text : "");
            rc = finding == QLatin1String("ok") ? SQLITE_OK : SQLITE_CORRUPT;
            if (rc != SQLITE_OK)
                error = finding;
        }
    }
    if (rc != SQLITE_OK && error.isEmpty())
        error = last_error(db);
    sqlite3_finalize(check);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The spool at path, ready to read and write, in db; else how it failed, with SQLite's reason.
TOpenResult open_spool_file(const QString& path, sqlite3*& db, QString& error) {
    db = nullptr;
    const QByteArray file = path.toUtf8();
    int rc = sqlite3_open_v2(file.constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = last_error(db);
        sqlite3_close_v2(db);
        db = nullptr;
        return classify(rc);
    }
    sqlite3_busy_timeout(db, kBusyMs);
    if (sqlite3_db_readonly(db, "main") == 1) {
        error = QStringLiteral("read-only");
        sqlite3_close_v2(db);
        db = nullptr;
        return TOpenResult::NoSpool;
    }
    // WAL: a row survives the end of the process once written; the writer syncs the log after a
    // run of changes with requests or a read's journal rows, with everything written before it.
    rc = run_setup(db, "PRAGMA journal_mode=WAL;", error);
    if (rc == SQLITE_OK)
        rc = setup_connection(db, error);
    if (rc == SQLITE_OK)
        rc = check_pages(db, error);
    if (rc == SQLITE_OK)
        rc = run_setup(db,
                       "CREATE TABLE IF NOT EXISTS spool (ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " CREATED_MS INTEGER NOT NULL, REQUEST TEXT NOT NULL);"
                       "CREATE TABLE IF NOT EXISTS journal (ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " ACCEPTED_MS INTEGER NOT NULL, KIND TEXT NOT NULL, TELEGRAM TEXT NOT NULL);"
                       "SELECT ID, CREATED_MS, REQUEST FROM spool LIMIT 0;"
                       "SELECT ID, ACCEPTED_MS, KIND, TELEGRAM FROM journal LIMIT 0;",
                       error);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        db = nullptr;
        return classify(rc);
    }
    return TOpenResult::Open;
}

// Moves what lies at path (a file or a directory, with a file's journal) to a dated name beside
// it; the new name, or empty when nothing could be moved.
QString move_aside(const QString& path) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".defekt-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".defekt-%1-%2").arg(stamp).arg(n);
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
        return {};
    for (const char* journal : {"-wal", "-shm"}) {
        const QString from = path + QLatin1String(journal);
        if (QFileInfo::exists(from))
            std::rename(QFile::encodeName(from).constData(),
                        QFile::encodeName(target + QLatin1String(journal)).constData());
    }
    return target;
}

} // namespace

TBVHTTP_Spool::~TBVHTTP_Spool() {
    open_.store(false);
    {
        // The readers' connection first: the writer's, closed last in its thread, checkpoints.
        std::lock_guard lock(m_mutex);
        reader_.close();
    }
    {
        std::lock_guard lock(changes_mutex_);
        ending_ = true;
    }
    changes_cv_.notify_all();
    if (writer_.joinable())
        writer_.join();
    writer_db_.close();
}

void TBVHTTP_Spool::set_log(std::function<void(const QString&)> log) {
    log_ = std::move(log);
}

void TBVHTTP_Spool::set_sync_call(std::function<int(int)> sync) {
    sync_call_ = std::move(sync);
}

void TBVHTTP_Spool::log(const QString& text) const {
    if (log_)
        log_(text);
}

sqlite3_stmt* TBVHTTP_Spool::TConnection::statement(const char* sql) {
    const auto kept = statements.find(std::string_view(sql));
    if (kept != statements.end())
        return kept->second;
    sqlite3_stmt* prepared = nullptr;
    if (!db || sqlite3_prepare_v2(db, sql, -1, &prepared, nullptr) != SQLITE_OK)
        return nullptr;
    statements.emplace(sql, prepared);
    return prepared;
}

bool TBVHTTP_Spool::TConnection::exec(const char* sql) {
    const Statement run(statement(sql));
    return run.stmt && sqlite3_step(run.stmt) == SQLITE_DONE;
}

void TBVHTTP_Spool::TConnection::close() {
    for (const auto& [sql, prepared] : statements)
        sqlite3_finalize(prepared);
    statements.clear();
    if (db)
        sqlite3_close_v2(db);
    db = nullptr;
}

namespace {

// Everything the writer runs, prepared at the open: the first run after a start costs no parsing.
constexpr const char* kBegin = "BEGIN IMMEDIATE";
constexpr const char* kCommit = "COMMIT";
constexpr const char* kRollback = "ROLLBACK";
constexpr const char* kInsertRequest = "INSERT INTO spool (ID, CREATED_MS, REQUEST) VALUES (?, ?, ?)";
constexpr const char* kDeleteRequest = "DELETE FROM spool WHERE ID = ?";
constexpr const char* kInsertJournal =
    "INSERT INTO journal (ID, ACCEPTED_MS, KIND, TELEGRAM) VALUES (?, ?, ?, ?)";
constexpr const char* kUpdateJournal = "UPDATE journal SET KIND = ?, TELEGRAM = ? WHERE ID = ?";
constexpr const char* kDeleteJournal = "DELETE FROM journal WHERE ID = ?";
constexpr const char* kWriterStatements[] = {kBegin,         kCommit,        kRollback,      kInsertRequest,
                                             kDeleteRequest, kInsertJournal, kUpdateJournal, kDeleteJournal};

// The highest row number a table has given, its rows and SQLite's sequence: new rows go on after.
qint64 highest_id(sqlite3* db, const char* table) {
    const QByteArray sql = QByteArray("SELECT MAX(COALESCE((SELECT MAX(ID) FROM ") + table +
                           "), 0), COALESCE((SELECT seq FROM sqlite_sequence WHERE name = '" + table +
                           "'), 0))";
    sqlite3_stmt* last = nullptr;
    qint64 highest = 0;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &last, nullptr) == SQLITE_OK &&
        sqlite3_step(last) == SQLITE_ROW)
        highest = sqlite3_column_int64(last, 0);
    sqlite3_finalize(last);
    return highest;
}

} // namespace

bool TBVHTTP_Spool::open(const QString& path, QString& error, QString* moved_to, QString* moved_reason,
                         int busy_wait_ms) {
    std::unique_lock lock(m_mutex);
    if (reader_.db)
        return true;
    path_ = path;
    QElapsedTimer waited;
    waited.start();
    TOpenResult result = open_spool_file(path, reader_.db, error);
    while (result == TOpenResult::Busy && waited.elapsed() < busy_wait_ms) {
        log(QStringLiteral(
                "!! Spool [%1] belegt [%2]: ein anderes Programm hält ihn, warte und versuche erneut")
                .arg(path, error));
        result = open_spool_file(path, reader_.db, error);
    }
    if (result == TOpenResult::NoSpool && QFileInfo::exists(path)) {
        const QString aside = move_aside(path);
        if (aside.isEmpty()) {
            error +=
                QStringLiteral(", nicht verschiebbar: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        if (moved_to)
            *moved_to = aside;
        if (moved_reason)
            *moved_reason = error;
        result = open_spool_file(path, reader_.db, error);
    }
    if (result != TOpenResult::Open)
        return false;
    if (!open_writer(error)) {
        reader_.close();
        return false;
    }
    // Row numbers are given when a request or a journal row is noted, before the writer writes it.
    const qint64 highest_request = highest_id(reader_.db, "spool");
    const qint64 highest_row = highest_id(reader_.db, "journal");
    // SQLite's own name of the write-ahead log (beside the file it really opened).
    log_path_ = QString::fromUtf8(sqlite3_filename_wal(sqlite3_db_filename(reader_.db, "main")));
    lock.unlock();
    {
        std::lock_guard changes(changes_mutex_);
        next_id_ = highest_request + 1;
        next_journal_id_ = highest_row + 1;
    }
    writer_ = std::thread([this] { writer_loop(); });
    open_.store(true);
    return true;
}

// The writer's connection: its own, so that no reader ever waits for its lock while it waits for
// the file; its wait inside SQLite is short, so that it takes up what was noted meanwhile.
bool TBVHTTP_Spool::open_writer(QString& error) {
    const QByteArray file = path_.toUtf8();
    int rc = sqlite3_open_v2(file.constData(), &writer_db_.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK)
        rc = setup_connection(writer_db_.db, error);
    if (rc != SQLITE_OK) {
        if (error.isEmpty())
            error = last_error(writer_db_.db);
        writer_db_.close();
        return false;
    }
    // A reader beside it holds a lock of the log's index for a moment at times: the writer tries
    // again after 0.1 ms at first (SQLite's own wait sleeps 1, 2, 5, 10 ms), then more slowly, and
    // gives up after about kWriterBusyMs to look at what was noted meanwhile.
    sqlite3_busy_handler(
        writer_db_.db,
        [](void*, int tries) {
            if (tries >= 20 + kWriterBusyMs / 5)
                return 0;
            ::usleep(tries < 10 ? 100 : tries < 20 ? 1000 : 5000);
            return 1;
        },
        nullptr);
    sqlite3_wal_hook(
        writer_db_.db,
        [](void* self, sqlite3*, const char*, int frames) {
            static_cast<TBVHTTP_Spool*>(self)->wal_frames_ = frames;
            return SQLITE_OK;
        },
        this);
    for (const char* sql : kWriterStatements) {
        if (!writer_db_.statement(sql)) {
            error = last_error(writer_db_.db);
            writer_db_.close();
            return false;
        }
    }
    return true;
}

// Without a lock: the producers of requests (the dispatcher, a thread holding the configuration
// database) and the senders never wait for anything of the spool's.
bool TBVHTTP_Spool::isOpen() const {
    return open_.load();
}

bool TBVHTTP_Spool::add(TBVHTTP_QueueObject& request, qint64 now_ms, QString& error) {
    return commit({&request}, now_ms, error);
}

bool TBVHTTP_Spool::commit(const std::vector<TBVHTTP_QueueObject*>& requests, qint64 now_ms, QString& error) {
    if (!isOpen()) {
        error = QStringLiteral("spool not open");
        return false;
    }
    std::vector<std::pair<TBVHTTP_QueueObject*, QByteArray>> rows;
    for (TBVHTTP_QueueObject* request : requests) {
        if (request->spool_id != 0)
            continue;
        if (request->Frequest_id.isEmpty())
            request->Frequest_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        rows.emplace_back(request, spool_text(*request));
    }
    if (rows.empty())
        return true;
    {
        std::lock_guard lock(changes_mutex_);
        for (auto& [request, text] : rows) {
            request->spool_id = next_id_++;
            request->created_ms = now_ms;
            unwritten_inserts_.insert(request->spool_id);
            TChange insert{TChange::Insert, request->spool_id, now_ms};
            insert.journal_id = request->journal_id;
            insert.text = std::move(text);
            changes_.push_back(std::move(insert));
        }
    }
    changes_cv_.notify_all();
    return true;
}

void TBVHTTP_Spool::note(TChange change) {
    {
        std::lock_guard lock(changes_mutex_);
        if (change.kind == TChange::Remove && unwritten_inserts_.erase(change.id) > 0) {
            // Never written: nothing to remove.
            const auto it = std::find_if(changes_.begin(), changes_.end(), [&](const TChange& c) {
                return c.kind == TChange::Insert && c.id == change.id;
            });
            if (it != changes_.end())
                changes_.erase(it);
            written_cv_.notify_all();
            return;
        }
        if (change.kind == TChange::JournalDone || change.kind == TChange::JournalRemove)
            open_rows_.erase(change.id); // its requests may go now
        changes_.push_back(std::move(change));
    }
    changes_cv_.notify_all();
}

int TBVHTTP_Spool::pending() const {
    std::lock_guard lock(changes_mutex_);
    return int(changes_.size() + unsafe_done_.size()) + in_flight_;
}

bool TBVHTTP_Spool::flush(int deadline_ms) {
    std::unique_lock lock(changes_mutex_);
    ++flushing_;
    changes_cv_.notify_all();
    const bool done = written_cv_.wait_for(lock, std::chrono::milliseconds(deadline_ms), [this] {
        return changes_.empty() && in_flight_ == 0 && !unsynced_ && unsafe_done_.empty();
    });
    --flushing_;
    return done;
}

// A request of a telegram still open in this run waits for the telegram's last request, so that
// they reach the file together; a flush or the end takes it at once.
bool TBVHTTP_Spool::takeable(const TChange& change) const {
    return change.kind != TChange::Insert || change.journal_id == 0 || flushing_ > 0 || ending_ ||
           !open_rows_.contains(change.journal_id);
}

bool TBVHTTP_Spool::work_ready() const {
    if (ending_ || flushing_ > 0)
        return !changes_.empty();
    return std::any_of(changes_.begin(), changes_.end(),
                       [this](const TChange& c) { return !c.lazy && takeable(c); });
}

std::unordered_set<qint64> TBVHTTP_Spool::requests_rows(const std::deque<TChange>& changes) {
    std::unordered_set<qint64> rows;
    for (const auto& change : changes)
        if (change.journal_id != 0)
            rows.insert(change.journal_id);
    return rows;
}

// Every statement of one transaction; false at the first that fails.
bool TBVHTTP_Spool::apply(const std::deque<TChange>& changes) {
    const std::unordered_set<qint64> after_sync = requests_rows(changes);
    for (const TChange& change : changes) {
        if (change.kind == TChange::JournalDone && after_sync.contains(change.id))
            continue;
        const char* sql = nullptr;
        switch (change.kind) {
        case TChange::Insert:
            sql = kInsertRequest;
            break;
        case TChange::Remove:
            sql = kDeleteRequest;
            break;
        case TChange::JournalInsert:
            sql = kInsertJournal;
            break;
        case TChange::JournalUpdate:
            sql = kUpdateJournal;
            break;
        case TChange::JournalDone:
        case TChange::JournalRemove:
            sql = kDeleteJournal;
            break;
        }
        const Statement statement(writer_db_.statement(sql));
        sqlite3_stmt* stmt = statement.stmt;
        if (!stmt)
            return false;
        if (change.kind == TChange::JournalUpdate) {
            sqlite3_bind_text(stmt, 1, change.kind_word.constData(), int(change.kind_word.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(stmt, 2, change.text.constData(), int(change.text.size()), SQLITE_STATIC);
            sqlite3_bind_int64(stmt, 3, change.id);
        } else {
            sqlite3_bind_int64(stmt, 1, change.id);
        }
        if (change.kind == TChange::Insert) {
            sqlite3_bind_int64(stmt, 2, change.ms);
            sqlite3_bind_text(stmt, 3, change.text.constData(), int(change.text.size()), SQLITE_STATIC);
        } else if (change.kind == TChange::JournalInsert) {
            sqlite3_bind_int64(stmt, 2, change.ms);
            sqlite3_bind_text(stmt, 3, change.kind_word.constData(), int(change.kind_word.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(stmt, 4, change.text.constData(), int(change.text.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(stmt) != SQLITE_DONE)
            return false;
    }
    return true;
}

bool TBVHTTP_Spool::write_changes(const std::deque<TChange>& changes, QString& reason, bool& busy) {
    sqlite3* db = writer_db_.db;
    const bool written = writer_db_.exec(kBegin) && apply(changes) && writer_db_.exec(kCommit);
    if (!written) {
        reason = last_error(db);
        busy = is_busy(sqlite3_extended_errcode(db));
        if (!sqlite3_get_autocommit(db))
            writer_db_.exec(kRollback);
    }
    return written;
}

// A descriptor of the spool's own on the write-ahead log (SQLite keeps no lock on that file, so
// opening and closing it disturbs none); fdatasync() on it syncs every frame written so far, by
// any connection.
// Without a log file the connection is not in WAL mode, and SQLite syncs each commit itself.
bool TBVHTTP_Spool::sync_log(int& fd, QString& reason) const {
    if (fd < 0) {
        fd = ::open(QFile::encodeName(log_path_).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            return true;
        if (fd < 0) {
            reason = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    if ((sync_call_ ? sync_call_(fd) : ::fdatasync(fd)) == 0)
        return true;
    reason = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    fd = -1;
    return false;
}

// After a sync, once the log has grown: what the log holds goes into the file (SQLite syncs both
// in this thread), and the log starts again from its beginning with the next write. Passive: a
// reader's snapshot is never waited for; what it still needs is copied after a later sync.
void TBVHTTP_Spool::checkpoint() {
    if (wal_frames_ < kCheckpointFrames)
        return;
    int in_log = 0;
    int copied = 0;
    if (sqlite3_wal_checkpoint_v2(writer_db_.db, "main", SQLITE_CHECKPOINT_PASSIVE, &in_log, &copied) ==
        SQLITE_OK) {
        wal_frames_ = 0;
        if (copied == in_log)
            start_log();
    }
}

// SQLite writes the log's header with the first frame of a log that starts anew and syncs it inside
// that commit (a log it has just made: with its directory). A log starts after the open (the last
// connection of the run before deleted it) and with the next write after a checkpoint that copied
// all of it. The writer starts it itself, with the user version written as it is, so that the next
// read's rows go in without those syncs; when that fails (another program holds the file), the next
// run pays for them.
void TBVHTTP_Spool::start_log() {
    int version = 0;
    {
        const Statement read(writer_db_.statement("PRAGMA user_version"));
        if (!read.stmt || sqlite3_step(read.stmt) != SQLITE_ROW)
            return;
        version = sqlite3_column_int(read.stmt, 0);
    }
    const QByteArray write = "PRAGMA user_version = " + QByteArray::number(version);
    sqlite3_exec(writer_db_.db, write.constData(), nullptr, nullptr, nullptr);
}

// Takes what may be written, writes it in one transaction and, when that fails, puts it back in
// front and tries again: at once after a busy wait (SQLite's own short wait lies behind it), after
// a second otherwise; what is noted meanwhile joins the next try. Syncs after a run with requests
// or a read's rows, once the telegrams of the reads under way are done or kSyncWait has passed. A
// line when the writing or syncing stops and when it goes on again; a failing disk every 30 s. At
// the end, one last try.
void TBVHTTP_Spool::writer_loop() {
    using Clock = std::chrono::steady_clock;
    constexpr Clock::time_point kNever = Clock::time_point::max();
    QString failing; // the reason of the failure under way
    QElapsedTimer last_line;
    QElapsedTimer held; // valid while another program holds the file
    int log_fd = -1;    // the write-ahead log, for the syncs
    QString sync_failing;
    Clock::time_point unsynced_since{};
    Clock::time_point lazy_since = kNever; // since when a change that can wait has waited
    Clock::time_point write_retry_at{};
    Clock::time_point sync_retry_at{};
    const auto end = qScopeGuard([this, &log_fd] {
        if (log_fd >= 0)
            ::close(log_fd);
        writer_db_.close(); // the last connection: SQLite checkpoints here
    });
    start_log();
    std::unique_lock lock(changes_mutex_);
    for (;;) {
        // What is due: a run to write, a sync, or nothing yet.
        bool write = false;
        bool sync = false;
        for (;;) {
            const Clock::time_point now = Clock::now();
            const bool lazy = std::any_of(changes_.begin(), changes_.end(),
                                          [this](const TChange& c) { return c.lazy && takeable(c); });
            lazy_since = lazy ? std::min(lazy_since, now) : kNever;
            const Clock::time_point lazy_at = lazy ? lazy_since + kLazyWait : kNever;
            // The sync waits for the reads under way (their rows open), at most kSyncWait.
            const Clock::time_point overdue_at = unsynced_ ? unsynced_since + kSyncWait : kNever;
            const Clock::time_point sync_at =
                unsynced_ && (ending_ || flushing_ > 0 || open_rows_.empty()) ? now : overdue_at;
            if (ending_ && changes_.empty() && !unsynced_)
                return;
            // After a failure, writing and syncing each pause on their own.
            const bool may_write = ending_ || now >= write_retry_at;
            const bool may_sync = ending_ || now >= sync_retry_at;
            // A run ready goes first (its requests ride with the sync), unless the sync is overdue.
            write = may_write && (work_ready() || now >= lazy_at);
            sync = may_sync && (now >= overdue_at || (!write && now >= sync_at));
            if (write || sync)
                break;
            const Clock::time_point wake =
                std::min(may_write ? lazy_at : write_retry_at, !unsynced_ ? kNever
                                                               : may_sync ? sync_at
                                                                          : sync_retry_at);
            if (wake == kNever)
                changes_cv_.wait(lock);
            else
                changes_cv_.wait_until(lock, wake);
        }

        if (sync) {
            lock.unlock();
            QString reason;
            const bool synced = sync_log(log_fd, reason);
            if (synced)
                checkpoint();
            if (synced && !sync_failing.isEmpty()) {
                log(QStringLiteral("! Spool [%1] wieder auf die Platte geschrieben").arg(path_));
                sync_failing.clear();
            } else if (!synced && reason != sync_failing) {
                log(QStringLiteral("!!! Spool [%1] nicht auf die Platte geschrieben [%2]: ein Stromausfall "
                                   "kann die letzten Änderungen verlieren; die Telegramme der Anfragen "
                                   "seither bleiben im Journal, bis es gelingt")
                        .arg(path_, reason));
                sync_failing = reason;
            }
            lock.lock();
            if (synced) {
                // The rows whose requests are safe now leave with the next run.
                for (auto it = unsafe_done_.rbegin(); it != unsafe_done_.rend(); ++it) {
                    TChange done{TChange::JournalDone, *it};
                    done.lazy = true;
                    changes_.push_front(std::move(done));
                }
                unsafe_done_.clear();
                unsynced_ = false;
            } else {
                if (ending_)
                    return;
                sync_retry_at = Clock::now() + kRetryWait;
            }
            written_cv_.notify_all();
            continue;
        }

        std::deque<TChange> taken;
        std::deque<TChange> waiting;
        for (TChange& change : changes_)
            (takeable(change) ? taken : waiting).push_back(std::move(change));
        changes_.swap(waiting);
        for (const TChange& change : taken)
            if (change.kind == TChange::Insert)
                unwritten_inserts_.erase(change.id);
        in_flight_ = int(taken.size());
        const bool ending = ending_;
        lock.unlock();
        QString reason;
        bool busy = false;
        const bool written = write_changes(taken, reason, busy);
        if (written && held.isValid()) {
            log(QStringLiteral(
                    "! Spool [%1] wieder frei nach %2 s: die wartenden Änderungen sind geschrieben")
                    .arg(path_)
                    .arg(held.elapsed() / 1000));
            held.invalidate();
        } else if (!written && busy && !held.isValid()) {
            log(QStringLiteral(
                    "!! Spool [%1] belegt [%2]: ein anderes Programm hält ihn; gelesene Telegramme "
                    "und Anfragen warten im Speicher, bis er frei ist, ein Absturz bis dahin "
                    "verliert sie")
                    .arg(path_, reason));
            held.start();
        }
        if (written && !failing.isEmpty()) {
            log(QStringLiteral("! Spool [%1] wieder geschrieben").arg(path_));
            failing.clear();
        } else if (!written && !busy && (reason != failing || last_line.elapsed() >= 30000)) {
            log(QStringLiteral("!!! Spool [%1] nicht geschrieben [%2]: %3 Änderungen warten, neuer Versuch")
                    .arg(path_, reason)
                    .arg(taken.size()));
            failing = reason;
            last_line.start();
        }
        lock.lock();
        in_flight_ = 0;
        lazy_since = kNever;
        if (!written) {
            if (ending) {
                log(QStringLiteral("!!! Spool [%1]: %2 Änderungen nicht geschrieben [%3]")
                        .arg(path_)
                        .arg(taken.size() + changes_.size())
                        .arg(reason));
                return;
            }
            // Back in front, in their order; a removal noted meanwhile still finds its request.
            for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
                if (it->kind == TChange::Insert)
                    unwritten_inserts_.insert(it->id);
                changes_.push_front(std::move(*it));
            }
            write_retry_at = Clock::now() + (busy ? kBusyPause : kRetryWait);
            continue;
        }
        // Requests and a read's rows are synced: a power cut must not lose them.
        const bool to_sync = std::any_of(taken.begin(), taken.end(), [](const TChange& c) {
            return c.kind == TChange::Insert || (c.kind == TChange::JournalInsert && c.sync);
        });
        if (to_sync && !unsynced_) {
            unsynced_ = true;
            unsynced_since = Clock::now();
        }
        const std::unordered_set<qint64> after_sync = requests_rows(taken);
        for (const TChange& change : taken)
            if (change.kind == TChange::JournalDone && after_sync.contains(change.id))
                unsafe_done_.push_back(change.id);
        written_cv_.notify_all();
    }
}

void TBVHTTP_Spool::remove(qint64 spool_id) {
    if (spool_id != 0 && isOpen())
        note({TChange::Remove, spool_id});
}

int TBVHTTP_Spool::run_on_row(const char* sql, qint64 id) {
    std::lock_guard lock(m_mutex);
    const Statement statement(reader_.statement(sql));
    if (!statement.stmt)
        return 0;
    if (id != 0)
        sqlite3_bind_int64(statement.stmt, 1, id);
    return sqlite3_step(statement.stmt) == SQLITE_ROW ? sqlite3_column_int(statement.stmt, 0) : 0;
}

std::vector<TBVHTTP_Spool::TEntry> TBVHTTP_Spool::entries() {
    std::vector<TEntry> result;
    std::lock_guard lock(m_mutex);
    const Statement select(reader_.statement("SELECT ID, CREATED_MS, REQUEST FROM spool ORDER BY ID"));
    while (select.stmt && sqlite3_step(select.stmt) == SQLITE_ROW) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(select.stmt, 2));
        const QByteArray text(data, sqlite3_column_bytes(select.stmt, 2));
        TEntry entry;
        entry.id = sqlite3_column_int64(select.stmt, 0);
        entry.request = spool_request(text);
        entry.created_ms = sqlite3_column_int64(select.stmt, 1);
        if (entry.request) {
            entry.request->spool_id = entry.id;
            entry.request->created_ms = entry.created_ms;
        }
        result.push_back(std::move(entry));
    }
    return result;
}

int TBVHTTP_Spool::count() {
    return run_on_row("SELECT COUNT(*) FROM spool", 0);
}

qint64 TBVHTTP_Spool::journal_add(const QString& kind, const QByteArray& telegram, qint64 now_ms) {
    if (!isOpen())
        return 0;
    TChange row{TChange::JournalInsert, 0, now_ms};
    row.kind_word = kind.toUtf8();
    row.text = telegram;
    {
        std::lock_guard lock(changes_mutex_);
        row.id = next_journal_id_++;
        open_rows_.insert(row.id);
        changes_.push_back(row);
    }
    changes_cv_.notify_all();
    return row.id;
}

std::vector<qint64>
TBVHTTP_Spool::journal_add_read(const std::vector<std::pair<QString, QByteArray>>& telegrams, qint64 now_ms) {
    std::vector<qint64> ids;
    if (!isOpen() || telegrams.empty())
        return ids;
    std::vector<TChange> rows;
    for (const auto& [kind, telegram] : telegrams) {
        TChange row{TChange::JournalInsert, 0, now_ms};
        row.sync = true;
        row.kind_word = kind.toUtf8();
        row.text = telegram;
        rows.push_back(std::move(row));
    }
    {
        std::lock_guard lock(changes_mutex_);
        for (TChange& row : rows) {
            row.id = next_journal_id_++;
            open_rows_.insert(row.id);
            ids.push_back(row.id);
            changes_.push_back(std::move(row));
        }
    }
    changes_cv_.notify_all();
    return ids;
}

// A row not yet taken by the writer is written in its accepted form at once; else the rewrite
// goes with the next run (the read's form runs the telegram again just as well).
bool TBVHTTP_Spool::journal_rewrite(qint64 journal_id, const QString& kind, const QByteArray& telegram) {
    if (!isOpen())
        return false;
    std::lock_guard lock(changes_mutex_);
    if (!open_rows_.contains(journal_id))
        return false;
    const auto row = std::find_if(changes_.rbegin(), changes_.rend(), [&](const TChange& c) {
        return c.kind == TChange::JournalInsert && c.id == journal_id;
    });
    if (row != changes_.rend()) {
        row->kind_word = kind.toUtf8();
        row->text = telegram;
        return true;
    }
    TChange update{TChange::JournalUpdate, journal_id};
    update.lazy = true;
    update.kind_word = kind.toUtf8();
    update.text = telegram;
    changes_.push_back(std::move(update));
    return true;
}

void TBVHTTP_Spool::journal_done(qint64 journal_id) {
    if (journal_id != 0 && isOpen())
        note({TChange::JournalDone, journal_id});
}

void TBVHTTP_Spool::journal_remove(qint64 journal_id) {
    if (journal_id != 0 && isOpen())
        note({TChange::JournalRemove, journal_id});
}

std::vector<TBVHTTP_Spool::TJournalEntry> TBVHTTP_Spool::journal_entries() {
    std::vector<TJournalEntry> result;
    std::vector<qint64> done;
    {
        std::lock_guard lock(m_mutex);
        // A row that a spooled request names: its requests are in the file, so it is done.
        const Statement select(reader_.statement(
            "SELECT ID, ACCEPTED_MS, KIND, TELEGRAM, ID IN (SELECT CASE WHEN json_valid(REQUEST) THEN "
            "json_extract(REQUEST, '$.journal_id') END FROM spool) FROM journal ORDER BY ID"));
        while (select.stmt && sqlite3_step(select.stmt) == SQLITE_ROW) {
            TJournalEntry entry;
            entry.id = sqlite3_column_int64(select.stmt, 0);
            if (sqlite3_column_int(select.stmt, 4) != 0) {
                done.push_back(entry.id);
                continue;
            }
            entry.accepted_ms = sqlite3_column_int64(select.stmt, 1);
            entry.kind = QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(select.stmt, 2)),
                                           sqlite3_column_bytes(select.stmt, 2));
            entry.telegram = QByteArray(static_cast<const char*>(sqlite3_column_blob(select.stmt, 3)),
                                        sqlite3_column_bytes(select.stmt, 3));
            result.push_back(std::move(entry));
        }
    }
    {
        std::lock_guard lock(changes_mutex_);
        for (const TJournalEntry& entry : result)
            open_rows_.insert(entry.id);
    }
    for (const qint64 id : done)
        journal_remove(id);
    return result;
}

int TBVHTTP_Spool::journal_count() {
    return run_on_row("SELECT COUNT(*) FROM journal", 0);
}
