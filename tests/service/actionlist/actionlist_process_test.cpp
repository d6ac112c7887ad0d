// Action lists through the running service: a ZVEI telegram from the monitord stand-in matches a
// row, the dispatcher hands the request to the selection, and the executor calls the HTTP
// stand-in in list and item order. A long pause of the executor never holds the main thread, and
// the stop ends it.
#include "alarm_api_standin.h"
#include "common/schema/service_migration.h"
#include "service/core/database/tdm_service.h"
#include "tests/service/decoders/decoder_server_process.h"
#include "tests/support/qt_print.h"
#include "tests/support/service_process.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The configuration database of the service under test, filled before it starts.
class TActionDatabase {
public:
    // Runs the schema migration on the file before opening it, so every table the helpers write to
    // exists. The two callbacks drop the migration's and the connection's messages.
    explicit TActionDatabase(const QString& program_dir) {
        const QString file = program_dir + QStringLiteral("bvwins.mdb");
        run_service_migration(file, TMigrationSwitches{}, [](const QString&) {});
        db_.open(file, [](const QString&) {});
    }
    // The tests create this object in an inner scope, so the connection is closed before the
    // service process opens the same file.
    ~TActionDatabase() { db_.close(); }

    // Adds a ZVEI row with siren '*', CHECKINTERVAL 0 and AKTIV 1, and returns its row id. The
    // tests pass that id to link and look for it in the service's log lines.
    int zvei(const QString& code) {
        return insert("INSERT INTO zvei (ZVEI, ZVEI_SIRENE, CHECKINTERVAL, AKTIV) VALUES (:Z, '*', 0, 1)",
                      {{"Z", code}});
    }
    // Returns the new list's row id. A test can pass aktiv 0 to show that the list's own AKTIV
    // column is ignored.
    int list(const QString& name, int aktiv = 1) {
        return insert("INSERT INTO actionlist (BEZEICHNUNG, AKTIV) VALUES (:B, :A)",
                      {{"B", name}, {"A", aktiv}});
    }
    // An item placed into a list at a position.
    void item(int list_id, int reihenfolge, int typ, const QString& parameter, int aktiv = 1) {
        // Each item is named "item N" from a counter kept by this object, and the same text goes
        // into BEZEICHNUNG and IDENTIFIER. In the pause test the wait item is item 1, the fourteen
        // HTTP items are items 2 to 15, and the item of the list "Später" is item 16.
        const int id = insert(
            "INSERT INTO actionitem (BEZEICHNUNG, IDENTIFIER, TYP, PARAMETER, AKTIV) "
            "VALUES (:B, :B, :T, :P, :A)",
            {{"B", QStringLiteral("item %1").arg(++items_)}, {"T", typ}, {"P", parameter}, {"A", aktiv}});
        // The position goes into REIHENFOLGE of the placement row, not into the item row. So one
        // item row belongs to exactly one list here.
        insert("INSERT INTO actionlist2item (ACTIONLISTID, ACTIONITEMID, REIHENFOLGE) VALUES (:L, :I, :R)",
               {{"L", list_id}, {"I", id}, {"R", reihenfolge}});
    }
    // The source word is always 'ZVEI'. The link's own AKTIV is the flag that decides whether a
    // list runs.
    void link(int zvei_id, int list_id, int aktiv = 1) {
        insert("INSERT INTO api_actionlist (ALARMFROM, ALARMFROMID, ACTIONLISTID, AKTIV) VALUES ('ZVEI', :I, "
               ":L, :A)",
               {{"I", zvei_id}, {"L", list_id}, {"A", aktiv}});
    }

private:
    // last_insert_rowid is read on the same connection as the insert, because SQLite keeps it per
    // connection. Callers that only need the side effect ignore the returned id.
    int insert(const QString& sql, const QVariantMap& params) {
        db_.exec(sql, params);
        return db_.query("SELECT last_insert_rowid() AS ID").value(0).value("ID").toInt();
    }

    TDM_service db_;
    // Counts the items added through this object and gives the number in each item's name.
    int items_ = 0;
};

// Builds a monitord line carrying the current epoch seconds and the code. The doubled backslashes
// put the characters backslash-r backslash-n into the text, not control characters.
QString monitord_zvei(const QString& code) {
    return QStringLiteral("SEND 300:%1:0:%2:1:\\r\\n").arg(QDateTime::currentSecsSinceEpoch()).arg(code);
}

QString konfig(quint16 monitord_port) {
    return QStringLiteral(
               "[alarm]\ndoppel_timeout=0\n[debug]\nlevel=1\n[monitord]\naktiv=1\nhost=127.0.0.1\nport=%1\n")
        .arg(monitord_port);
}

QString get_item(const AlarmApiStandIn& api, const QString& path) {
    return QStringLiteral("http_type=get|http_url=http://127.0.0.1:%1%2").arg(api.port()).arg(path);
}

// Polls every 50 ms until n requests have arrived or the deadline passes. It then returns whatever
// arrived, so a shortfall shows up as an unequal list rather than a hang.
QStringList paths(const AlarmApiStandIn& api, int n) {
    QDeadlineTimer deadline(test_deadline(30000));
    while (api.requests().size() < n && !deadline.hasExpired())
        QThread::msleep(50);
    QStringList out;
    for (const QJsonObject& request : api.requests())
        out << request["path"].toString();
    return out;
}

