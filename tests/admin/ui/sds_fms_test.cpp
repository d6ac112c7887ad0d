/*
 * Drives the SDS/FMS editor and its two dialogs against a migrated database that FakeAdminContext
 * provides. Each editor test selects a tree node and queues a reply for the modal dialog with
 * answer_modal. It then calls one editor command and reads the stored rows back through file_rows
 * on a connection of its own. Finally it compares the rows with the nodes and calls the fake tree
 * recorded. TRecordedBoxes records every message box and Yes/No question, so refused writes and
 * delete questions are checked by their exact text. The dialog tests check each form on its own
 * through check_record_dialog.
 */
#include "admin/db/tree_data.h"
#include "admin/db/unit_db_fms.h"
#include "admin/db/unit_db_sds.h"
#include "admin/db/unit_db_suchen_ersetzen.h"
#include "admin/db/zuordnung_data.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/editors/sds_fms/frm_fms.h"
#include "admin/ui/editors/sds_fms/frm_sds.h"
#include "admin/ui/editors/sds_fms/sds_fms_editor.h"
#include "common/adminlog/writelogdir.h"
#include "tests/admin/ui/modal_answer.h"
#include "tests/admin/ui/record_dialog_check.h"
#include "tests/admin/ui/recorded_boxes.h"
#include "tests/admin/ui/refused_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The separator the editor's multi-line box and question texts are expected to use: a newline
// followed by a carriage return. Expected strings are built with it rather than with a plain
// newline.
const QString kLineBreak = QStringLiteral("\n\r");

// Collects every item's text in list order, so the whole content of a combo box can be compared
// with one QStringList.
QStringList item_texts(const QComboBox& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.itemText(i);
    return texts;
}

// Selects the entry whose text matches. If no entry matches, ASSERT_GE fails and leaves only this
// helper. The test goes on with the old selection but is already failed, and the message names the
// missing text.
void choose_text(QComboBox* list, const QString& text) {
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setCurrentIndex(index);
}

// An editor on a migrated database with a selected node (a folder of the kind by default).
class SdsFmsEditorTest : public ::testing::Test {
protected:
    // Stops before any editor call if the migrated database could not be set up. Tests that need a
    // kind set folder.Fsource after this; that still takes effect because select is given the
    // node's address.
    void SetUp() override {
        ASSERT_TRUE(context.valid());
        folder.Fisfolder = true;
        context.tree().name(folder, QStringLiteral("folder"));
        context.tree().select(&folder);
    }

    // Reads the whole table on a separate connection and expects exactly one row. On zero rows,
    // value(0) yields an empty QSqlRecord, so the column checks that follow fail rather than
    // crash.
    QSqlRecord only_row(const QString& table) {
        const QList<QSqlRecord> rows = file_rows(context, QStringLiteral("SELECT * FROM ") + table);
        EXPECT_EQ(rows.size(), 1);
        return rows.value(0);
    }

    // Declared before the editor so it is constructed first, because the editor is built from it
    // in its member initializer.
    FakeAdminContext context;
    TSdsFmsEditor editor{context};
    // Installs both hooks when the fixture is built and clears them in its destructor, so every
    // box shown during a test is recorded here.
    TRecordedBoxes boxes;
    TTreeDataClass folder;
};

// An FMS row node as the tree's loader makes it.
TTreeDataClass fms_node(int id, TFmsData data) {
    // Sets the ID on this copy of data before storing it in the node, so the node carries the ID
    // the insert returned while the caller's TFmsData stays unchanged. A failed insert's ID is
    // stored as it is and is checked by the caller.
    TTreeDataClass node;
    node.Fisfolder = true;
    node.Fsource = TInternDataSource::dsFMS;
    data.id = id;
    store_record(node, data);
    return node;
}

// The administration log in a directory of the test's own while it lives.
class TTestAdminLog {
public:
    // Redirects the administration log into the temporary directory, with a trailing slash
    // appended. The destructor body resets the path before dir_ is destroyed, so nothing is
    // written into a removed directory.
    TTestAdminLog() { set_admin_log_path(dir_.path() + QLatin1Char('/')); }
    ~TTestAdminLog() { set_admin_log_path(QString()); }
    TTestAdminLog(const TTestAdminLog&) = delete;
    TTestAdminLog& operator=(const TTestAdminLog&) = delete;

