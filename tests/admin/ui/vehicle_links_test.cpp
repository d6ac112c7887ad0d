/*
 * Tests the editor that takes over the link commands of FMS and SDS rows whose type forwards a
 * vehicle status, while rows of other types and their links keep the commands registered before
 * it. Each test seeds the admin context with API keys, a group and remote vehicles, selects a tree
 * node, and runs a command while an answer_modal timer, armed first and held in a scope until the
 * command returns, drives the modal dialog the command opens. Results are checked in the link
 * tables api_fms and api_sds, in the nodes the tree added and its recorded calls, and in the
 * message boxes TRecordedBoxes collects.
 */
#include "admin/db/table_access.h"
#include "admin/db/tree_data.h"
#include "admin/db/unit_db_api.h"
#include "admin/db/unit_db_fms.h"
#include "admin/db/unit_db_sds.h"
#include "admin/db/unit_db_textverarbeitung.h"
#include "admin/db/zuordnung_data.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/links/frm_fms_zuordnung.h"
#include "admin/ui/links/frm_zuordnung.h"
#include "admin/ui/links/link_editor.h"
#include "admin/ui/links/vehicle_link_editor.h"
#include "admin/ui/settings/admin_settings.h"
#include "tests/admin/ui/modal_answer.h"
#include "tests/admin/ui/recorded_boxes.h"
#include "tests/admin/ui/refused_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("ABCD123456XYZ"); // customer number 123456
// Sorts before kKey by APIKEY, so the dialog lists it as key row 0 and kKey as row 1; it has no
// vehicles, and no groups unless a test adds them.
const QString kOtherKey = QStringLiteral("AAAA999999");

// Two keys, the first with a group and three vehicles (by name: Fzg 1, Fzg 2, Fzg 3; the last two
// carry the code "00000000"), the commands of FMS and SDS rows with the earlier link editor's
// actions recorded, refined by the vehicle-link editor.
class VehicleLinkTest : public ::testing::Test {
protected:
    // Every test starts from these rows and from editor commands registered over recording
    // actions.
    void SetUp() override {
        ASSERT_TRUE(context.valid());
        TDM1& dm = context.dm();
        ASSERT_TRUE(insert_db_api_keys(dm, kKey, QStringLiteral("123456")));
        ASSERT_TRUE(insert_db_api_keys(dm, kOtherKey, QStringLiteral("999999")));
        ASSERT_NE(insert_db_api_kuerzel(dm, kKey, QStringLiteral("G1"), QStringLiteral("Gruppe 1")), 0);
        // Fzg 2 and Fzg 3 share the code 00000000 and Fzg 3 has no OPTA, so a stored link can only
        // be found again by its ISSI or OPTA, not by its code.
        ASSERT_GT(insert_db_remote_fms(dm, kKey, "11111111", "OPTA-1", "Fzg 1", "1001"), 0);
        ASSERT_GT(insert_db_remote_fms(dm, kKey, "00000000", "OPTA-2", "Fzg 2", "1002"), 0);
        ASSERT_GT(insert_db_remote_fms(dm, kKey, "00000000", "", "Fzg 3", "1003"), 0);
        // Each earlier action only appends its name to `kept`, so a test can see which commands
        // still reach the earlier actions and in what order.
        for (TInternDataSource kind : {TInternDataSource::dsFMS, TInternDataSource::dsSDS}) {
            TKindCommands::TCommands& entry = commands.entry(kind);
            entry.new_link = [this] { kept << QStringLiteral("new_link"); };
            entry.edit_link = [this] { kept << QStringLiteral("edit_link"); };
            entry.link_double_click = [this] { kept << QStringLiteral("link_double_click"); };
            entry.delete_link = [this] { kept << QStringLiteral("delete_link"); };
        }
        // Registered after the recording actions, so the editor's commands take over only the rows
        // it handles, and the rest still land in `kept`.
        editor.register_kinds(commands);
    }

    // Short ways to run the commands the editor left in the fixture's table.
    TKindCommands::TCommands& fms() { return commands.entry(TInternDataSource::dsFMS); }
    TKindCommands::TCommands& sds() { return commands.entry(TInternDataSource::dsSDS); }

    // A row of this type; rows of one type need codes (identities) of their own, as the table keeps
    // them unique.
    TTreeDataClass fms_row(int typ, const QString& kennung = QStringLiteral("12345678")) {
        TTreeDataClass node;
        // A folder node, so a new link becomes a child of it; the tree records that as "add_child
        // row".
        node.Fisfolder = true;
        node.Fsource = TInternDataSource::dsFMS;
        // The tree's recorded calls name nodes by this name.
        context.tree().name(node, QStringLiteral("row"));
        // The default code serves one row per test; a second row of the same table needs a code of
        // its own.
        TFmsData data{.kennung = kennung, .typ = typ, .status = "*", .aktiv = true};
        // The stored ID becomes the parent_id of every link made under this node.
        data.id = insert_db_fms(context.dm(), data);
        EXPECT_GT(data.id, 0);
        node.Frecord = data;
        return node;
    }

