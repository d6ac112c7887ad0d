#include "common/alarmapi/bvhttp_spool.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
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
    std::lock_guard lock(m_mutex);
    close_locked();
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

// The spool at path, ready to read and write; nullptr with the reason when the file cannot serve.
sqlite3* open_spool_file(const QString& path, QString& error) {
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error = last_error(db);
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    if (sqlite3_db_readonly(db, "main") == 1) {
        error = QStringLiteral("read-only");
        sqlite3_close_v2(db);
        return nullptr;
    }
    // WAL without a sync per commit: a journal row survives the end of the process once written.
    // A commit with requests switches to FULL for itself, which syncs the log with everything
    // written before it, so a request is on the disk before it is handed on and survives a power
    // cut too.
    const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                        "CREATE TABLE IF NOT EXISTS spool (ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                        " CREATED_MS INTEGER NOT NULL, REQUEST TEXT NOT NULL);"
                        "CREATE TABLE IF NOT EXISTS journal (ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                        " ACCEPTED_MS INTEGER NOT NULL, KIND TEXT NOT NULL, TELEGRAM TEXT NOT NULL);"
                        "SELECT ID, CREATED_MS, REQUEST FROM spool LIMIT 0;"
                        "SELECT ID, ACCEPTED_MS, KIND, TELEGRAM FROM journal LIMIT 0;";
    char* message = nullptr;
    if (sqlite3_exec(db, setup, nullptr, nullptr, &message) != SQLITE_OK) {
        error = QString::fromUtf8(message ? message : "setup failed");
        sqlite3_free(message);
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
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

bool TBVHTTP_Spool::open(const QString& path, QString& error, QString* moved_to) {
    std::lock_guard lock(m_mutex);
    if (m_db)
        return true;
    m_db = open_spool_file(path, error);
    if (m_db || !QFileInfo::exists(path))
        return m_db != nullptr;
    const QString aside = move_aside(path);
    if (aside.isEmpty()) {
        error += QStringLiteral(", nicht verschiebbar: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (moved_to)
        *moved_to = aside;
    m_db = open_spool_file(path, error);
    return m_db != nullptr;
}

// Each statement is prepared once and kept for the life of the connection: an alarm's commit
// then costs no parsing.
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

bool TBVHTTP_Spool::isOpen() const {
    std::lock_guard lock(m_mutex);
    return m_db != nullptr;
}

bool TBVHTTP_Spool::add(TBVHTTP_QueueObject& request, qint64 now_ms, QString& error) {
    return write({&request}, now_ms, error, false);
}

namespace {

// A pragma takes effect when its statement is prepared, so it is never kept.
void set_synchronous(sqlite3* db, bool full) {
    sqlite3_exec(db, full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr,
                 nullptr);
}

} // namespace

// Every statement of one transaction; false at the first that fails.
bool TBVHTTP_Spool::write_rows_locked(const std::vector<std::pair<TBVHTTP_QueueObject*, QByteArray>>& rows,
                                      const std::vector<qint64>& done, qint64 now_ms,
                                      std::vector<qint64>& ids) {
    const Statement insert(statement_locked("INSERT INTO spool (CREATED_MS, REQUEST) VALUES (?, ?)"));
    const Statement erase(statement_locked("DELETE FROM journal WHERE ID = ?"));
    if (!insert.stmt || !erase.stmt)
        return false;
    for (const auto& [request, text] : rows) {
        sqlite3_bind_int64(insert.stmt, 1, now_ms);
        sqlite3_bind_text(insert.stmt, 2, text.constData(), int(text.size()), SQLITE_STATIC);
        const bool inserted = sqlite3_step(insert.stmt) == SQLITE_DONE;
        sqlite3_reset(insert.stmt);
        if (!inserted)
            return false;
        ids.push_back(sqlite3_last_insert_rowid(m_db));
    }
    for (const qint64 id : done) {
        sqlite3_bind_int64(erase.stmt, 1, id);
        const bool erased = sqlite3_step(erase.stmt) == SQLITE_DONE;
        sqlite3_reset(erase.stmt);
        if (!erased)
            return false;
    }
    return true;
}

bool TBVHTTP_Spool::commit(const std::vector<TBVHTTP_QueueObject*>& requests, qint64 now_ms, QString& error) {
    return write(requests, now_ms, error, true);
}

// The journal rows noted done belong to the requests of the commit: a request written alone (from
// another thread) does not take them, their telegrams' requests may not be written yet.
bool TBVHTTP_Spool::write(const std::vector<TBVHTTP_QueueObject*>& requests, qint64 now_ms, QString& error,
                          bool with_journal) {
    std::vector<std::pair<TBVHTTP_QueueObject*, QByteArray>> rows;
    for (TBVHTTP_QueueObject* request : requests) {
        if (request->spool_id != 0)
            continue;
        if (request->Frequest_id.isEmpty())
            request->Frequest_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        rows.emplace_back(request, spool_text(*request));
    }
    std::lock_guard lock(m_mutex);
    if (!m_db) {
        error = QStringLiteral("spool not open");
        return false;
    }
    if (rows.empty() && (!with_journal || m_journal_done.empty()))
        return true;
    std::vector<qint64> done;
    if (with_journal)
        done.swap(m_journal_done);
    const bool synced = !rows.empty();
    if (synced)
        set_synchronous(m_db, true);
    std::vector<qint64> ids;
    const bool written =
        exec_locked("BEGIN IMMEDIATE") && write_rows_locked(rows, done, now_ms, ids) && exec_locked("COMMIT");
    if (!written) {
        error = last_error(m_db);
        if (!sqlite3_get_autocommit(m_db))
            exec_locked("ROLLBACK");
    }
    if (synced)
        set_synchronous(m_db, false);
    if (!written) {
        m_journal_done.insert(m_journal_done.end(), done.begin(), done.end());
        return false;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].first->spool_id = ids[i];
        rows[i].first->created_ms = now_ms;
    }
    return true;
}

void TBVHTTP_Spool::remove(qint64 spool_id) {
    if (spool_id != 0)
        run_on_row("DELETE FROM spool WHERE ID = ?", spool_id);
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

qint64 TBVHTTP_Spool::journal_add(const QString& kind, const QByteArray& telegram, qint64 now_ms) {
    const QByteArray word = kind.toUtf8();
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return 0;
    const Statement insert(
        statement_locked("INSERT INTO journal (ACCEPTED_MS, KIND, TELEGRAM) VALUES (?, ?, ?)"));
    if (!insert.stmt)
        return 0;
    sqlite3_bind_int64(insert.stmt, 1, now_ms);
    sqlite3_bind_text(insert.stmt, 2, word.constData(), int(word.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert.stmt, 3, telegram.constData(), int(telegram.size()), SQLITE_STATIC);
    return sqlite3_step(insert.stmt) == SQLITE_DONE ? sqlite3_last_insert_rowid(m_db) : 0;
}

std::vector<qint64>
TBVHTTP_Spool::journal_add_read(const std::vector<std::pair<QString, QByteArray>>& telegrams, qint64 now_ms) {
    std::vector<std::pair<QByteArray, const QByteArray*>> rows;
    for (const auto& [kind, telegram] : telegrams)
        rows.emplace_back(kind.toUtf8(), &telegram);
    std::vector<qint64> ids;
    std::lock_guard lock(m_mutex);
    if (!m_db || rows.empty())
        return ids;
    set_synchronous(m_db, true);
    bool written = exec_locked("BEGIN IMMEDIATE");
    if (written) {
        const Statement insert(
            statement_locked("INSERT INTO journal (ACCEPTED_MS, KIND, TELEGRAM) VALUES (?, ?, ?)"));
        written = insert.stmt != nullptr;
        for (const auto& [word, telegram] : rows) {
            if (!written)
                break;
            sqlite3_bind_int64(insert.stmt, 1, now_ms);
            sqlite3_bind_text(insert.stmt, 2, word.constData(), int(word.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert.stmt, 3, telegram->constData(), int(telegram->size()), SQLITE_STATIC);
            written = sqlite3_step(insert.stmt) == SQLITE_DONE;
            sqlite3_reset(insert.stmt);
            ids.push_back(sqlite3_last_insert_rowid(m_db));
        }
    }
    written = written && exec_locked("COMMIT");
    if (!written && !sqlite3_get_autocommit(m_db))
        exec_locked("ROLLBACK");
    set_synchronous(m_db, false);
    if (!written)
        ids.clear();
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
    std::lock_guard lock(m_mutex);
    m_journal_done.push_back(journal_id);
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
