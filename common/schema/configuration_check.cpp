#include "common/schema/configuration_check.h"

#include "common/schema/sqlite_connection.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

const QStringList& configuration_tables() {
    static const QStringList tables{QStringLiteral("zvei"), QStringLiteral("pocsag"), QStringLiteral("fms"),
                                    QStringLiteral("api_keys")};
    return tables;
}

QStringList missing_configuration_tables(const QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        throw TDatabaseError(QStringLiteral("%1 [table list]").arg(sql_error_text(query.lastError())));
    QStringList present;
    while (query.next())
        present << query.value(0).toString().toLower();
    QStringList missing;
    for (const QString& table : configuration_tables())
        if (!present.contains(table))
            missing << table;
    return missing;
}

namespace {

QString refusal(const QString& file, const QString& reason) {
    return QStringLiteral("Datenbankdatei [%1] %2: wird nicht verändert").arg(file, reason);
}

// Why the file cannot be taken as a configuration, or an empty text.
QString inspect(const QString& file) {
    const QString name = unique_connection_name(QStringLiteral("bv_check"));
    QString reason;
    {
        QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
        url.setQuery(QStringLiteral("mode=ro"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            reason = QStringLiteral("kann nicht geöffnet werden (%1)").arg(sql_error_text(db.lastError()));
        } else {
            try {
                const QStringList missing = missing_configuration_tables(db);
                if (!missing.isEmpty())
                    reason = QStringLiteral("ist keine Konfiguration, es fehlen die Tabellen %1")
                                 .arg(missing.join(QStringLiteral(", ")));
            } catch (const TDatabaseError& e) {
                reason = QStringLiteral("ist keine lesbare Datenbank (%1)").arg(e.message());
            }
            db.close();
        }
    }
    remove_sqlite_connection(name);
    return reason;
}

} // namespace

void check_existing_configuration(const QString& file) {
    const QFileInfo info(file);
    if (!info.isFile())
        throw TDatabaseRefused(refusal(file, QStringLiteral("ist keine Datei")));
    if (info.size() == 0)
        throw TDatabaseRefused(refusal(file, QStringLiteral("ist leer")));
    const QString reason = inspect(file);
    if (!reason.isEmpty())
        throw TDatabaseRefused(refusal(file, reason));
}