    TTreeDataClass sds_row(int typ, const QString& called_identity = QString()) {
        TTreeDataClass node;
        node.Fisfolder = true;
        node.Fsource = TInternDataSource::dsSDS;
        context.tree().name(node, QStringLiteral("row"));
        // The called identity plays the part of the row's code, so SDS rows need distinct ones as
        // well.
        TSDSData data = sds_record(typ, called_identity);
        data.id = insert_db_sds(context.dm(), data);
        EXPECT_GT(data.id, 0);
        node.Frecord = data;
        return node;
    }

    QList<QSqlRecord> links(const char* table) {
        // Ordered by ID, so rows[0] is the first link stored.
        return file_rows(context, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(table)));
    }

    // Declared before `editor` because members are built in declaration order and the editor is
    // given this context.
    FakeAdminContext context;
    TVehicleLinkEditor editor{context};
    TKindCommands commands;
    // Names of the earlier actions that ran; tests of status rows expect it to stay empty.
    QStringList kept;
    // Collects the text and kind of each message box shown while the test runs.
    TRecordedBoxes boxes;
};

int fms_id(const TTreeDataClass& node) {
    // The ID fms_row stored in the node's record after the insert.
    return node.record<TFmsData>().id;
}

int sds_id(const TTreeDataClass& node) {
    return node.record<TSDSData>().id;
}

// The link row `id` of `table` as the table's reader gives it.
TZuordnungData stored_link(const FakeAdminContext& context, const TDbTable& table, int id) {
    const QList<QSqlRecord> rows =
        file_rows(context, QStringLiteral("SELECT * FROM %1 WHERE ID = %2").arg(table.table).arg(id));
    // Any result other than exactly one row gives a default record, so comparing against a missing
    // row fails the test instead of reading past the list.
    return rows.size() == 1 ? table.read_group_link(rows[0]) : TZuordnungData{};
}

// Picks vehicle `row` of the key the dialog shows in vehicle mode and takes the dialog's values.
std::unique_ptr<QTimer> pick_vehicle(int row, int* shown_row = nullptr) {
    // The returned timer must outlive the command that opens the dialog, which is why callers keep
    // it in a scope around the call.
    return answer_modal<Tfrm_fms_zuordnung>([row, shown_row](Tfrm_fms_zuordnung& dialog) {
        // Vehicle mode: the vehicle grid is shown while the group grid and the message field are
        // hidden.
        EXPECT_FALSE(dialog.dbgrid_fms_remote->isHidden());
        EXPECT_TRUE(dialog.dbgrid_api_kuerzel->isHidden());
        EXPECT_TRUE(dialog.edt_nachricht->isHidden());
        EXPECT_TRUE(dialog.StaticText_nachricht->isHidden());
        // Records where the dialog placed its vehicle cursor before the pick changes it.
        if (shown_row)
            *shown_row = dialog.dbgrid_fms_remote->currentIndex().row();
        dialog.dbgrid_fms_remote->setCurrentIndex(dialog.dbgrid_fms_remote->model()->index(row, 0));
        dialog.btn_ok->click();
    });
}

} // namespace

