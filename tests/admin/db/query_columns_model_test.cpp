// The one grid model of a query's columns on a migrated database file.

#include "admin/db/query_columns_model.h"
#include "admin_db_fixture.h"

#include <QSignalSpy>

using namespace schema_test;

namespace {

using QueryColumnsModel = MigratedAdminDbTest;

QStringList shown_row(const QAbstractItemModel& model, int row, int role = Qt::DisplayRole) {
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column)
        cells << model.index(row, column).data(role).toString();
    return cells;
}

TEST_F(QueryColumnsModel, ShowsTheNamedColumnsInTheGivenOrderAndFollowsTheQuery) {
    exec(db, "INSERT INTO api_keys (APIKEY, KDNR) VALUES ('KEYB000002', '000002'), ('KEYA000001', '000001')");
    // KDNR before APIKEY, against the table's order; a column the query lacks shows empty cells.
    TQueryColumnsModel model(dm.qry_api_keys,
                             {{"kdnr", "Kundennummer"}, {"APIKEY", "API-Key"}, {"NOSUCH", "Fehlt"}}, nullptr);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Kundennummer");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Fehlt");
    EXPECT_EQ(model.rowCount(), 0); // the query is closed

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    dm.qry_api_keys.open();
    EXPECT_GE(reset.size(), 1);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(shown_row(model, 0), (QStringList{"000001", "KEYA000001", ""}));
    EXPECT_EQ(shown_row(model, 1, Qt::ToolTipRole), (QStringList{"000002", "KEYB000002", ""}));
    EXPECT_EQ(model.index(0, 0).data(Qt::EditRole).toString(), "000001");
    EXPECT_FALSE(model.index(0, 2).data().isValid());
    // A column the grid does not show; rows and columns that do not exist give nothing.
    EXPECT_EQ(model.value(1, "apikey").toString(), "KEYB000002");
    EXPECT_FALSE(model.value(2, "APIKEY").isValid());
    EXPECT_FALSE(model.value(-1, "APIKEY").isValid());
    EXPECT_FALSE(model.value(0, "NOSUCH").isValid());

    // The grid follows a requery, and shows no rows of a closed query.
    exec(db, "INSERT INTO api_keys (APIKEY, KDNR) VALUES ('KEYC000003', '000003')");
    dm.qry_api_keys.requery();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(shown_row(model, 2), (QStringList{"000003", "KEYC000003", ""}));
    dm.qry_api_keys.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(QueryColumnsModel, TheBackgroundIsTheGridsOwn) {
    exec(db, "INSERT INTO api_keys (APIKEY, KDNR) VALUES ('KEYA000001', '000001')");
    dm.qry_api_keys.open();
    TQueryColumnsModel model(dm.qry_api_keys, {{"APIKEY", "API-Key"}, {"KDNR", "Kundennummer"}}, nullptr);
    EXPECT_FALSE(model.index(0, 1).data(Qt::BackgroundRole).isValid());
    model.set_background([](int row, int column) { return QVariant(row * 10 + column); });
    EXPECT_EQ(model.index(0, 1).data(Qt::BackgroundRole).toInt(), 1);
}

} // namespace