    // Concatenates every admin-*.log file in directory-listing order, decoded with the local 8-bit
    // codec. A file that can't be opened is skipped, so a log that was never written yields an
    // empty string.
    QString text() const {
        QString text;
        const QDir dir(dir_.path());
        for (const QString& name : dir.entryList({QStringLiteral("admin-*.log")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromLocal8Bit(file.readAll());
        }
        return text;
    }

private:
    // Deleted together with its files when the object is destroyed, which happens after the log
    // path has been reset.
    QTemporaryDir dir_;
};

} // namespace

// Each of the two kinds must get all four item handlers and none of the link handlers. A missing
// entry stops the test before it is dereferenced.
TEST_F(SdsFmsEditorTest, RegistersTheHandlersOfBothKinds) {
    TKindCommands commands;
    editor.register_kinds(commands);
    for (TInternDataSource kind : {TInternDataSource::dsSDS, TInternDataSource::dsFMS}) {
        const TKindCommands::TCommands* entry = commands.commands(kind);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->new_item && entry->edit_item && entry->delete_item && entry->double_click);
        EXPECT_FALSE(entry->new_link || entry->edit_link || entry->delete_link);
    }
}

// Two identical untouched dialogs are confirmed. The first insert succeeds and the second breaks
// uniqueness, so one row, one added node and one error box remain.
TEST_F(SdsFmsEditorTest, NewSdsRowAtFirstEntriesStoresWildcardsAndTwiceGivesTheSdsBox) {
    folder.Fsource = TInternDataSource::dsSDS;
    for (int round = 0; round < 2; ++round) {
        // A fresh reply is queued in each round; the callback runs when sds_new shows the dialog
        // modally.
        auto answer = answer_modal<Tfrm_sds>([](Tfrm_sds& dialog) {
            // Without categories their rows stay hidden; a text row hides the status.
            for (QWidget* hidden : std::initializer_list<QWidget*>{
                     dialog.cmb_se_reject, dialog.lbl_reject, dialog.cmb_se_require, dialog.cmb_se_replace,
                     dialog.cmb_sds_status, dialog.lbl_status})
                EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
            // A new row may still choose its type; the edit test below expects it locked.
            EXPECT_TRUE(dialog.cmb_sds_typ->isEnabled());
            // Entry counts of the fixed service, protocol and status lists. The status list is
            // filled even while it is hidden.
            EXPECT_EQ(dialog.cmb_service->count(), 14);
            EXPECT_EQ(dialog.cmb_protocol->count(), 10);
            EXPECT_EQ(dialog.cmb_sds_status->count(), 17);
            dialog.btn_ok->click();
            // The second is refused: its box shows over the dialog, which stays open.
            if (dialog.isVisible())
                dialog.reject();
        });
        editor.sds_new();
    }
    // An untouched dialog stores '*' in the matching columns, type 0, active, and 0 in each
    // category column. 0 is the value of the 'Deaktiviert' entry.
    const QSqlRecord row = only_row(QStringLiteral("sds"));
    for (const char* column :
         {"SERVICE", "PROTOCOL", "CALLING_IDENTITY_TYPE", "CALLED_IDENTITY_TYPE", "STATUS"})
        EXPECT_EQ(row.value(QLatin1String(column)).toString(), QStringLiteral("*")) << column;
    EXPECT_EQ(row.value("TYP").toInt(), 0);
    EXPECT_EQ(row.value("AKTIV").toInt(), 1);
    for (const char* column : {"SE_ID_REJECT", "SE_ID_REQUIRE", "SE_ID_REPLACE"})
        EXPECT_EQ(row.value(QLatin1String(column)).toInt(), 0) << column;

    // Only the successful insert adds a node. Its record must equal the stored row read back with
    // read_sds, including the database-assigned ID.
    const std::vector<TTreeDataClass*> added = context.tree().added();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(added[0]->record<TSDSData>() == read_sds(row)); // the row as stored, with its ID
    EXPECT_EQ(added[0]->Fsource, TInternDataSource::dsSDS);
    EXPECT_TRUE(added[0]->Fisfolder);
    EXPECT_TRUE(added[0]->Fis_aktiv);
    // The refused second insert shows one Error box with the save text.
    EXPECT_EQ(boxes.boxes, QStringList{QStringLiteral("Der Eintrag konnte nicht gespeichert werden!") +
                                       kLineBreak + QStringLiteral("Prüfen Sie auf doppelte Einträge.")});
    EXPECT_EQ(boxes.kinds, QList<TBoxKind>{TBoxKind::Error});
}