TEST_F(VehicleLinkTest, NewFmsVehicleLinkStoresTheVehicleAndASecondIsADuplicate) {
    TTreeDataClass row = fms_row(0);
    context.tree().select(&row);
    // -2 is neither a row nor -1 (no selection), so an unchanged value shows the dialog callback
    // never ran.
    int shown = -2;
    {
        auto answer = pick_vehicle(0, &shown);
        fms().new_link();
    }
    EXPECT_EQ(shown, 2); // a new link starts on the last vehicle of the last key's list walk
    // The dialog starts on kKey, the last key, so vehicle row 0 is Fzg 1 with code 11111111,
    // OPTA-1 and ISSI 1001.
    QList<QSqlRecord> rows = links("api_fms");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("APIKEY").toString(), kKey);
    EXPECT_EQ(rows[0].value("GRUPPENKUERZEL").toString(), QString());
    EXPECT_EQ(rows[0].value("NACHRICHT").toString(), QString());
    EXPECT_EQ(rows[0].value("DELAY").toInt(), 0);
    EXPECT_EQ(rows[0].value("KENNUNG").toString(), QStringLiteral("11111111"));
    EXPECT_EQ(rows[0].value("OPTA").toString(), QStringLiteral("OPTA-1"));
    EXPECT_EQ(rows[0].value("ISSI").toString(), QStringLiteral("1001"));
    EXPECT_EQ(rows[0].value("FMSID").toInt(), fms_id(row));
    EXPECT_EQ(rows[0].value("AKTIV").toInt(), 1);

    std::vector<TTreeDataClass*> added = context.tree().added();
    ASSERT_EQ(added.size(), 1u);
    // The label joins the customer number, the code and the OPTA of the chosen vehicle.
    EXPECT_EQ(added[0]->Fbezeichnung, QStringLiteral("123456 [11111111] [OPTA-1]"));
    // The node carries the ID of the row just inserted, so later edits update that row.
    EXPECT_EQ(link_row_id(*added[0]), rows[0].value("ID").toInt());
    // The node holds its row as stored, vehicle included.
    EXPECT_TRUE(added[0]->record<TZuordnungData>() ==
                stored_link(context, kFmsLinkTable, rows[0].value("ID").toInt()));
    EXPECT_EQ(added[0]->record<TZuordnungData>().parent_id, fms_id(row));
    EXPECT_EQ(added[0]->Fsource, TInternDataSource::dsFMS);
    EXPECT_TRUE(added[0]->Fis_aktiv);
    EXPECT_TRUE(added[0]->Fis_kuerzel);
    // One tree call only: the new node is added under the selected row named "row".
    EXPECT_EQ(context.tree().calls(), QStringList{QStringLiteral("add_child row")});

    // The duplicate is refused with its box over the open dialog, which keeps the vehicle chosen.
    bool still_open = false;
    {
        // Picks the same vehicle again; the box must appear while the dialog is still open, before
        // reject ends its loop.
        auto answer = answer_modal<Tfrm_fms_zuordnung>([&](Tfrm_fms_zuordnung& dialog) {
            dialog.dbgrid_fms_remote->setCurrentIndex(dialog.dbgrid_fms_remote->model()->index(0, 0));
            dialog.btn_ok->click();
            EXPECT_EQ(boxes.boxes.size(), 1);
            // Checked inside the callback: if OK had closed the dialog, isVisible would already be
            // false here.
            still_open = dialog.isVisible() && dialog.dbgrid_fms_remote->currentIndex().row() == 0;
            // Ends the dialog so that new_link returns and the scope can close.
            dialog.reject();
        });
        fms().new_link();
    }
    EXPECT_TRUE(still_open) << "the refused link closed its dialog or lost the vehicle chosen";
    EXPECT_EQ(boxes.boxes,
              QStringList{QStringLiteral("Sie haben eine Auswahl getroffen, die schon vorhanden ist!")});
    EXPECT_EQ(links("api_fms").size(), 1);
    EXPECT_EQ(context.tree().added().size(), 1u);
    // Status rows never fall through to the earlier actions.
    EXPECT_TRUE(kept.isEmpty());
}

TEST_F(VehicleLinkTest, OtherRowsAndTheirLinksKeepTheEarlierCommands) {
    // FMS type 1 and SDS type 0 do not forward a vehicle status, so the editor leaves their
    // commands to the earlier actions.
    TTreeDataClass text_row = fms_row(1);
    TTreeDataClass group_row = sds_row(0);
    // Group links: their records name a group.
    TTreeDataClass fms_link;
    fms_link.Fsource = TInternDataSource::dsFMS;
    // Link nodes naming group G1, so they are treated as group links.
    fms_link.Frecord = TZuordnungData{.parent_id = fms_id(text_row), .gruppenkuerzel = "G1"};
    TTreeDataClass sds_link;
    sds_link.Fsource = TInternDataSource::dsSDS;
    sds_link.Frecord = TZuordnungData{.parent_id = sds_id(group_row), .gruppenkuerzel = "G1"};

    context.tree().select(&text_row);
    fms().new_link();
    context.tree().select(&group_row);
    sds().new_link();
    context.tree().select(&fms_link);
    fms().edit_link();
    fms().link_double_click();
    context.tree().select(&sds_link);
    sds().edit_link();
    sds().delete_link();
    // All six commands reached the earlier actions, in the order they were run.
    EXPECT_EQ(kept, (QStringList{"new_link", "new_link", "edit_link", "link_double_click", "edit_link",
                                 "delete_link"}));
    // The editor itself touched the tree for none of them.
    EXPECT_TRUE(context.tree().calls().isEmpty());
}

