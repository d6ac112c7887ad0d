#pragma once

#include <QList>
#include <QPair>
#include <QSqlQueryModel>
#include <QString>
#include <QVariant>

// Named values for the placeholders of one statement (":APIKEY" -> value).
using TDbBinds = QList<QPair<QString, QVariant>>;

// One query of the data module: a statement with its bound values on the module's connection, and
// the rows it gave as a read-only model for grids and loaders. Open or closed like a dataset:
// open() runs the statement once and reads all rows, close() drops them, requery() runs an open
// query again (a closed one stays closed: nothing shows its rows).
// Every failure raises TDatabaseError.
class TDMQuery : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit TDMQuery(const QString& statement = QString(), QObject* parent = nullptr);

    // The connection that open() uses (a QtSql connection name); empty: none.
    void set_connection(const QString& connectionName) { connection_ = connectionName; }

    QString statement() const { return statement_; }
    // Replaces the statement and its values; an open query stays open with its old rows.
    void set_statement(const QString& statement, const TDbBinds& binds = {});

    bool is_open() const { return open_; }
    // Runs the statement unless the query is open already.
    void open();
    void close();
    void requery();
    // The detail reload: close, new statement and values, open.
    void reload(const QString& statement, const TDbBinds& binds);

    // A value of one row; a null value when the row does not exist.
    QVariant value(int row, const QString& column) const;

signals:
    // The statement has run and every row is read (open, requery, reload): a master's details
    // follow here, as a dataset's data-change event made them follow.
    void opened();

private:
    void run();

    QString statement_;
    TDbBinds binds_;
    QString connection_;
    bool open_ = false;
};
