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

// How long SQLite waits for a busy or locked file before it says so: the writer's and the open's
// wait, and the journal's, whose caller is a receiver.
constexpr int kBusyMs = 5000;
constexpr int kJournalBusyMs = 1000;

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
    return request;
}

TBVHTTP_Spool::~TBVHTTP_Spool() {
    open_.store(false);
    {
        std::lock_guard lock(changes_mutex_);
        ending_ = true;
    }
    changes_cv_.notify_all();
    if (writer_.joinable())
        writer_.join();
    std::lock_guard lock(m_mutex);
    close_locked();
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

void TBVHTTP_Spool::close_locked() {
    for (const auto& [sql, statement] : m_statements)
        sqlite3_finalize(statement);
    m_statements.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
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
    // WAL: a journal row survives the end of the process once written; the writer syncs the log
    // after a run of changes with requests or a read's journal rows, with everything written
    // before it.
    rc = run_setup(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", error);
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

bool TBVHTTP_Spool::open(const QString& path, QString& error, QString* moved_to, QString* moved_reason,
                         int busy_wait_ms) {
    std::unique_lock lock(m_mutex);
    if (m_db)
        return true;
    path_ = path;
    QElapsedTimer waited;
    waited.start();
    TOpenResult result = open_spool_file(path, m_db, error);
    while (result == TOpenResult::Busy && waited.elapsed() < busy_wait_ms) {
        log(QStringLiteral(
                "!! Spool [%1] belegt [%2]: ein anderes Programm hält ihn, warte und versuche erneut")
                .arg(path, error));
        result = open_spool_file(path, m_db, error);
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
        result = open_spool_file(path, m_db, error);
    }
    if (result != TOpenResult::Open)
        return false;
    // Row numbers are given when a request is noted, before the writer writes it.
    sqlite3_stmt* last = nullptr;
    qint64 highest = 0;
    if (sqlite3_prepare_v2(m_db,
                           "SELECT MAX(COALESCE((SELECT MAX(ID) FROM spool), 0),"
                           " COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'spool'), 0))",
                           -1, &last, nullptr) == SQLITE_OK &&
        sqlite3_step(last) == SQLITE_ROW)
        highest = sqlite3_column_int64(last, 0);
    sqlite3_finalize(last);
    // SQLite's own name of the write-ahead log (beside the file it really opened).
    log_path_ = QString::fromUtf8(sqlite3_filename_wal(sqlite3_db_filename(m_db, "main")));
    lock.unlock();
    {
        std::lock_guard changes(changes_mutex_);
        next_id_ = highest + 1;
    }
    writer_ = std::thread([this] { writer_loop(); });
    open_.store(true);
    return true;
}

// Each statement is prepared once and kept for the life of the connection: a write then costs no
// parsing.
sqlite3_stmt* TBVHTTP_Spool::statement_locked(const char* sql) {
    const auto kept = m_statements.find(std::string_view(sql));
    if (kept != m_statements.end())
        return kept->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    m_statements.emplace(sql, statement);
    return statement;
}

bool TBVHTTP_Spool::exec_locked(const char* sql) {
    const Statement statement(statement_locked(sql));
    return statement.stmt && sqlite3_step(statement.stmt) == SQLITE_DONE;
}

// Without the connection's lock: the producers of requests (the dispatcher, a thread holding the
// configuration database) and the senders never wait for a write under way.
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
            changes_.push_back({TChange::Insert, request->spool_id, now_ms, std::move(text)});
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
        changes_.push_back(std::move(change));
    }
    changes_cv_.notify_all();
}

int TBVHTTP_Spool::pending() const {
    std::lock_guard lock(changes_mutex_);
    return int(changes_.size()) + in_flight_;
}

bool TBVHTTP_Spool::flush(int deadline_ms) {
    std::unique_lock lock(changes_mutex_);
    return written_cv_.wait_for(lock, std::chrono::milliseconds(deadline_ms),
                                [this] { return changes_.empty() && in_flight_ == 0; });
}

// Every statement of one transaction; false at the first that fails.
bool TBVHTTP_Spool::apply_locked(const std::deque<TChange>& changes) {
    const Statement insert(statement_locked("INSERT INTO spool (ID, CREATED_MS, REQUEST) VALUES (?, ?, ?)"));
    const Statement erase(statement_locked("DELETE FROM spool WHERE ID = ?"));
    const Statement done(statement_locked("DELETE FROM journal WHERE ID = ?"));
    if (!insert.stmt || !erase.stmt || !done.stmt)
        return false;
    for (const TChange& change : changes) {
        if (change.kind == TChange::Sync)
            continue;
        sqlite3_stmt* stmt = change.kind == TChange::Insert   ? insert.stmt
                             : change.kind == TChange::Remove ? erase.stmt
                                                              : done.stmt;
        sqlite3_bind_int64(stmt, 1, change.id);
        if (change.kind == TChange::Insert) {
            sqlite3_bind_int64(stmt, 2, change.created_ms);
            sqlite3_bind_text(stmt, 3, change.text.constData(), int(change.text.size()), SQLITE_STATIC);
        }
        const bool ran = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
        if (!ran)
            return false;
    }
    return true;
}

bool TBVHTTP_Spool::write_changes(const std::deque<TChange>& changes, QString& reason, bool& busy) {
    if (std::all_of(changes.begin(), changes.end(), [](const TChange& c) { return c.kind == TChange::Sync; }))
        return true;
    std::lock_guard lock(m_mutex);
    if (!m_db) {
        reason = QStringLiteral("spool not open");
        busy = false;
        return false;
    }
    const bool written = exec_locked("BEGIN IMMEDIATE") && apply_locked(changes) && exec_locked("COMMIT");
    if (!written) {
        reason = last_error(m_db);
        busy = is_busy(sqlite3_extended_errcode(m_db));
        if (!sqlite3_get_autocommit(m_db))
            exec_locked("ROLLBACK");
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

// Takes what is noted, writes it in one transaction and, when that fails, puts it back in front and
// tries again: at once after a busy wait (SQLite's own wait lies behind it), after a second
// otherwise. A line when the writing stops and when it goes on again; a busy file also each time
// SQLite gives up waiting, a failing one every 30 s. At the end, one last try.
void TBVHTTP_Spool::writer_loop() {
    QString failing; // the reason of the failure under way
    QElapsedTimer last_line;
    int log_fd = -1; // the write-ahead log, for the syncs
    QString sync_failing;
    const auto end = qScopeGuard([&log_fd] {
        if (log_fd >= 0)
            ::close(log_fd);
    });
    std::unique_lock lock(changes_mutex_);
    for (;;) {
        changes_cv_.wait(lock, [this] { return ending_ || !changes_.empty(); });
        if (changes_.empty())
            return;
        std::deque<TChange> taken;
        taken.swap(changes_);
        for (const TChange& change : taken)
            if (change.kind == TChange::Insert)
                unwritten_inserts_.erase(change.id);
        in_flight_ = int(taken.size());
        const bool ending = ending_;
        lock.unlock();
        QString reason;
        bool busy = false;
        const bool written = write_changes(taken, reason, busy);
        // Requests and a read's journal rows are synced: a power cut must not lose them.
        if (written && std::any_of(taken.begin(), taken.end(), [](const TChange& c) {
                return c.kind == TChange::Insert || c.kind == TChange::Sync;
            })) {
            QString sync_reason;
            if (sync_log(log_fd, sync_reason)) {
                if (!sync_failing.isEmpty())
                    log(QStringLiteral("! Spool [%1] wieder auf die Platte geschrieben").arg(path_));
                sync_failing.clear();
            } else if (sync_reason != sync_failing) {
                log(QStringLiteral("!!! Spool [%1] nicht auf die Platte geschrieben [%2]: ein Stromausfall "
                                   "kann die letzten Änderungen verlieren")
                        .arg(path_, sync_reason));
                sync_failing = sync_reason;
            }
        }
        if (written && !failing.isEmpty()) {
            log(QStringLiteral("! Spool [%1] wieder geschrieben").arg(path_));
            failing.clear();
        } else if (!written && (busy || reason != failing || last_line.elapsed() >= 30000)) {
            log(busy ? QStringLiteral("!! Spool [%1] belegt [%2]: %3 Änderungen warten, neuer Versuch")
                           .arg(path_, reason)
                           .arg(taken.size())
                     : QStringLiteral(
                           "!!! Spool [%1] nicht geschrieben [%2]: %3 Änderungen warten, neuer Versuch")
                           .arg(path_, reason)
                           .arg(taken.size()));
            failing = reason;
            last_line.start();
        }
        lock.lock();
        in_flight_ = 0;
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
            if (!busy)
                changes_cv_.wait_for(lock, std::chrono::seconds(1), [this] { return ending_; });
            continue;
        }
        written_cv_.notify_all();
    }
}

void TBVHTTP_Spool::remove(qint64 spool_id) {
    if (spool_id != 0 && isOpen())
        note({TChange::Remove, spool_id, 0, {}});
}

int TBVHTTP_Spool::run_on_row(const char* sql, qint64 id) {
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return 0;
    const Statement statement(statement_locked(sql));
    if (!statement.stmt)
        return 0;
    if (id != 0)
        sqlite3_bind_int64(statement.stmt, 1, id);
    return sqlite3_step(statement.stmt) == SQLITE_ROW ? sqlite3_column_int(statement.stmt, 0) : 0;
}

std::vector<TBVHTTP_Spool::TEntry> TBVHTTP_Spool::entries() {
    std::vector<TEntry> result;
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return result;
    const Statement select(statement_locked("SELECT ID, CREATED_MS, REQUEST FROM spool ORDER BY ID"));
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

namespace {

// One journal row: its time, kind and telegram (bound, not copied: they must outlive the step).
constexpr const char* kInsertJournalRow =
    "INSERT INTO journal (ACCEPTED_MS, KIND, TELEGRAM) VALUES (?, ?, ?)";

void bind_journal_row(sqlite3_stmt* insert, qint64 now_ms, const QByteArray& kind,
                      const QByteArray& telegram) {
    sqlite3_bind_int64(insert, 1, now_ms);
    sqlite3_bind_text(insert, 2, kind.constData(), int(kind.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, telegram.constData(), int(telegram.size()), SQLITE_STATIC);
}

} // namespace

// Written at once, in the caller's thread (a receiver's: it waits a short time only). A spool
// busy or locked by another process is waited for a second, then once more after a line; a row
// still not written leaves its telegram to the spool's requests alone.
qint64 TBVHTTP_Spool::journal_add(const QString& kind, const QByteArray& telegram, qint64 now_ms) {
    const QByteArray word = kind.toUtf8();
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return 0;
    const Statement insert(statement_locked(kInsertJournalRow));
    if (!insert.stmt)
        return 0;
    bind_journal_row(insert.stmt, now_ms, word, telegram);
    sqlite3_busy_timeout(m_db, kJournalBusyMs);
    qint64 id = 0;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const int rc = sqlite3_step(insert.stmt);
        if (rc == SQLITE_DONE) {
            id = sqlite3_last_insert_rowid(m_db);
            break;
        }
        sqlite3_reset(insert.stmt);
        if (!is_busy(rc))
            break;
        log(QStringLiteral("!! Spool [%1] belegt [%2]: Journal %3")
                .arg(path_, last_error(m_db),
                     attempt == 1 ? QStringLiteral("wartet, neuer Versuch")
                                  : QStringLiteral("nicht geschrieben")));
    }
    sqlite3_busy_timeout(m_db, kBusyMs);
    return id;
}

std::vector<qint64>
TBVHTTP_Spool::journal_add_read(const std::vector<std::pair<QString, QByteArray>>& telegrams, qint64 now_ms) {
    std::vector<std::pair<QByteArray, const QByteArray*>> rows;
    for (const auto& [kind, telegram] : telegrams)
        rows.emplace_back(kind.toUtf8(), &telegram);
    std::vector<qint64> ids;
    std::unique_lock lock(m_mutex);
    if (!m_db || rows.empty())
        return ids;
    bool written = exec_locked("BEGIN IMMEDIATE");
    if (written) {
        const Statement insert(statement_locked(kInsertJournalRow));
        written = insert.stmt != nullptr;
        for (const auto& [word, telegram] : rows) {
            if (!written)
                break;
            bind_journal_row(insert.stmt, now_ms, word, *telegram);
            written = sqlite3_step(insert.stmt) == SQLITE_DONE;
            sqlite3_reset(insert.stmt);
            ids.push_back(sqlite3_last_insert_rowid(m_db));
        }
    }
    written = written && exec_locked("COMMIT");
    if (!written && !sqlite3_get_autocommit(m_db))
        exec_locked("ROLLBACK");
    if (!written) {
        ids.clear();
        return ids;
    }
    lock.unlock();
    note({TChange::Sync, 0, 0, {}});
    return ids;
}

bool TBVHTTP_Spool::journal_rewrite(qint64 journal_id, const QString& kind, const QByteArray& telegram) {
    const QByteArray word = kind.toUtf8();
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return false;
    const Statement update(statement_locked("UPDATE journal SET KIND = ?, TELEGRAM = ? WHERE ID = ?"));
    if (!update.stmt)
        return false;
    sqlite3_bind_text(update.stmt, 1, word.constData(), int(word.size()), SQLITE_STATIC);
    sqlite3_bind_text(update.stmt, 2, telegram.constData(), int(telegram.size()), SQLITE_STATIC);
    sqlite3_bind_int64(update.stmt, 3, journal_id);
    return sqlite3_step(update.stmt) == SQLITE_DONE && sqlite3_changes(m_db) == 1;
}

void TBVHTTP_Spool::journal_done(qint64 journal_id) {
    if (journal_id != 0 && isOpen())
        note({TChange::JournalDone, journal_id, 0, {}});
}

void TBVHTTP_Spool::journal_remove(qint64 journal_id) {
    run_on_row("DELETE FROM journal WHERE ID = ?", journal_id);
}

std::vector<TBVHTTP_Spool::TJournalEntry> TBVHTTP_Spool::journal_entries() {
    std::vector<TJournalEntry> result;
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return result;
    const Statement select(
        statement_locked("SELECT ID, ACCEPTED_MS, KIND, TELEGRAM FROM journal ORDER BY ID"));
    while (select.stmt && sqlite3_step(select.stmt) == SQLITE_ROW) {
        TJournalEntry entry;
        entry.id = sqlite3_column_int64(select.stmt, 0);
        entry.accepted_ms = sqlite3_column_int64(select.stmt, 1);
        entry.kind = QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(select.stmt, 2)),
                                       sqlite3_column_bytes(select.stmt, 2));
        entry.telegram = QByteArray(static_cast<const char*>(sqlite3_column_blob(select.stmt, 3)),
                                    sqlite3_column_bytes(select.stmt, 3));
        result.push_back(std::move(entry));
    }
    return result;
}

int TBVHTTP_Spool::journal_count() {
    return run_on_row("SELECT COUNT(*) FROM journal", 0);
}