TEST_F(VehicleLinkTest, EditPositionsByIssiPastTheEmptyCodeAndResetsTheDelay) {
    TTreeDataClass row = fms_row(0);
    TZuordnungData data;
    data.apikey = kKey;
    data.kennung = QStringLiteral("00000000");
    data.issi = QStringLiteral("1003");
    data.nachricht = QStringLiteral("alt");
    data.parent_id = fms_id(row);
    data.aktiv = true;
    // Stores a link whose code matches both Fzg 2 and Fzg 3; only ISSI 1003 tells them apart.
    const int id = insert_db_fms_api(context.dm(), data);
    ASSERT_GT(id, 0);
    // A nonzero DELAY, so the test can see that the vehicle edit sets it back to 0.
    exec_sql(context, QStringLiteral("UPDATE api_fms SET DELAY = 30"));
    TTreeDataClass link;
    link.Fsource = TInternDataSource::dsFMS;
    link.Fis_kuerzel = true;
    context.tree().name(link, QStringLiteral("alt"));
    link.Fis_aktiv = true;
    link.Frecord = stored_link(context, kFmsLinkTable, id); // as the tree's loader gives it
    context.tree().select(&link);

    int shown = -2;
    {
        auto answer = answer_modal<Tfrm_fms_zuordnung>([&](Tfrm_fms_zuordnung& dialog) {
            EXPECT_EQ(dialog.dbgrid_apikeys->currentIndex().row(), 1); // keys by APIKEY: the other first
            shown = dialog.dbgrid_fms_remote->currentIndex().row();
            dialog.btn_ok->click();
        });
        // A double-click on a link edits it, like "bearbeiten".
        fms().link_double_click();
    }
    EXPECT_EQ(shown, 2); // Fzg 3 by its ISSI, not Fzg 2 by the code both carry
    const QList<QSqlRecord> rows = links("api_fms");
    ASSERT_EQ(rows.size(), 1);
    // The message "alt" stays although vehicle mode hides the message field, and the ISSI is taken
    // again from Fzg 3.
    EXPECT_EQ(rows[0].value("DELAY").toInt(), 0);
    EXPECT_EQ(rows[0].value("ISSI").toString(), QStringLiteral("1003"));
    EXPECT_EQ(rows[0].value("NACHRICHT").toString(), QStringLiteral("alt"));
    // In the edit label the ISSI follows the code and the empty OPTA.
    EXPECT_EQ(link.Fbezeichnung, QStringLiteral("123456 [00000000] [] [1003]"));
    EXPECT_TRUE(link.record<TZuordnungData>() == stored_link(context, kFmsLinkTable, id));
    // The edit reports the changed node to the tree by its name, "alt".
    EXPECT_EQ(context.tree().calls(), QStringList{QStringLiteral("node_changed alt")});

    // By OPTA: the link now names Fzg 2.
    exec_sql(context, QStringLiteral("UPDATE api_fms SET OPTA = 'OPTA-2', ISSI = ''"));
    // Reloads the node, since the node and not the table decides where the dialog starts.
    link.Frecord = stored_link(context, kFmsLinkTable, id);
    {
        auto answer = answer_modal<Tfrm_fms_zuordnung>([&](Tfrm_fms_zuordnung& dialog) {
            shown = dialog.dbgrid_fms_remote->currentIndex().row();
            // Rejecting changes neither the row nor the node.
            dialog.reject();
        });
        fms().edit_link();
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(kept.isEmpty());
}

TEST_F(VehicleLinkTest, NewSdsStatusLinkCanBeEditedAtOnce) {
    // SDS type 1 forwards a vehicle status, so new_link opens the vehicle dialog.
    TTreeDataClass row = sds_row(1);
    context.tree().select(&row);
    {
        // Row 1 of kKey's vehicles is Fzg 2, code 00000000, OPTA-2, ISSI 1002.
        auto answer = pick_vehicle(1);
        sds().new_link();
    }
    QList<QSqlRecord> rows = links("api_sds");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("GRUPPENKUERZEL").toString(), QString());
    EXPECT_EQ(rows[0].value("DELAY").toInt(), 0);
    // A vehicle link gets no text processing entry.
    EXPECT_EQ(rows[0].value("TEXTVERARBEITUNGID").toInt(), 0);
    EXPECT_EQ(rows[0].value("SDSID").toInt(), sds_id(row));
    std::vector<TTreeDataClass*> added = context.tree().added();
    ASSERT_EQ(added.size(), 1u);
    TTreeDataClass& link = *added[0];
    EXPECT_EQ(link.Fbezeichnung, QStringLiteral("123456 [00000000] [OPTA-2] [1002]"));
    const int id = rows[0].value("ID").toInt();
    EXPECT_TRUE(link.record<TZuordnungData>() == stored_link(context, kSdsLinkTable, id));

    // Renamed so the tree's calls for the edit name this node.
    context.tree().name(link, QStringLiteral("link"));
    context.tree().select(&link);
    int shown = -2;
    {
        auto answer = pick_vehicle(0, &shown);
        sds().edit_link();
    }
    // The edit starts on the vehicle the new link stored, Fzg 2 at row 1.
    EXPECT_EQ(shown, 1);
    rows = links("api_sds");
    ASSERT_EQ(rows.size(), 1);
    // Picking row 0 moved the link to Fzg 1 in both the row and the node's label.
    EXPECT_EQ(rows[0].value("KENNUNG").toString(), QStringLiteral("11111111"));
    EXPECT_EQ(rows[0].value("OPTA").toString(), QStringLiteral("OPTA-1"));
    EXPECT_EQ(link.Fbezeichnung, QStringLiteral("123456 [11111111] [OPTA-1] [1001]"));
    EXPECT_TRUE(link.record<TZuordnungData>() == stored_link(context, kSdsLinkTable, id));
    EXPECT_TRUE(kept.isEmpty());
}

