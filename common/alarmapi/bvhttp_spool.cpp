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

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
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
    if (m_db)
        sqlite3_close_v2(m_db);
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
    // WAL with FULL synchronisation: each commit syncs the log, so a row is on the disk before
    // add() returns and the request is queued; it survives the end of the process and a power cut.
    const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                        "CREATE TABLE IF NOT EXISTS spool (ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                        " CREATED_MS INTEGER NOT NULL, REQUEST TEXT NOT NULL);"
                        "SELECT ID, CREATED_MS, REQUEST FROM spool LIMIT 0;";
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

bool TBVHTTP_Spool::isOpen() const {
    std::lock_guard lock(m_mutex);
    return m_db != nullptr;
}

bool TBVHTTP_Spool::add(TBVHTTP_QueueObject& request, qint64 now_ms, QString& error) {
    if (request.spool_id != 0)
        return true;
    if (request.Frequest_id.isEmpty())
        request.Frequest_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray text = spool_text(request);
    std::lock_guard lock(m_mutex);
    if (!m_db) {
        error = QStringLiteral("spool not open");
        return false;
    }
    Statement insert(m_db, "INSERT INTO spool (CREATED_MS, REQUEST) VALUES (?, ?)");
    if (!insert.stmt) {
        error = last_error(m_db);
        return false;
    }
    sqlite3_bind_int64(insert.stmt, 1, now_ms);
    sqlite3_bind_text(insert.stmt, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert.stmt) != SQLITE_DONE) {
        error = last_error(m_db);
        return false;
    }
    request.spool_id = sqlite3_last_insert_rowid(m_db);
    request.created_ms = now_ms;
    return true;
}

void TBVHTTP_Spool::remove(qint64 spool_id) {
    if (spool_id == 0)
        return;
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return;
    Statement erase(m_db, "DELETE FROM spool WHERE ID = ?");
    if (!erase.stmt)
        return;
    sqlite3_bind_int64(erase.stmt, 1, spool_id);
    sqlite3_step(erase.stmt);
}

std::vector<TBVHTTP_Spool::TEntry> TBVHTTP_Spool::entries() {
    std::vector<TEntry> result;
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return result;
    Statement select(m_db, "SELECT ID, CREATED_MS, REQUEST FROM spool ORDER BY ID");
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

int TBVHTTP_Spool::synchronous() {
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return -1;
    Statement select(m_db, "PRAGMA synchronous");
    return select.stmt && sqlite3_step(select.stmt) == SQLITE_ROW ? sqlite3_column_int(select.stmt, 0) : -1;
}

int TBVHTTP_Spool::count() {
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return 0;
    Statement select(m_db, "SELECT COUNT(*) FROM spool");
    return select.stmt && sqlite3_step(select.stmt) == SQLITE_ROW ? sqlite3_column_int(select.stmt, 0) : 0;
}
