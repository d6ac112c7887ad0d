#include "admin/db/unit_db_api.h"
#include "admin/db/unit_db_fms.h"
#include "admin/db/unit_db_sds.h"
#include "admin/db/zuordnung_data.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/links/frm_fms_zuordnung.h"
#include "admin/ui/links/vehicle_link_editor.h"
#include "tests/admin/ui/modal_answer.h"
#include "tests/admin/ui/recorded_boxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("ABCD123456XYZ"); // customer number 123456
const QString kOtherKey = QStringLiteral("AAAA999999");

// Two keys, the first with a group and three vehicles (by name: Fzg 1, Fzg 2, Fzg 3; the last two
// carry the code "00000000"), the commands of FMS and SDS rows with the earlier link editor's
// actions recorded, refined by the vehicle-link editor.
class VehicleLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(context.valid());
        TDM1& dm = context.dm();
        ASSERT_TRUE(insert_db_api_keys(dm, kKey, QStringLiteral("123456")));
        ASSERT_TRUE(insert_db_api_keys(dm, kOtherKey, QStringLiteral("999999")));
        ASSERT_NE(insert_db_api_kuerzel(dm, kKey, QStringLiteral("G1"), QStringLiteral("Gruppe 1")), 0);
        ASSERT_GT(insert_db_remote_fms(dm, kKey, "11111111", "OPTA-1", "Fzg 1", "1001"), 0);
        ASSERT_GT(insert_db_remote_fms(dm, kKey, "00000000", "OPTA-2", "Fzg 2", "1002"), 0);
        ASSERT_GT(insert_db_remote_fms(dm, kKey, "00000000", "", "Fzg 3", "1003"), 0);
        for (TInternDataSource kind : {TInternDataSource::dsFMS, TInternDataSource::dsSDS}) {
            TKindCommands::TCommands& entry = commands.entry(kind);
            entry.new_link = [this] { kept << QStringLiteral("new_link"); };
            entry.edit_link = [this] { kept << QStringLiteral("edit_link"); };
            entry.link_double_click = [this] { kept << QStringLiteral("link_double_click"); };
            entry.delete_link = [this] { kept << QStringLiteral("delete_link"); };
        }
        editor.register_kinds(commands);
    }

    TKindCommands::TCommands& fms() { return commands.entry(TInternDataSource::dsFMS); }
    TKindCommands::TCommands& sds() { return commands.entry(TInternDataSource::dsSDS); }

    TTreeDataClass fms_row(int typ) {
        TTreeDataClass node;
        node.Fisfolder = true;
        node.Fsource = TInternDataSource::dsFMS;
        node.Fnachricht = QStringLiteral("row");
        TFmsData data{.kennung = "12345678", .typ = typ, .status = "*", .aktiv = true};
        data.id = insert_db_fms(context.dm(), data);
        EXPECT_GT(data.id, 0);
        node.Frecord = data;
        return node;
    }

    TTreeDataClass sds_row(int typ) {
        TTreeDataClass node;
        node.Fisfolder = true;
        node.Fsource = TInternDataSource::dsSDS;
        node.Fnachricht = QStringLiteral("row");
        TSDSData data = sds_record(typ);
        data.id = insert_db_sds(context.dm(), data);
        EXPECT_GT(data.id, 0);
        node.Frecord = data;
        return node;
    }

    QList<QSqlRecord> links(const char* table) {
        return file_rows(context, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(table)));
    }

    FakeAdminContext context;
    TVehicleLinkEditor editor{context};
    TKindCommands commands;
    QStringList kept;
    TRecordedBoxes boxes;
};

int fms_id(const TTreeDataClass& node) {
    return node.record<TFmsData>().id;
}

int sds_id(const TTreeDataClass& node) {
    return node.record<TSDSData>().id;
}

// What a link node of an SDS row holds: the row's ID.
TSDSData row_id_only(const TTreeDataClass& row) {
    TSDSData data;
    data.id = sds_id(row);
    return data;
}