TEST_F(VehicleLinkTest, AKeyWithoutVehiclesStoresEmptyVehicleColumns) {
    TTreeDataClass row = fms_row(0);
    context.tree().select(&row);
    {
        auto answer = answer_modal<Tfrm_fms_zuordnung>([](Tfrm_fms_zuordnung& dialog) {
            // Row 0 is kOtherKey, which has no vehicles, so the vehicle grid is empty and OK still
            // goes through.
            dialog.dbgrid_apikeys->setCurrentIndex(dialog.dbgrid_apikeys->model()->index(0, 0));
            EXPECT_EQ(dialog.dbgrid_fms_remote->model()->rowCount(), 0);
            dialog.btn_ok->click();
        });
        fms().new_link();
    }
    const QList<QSqlRecord> rows = links("api_fms");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("APIKEY").toString(), kOtherKey);
    // With no vehicle chosen the vehicle columns are stored empty rather than refused.
    EXPECT_EQ(rows[0].value("KENNUNG").toString(), QString());
    EXPECT_EQ(rows[0].value("OPTA").toString(), QString());
}

TEST(VehicleLinkDialog, GroupModeShowsGroupsAndMessageAndTakesTheGroup) {
    FakeAdminContext context;
    ASSERT_TRUE(context.valid());
    TDM1& dm = context.dm();
    ASSERT_TRUE(insert_db_api_keys(dm, kKey, QStringLiteral("123456")));
    ASSERT_NE(insert_db_api_kuerzel(dm, kKey, QStringLiteral("G1"), QStringLiteral("Eins")), 0);
    ASSERT_NE(insert_db_api_kuerzel(dm, kKey, QStringLiteral("G2"), QStringLiteral("Zwei")), 0);
    // Built directly, without an editor, so the test sets the dialog's data itself before exec.
    Tfrm_fms_zuordnung dialog(dm, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("FMS-Zuordnung"));
    EXPECT_EQ(dialog.dbgrid_apikeys->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Kundennummer"));
    // The key grid shows the customer number, not the key itself.
    EXPECT_EQ(dialog.dbgrid_apikeys->model()->data(dialog.dbgrid_apikeys->model()->index(0, 0)).toString(),
              QStringLiteral("123456"));
    // The vehicle grid's model keeps its four columns even though group mode hides the grid.
    EXPECT_EQ(dialog.dbgrid_fms_remote->model()->columnCount(), 4);
    // A group in the data puts the dialog in group mode, with the message field filled from the
    // data.
    dialog.data.apikey = kKey;
    dialog.data.gruppenkuerzel = QStringLiteral("G1");
    dialog.data.nachricht = QStringLiteral("[TEXT]");
    // Armed before exec, so it fires once the modal loop runs.
    auto answer = answer_modal<Tfrm_fms_zuordnung>([](Tfrm_fms_zuordnung& shown) {
        EXPECT_TRUE(shown.dbgrid_fms_remote->isHidden());
        EXPECT_FALSE(shown.dbgrid_api_kuerzel->isHidden());
        // The dialog starts on the stored group G1, row 0; row 1 is G2.
        EXPECT_EQ(shown.dbgrid_api_kuerzel->currentIndex().row(), 0);
        EXPECT_EQ(shown.edt_nachricht->text(), QStringLiteral("[TEXT]"));
        shown.dbgrid_api_kuerzel->setCurrentIndex(shown.dbgrid_api_kuerzel->model()->index(1, 0));
        shown.btn_ok->click();
    });
    // OK ends exec as Accepted and writes the chosen group into data, keeping the key.
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.data.gruppenkuerzel, QStringLiteral("G2"));
    EXPECT_EQ(dialog.data.apikey, kKey);
}