// The categories are inserted Beta first, yet listed by name after the leading 'Deaktiviert'
// entry. Each entry's item data carries its category ID.
TEST_F(SdsFmsEditorTest, SdsCategoriesAreListedByNameAndAStatusRowStoresItsStatus) {
    folder.Fsource = TInternDataSource::dsSDS;
    const int beta = insert_db_suchen_ersetzen(context.dm(), {.id = 0, .bezeichnung = "Beta", .aktiv = true});
    const int alpha =
        insert_db_suchen_ersetzen(context.dm(), {.id = 0, .bezeichnung = "Alpha", .aktiv = true});
    ASSERT_GT(beta, 0);
    ASSERT_GT(alpha, 0);
    auto answer = answer_modal<Tfrm_sds>([&](Tfrm_sds& dialog) {
        EXPECT_FALSE(dialog.cmb_se_reject->isHidden());
        EXPECT_FALSE(dialog.lbl_replace->isHidden());
        EXPECT_EQ(
            item_texts(*dialog.cmb_se_require),
            (QStringList{QStringLiteral("Deaktiviert"), QStringLiteral("Alpha"), QStringLiteral("Beta")}));
        EXPECT_EQ(dialog.cmb_se_require->itemData(1).toInt(), alpha);
        // Choosing the status type shows the status list that a text row hides.
        choose_text(dialog.cmb_sds_typ, QStringLiteral("Status Fzg-Update"));
        EXPECT_FALSE(dialog.cmb_sds_status->isHidden());
        choose_text(dialog.cmb_sds_status, QStringLiteral("5"));
        choose_text(dialog.cmb_se_reject, QStringLiteral("Beta"));
        choose_text(dialog.cmb_se_replace, QStringLiteral("Alpha"));
        choose_text(dialog.cmb_service, QStringLiteral("TETRAcontrol Alarm"));
        choose_text(dialog.cmb_protocol, QStringLiteral("(138 / x8A) Message with User Data Header"));
        choose_text(dialog.cmb_called_identity_type, QStringLiteral("TSI"));
        // The called identity is stored as typed, spaces included. The FMS ISSI, by contrast, is
        // trimmed.
        dialog.edt_called_identity->setText(QStringLiteral(" 4711 "));
        dialog.btn_ok->click();
    });
    editor.sds_new();
    const QSqlRecord row = only_row(QStringLiteral("sds"));
    // Expected stored codes: 'Status Fzg-Update' is type 1 and the chosen service is '22'. The
    // protocol labelled 138 / x8A becomes its hex code '8A', and TSI becomes '1'. The untouched
    // require list stays 0.
    EXPECT_EQ(row.value("TYP").toInt(), 1);
    EXPECT_EQ(row.value("STATUS").toString(), QStringLiteral("5"));
    EXPECT_EQ(row.value("SE_ID_REJECT").toInt(), beta);
    EXPECT_EQ(row.value("SE_ID_REQUIRE").toInt(), 0);
    EXPECT_EQ(row.value("SE_ID_REPLACE").toInt(), alpha);
    EXPECT_EQ(row.value("SERVICE").toString(), QStringLiteral("22"));
    EXPECT_EQ(row.value("PROTOCOL").toString(), QStringLiteral("8A"));
    EXPECT_EQ(row.value("CALLED_IDENTITY_TYPE").toString(), QStringLiteral("1"));
    EXPECT_EQ(row.value("CALLED_IDENTITY").toString(), QStringLiteral(" 4711 "));
}