// Picks vehicle `row` of the key the dialog shows in vehicle mode and takes the dialog's values.
std::unique_ptr<QTimer> pick_vehicle(int row, int* shown_row = nullptr) {
    return answer_modal<Tfrm_fms_zuordnung>([row, shown_row](Tfrm_fms_zuordnung& dialog) {
        EXPECT_FALSE(dialog.dbgrid_fms_remote->isHidden());
        EXPECT_TRUE(dialog.dbgrid_api_kuerzel->isHidden());
        EXPECT_TRUE(dialog.edt_nachricht->isHidden());
        EXPECT_TRUE(dialog.StaticText_nachricht->isHidden());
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
    int shown = -2;
    {
        auto answer = pick_vehicle(0, &shown);
        fms().new_link();
    }
    EXPECT_EQ(shown, 2); // a new link starts on the last vehicle of the last key's list walk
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
    EXPECT_EQ(added[0]->Fbezeichnung, QStringLiteral("123456 [11111111] [OPTA-1]"));
    EXPECT_EQ(added[0]->Fapiid, rows[0].value("ID").toInt());
    EXPECT_TRUE(added[0]->record<TFmsData>() == TFmsData{.id = fms_id(row)}); // the row's ID only
    EXPECT_EQ(added[0]->Fsource, TInternDataSource::dsFMS);
    EXPECT_TRUE(added[0]->Fis_aktiv);
    EXPECT_TRUE(added[0]->Fis_kuerzel);
    EXPECT_EQ(context.tree().calls(), QStringList{QStringLiteral("add_child row")});

    {
        auto answer = pick_vehicle(0);
        fms().new_link();
    }
    EXPECT_EQ(boxes.boxes,
              QStringList{QStringLiteral("Sie haben eine Auswahl getroffen, die schon vorhanden ist!")});
    EXPECT_EQ(links("api_fms").size(), 1);
    EXPECT_EQ(context.tree().added().size(), 1u);
    EXPECT_TRUE(kept.isEmpty());
}

TEST_F(VehicleLinkTest, OtherRowsAndTheirLinksKeepTheEarlierCommands) {
    TTreeDataClass text_row = fms_row(1);
    TTreeDataClass group_row = sds_row(0);
    TTreeDataClass fms_link;
    fms_link.Fsource = TInternDataSource::dsFMS;
    fms_link.edit_record<TFmsData>().id = fms_id(text_row); // a link node carries its row's ID, not its type
    TTreeDataClass sds_link;
    sds_link.Fsource = TInternDataSource::dsSDS;
    sds_link.edit_record<TSDSData>().id = sds_id(group_row);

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
    EXPECT_EQ(kept, (QStringList{"new_link", "new_link", "edit_link", "link_double_click", "edit_link",
                                 "delete_link"}));
    EXPECT_TRUE(context.tree().calls().isEmpty());
}

TEST_F(VehicleLinkTest, EditPositionsByIssiPastTheEmptyCodeAndResetsTheDelay) {
    TTreeDataClass row = fms_row(0);
    TZuordnungData data;
    data.apikey = kKey;
    data.kennung = QStringLiteral("00000000");
    data.issi = QStringLiteral("1003");
    data.nachricht = QStringLiteral("alt");
    data.fmsid = fms_id(row);
    data.aktiv = true;
    const int id = insert_db_fms_api(context.dm(), data);
    ASSERT_GT(id, 0);
    exec_sql(context, QStringLiteral("UPDATE api_fms SET DELAY = 30"));
    TTreeDataClass link;
    link.Fsource = TInternDataSource::dsFMS;
    link.Fnachricht = QStringLiteral("alt");
    link.Fapiid = id;
    link.edit_record<TFmsData>().id = fms_id(row);
    context.tree().select(&link);

    int shown = -2;
    {
        auto answer = answer_modal<Tfrm_fms_zuordnung>([&](Tfrm_fms_zuordnung& dialog) {
            EXPECT_EQ(dialog.dbgrid_apikeys->currentIndex().row(), 1); // keys by APIKEY: the other first
            shown = dialog.dbgrid_fms_remote->currentIndex().row();
            dialog.btn_ok->click();
        });
        fms().link_double_click();
    }
    EXPECT_EQ(shown, 2); // Fzg 3 by its ISSI, not Fzg 2 by the code both carry
    const QList<QSqlRecord> rows = links("api_fms");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("DELAY").toInt(), 0);
    EXPECT_EQ(rows[0].value("ISSI").toString(), QStringLiteral("1003"));
    EXPECT_EQ(rows[0].value("NACHRICHT").toString(), QStringLiteral("alt"));
    EXPECT_EQ(link.Fbezeichnung, QStringLiteral("123456 [00000000] [] [1003]"));
    EXPECT_TRUE(link.record<TFmsData>() == TFmsData{.id = fms_id(row)}); // the vehicle is in the text
    EXPECT_EQ(context.tree().calls(), QStringList{QStringLiteral("node_changed alt")});

    // By OPTA: the link now names Fzg 2.
    exec_sql(context, QStringLiteral("UPDATE api_fms SET OPTA = 'OPTA-2', ISSI = ''"));
    {
        auto answer = answer_modal<Tfrm_fms_zuordnung>([&](Tfrm_fms_zuordnung& dialog) {
            shown = dialog.dbgrid_fms_remote->currentIndex().row();
            dialog.reject();
        });
        fms().edit_link();
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(kept.isEmpty());
}

TEST_F(VehicleLinkTest, NewSdsStatusLinkCanBeEditedAtOnce) {
    TTreeDataClass row = sds_row(1);
    context.tree().select(&row);
    {
        auto answer = pick_vehicle(1);
        sds().new_link();
    }
    QList<QSqlRecord> rows = links("api_sds");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("GRUPPENKUERZEL").toString(), QString());
    EXPECT_EQ(rows[0].value("DELAY").toInt(), 0);
    EXPECT_EQ(rows[0].value("TEXTVERARBEITUNGID").toInt(), 0);
    EXPECT_EQ(rows[0].value("SDSID").toInt(), sds_id(row));
    std::vector<TTreeDataClass*> added = context.tree().added();
    ASSERT_EQ(added.size(), 1u);
    TTreeDataClass& link = *added[0];
    EXPECT_EQ(link.Fbezeichnung, QStringLiteral("123456 [00000000] [OPTA-2] [1002]"));
    EXPECT_TRUE(link.record<TSDSData>() == row_id_only(row)); // the vehicle is in the text

    link.Fnachricht = QStringLiteral("link");
    context.tree().select(&link);
    int shown = -2;
    {
        auto answer = pick_vehicle(0, &shown);
        sds().edit_link();
    }
    EXPECT_EQ(shown, 1);
    rows = links("api_sds");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("KENNUNG").toString(), QStringLiteral("11111111"));
    EXPECT_EQ(rows[0].value("OPTA").toString(), QStringLiteral("OPTA-1"));
    EXPECT_EQ(link.Fbezeichnung, QStringLiteral("123456 [11111111] [OPTA-1] [1001]"));
    EXPECT_TRUE(link.record<TSDSData>() == row_id_only(row));
    EXPECT_TRUE(kept.isEmpty());
}