TEST(ActionListProcess, LinkedListsRunInOrderInactiveLinksAndUnlinkedRowsDoNothing) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    DecoderServerProcess monitord;
    ASSERT_TRUE(monitord.start({"--kind", "monitord"}));
    ServiceProcess svc;
    int linked = 0, unlinked = 0;
    {
        // The scope ends before svc.start, so the rows are written and the file is closed when the
        // service reads it.
        TActionDatabase db(svc.programDir());
        linked = db.zvei("12345");
        unlinked = db.zvei("23456");
        // The lists' and items' own AKTIV columns do not stop them.
        const int first = db.list("Erste", 0);
        db.item(first, 2, 3, get_item(api, "/erste/2"), 0);
        db.item(first, 1, 3, get_item(api, "/erste/1"));
        const int off = db.list("Aus");
        db.item(off, 1, 3, get_item(api, "/aus"));
        const int second = db.list("Zweite");
        db.item(second, 1, 3, get_item(api, "/zweite/1"));
        db.link(linked, first);
        // This link has AKTIV 0, so the list "Aus" must never request /aus; the final request
        // count of 3 confirms it.
        db.link(linked, off, 0);
        db.link(linked, second);
    }
    ASSERT_TRUE(svc.start(konfig(monitord.port())));
    // A telegram sent before the monitord connection and the action list thread are up could be
    // lost, so the test waits for both log lines first.
    ASSERT_TRUE(svc.waitForLog("MONITORD: OnConnect")) << svc.stderrText().toStdString();
    ASSERT_TRUE(svc.waitForLog("ACTIONList aktiv"));

    ASSERT_TRUE(monitord.command(monitord_zvei("12345")));
    // Expected order: the lists in link order, and within the first list its items by position.
    EXPECT_EQ(paths(api, 3), (QStringList{"/erste/1", "/erste/2", "/zweite/1"}));
    ASSERT_TRUE(monitord.command(monitord_zvei("23456")));
    // The unlinked code still reaches the selection and is logged with empty text, but it queues
    // nothing.
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("alarm_actionlist_to_api:[ZVEI][%1][]").arg(unlinked)));
    // Waiting for three successes lets every transfer finish before the stop is sent.
    ASSERT_TRUE(svc.waitForLogCount("Datenübertragung erfolgreich", 3));

    EXPECT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    EXPECT_EQ(lines.filter(QStringLiteral("alarm_actionlist_to_api:[ZVEI][%1][]").arg(linked)).size(), 1);
    // Two list lines are expected, for "Erste" and "Zweite". The inactive link to "Aus" produces
    // none.
    EXPECT_EQ(lines.filter("Alarm ACTIONLIST: [").size(), 2);
    EXPECT_EQ(lines.filter("ACTIONLIST: typ:[3]").size(), 3);
    EXPECT_EQ(lines.filter("beende ACTIONLISTThread").size(), 1);
    EXPECT_EQ(api.requests().size(), 3);
    // The service marks failures with "!!!", so any such line is printed when this check fails.
    EXPECT_EQ(lines.filter("!!!").size(), 0) << lines.filter("!!!").join('\n').toStdString();
}

TEST(ActionListProcess, LongPauseHoldsNeitherTheMainThreadNorTheStop) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    DecoderServerProcess monitord;
    ASSERT_TRUE(monitord.start({"--kind", "monitord"}));
    ServiceProcess svc;
    int later = 0;
    {
        TActionDatabase db(svc.programDir());
        const int first = db.zvei("12345");
        later = db.zvei("23456");
        const int hold = db.list("Halten");
        // A pause of 600000 ms at position 1 keeps the executor busy. The fourteen HTTP items at
        // positions 2 to 15 can then only wait in the queue.
        db.item(hold, 1, 5, "wait_msec=600000");
        for (int i = 0; i < 14; ++i)
            db.item(hold, 2 + i, 3, get_item(api, QStringLiteral("/wartet/%1").arg(i)));
        const int other = db.list("Später");
        db.item(other, 1, 3, get_item(api, "/spaeter"));
        db.link(first, hold);
        db.link(later, other);
    }
    ASSERT_TRUE(svc.start(konfig(monitord.port())));
    ASSERT_TRUE(svc.waitForLog("MONITORD: OnConnect")) << svc.stderrText().toStdString();
    ASSERT_TRUE(monitord.command(monitord_zvei("12345")));
    ASSERT_TRUE(svc.waitForLog("ACTIONLIST: wait msec:[600000]"));
    // 14 items wait behind the pause, more than the executor's queue holds; a new telegram is
    // still matched and its items queued.
    ASSERT_TRUE(monitord.command(monitord_zvei("23456")));
    // The selection still answers the second telegram while the executor sleeps. This shows the
    // main thread is not held.
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("alarm_actionlist_to_api:[ZVEI][%1][]").arg(later)));
    ASSERT_TRUE(svc.waitForLog("Alarm ACTIONLIST: [Später]"));
    ASSERT_TRUE(svc.waitForLog("Alarm ACTIONITEM: [item 16][3]"));

    // The stop is given 30000 ms and must interrupt the ten-minute pause to return 0 in time.
    EXPECT_EQ(svc.stop(30000), 0);
    const QStringList lines = svc.logLines();
    EXPECT_EQ(lines.filter("beende ACTIONLISTThread").size(), 1);
    EXPECT_EQ(lines.filter("ACTIONLIST: typ:[").size(), 1); // the rest was dropped
    EXPECT_TRUE(api.requests().isEmpty());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