// A write that fails shows the duplicate box over the open dialog and leaves the node as it was; a
// read that fails (the dialog's lists) shows its message, and the write after it changes nothing
// either.
TEST_F(VehicleLinkTest, AFailingWriteOrReadLeavesTheNode) {
    TTreeDataClass row = fms_row(0);
    TTreeDataClass link;
    link.Fsource = TInternDataSource::dsFMS;
    link.Fis_kuerzel = true;
    link.Fis_aktiv = true;
    context.tree().name(link, QStringLiteral("link"));
    // A vehicle link to Fzg 1 under a status row, so edit_link opens the vehicle dialog.
    TZuordnungData data{.parent_id = fms_id(row), .apikey = kKey, .aktiv = true, .kennung = "11111111"};
    data.id = insert_db_fms_api(context.dm(), data);
    ASSERT_GT(data.id, 0);
    link.Frecord = stored_link(context, kFmsLinkTable, data.id);
    link.Fbezeichnung = QStringLiteral("alt");
    // A copy of the node, to show that neither failure below changes it.
    const TTreeDataClass before = link;
    context.tree().select(&link);
    // Aborts every UPDATE on api_fms, so the edit's write fails while reading still works.
    exec_sql(context, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON api_fms BEGIN "
                                     "SELECT RAISE(ABORT, 'refused'); END"));
    // The same box a real duplicate shows, which a failed write also shows.
    const QString duplicate = QStringLiteral("Sie haben eine Auswahl getroffen, die schon vorhanden ist!");
    {
        auto answer = answer_modal<Tfrm_fms_zuordnung>([](Tfrm_fms_zuordnung& dialog) {
            // Moves to Fzg 2 so the edit would change the row if the write went through.
            dialog.dbgrid_fms_remote->setCurrentIndex(dialog.dbgrid_fms_remote->model()->index(1, 0));
            press_ok_refused(dialog);
        });
        fms().edit_link();
    }
    EXPECT_EQ(boxes.boxes, QStringList{duplicate});
    // The refused write leaves the node's record and label as they were.
    EXPECT_TRUE(link.Frecord == before.Frecord);
    EXPECT_EQ(link.Fbezeichnung, before.Fbezeichnung);

    // Without the table the dialog's reads fail as well as the write.
    exec_sql(context, QStringLiteral("DROP TABLE api_fms"));
    {
        auto answer =
            answer_modal<Tfrm_fms_zuordnung>([](Tfrm_fms_zuordnung& dialog) { press_ok_refused(dialog); });
        fms().edit_link();
    }
    // Box 0 is from the first edit; box 1 is the error from the failed read and names the table,
    // box 2 the duplicate box from the write after it.
    ASSERT_EQ(boxes.boxes.size(), 3);
    EXPECT_EQ(boxes.kinds[1], TBoxKind::Error);
    EXPECT_TRUE(boxes.boxes[1].contains(QStringLiteral("api_fms"))) << boxes.boxes[1].toStdString();
    EXPECT_EQ(boxes.boxes[2], duplicate);
    // Neither failing edit reported a change to the tree.
    EXPECT_TRUE(context.tree().calls().isEmpty());
    EXPECT_TRUE(link.Frecord == before.Frecord);
    EXPECT_EQ(link.Fbezeichnung, before.Fbezeichnung);
}

// A key longer than a link row keeps: the row and the node hold it cut to 255 characters after a
// new link and after an edit, by the one rule of the group-link reader and writers.
TEST_F(VehicleLinkTest, ALongKeyIsCutInTheNodeAfterNewAndEdit) {
    // 4 + 296 = 300 characters, 45 more than the 255 a link row keeps.
    const QString long_key = QStringLiteral("ZZZZ") + QString(296, QLatin1Char('x'));
    // Its key sorts after both others, so it is key row 2 in the dialog.
    ASSERT_TRUE(insert_db_api_keys(context.dm(), long_key, QStringLiteral("xxxxxx")));
    ASSERT_GT(insert_db_remote_fms(context.dm(), long_key, "22222222", "OPTA-9", "Fzg 9", "1009"), 0);
    const auto pick_long_key = [] {
        return answer_modal<Tfrm_fms_zuordnung>([](Tfrm_fms_zuordnung& dialog) {
            dialog.dbgrid_apikeys->setCurrentIndex(dialog.dbgrid_apikeys->model()->index(2, 0));
            dialog.dbgrid_fms_remote->setCurrentIndex(dialog.dbgrid_fms_remote->model()->index(0, 0));
            dialog.btn_ok->click();
        });
    };
    TTreeDataClass row = fms_row(0);
    context.tree().select(&row);
    {
        auto answer = pick_long_key();
        fms().new_link();
    }
    ASSERT_EQ(links("api_fms").size(), 1);
    // The row stores the first 255 characters of the key.
    EXPECT_EQ(links("api_fms")[0].value("APIKEY").toString(), long_key.left(255));
    ASSERT_EQ(context.tree().added().size(), 1u);
    TTreeDataClass* link = context.tree().added()[0];
    EXPECT_EQ(link->record<TZuordnungData>().apikey, long_key.left(255));
    // The node's record equals what the reader gives for the stored row, cut key included.
    EXPECT_TRUE(link->record<TZuordnungData>() ==
                stored_link(context, kFmsLinkTable, link_row_id(*link))); // as the row holds it

    // Cleared so that a correct key after the edit can only come from the write, not from the node
    // as it was.
    link->edit_record<TZuordnungData>().apikey.clear();
    context.tree().select(link);
    {
        auto answer = pick_long_key();
        fms().edit_link();
    }
    // The edit wrote the vehicle of the long key again.
    EXPECT_EQ(links("api_fms")[0].value("KENNUNG").toString(), QStringLiteral("22222222"));
    // The node holds the key cut to 255 again, as the row does.
    EXPECT_EQ(link->record<TZuordnungData>().apikey, long_key.left(255));
    EXPECT_TRUE(link->record<TZuordnungData>() == stored_link(context, kFmsLinkTable, link_row_id(*link)));
    EXPECT_TRUE(kept.isEmpty());
}