// The row's reject category 999 has no entry in the list, so the dialog shows no selection. OK
// still writes 999 back; only the name changes.
TEST_F(SdsFmsEditorTest, SdsEditLocksTheTypeAndKeepsAValueNoEntryCarries) {
    insert_db_suchen_ersetzen(context.dm(), {.id = 0, .bezeichnung = "Alpha", .aktiv = true});
    TSDSData data = sds_record(1, QStringLiteral("2"));
    data.bezeichnung = QStringLiteral("alt");
    data.service = QStringLiteral("13");
    data.calling_identity = QStringLiteral("1");
    data.status = QStringLiteral("3");
    data.se_id_reject = 999;
    data.id = insert_db_sds(context.dm(), data);
    ASSERT_GT(data.id, 0);
    TTreeDataClass node;
    node.Fsource = TInternDataSource::dsSDS;
    context.tree().name(node, QStringLiteral("row"));
    store_record(node, data);
    context.tree().select(&node);

    auto answer = answer_modal<Tfrm_sds>([](Tfrm_sds& dialog) {
        // An existing row's type cannot be changed in the dialog.
        EXPECT_FALSE(dialog.cmb_sds_typ->isEnabled());
        EXPECT_EQ(dialog.cmb_se_reject->currentIndex(), -1); // the category no longer exists
        EXPECT_EQ(dialog.cmb_se_require->currentText(), QStringLiteral("Deaktiviert"));
        EXPECT_EQ(dialog.cmb_sds_status->currentText(), QStringLiteral("3"));
        dialog.edt_bezeichnung->setText(QStringLiteral("neu"));
        dialog.btn_ok->click();
    });
    // A successful edit updates both the stored row and the selected node, and reports one
    // node_changed naming the node.
    editor.sds_edit();
    const QSqlRecord row = only_row(QStringLiteral("sds"));
    EXPECT_EQ(row.value("BEZEICHNUNG").toString(), QStringLiteral("neu"));
    EXPECT_EQ(row.value("SE_ID_REJECT").toInt(), 999);
    EXPECT_EQ(row.value("STATUS").toString(), QStringLiteral("3"));
    EXPECT_EQ(node.Fbezeichnung, QStringLiteral("neu"));
    EXPECT_TRUE(node.record<TSDSData>() == read_sds(row));
    EXPECT_EQ(context.tree().calls(), QStringList{QStringLiteral("node_changed row")});
}