TEST_F(VehicleLinkTest, AKeyWithoutVehiclesStoresEmptyVehicleColumns) {
    TTreeDataClass row = fms_row(0);
    context.tree().select(&row);
    {
        auto answer = answer_modal<Tfrm_fms_zuordnung>([](Tfrm_fms_zuordnung& dialog) {
            dialog.dbgrid_apikeys->setCurrentIndex(dialog.dbgrid_apikeys->model()->index(0, 0));
            EXPECT_EQ(dialog.dbgrid_fms_remote->model()->rowCount(), 0);
            dialog.btn_ok->click();
        });
        fms().new_link();
    }
    const QList<QSqlRecord> rows = links("api_fms");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("APIKEY").toString(), kOtherKey);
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
    Tfrm_fms_zuordnung dialog(dm, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("FMS-Zuordnung"));
    EXPECT_EQ(dialog.dbgrid_apikeys->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Kundennummer"));
    EXPECT_EQ(dialog.dbgrid_apikeys->model()->data(dialog.dbgrid_apikeys->model()->index(0, 0)).toString(),
              QStringLiteral("123456"));
    EXPECT_EQ(dialog.dbgrid_fms_remote->model()->columnCount(), 4);
    dialog.data.apikey = kKey;
    dialog.data.gruppenkuerzel = QStringLiteral("G1");
    dialog.data.nachricht = QStringLiteral("[TEXT]");
    auto answer = answer_modal<Tfrm_fms_zuordnung>([](Tfrm_fms_zuordnung& shown) {
        EXPECT_TRUE(shown.dbgrid_fms_remote->isHidden());
        EXPECT_FALSE(shown.dbgrid_api_kuerzel->isHidden());
        EXPECT_EQ(shown.dbgrid_api_kuerzel->currentIndex().row(), 0);
        EXPECT_EQ(shown.edt_nachricht->text(), QStringLiteral("[TEXT]"));
        shown.dbgrid_api_kuerzel->setCurrentIndex(shown.dbgrid_api_kuerzel->model()->index(1, 0));
        shown.btn_ok->click();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.data.gruppenkuerzel, QStringLiteral("G2"));
    EXPECT_EQ(dialog.data.apikey, kKey);
}

TEST_F(VehicleLinkTest, AFailingReadEndsTheEditWithItsMessage) {
    TTreeDataClass row = fms_row(0);
    TTreeDataClass link;
    link.Fsource = TInternDataSource::dsFMS;
    link.Fapiid = 1;
    link.edit_record<TFmsData>().id = fms_id(row);
    context.tree().select(&link);
    exec_sql(context, QStringLiteral("DROP TABLE api_fms"));
    fms().edit_link();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.kinds, QList<TBoxKind>{TBoxKind::Error});
    EXPECT_TRUE(boxes.boxes[0].contains(QStringLiteral("api_fms"))) << boxes.boxes[0].toStdString();
    EXPECT_TRUE(context.tree().calls().isEmpty());
}

// A key longer than a node's short field: the row keeps it whole, the node holds it cut to 255
// characters after a new link and after an edit, as the tree's loader and the group links cut it.
TEST_F(VehicleLinkTest, ALongKeyIsCutInTheNodeAfterNewAndEdit) {
    const QString long_key = QStringLiteral("ZZZZ") + QString(296, QLatin1Char('x'));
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
    EXPECT_EQ(links("api_fms")[0].value("APIKEY").toString(), long_key);
    ASSERT_EQ(context.tree().added().size(), 1u);
    TTreeDataClass* link = context.tree().added()[0];
    EXPECT_EQ(link->Fapikey, long_key.left(255));

    link->Fapikey.clear();
    context.tree().select(link);
    {
        auto answer = pick_long_key();
        fms().edit_link();
    }
    EXPECT_EQ(links("api_fms")[0].value("KENNUNG").toString(), QStringLiteral("22222222"));
    EXPECT_EQ(link->Fapikey, long_key.left(255));
    EXPECT_TRUE(kept.isEmpty());
}