namespace {

using TCommand = TKindCommands::TAction TKindCommands::TCommands::*;

// The commands of FMS and SDS rows as the program registers them: the group-link editor's, refined
// by the vehicle-link editor. The key kOtherKey has no groups.
class LinkEditorsTest : public VehicleLinkTest {
protected:
    void SetUp() override {
        // The base fixture registers the editor into `commands`; this fixture builds a second
        // table, `program`, for the tests here.
        VehicleLinkTest::SetUp();
        // With the delay setting on, a DELAY of 30 is in play: kept by a group edit, reset to 0 by
        // a vehicle edit.
        settings.delay.aktiv = true;
        context.set_settings(&settings);
        // The group-link editor first, then the vehicle-link editor over it; in the other order
        // the vehicle editor could not refine the group editor's commands.
        group_links.register_kinds(program);
        editor.register_kinds(program);
    }

    // A new row of the kind and type (a code of its own each time), with one link under it: `link`
    // as given, its DELAY (and for SDS its TEXTVERARBEITUNGID) set, its node as the tree's loader
    // gives it, selected.
    void link_under(TInternDataSource kind, int typ, TZuordnungData link, int textverarbeitungid = 0) {
        const bool is_fms = kind == TInternDataSource::dsFMS;
        // Gives 10000001 on the first call, 10000002 on the second and so on, so the table never
        // sees the same code twice.
        const QString code = QString::number(10000000 + ++rows_made);
        row = is_fms ? fms_row(typ, code) : sds_row(typ, code);
        ASSERT_GT(is_fms ? fms_id(row) : sds_id(row), 0);
        table = is_fms ? &kFmsLinkTable : &kSdsLinkTable;
        link.parent_id = is_fms ? fms_id(row) : sds_id(row);
        // The SDS insert takes the parent ID as its own argument.
        const int id = is_fms ? insert_db_fms_api(context.dm(), link)
                              : insert_db_sds_api(context.dm(), link, link.parent_id);
        ASSERT_GT(id, 0);
        // A DELAY the link editors must keep or reset, as the test expects.
        exec_sql(context, QStringLiteral("UPDATE %1 SET DELAY = 30 WHERE ID = %2").arg(table->table).arg(id));
        if (!is_fms)
            exec_sql(context, QStringLiteral("UPDATE api_sds SET TEXTVERARBEITUNGID = %1 WHERE ID = %2")
                                  .arg(textverarbeitungid)
                                  .arg(id));
        // A fresh node, so nothing from an earlier loop round carries over.
        node = TTreeDataClass{};
        node.Fsource = kind;
        node.Fis_kuerzel = true;
        node.Fis_aktiv = link.aktiv;
        // Read back through the table's reader, so the node matches a node the tree's loader would
        // build.
        node.Frecord = stored_link(context, *table, id);
        context.tree().select(&node);
    }

    QList<QSqlRecord> link_row() {
        // The stored row with the ID the node carries; an empty list means the row is gone.
        return file_rows(
            context,
            QStringLiteral("SELECT * FROM %1 WHERE ID = %2").arg(table->table).arg(link_row_id(node)));
    }

    // Runs the command on the selected link and answers whichever dialog it opens with `answer`;
    // the dialog's class name ("" when none opened).
    QString opened_by(TInternDataSource kind, TCommand command, std::function<void(QDialog&)> answer) {
        QString opened;
        // Answers any QDialog, so the test learns which dialog class opened instead of waiting for
        // one kind.
        auto timer = answer_modal<QDialog>([&](QDialog& dialog) {
            opened = QString::fromLatin1(dialog.metaObject()->className());
            answer(dialog);
        });
        (program.entry(kind).*command)();
        // Stays empty when no dialog opened, because only the callback sets it.
        return opened;
    }

    TAdminSettings settings;
    TLinkEditor group_links{context};
    TKindCommands program;
    TTreeDataClass row;
    TTreeDataClass node;
    const TDbTable* table = nullptr;
    // Counts link_under calls, the source of each new row's code.
    int rows_made = 0;
};

// A row's kind and type.
struct TRowType {
    TInternDataSource kind;
    int typ;
};

// Both commands that open an existing link; the tests below expect the same dialog from either.
const TCommand kLinkCommands[] = {&TKindCommands::TCommands::edit_link,
                                  &TKindCommands::TCommands::link_double_click};

} // namespace