// Each case gets a fresh context and editor with an FMS folder selected, so each starts from an
// empty fms table. Stored values are compared as strings.
TEST(SdsFmsDialogs, FmsValuesAsStored) {
    struct Case {
        const char* name;
        std::function<void(Tfrm_fms&)> choose;
        std::vector<std::pair<const char*, QVariant>> stored;
    };
    const std::vector<Case> cases = {
        {"digit n in list n",
         [](Tfrm_fms& d) {
             // Entry n of list n is the digit n, so the eight lists store '12345678'. The
             // untouched lists of the next case store '0' each.
             for (int n = 1; n <= 8; ++n)
                 d.cmb_kennung[size_t(n - 1)]->setCurrentIndex(n);
         },
         {{"KENNUNG", "12345678"}, {"TYP", 0}, {"STATUS", "*"}, {"AKTIV", 1}}},
        {"ISSI trimmed",
         [](Tfrm_fms& d) {
             // The ISSI field takes at most 8 characters; surrounding spaces are trimmed before
             // storing.
             EXPECT_EQ(d.edt_issi->maxLength(), 8);
             d.edt_issi->setText(QStringLiteral(" 123 "));
         },
         {{"ISSI", "123"}, {"KENNUNG", "00000000"}}},
        {"intervals",
         [](Tfrm_fms& d) {
             // The interval list has 121 entries and no '3 Stunden'; the double-alarm list has 167
             // entries and includes it. Choices are stored in seconds: 3 × 3600 = 10800 and 120 ×
             // 60 = 7200. An untouched interval list stores 0, as the following case shows.
             EXPECT_EQ(d.cmb_fms_check_intervall->count(), 121);
             EXPECT_EQ(d.cmb_fms_check_intervall->findText(QStringLiteral("3 Stunden")), -1);
             EXPECT_EQ(d.cmb_fms_check_doppelalarm->count(), 167);
             choose_text(d.cmb_fms_check_doppelalarm, QStringLiteral("3 Stunden"));
             choose_text(d.cmb_fms_check_intervall, QStringLiteral("120 Min"));
         },
         {{"CHECKRETRYWAIT", 10800}, {"CHECKINTERVAL", 7200}}},
        {"120 minutes double alarm",
         [](Tfrm_fms& d) { choose_text(d.cmb_fms_check_doppelalarm, QStringLiteral("120 Min")); },
         {{"CHECKRETRYWAIT", 7200}, {"CHECKINTERVAL", 0}}},
        {"text transmission",
         [](Tfrm_fms& d) {
             // The text type, stored as 1, shows the expression field and hides the status list;
             // the status stays '*'.
             choose_text(d.cmb_fms_typ, QStringLiteral("Textübertragung"));
             EXPECT_FALSE(d.edt_regex->isHidden());
             EXPECT_FALSE(d.lbl_regex->isHidden());
             EXPECT_TRUE(d.cmb_fms_status->isHidden());
             EXPECT_TRUE(d.lbl_status->isHidden());
             d.edt_regex->setText(QStringLiteral("Alarm.*"));
         },
         {{"TYP", 1}, {"STATUS", "*"}, {"REGEX", "Alarm.*"}}},
        {"status alarm clears the expression",
         [](Tfrm_fms& d) {
             // Switching back to the status alarm type, stored as 2, hides the expression and
             // stores it empty even though text was typed before.
             choose_text(d.cmb_fms_typ, QStringLiteral("Textübertragung"));
             d.edt_regex->setText(QStringLiteral("Alarm.*"));
             choose_text(d.cmb_fms_typ, QStringLiteral("Status Alarm-Auslösung"));
             EXPECT_TRUE(d.edt_regex->isHidden());
             EXPECT_FALSE(d.cmb_fms_status->isHidden());
             choose_text(d.cmb_fms_status, QStringLiteral("C"));
         },
         {{"TYP", 2}, {"STATUS", "C"}, {"REGEX", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAdminContext context;
        ASSERT_TRUE(context.valid());
        TSdsFmsEditor editor(context);
        TTreeDataClass folder;
        folder.Fisfolder = true;
        folder.Fsource = TInternDataSource::dsFMS;
        context.tree().select(&folder);
        // A new row's type list is enabled; after the case's choices, OK stores the row.
        auto answer = answer_modal<Tfrm_fms>([&](Tfrm_fms& dialog) {
            EXPECT_TRUE(dialog.cmb_fms_typ->isEnabled());
            c.choose(dialog);
            dialog.btn_ok->click();
        });
        editor.fms_new();
        const QList<QSqlRecord> rows = file_rows(context, QStringLiteral("SELECT * FROM fms"));
        ASSERT_EQ(rows.size(), 1);
        for (const auto& [column, value] : c.stored)
            EXPECT_EQ(rows[0].value(QLatin1String(column)).toString(), value.toString()) << column;
        // Exactly one node is added per case.
        const std::vector<TTreeDataClass*> added = context.tree().added();
        ASSERT_EQ(added.size(), 1u);
        EXPECT_TRUE(added[0]->record<TFmsData>() == read_fms(rows[0])); // the row as stored, with its ID
    }
}

// check_interval 90 matches no interval entry, so the list shows no selection and 90 is written
// back unchanged. 10800 matches '3 Stunden' in the double-alarm list.
TEST_F(SdsFmsEditorTest, FmsEditLocksTheTypeAndKeepsAnIntervalNoEntryCarries) {
    const TFmsData data{.kennung = "12345678",
                        .issi = "4711",
                        .bezeichnung = "RTW",
                        .typ = 2,
                        .status = "3",
                        .aktiv = true,
                        .check_interval = 90,
                        .check_retrywait = 10800};
    // The node takes the insert's ID; a failed insert leaves an ID that is not above 0, which the
    // assertion below catches.
    TTreeDataClass node = fms_node(insert_db_fms(context.dm(), data), data);
    context.tree().name(node, QStringLiteral("row"));
    ASSERT_GT(node.record<TFmsData>().id, 0);
    context.tree().select(&node);
    auto answer = answer_modal<Tfrm_fms>([](Tfrm_fms& dialog) {
        EXPECT_FALSE(dialog.cmb_fms_typ->isEnabled());
        EXPECT_EQ(dialog.cmb_fms_check_intervall->currentIndex(), -1);
        EXPECT_EQ(dialog.cmb_fms_check_doppelalarm->currentText(), QStringLiteral("3 Stunden"));
        // The eighth code list shows the eighth digit of '12345678'.
        EXPECT_EQ(dialog.cmb_kennung[7]->currentText(), QStringLiteral("8"));
        EXPECT_EQ(dialog.edt_issi->text(), QStringLiteral("4711"));
        EXPECT_EQ(dialog.cmb_fms_status->currentText(), QStringLiteral("3"));
        dialog.edt_bezeichnung->setText(QStringLiteral("NEF"));
        dialog.btn_ok->click();
    });
    editor.fms_edit();
    const QSqlRecord row = only_row(QStringLiteral("fms"));
    EXPECT_EQ(row.value("BEZEICHNUNG").toString(), QStringLiteral("NEF"));
    EXPECT_EQ(row.value("CHECKINTERVAL").toInt(), 90);
    EXPECT_EQ(row.value("CHECKRETRYWAIT").toInt(), 10800);
    EXPECT_EQ(row.value("KENNUNG").toString(), QStringLiteral("12345678"));
    EXPECT_EQ(row.value("STATUS").toString(), QStringLiteral("3"));
    EXPECT_EQ(node.Fbezeichnung, QStringLiteral("NEF"));
    EXPECT_EQ(context.tree().calls(), QStringList{QStringLiteral("node_changed row")});
}

// Setting every code list to entry 1 gives '11111111', the first row's code, so the update breaks
// uniqueness. The edit box shows, and the stored row, the node and the tree all stay as they were.
TEST_F(SdsFmsEditorTest, FmsEditToTheCodeOfAnotherRowShowsTheEditErrorAndKeepsRowAndNode) {
    // Created first so the log is redirected before the edit and can be read afterwards.
    const TTestAdminLog log;
    const TFmsData first{.kennung = "11111111", .bezeichnung = "A", .typ = 0, .status = "*", .aktiv = true};
    const TFmsData second{.kennung = "22222222", .bezeichnung = "B", .typ = 0, .status = "*", .aktiv = true};
    ASSERT_GT(insert_db_fms(context.dm(), first), 0);
    TTreeDataClass node = fms_node(insert_db_fms(context.dm(), second), second);
    context.tree().select(&node);
    auto answer = answer_modal<Tfrm_fms>([](Tfrm_fms& dialog) {
        for (QComboBox* list : dialog.cmb_kennung)
            list->setCurrentIndex(1);
        dialog.edt_bezeichnung->setText(QStringLiteral("C"));
        // The refused update leaves the dialog open, so it has to be cancelled before fms_edit can
        // return.
        press_ok_refused(dialog);
    });
    editor.fms_edit();
    EXPECT_EQ(boxes.boxes, QStringList{QStringLiteral("Die Änderung konnte nicht vorgenommen werden!") +
                                       kLineBreak + QStringLiteral("Prüfen Sie auf doppelte Einträge.")});
    // Reads only the edited row by its ID, because the table also holds the first row.
    const QList<QSqlRecord> rows =
        file_rows(context, QStringLiteral("SELECT * FROM fms WHERE ID = %1").arg(node.record<TFmsData>().id));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("KENNUNG").toString(), QStringLiteral("22222222"));
    EXPECT_EQ(rows[0].value("BEZEICHNUNG").toString(), QStringLiteral("B"));
    EXPECT_EQ(node.record<TFmsData>().kennung, QStringLiteral("22222222"));
    EXPECT_EQ(node.Fbezeichnung, QStringLiteral("B"));
    EXPECT_TRUE(context.tree().calls().isEmpty());
    EXPECT_TRUE(log.text().contains(QStringLiteral("UNIQUE")))
        << log.text().toStdString(); // the routine's message
}

// Both the cancel button and reject() end the dialog without writes, tree calls or boxes. Each
// reply lives in its own block, so it ends before the next command.
TEST_F(SdsFmsEditorTest, CancelledDialogsChangeNothing) {
    folder.Fsource = TInternDataSource::dsFMS;
    {
        auto answer = answer_modal<Tfrm_fms>([](Tfrm_fms& dialog) { dialog.btn_cancel->click(); });
        editor.fms_new();
    }
    folder.Fsource = TInternDataSource::dsSDS;
    {
        auto answer = answer_modal<Tfrm_sds>([](Tfrm_sds& dialog) { dialog.reject(); });
        editor.sds_new();
    }
    EXPECT_TRUE(file_rows(context, QStringLiteral("SELECT * FROM fms")).isEmpty());
    EXPECT_TRUE(file_rows(context, QStringLiteral("SELECT * FROM sds")).isEmpty());
    EXPECT_TRUE(context.tree().calls().isEmpty());
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

// The question text depends on the kind and the link count. No links asks plainly, one link uses
// the singular wording, and several put the count in the text. Each case uses a fresh context,
// editor and box recorder with the answer set beforehand.
TEST(SdsFmsDelete, QuestionByLinkCountAndAnswer) {
    struct Case {
        TInternDataSource kind;
        int links;
        bool yes;
        QString question;
    };
    const QString lb = kLineBreak;
    const std::vector<Case> cases = {
        {TInternDataSource::dsSDS, 0, true, "Wollen Sie diese SDS [4711] löschen?"},
        {TInternDataSource::dsSDS, 1, false,
         "Es ist eine Vernüpfung mit dieser SDS [4711] vorhanden!" + lb + "Diese Verknüpfung wird gelöscht!" +
             lb + "Wollen Sie diese SDS wirklich löschen?"},
        {TInternDataSource::dsSDS, 3, true,
         "Es sind 3 Vernüpfungen mit dieser SDS [4711] vorhanden!" + lb +
             "Alle Verknüpfungen werden gelöscht!" + lb + "Wollen Sie diese SDS wirklich löschen?"},
        {TInternDataSource::dsFMS, 0, false, "Wollen Sie diese FMS [12345678] löschen?"},
        {TInternDataSource::dsFMS, 1, true,
         "Es ist eine Vernüpfung mit dieser FMS [12345678] vorhanden!" + lb +
             "Diese Verknüpfung wird gelöscht!" + lb + "Wollen Sie diese FMS wirklich löschen?"},
        {TInternDataSource::dsFMS, 3, false,
         "Es sind 3 Vernüpfungen mit dieser FMS [12345678] vorhanden!" + lb +
             "Alle Verknüpfungen werden gelöscht!" + lb + "Wollen Sie diese FMS wirklich löschen?"},
    };
    for (const Case& c : cases) {
        const bool sds = c.kind == TInternDataSource::dsSDS;
        SCOPED_TRACE((sds ? "SDS " : "FMS ") + std::to_string(c.links) + (c.yes ? " yes" : " no"));
        FakeAdminContext context;
        ASSERT_TRUE(context.valid());
        TSdsFmsEditor editor(context);
        TRecordedBoxes boxes;
        boxes.answer = c.yes;
        TDM1& dm = context.dm();
        TTreeDataClass node;
        node.Fsource = c.kind;
        context.tree().name(node, QStringLiteral("row"));
        // The SDS node carries the called identity and the FMS node carries the code; these are
        // the values shown in brackets in the expected questions.
        int id = 0;
        if (sds) {
            id = insert_db_sds(dm, sds_record(0, QStringLiteral("4711")));
            node.edit_record<TSDSData>().id = id;
            node.edit_record<TSDSData>().called_identity = QStringLiteral("4711");
        } else {
            id = insert_db_fms(dm, {.kennung = "12345678", .status = "*", .aktiv = true});
            node.edit_record<TFmsData>() = {.id = id, .kennung = QStringLiteral("12345678")};
        }
        ASSERT_GT(id, 0);
        // Adds c.links links under the row's ID, each with a distinct group and code.
        for (int link = 0; link < c.links; ++link) {
            TZuordnungData data;
            data.apikey = QStringLiteral("KEY");
            data.gruppenkuerzel = QStringLiteral("G%1").arg(link);
            data.kennung = QStringLiteral("K%1").arg(link);
            data.aktiv = true;
            data.parent_id = id;
            ASSERT_GT(sds ? insert_db_sds_api(dm, data, id) : insert_db_fms_api(dm, data), 0);
        }
        // A link of another row stays whatever the answer.
        TZuordnungData other;
        other.apikey = QStringLiteral("OTHER");
        // id + 100 is a parent ID that no row in this case has, so this link must survive either
        // answer.
        other.parent_id = id + 100;
        ASSERT_GT(sds ? insert_db_sds_api(dm, other, id + 100) : insert_db_fms_api(dm, other), 0);
        context.tree().select(&node);

        // Exactly one question is expected, answered with boxes.answer.
        sds ? editor.sds_delete() : editor.fms_delete();

        EXPECT_EQ(boxes.questions, QStringList{c.question});
        const QString table = sds ? QStringLiteral("sds") : QStringLiteral("fms");
        const QString links = sds ? QStringLiteral("api_sds") : QStringLiteral("api_fms");
        // Yes removes the row and its links, leaving only the other row's link: with three links,
        // four api rows become one. No keeps the row and all c.links + 1 links.
        EXPECT_EQ(file_rows(context, "SELECT * FROM " + table).size(), c.yes ? 0 : 1);
        EXPECT_EQ(file_rows(context, "SELECT * FROM " + links).size(), c.yes ? 1 : c.links + 1);
        // Only a confirmed delete removes the node from the tree.
        EXPECT_EQ(context.tree().calls(),
                  c.yes ? QStringList{QStringLiteral("remove_node row")} : QStringList{});
    }
}

// typed starts as a copy of sample, so fields not set below, such as ID 42, are expected back
// unchanged.
TEST(SdsFmsDialogs, FmsDialogEditsItsRecord) {
    const TFmsData sample{.id = 42,
                          .kennung = "1234ABCD",
                          .issi = "4711",
                          .bezeichnung = "RTW",
                          .regex = "Alarm.*",
                          .typ = 1,
                          .status = "*",
                          .aktiv = true,
                          .check_interval = 300,
                          .check_retrywait = 10800};
    TFmsData typed = sample;
    // Choosing 'F' in the first code list replaces only the code's first character.
    typed.kennung = QStringLiteral("F234ABCD");
    typed.issi = QStringLiteral("99");
    typed.bezeichnung = QStringLiteral("NEF");
    typed.regex.clear(); // a status type has no expression
    typed.typ = 2;
    typed.status = QStringLiteral("C");
    typed.aktiv = false;
    // '120 Min' and '48 Stunden' in seconds: 120 × 60 = 7200 and 48 × 3600 = 172800.
    typed.check_interval = 7200;
    typed.check_retrywait = 172800;
    check_record_dialog<Tfrm_fms, TFmsData>(
        [] { return std::make_unique<Tfrm_fms>(nullptr); }, sample,
        [](Tfrm_fms& d) {
            d.edt_bezeichnung->setText(QStringLiteral("NEF"));
            choose_text(d.cmb_kennung[0], QStringLiteral("F"));
            // Typed with spaces and expected trimmed to '99'.
            d.edt_issi->setText(QStringLiteral(" 99 "));
            choose_text(d.cmb_fms_typ, QStringLiteral("Status Alarm-Auslösung"));
            choose_text(d.cmb_fms_status, QStringLiteral("C"));
            d.chb_pocsag_aktiv->setChecked(false);
            choose_text(d.cmb_fms_check_intervall, QStringLiteral("120 Min"));
            choose_text(d.cmb_fms_check_doppelalarm, QStringLiteral("48 Stunden"));
        },
        typed);
}

// Needs a database for the category lists. All three categories of sample point at Alpha, and only
// reject is set back to 'Deaktiviert', which is 0.
TEST(SdsFmsDialogs, SdsDialogEditsItsRecord) {
    FakeAdminContext context;
    ASSERT_TRUE(context.valid());
    const int alpha =
        insert_db_suchen_ersetzen(context.dm(), {.id = 0, .bezeichnung = "Alpha", .aktiv = true});
    ASSERT_GT(alpha, 0);
    TSDSData sample;
    sample.id = 7;
    sample.bezeichnung = QStringLiteral("Leitstelle");
    sample.service = QStringLiteral("13");
    sample.protocol = QStringLiteral("8A");
    sample.calling_identity_type = QStringLiteral("0");
    sample.calling_identity = QStringLiteral("1001");
    sample.called_identity_type = QStringLiteral("1");
    sample.called_identity = QStringLiteral("2002");
    sample.typ = 1;
    sample.status = QStringLiteral("5");
    sample.se_id_reject = sample.se_id_require = sample.se_id_replace = alpha;
    sample.parameter = QStringLiteral("kept"); // not shown: kept as it came
    sample.aktiv = true;
    TSDSData typed = sample;
    typed.bezeichnung = QStringLiteral("Wache");
    // '-alle-' stores the wildcard '*', and the protocol entry labelled 10 / x0A stores '0A'.
    typed.service = QStringLiteral("*");
    typed.protocol = QStringLiteral("0A");
    // TSI stores '1', the same code as the called identity type in the category test.
    typed.calling_identity_type = QStringLiteral("1");
    typed.calling_identity = QStringLiteral("3003");
    typed.called_identity_type = QStringLiteral("*");
    typed.called_identity = QStringLiteral("4004");
    typed.typ = 0;
    typed.status = QStringLiteral("*"); // a text row's status list stands on its first entry
    typed.se_id_reject = 0;
    typed.aktiv = false;
    check_record_dialog<Tfrm_sds, TSDSData>(
        [&] { return std::make_unique<Tfrm_sds>(context.dm(), nullptr); }, sample,
        [](Tfrm_sds& d) {
            d.edt_bezeichnung->setText(QStringLiteral("Wache"));
            choose_text(d.cmb_service, QStringLiteral("-alle-"));
            choose_text(d.cmb_protocol, QStringLiteral("(10 / x0A) LIP"));
            choose_text(d.cmb_calling_identity_type, QStringLiteral("TSI"));
            d.edt_calling_identity->setText(QStringLiteral("3003"));
            choose_text(d.cmb_called_identity_type, QStringLiteral("-alle-"));
            d.edt_called_identity->setText(QStringLiteral("4004"));
            choose_text(d.cmb_sds_typ, QStringLiteral("Textübertragung"));
            // Switching to the text type hides the status list.
            EXPECT_TRUE(d.cmb_sds_status->isHidden());
            choose_text(d.cmb_se_reject, QStringLiteral("Deaktiviert"));
            d.chb_sds_aktiv->setChecked(false);
        },
        typed);
}