// A group link stored while its key had no groups has an empty group. Under a row that alarms
// groups it opens the group dialog ("bearbeiten" and double-click alike), and "übernehmen" unchanged
// keeps every value of its row and node: the vehicle columns, the delay, the text processing.
TEST_F(LinkEditorsTest, AGroupLinkWithAnEmptyGroupOpensTheGroupEditorAndKeepsItsValues) {
    TTextverarbeitungData config;
    config.bezeichnung = QStringLiteral("Leitstelle");
    // A real text processing entry, so the link carries a nonzero TEXTVERARBEITUNGID that must
    // survive.
    const int config_id = insert_db_textverarbeitung(context.dm(), config);
    ASSERT_GT(config_id, 0);
    const TRowType cases[] = {{TInternDataSource::dsFMS, 1},  // "Textübertragung"
                              {TInternDataSource::dsFMS, 2},  // "Status Alarm-Auslösung"
                              {TInternDataSource::dsSDS, 0}}; // "Textübertragung"
    for (const TRowType& c : cases)
        for (const TCommand command : kLinkCommands) {
            SCOPED_TRACE(testing::Message() << int(c.kind) << " typ " << c.typ << " double-click "
                                            << (command == kLinkCommands[1]));
            // kOtherKey has no groups, so the link is stored with an empty group.
            link_under(c.kind, c.typ,
                       {.apikey = kOtherKey,
                        .nachricht = "Alarm [TEXT]",
                        .aktiv = true,
                        .kennung = "11111111",
                        .opta = "OPTA-1",
                        .issi = "1001"},
                       config_id);
            // The full stored row, compared column by column after the dialog closes.
            const QList<QSqlRecord> stored = link_row();
            ASSERT_EQ(stored.size(), 1);
            const TTreeDataClass before = node;
            // OK is pressed only in the group dialog; any other dialog is rejected, so a wrong
            // dialog ends and shows up in `opened`.
            const QString opened = opened_by(c.kind, command, [](QDialog& dialog) {
                if (auto* group = qobject_cast<Tfrm_zuordnung*>(&dialog)) {
                    EXPECT_EQ(group->edt_nachricht->text(), QStringLiteral("Alarm [TEXT]"));
                    group->btn_ok->click();
                } else {
                    dialog.reject();
                }
            });
            EXPECT_EQ(opened, QStringLiteral("Tfrm_zuordnung"));
            // The whole row is unchanged: the vehicle columns, DELAY 30 and the text processing
            // ID.
            EXPECT_EQ(link_row(), stored);
            EXPECT_TRUE(node.Frecord == before.Frecord);
        }
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

// Under a row that forwards a vehicle status, a link opens the vehicle dialog ("bearbeiten" and
// double-click alike) even when it names a group (made before its row's type was changed);
// "übernehmen" stores it as a vehicle link: the vehicle chosen, no group, DELAY 0.
TEST_F(LinkEditorsTest, ALinkUnderAStatusRowOpensTheVehicleEditorWhateverItsGroup) {
    const TRowType cases[] = {{TInternDataSource::dsFMS, 0}, {TInternDataSource::dsSDS, 1}};
    for (const TRowType& c : cases)
        for (const TCommand command : kLinkCommands) {
            SCOPED_TRACE(testing::Message()
                         << int(c.kind) << " double-click " << (command == kLinkCommands[1]));
            // The link names group G1 but sits under a status row.
            link_under(c.kind, c.typ,
                       {.apikey = kKey, .gruppenkuerzel = "G1", .nachricht = "alt", .aktiv = true});
            // Row 0 of kKey's vehicles is Fzg 1, code 11111111.
            const QString opened = opened_by(c.kind, command, [](QDialog& dialog) {
                if (auto* vehicles = qobject_cast<Tfrm_fms_zuordnung*>(&dialog)) {
                    EXPECT_FALSE(vehicles->dbgrid_fms_remote->isHidden());
                    vehicles->dbgrid_fms_remote->setCurrentIndex(
                        vehicles->dbgrid_fms_remote->model()->index(0, 0));
                    vehicles->btn_ok->click();
                } else {
                    dialog.reject();
                }
            });
            EXPECT_EQ(opened, QStringLiteral("Tfrm_fms_zuordnung"));
            const QList<QSqlRecord> rows = link_row();
            ASSERT_EQ(rows.size(), 1);
            // Stored as a vehicle link: the group cleared, DELAY reset, the vehicle taken, the
            // message kept.
            EXPECT_EQ(rows[0].value("GRUPPENKUERZEL").toString(), QString());
            EXPECT_EQ(rows[0].value("DELAY").toInt(), 0);
            EXPECT_EQ(rows[0].value("KENNUNG").toString(), QStringLiteral("11111111"));
            EXPECT_EQ(rows[0].value("NACHRICHT").toString(), QStringLiteral("alt"));
            // The node was updated to what the reader gives for the new row.
            EXPECT_TRUE(node.record<TZuordnungData>() == table->read_group_link(rows[0]));
        }
    EXPECT_TRUE(boxes.boxes.isEmpty());
    // Nothing reached the recording actions of the base fixture's command table.
    EXPECT_TRUE(kept.isEmpty());
}
