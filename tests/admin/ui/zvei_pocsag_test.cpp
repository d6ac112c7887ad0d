/*
 * Tests the ZVEI and POCSAG source editor: its two record dialogs, new, edit and delete through
 * the editor's methods, the wording of the delete question, and the command registration. The
 * fixture keeps a folder and helpers that insert a row and build a source node carrying that
 * record. This lets edit and delete tests start from stored data. Dialogs are answered by
 * answer_modal, which is armed before each editor call and whose result later tells whether the
 * dialog was seen. TBoxRecorder collects boxes and questions, and its answer_yes decides each
 * question. Results are checked three ways: in the database with db_value, in the node's record
 * and name, and in the tree's recorded calls. Refusals come from db_refuse or press_ok_refused.
 */
#include "tests/admin/ui/editor_test_support.h"
#include "tests/admin/ui/record_dialog_check.h"

#include "admin/db/unit_db_iow.h"
#include "admin/db/unit_db_pocsag.h"
#include "admin/db/unit_db_zvei.h"
#include "admin/db/zuordnung_data.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/zvei_pocsag/frm_pocsag.h"
#include "admin/ui/editors/zvei_pocsag/frm_zvei.h"
#include "admin/ui/editors/zvei_pocsag/zvei_pocsag_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Expected when a new row cannot be stored, for example a duplicate ZVEI or RIC.
const QString kNotSaved = QStringLiteral(
    "Eintrag konnte nicht gespeichert werden!\n\rPrüfen Sie Ihre Eingabe, ob sie nicht schon vorhanden ist.");
// Expected when an update of an existing row is refused.
const QString kEditError =
    QStringLiteral("Die Änderung konnte nicht vorgenommen werden!\n\rPrüfen Sie auf doppelte Einträge.");

class ZveiPocsagEditor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(context.valid());
        // Only a folder node is given a source in each test, then selected, so new items go under
        // it. Its name "folder" is what the recorded "add_child folder" call shows.
        folder.Fisfolder = true;
        context.tree().name(folder, QStringLiteral("folder"));
    }

    // A source node of a stored row, as the loader makes it.
    TTreeDataClass zvei_node(const QString& zvei, const QString& name) {
        // A ZVEI row with the siren "*" and Aktiv on. Tests pass only the number and the name.
        TZveiData row{.zvei = zvei, .zvei_sirene = QStringLiteral("*"), .bezeichnung = name, .aktiv = true};
        // The insert returns the new ID. A value of zero or less means nothing was stored, which
        // the next check reports.
        row.id = insert_db_zvei(context.dm(), row);
        EXPECT_GT(row.id, 0);
        return source_node(TInternDataSource::dsZVEI, row);
    }

    // Takes the whole row so that each test can set RIC, sub-address and the list values it needs.
    TTreeDataClass pocsag_node(TPocsagData row) {
        row.id = insert_db_pocsag(context.dm(), row);
        EXPECT_GT(row.id, 0);
        return source_node(TInternDataSource::dsPOCSAG, row);
    }

    template <class R> TTreeDataClass source_node(TInternDataSource kind, const R& row) {
        TTreeDataClass node;
        node.Fisfolder = true;
        node.Fsource = kind;
        // Every source node is named "source", so edits and deletes show up as "node_changed
        // source" and "remove_node source".
        context.tree().name(node, QStringLiteral("source"));
        // Attaches the row, so node.record<R>() returns it, including the ID from the insert.
        store_record(node, row);
        // Returned by value. Tests keep the node in a local variable and select its address, so it
        // must outlive the editor call.
        return node;
    }

    FakeAdminContext context;
    // Built after context, whose reference it takes.
    TZveiPocsagEditor editor{context};
    TBoxRecorder boxes;
    TTreeDataClass folder;
};

template <class T> void press_ok(T& dialog) {
    dialog.btn_ok->click();
}

// Both dialogs give back the record they showed, store what was typed, and keep it when the window
// system shows them again on its own. The POCSAG sub-address is chosen as a letter and stored as
// its digit.
TEST(ZveiPocsagDialogs, ShowTheRecordAndGiveBackWhatWasTyped) {
    check_record_dialog<Tfrm_zvei, TZveiData>(
        [] { return std::make_unique<Tfrm_zvei>(nullptr); },
        {.id = 7, .zvei = "12345", .zvei_sirene = "3", .bezeichnung = "Wache", .aktiv = true},
        [](Tfrm_zvei& dialog) {
            // The fifth digit box set to 9 turns 12345 into 12349; the siren goes from 3 to "*".
            dialog.cmb_zvei[4]->setCurrentText("9");
            dialog.cmb_zvei_sirene->setCurrentText("*");
            dialog.edt_bezeichnung->setText("Neu");
            dialog.chb_zvei_aktiv->setChecked(false);
        },
        {.id = 7, .zvei = "12349", .zvei_sirene = "*", .bezeichnung = "Neu", .aktiv = false});
    // The seventh digit set to 9 gives 1234569. Sub-address "a" is stored as "0", "Text-RIC" as
    // expressalarm 2 and "NEIN" as sonderfall 0. "Deaktiviert" gives interval 0, and "120 Min"
    // gives a retry wait of 120 × 60 = 7200 seconds.
    check_record_dialog<Tfrm_pocsag, TPocsagData>(
        [] { return std::make_unique<Tfrm_pocsag>(nullptr); },
        {.id = 4,
         .ric = "1234567",
         .sub = "2",
         .bezeichnung = "Halle",
         .expressalarm = 1,
         .sonderfall = 1,
         .regex = "^B",
         .aktiv = true,
         .check_interval = 300,
         .check_retrywait = 10800},
        [](Tfrm_pocsag& dialog) {
            dialog.cmb_pocsag[6]->setCurrentText("9");
            dialog.cmb_pocsag_sub->setCurrentText("a");
            dialog.cmb_pocsag_expressalarm->setCurrentText("Text-RIC");
            dialog.cmb_pocsag_sonderfall->setCurrentText("NEIN");
            dialog.edt_regex->setText("x");
            dialog.cmb_pocsag_check_intervall->setCurrentText("Deaktiviert");
            dialog.cmb_pocsag_check_doppelalarm->setCurrentText("120 Min");
            dialog.edt_bezeichnung->setText("Neu");
            dialog.chb_pocsag_aktiv->setChecked(false);
        },
        {.id = 4,
         .ric = "1234569",
         .sub = "0",
         .bezeichnung = "Neu",
         .expressalarm = 2,
         .sonderfall = 0,
         .regex = "x",
         .aktiv = false,
         .check_interval = 0,
         .check_retrywait = 7200});
}

TEST_F(ZveiPocsagEditor, NewZveiStoresTheDefaultsAndASecondOneShowsTheNotSavedBox) {
    folder.Fsource = TInternDataSource::dsZVEI;
    context.tree().select(&folder);
    // A new ZVEI dialog opens with every digit at 0, the siren "*", Aktiv ticked and no name; it
    // is confirmed as it is.
    auto shown = answer_modal<Tfrm_zvei>([](Tfrm_zvei& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "ZVEI");
        for (QComboBox* digit : dialog.cmb_zvei)
            EXPECT_EQ(digit->currentText(), "0");
        EXPECT_EQ(dialog.cmb_zvei_sirene->currentText(), "*");
        EXPECT_TRUE(dialog.chb_zvei_aktiv->isChecked());
        EXPECT_EQ(dialog.edt_bezeichnung->text(), "");
        press_ok(dialog);
    });
    editor.zvei_new();
    EXPECT_TRUE(*shown);
    // The defaults as stored: number 00000, siren "*", AKTIV 1. The name is empty, so the string
    // ends with '|'.
    EXPECT_EQ(
        db_value(context, "SELECT ZVEI || '|' || ZVEI_SIRENE || '|' || AKTIV || '|' || BEZEICHNUNG FROM zvei")
            .toString(),
        "00000|*|1|");
    ASSERT_EQ(context.tree().added().size(), 1u);
    const TTreeDataClass& node = *context.tree().added().front();
    const TZveiData& zvei = node.record<TZveiData>();
    EXPECT_EQ(zvei.id, db_value(context, "SELECT ID FROM zvei").toInt());
    EXPECT_EQ(node.Fsource, TInternDataSource::dsZVEI);
    EXPECT_TRUE(node.Fisfolder);
    EXPECT_EQ(zvei.zvei, "00000");
    EXPECT_EQ(zvei.zvei_sirene, "*");
    EXPECT_TRUE(node.Fis_aktiv);
    // Exactly one tree call: the new node added under the selected folder.
    EXPECT_EQ(context.tree().calls(), QStringList{"add_child folder"});
    EXPECT_TRUE(boxes.boxes.empty());

    // The second dialog opens with the same defaults and is confirmed unchanged. The test expects
    // the not-saved error box, no second node and still one row.
    answer_modal<Tfrm_zvei>(press_ok_refused<Tfrm_zvei>);
    editor.zvei_new();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, TBoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].text, kNotSaved);
    EXPECT_EQ(context.tree().added().size(), 1u);
    EXPECT_EQ(db_value(context, "SELECT COUNT(*) FROM zvei").toInt(), 1);
}

TEST_F(ZveiPocsagEditor, NewPocsagStoresTheDefaultsAndASecondOneShowsTheNotSavedBox) {
    folder.Fsource = TInternDataSource::dsPOCSAG;
    context.tree().select(&folder);
    auto shown = answer_modal<Tfrm_pocsag>([](Tfrm_pocsag& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "POCSAG");
        // The interval list has 121 entries and the double-alarm list 167. A new POCSAG starts at
        // sub-address "*" and interval "Deaktiviert".
        EXPECT_EQ(dialog.cmb_pocsag_check_intervall->count(), 121);
        EXPECT_EQ(dialog.cmb_pocsag_check_doppelalarm->count(), 167);
        EXPECT_EQ(dialog.cmb_pocsag_sub->currentText(), "*");
        EXPECT_EQ(dialog.cmb_pocsag_check_intervall->currentText(), "Deaktiviert");
        press_ok(dialog);
    });
    editor.pocsag_new();
    EXPECT_TRUE(*shown);
    // The stored defaults: RIC 0000000, sub "*", expressalarm 0, sonderfall 0, AKTIV 1, interval 0
    // and retry wait 0, with an empty REGEX at the end.
    EXPECT_EQ(db_value(context,
                       "SELECT RIC || '|' || SUB || '|' || EXPRESSALARM || '|' || SONDERFALL || '|' || "
                       "AKTIV || '|' || CHECKINTERVAL || '|' || CHECKRETRYWAIT || '|' || REGEX FROM pocsag")
                  .toString(),
              "0000000|*|0|0|1|0|0|");
    ASSERT_EQ(context.tree().added().size(), 1u);
    const TTreeDataClass& node = *context.tree().added().front();
    const TPocsagData& pocsag = node.record<TPocsagData>();
    EXPECT_EQ(pocsag.id, db_value(context, "SELECT ID FROM pocsag").toInt());
    EXPECT_EQ(node.Fsource, TInternDataSource::dsPOCSAG);
    EXPECT_EQ(pocsag.ric, "0000000");
    EXPECT_EQ(pocsag.sub, "*");

    answer_modal<Tfrm_pocsag>(press_ok_refused<Tfrm_pocsag>);
    editor.pocsag_new();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, kNotSaved);
    EXPECT_EQ(context.tree().added().size(), 1u);
}

// A RIC that exists already: the box shows over the open dialog, which keeps what was typed; the
// RIC mended there, "übernehmen" stores the row.
TEST_F(ZveiPocsagEditor, ADuplicateRicIsShownInTheOpenDialogWithTheInputKept) {
    // The stored RIC 1234567, which the new dialog below types again.
    pocsag_node({.ric = QStringLiteral("1234567"), .sub = QStringLiteral("*"), .aktiv = true});
    folder.Fsource = TInternDataSource::dsPOCSAG;
    context.tree().select(&folder);
    auto answered = answer_modal<Tfrm_pocsag>([this](Tfrm_pocsag& dialog) {
        // Digit i gets i + 1, so the seven boxes read 1234567, the RIC that already exists.
        for (int i = 0; i < 7; ++i)
            dialog.cmb_pocsag[size_t(i)]->setCurrentText(QString::number(i + 1));
        dialog.edt_bezeichnung->setText("Wache Nord");
        dialog.edt_regex->setText("^Alarm");
        dialog.btn_ok->click();
        // The box must already be shown while the dialog is still open, right after the first OK.
        EXPECT_EQ(boxes.boxes.size(), 1u);
        if (!boxes.boxes.empty()) {
            EXPECT_EQ(boxes.boxes[0].text, kNotSaved);
        }
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.edt_bezeichnung->text(), "Wache Nord");
        EXPECT_EQ(dialog.edt_regex->text(), "^Alarm");
        EXPECT_EQ(dialog.cmb_pocsag[6]->currentText(), "7");
        EXPECT_TRUE(context.tree().added().empty());
        // The last digit changed to 8 gives 1234568. It is free, so the second OK stores the row
        // and closes the dialog.
        dialog.cmb_pocsag[6]->setCurrentText("8");
        dialog.btn_ok->click();
    });
    editor.pocsag_new();
    EXPECT_TRUE(*answered);
    // Still one box: the successful second OK adds none.
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(db_value(context,
                       "SELECT RIC || '|' || BEZEICHNUNG || '|' || REGEX FROM pocsag WHERE RIC = '1234568'")
                  .toString(),
              "1234568|Wache Nord|^Alarm");
    ASSERT_EQ(context.tree().added().size(), 1u);
    EXPECT_EQ(context.tree().added().front()->record<TPocsagData>().ric, "1234568");
}

// Without an open database (the SQLite mode, a file that could not be opened) nothing can be
// stored: "neu anlegen" says so and opens no dialog, instead of blaming the input afterwards.
TEST_F(ZveiPocsagEditor, NewWithoutADatabaseSaysSoAndOpensNoDialog) {
    // With the connection closed, new must fail before any dialog opens.
    context.dm().close_connection();
    ASSERT_FALSE(context.dm().connected());
    folder.Fsource = TInternDataSource::dsPOCSAG;
    context.tree().select(&folder);
    bool opened = false;
    // Rejects and records any modal dialog that opens anyway, so a wrong dialog cannot block the
    // test.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    watch.start(5);
    editor.pocsag_new();
    EXPECT_FALSE(opened);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, TBoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("Es ist keine Konfigurationsdatenbank geöffnet!\n\rDer Eintrag "
                             "kann nicht gespeichert werden."));
    // The message names the closed database, not the not-saved text about the input.
    EXPECT_NE(boxes.boxes[0].text, kNotSaved);
    EXPECT_TRUE(context.tree().added().empty());
}

TEST_F(ZveiPocsagEditor, PocsagListValuesAreStoredAndShownAgain) {
    folder.Fsource = TInternDataSource::dsPOCSAG;
    context.tree().select(&folder);
    answer_modal<Tfrm_pocsag>([](Tfrm_pocsag& dialog) {
        // Sub-address "c" is stored as 2, just as "a" is stored as 0. "5 Min" gives 300 seconds
        // and "3 Stunden" gives 3 × 3600 = 10800. The third digit at 4 gives RIC 0040000.
        dialog.cmb_pocsag_sub->setCurrentText("c");
        dialog.cmb_pocsag_expressalarm->setCurrentText("Text-RIC");
        dialog.cmb_pocsag_sonderfall->setCurrentText("Koordinaten");
        dialog.cmb_pocsag_check_intervall->setCurrentText("5 Min");
        dialog.cmb_pocsag_check_doppelalarm->setCurrentText("3 Stunden");
        dialog.cmb_pocsag[2]->setCurrentText("4");
        dialog.edt_regex->setText("^Alarm");
        press_ok(dialog);
    });
    editor.pocsag_new();
    EXPECT_EQ(db_value(context,
                       "SELECT RIC || '|' || SUB || '|' || EXPRESSALARM || '|' || SONDERFALL || '|' || "
                       "CHECKINTERVAL || '|' || CHECKRETRYWAIT || '|' || REGEX FROM pocsag")
                  .toString(),
              "0040000|2|2|1|300|10800|^Alarm");
    ASSERT_EQ(context.tree().added().size(), 1u);
    TTreeDataClass* node = context.tree().added().front();
    EXPECT_EQ(node->record<TPocsagData>().sub, "2");
    EXPECT_EQ(node->record<TPocsagData>().check_interval, 300);
    EXPECT_EQ(node->record<TPocsagData>().check_retrywait, 10800);

    // Edited at once, without a rebuild: the dialog shows what was chosen.
    context.tree().select(node);
    auto shown = answer_modal<Tfrm_pocsag>([](Tfrm_pocsag& dialog) {
        EXPECT_EQ(dialog.cmb_pocsag_sub->currentText(), "c");
        EXPECT_EQ(dialog.cmb_pocsag_expressalarm->currentText(), "Text-RIC");
        EXPECT_EQ(dialog.cmb_pocsag_sonderfall->currentText(), "Koordinaten");
        EXPECT_EQ(dialog.cmb_pocsag_check_intervall->currentText(), "5 Min");
        EXPECT_EQ(dialog.cmb_pocsag_check_doppelalarm->currentText(), "3 Stunden");
        EXPECT_EQ(dialog.cmb_pocsag[2]->currentText(), "4");
        // The double-alarm list: its 120-minute entry, "Deaktiviert", its last entry.
        dialog.cmb_pocsag_check_doppelalarm->setCurrentText("120 Min");
        dialog.cmb_pocsag_check_intervall->setCurrentText("Deaktiviert");
        // The last entry, at index 166, is 48 hours, carried as 48 × 3600 = 172800 seconds.
        EXPECT_EQ(dialog.cmb_pocsag_check_doppelalarm->itemText(166), "48 Stunden");
        EXPECT_EQ(dialog.cmb_pocsag_check_doppelalarm->itemData(166).toInt(), 48 * 3600);
        dialog.cmb_pocsag_sub->setCurrentText("a");
        press_ok(dialog);
    });
    editor.pocsag_edit();
    EXPECT_TRUE(*shown);
    EXPECT_EQ(db_value(context, "SELECT SUB || '|' || CHECKINTERVAL || '|' || CHECKRETRYWAIT FROM pocsag")
                  .toString(),
              "0|0|7200");
    EXPECT_EQ(node->record<TPocsagData>().sub, "0");
    EXPECT_EQ(node->record<TPocsagData>().check_retrywait, 7200);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ZveiPocsagEditor, AStoredValueNoEntryCarriesShowsNoSelectionAndIsKept) {
    // Sub 7, expressalarm 5 and interval 90 match no list entry. The retry wait of 600 seconds
    // matches "10 Min".
    TTreeDataClass node = pocsag_node({.ric = QStringLiteral("1234567"),
                                       .sub = QStringLiteral("7"),
                                       .bezeichnung = QStringLiteral("Alt"),
                                       .expressalarm = 5,
                                       .aktiv = true,
                                       .check_interval = 90,
                                       .check_retrywait = 600});
    context.tree().select(&node);
    answer_modal<Tfrm_pocsag>([](Tfrm_pocsag& dialog) {
        // A value without an entry leaves its list at index -1 instead of picking a neighbour.
        EXPECT_EQ(dialog.cmb_pocsag_check_intervall->currentIndex(), -1);
        EXPECT_EQ(dialog.cmb_pocsag_sub->currentIndex(), -1);
        EXPECT_EQ(dialog.cmb_pocsag_expressalarm->currentIndex(), -1);
        EXPECT_EQ(dialog.cmb_pocsag_check_doppelalarm->currentText(), "10 Min");
        dialog.edt_bezeichnung->setText("Neu");
        press_ok(dialog);
    });
    editor.pocsag_edit();
    // Saving after only a name change keeps sub 7, expressalarm 5, interval 90 and retry wait 600
    // as they were stored.
    EXPECT_EQ(db_value(context,
                       "SELECT SUB || '|' || EXPRESSALARM || '|' || CHECKINTERVAL || '|' || CHECKRETRYWAIT "
                       "|| '|' || BEZEICHNUNG FROM pocsag")
                  .toString(),
              "7|5|90|600|Neu");
    EXPECT_EQ(node.Fbezeichnung, "Neu");
    EXPECT_EQ(node.record<TPocsagData>().check_interval, 90);
}

TEST_F(ZveiPocsagEditor, EditWritesTheRowAndTheNode) {
    TTreeDataClass node = zvei_node(QStringLiteral("12345"), QStringLiteral("Alt"));
    context.tree().select(&node);
    answer_modal<Tfrm_zvei>([](Tfrm_zvei& dialog) {
        // Each digit box shows one digit of 12345; the fifth is changed to 9, giving 12349.
        EXPECT_EQ(dialog.cmb_zvei[0]->currentText(), "1");
        EXPECT_EQ(dialog.cmb_zvei[4]->currentText(), "5");
        dialog.cmb_zvei[4]->setCurrentText("9");
        dialog.cmb_zvei_sirene->setCurrentText("3");
        dialog.chb_zvei_aktiv->setChecked(false);
        dialog.edt_bezeichnung->setText("Neu");
        press_ok(dialog);
    });
    editor.zvei_edit();
    EXPECT_EQ(
        db_value(context, "SELECT ZVEI || '|' || ZVEI_SIRENE || '|' || AKTIV || '|' || BEZEICHNUNG FROM zvei")
            .toString(),
        "12349|3|0|Neu");
    EXPECT_EQ(node.record<TZveiData>().zvei, "12349");
    EXPECT_EQ(node.record<TZveiData>().zvei_sirene, "3");
    EXPECT_FALSE(node.Fis_aktiv);
    EXPECT_EQ(node.Fbezeichnung, "Neu");
    // An edit notifies the tree once and adds no node.
    EXPECT_EQ(context.tree().calls(), QStringList{"node_changed source"});
}

TEST_F(ZveiPocsagEditor, CancelChangesNothing) {
    TTreeDataClass zvei = zvei_node(QStringLiteral("12345"), QStringLiteral("Alt"));
    TTreeDataClass pocsag =
        pocsag_node({.ric = QStringLiteral("1234567"), .sub = QStringLiteral("*"), .aktiv = true});
    // ZVEI is cancelled with its Cancel button and POCSAG with reject, so both ways of leaving are
    // covered. Each one first types a new name that must not be kept.
    const auto cancel_zvei = [](Tfrm_zvei& dialog) {
        dialog.edt_bezeichnung->setText("Neu");
        dialog.btn_cancel->click();
    };
    const auto cancel_pocsag = [](Tfrm_pocsag& dialog) {
        dialog.edt_bezeichnung->setText("Neu");
        dialog.reject();
    };
    context.tree().select(&zvei);
    answer_modal<Tfrm_zvei>(cancel_zvei);
    editor.zvei_edit();
    context.tree().select(&pocsag);
    answer_modal<Tfrm_pocsag>(cancel_pocsag);
    editor.pocsag_edit();
    // The new commands are cancelled too, from the folder with each kind set in turn.
    folder.Fsource = TInternDataSource::dsZVEI;
    context.tree().select(&folder);
    answer_modal<Tfrm_zvei>(cancel_zvei);
    editor.zvei_new();
    folder.Fsource = TInternDataSource::dsPOCSAG;
    answer_modal<Tfrm_pocsag>(cancel_pocsag);
    editor.pocsag_new();

    EXPECT_EQ(db_value(context, "SELECT COUNT(*) || '|' || BEZEICHNUNG FROM zvei").toString(), "1|Alt");
    // One POCSAG row with an empty name: the stored one. The cancelled new dialog added none.
    EXPECT_EQ(db_value(context, "SELECT COUNT(*) || '|' || BEZEICHNUNG FROM pocsag").toString(), "1|");
    EXPECT_EQ(zvei.Fbezeichnung, "Alt");
    EXPECT_EQ(pocsag.Fbezeichnung, "");
    // No node was added or changed.
    EXPECT_TRUE(context.tree().calls().isEmpty());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ZveiPocsagEditor, AFailedUpdateShowsTheEditErrorAndLeavesTheNode) {
    TTreeDataClass zvei = zvei_node(QStringLiteral("12345"), QStringLiteral("Alt"));
    TTreeDataClass pocsag = pocsag_node({.ric = QStringLiteral("1234567"),
                                         .sub = QStringLiteral("*"),
                                         .bezeichnung = QStringLiteral("Alt"),
                                         .aktiv = true});
    // Makes the database refuse updates on both tables, so OK fails after the dialog is filled in.
    db_refuse(context, "zvei", "UPDATE");
    db_refuse(context, "pocsag", "UPDATE");

    context.tree().select(&zvei);
    answer_modal<Tfrm_zvei>([](Tfrm_zvei& dialog) {
        dialog.edt_bezeichnung->setText("Neu");
        dialog.cmb_zvei[0]->setCurrentText("9");
        press_ok_refused(dialog);
    });
    editor.zvei_edit();
    context.tree().select(&pocsag);
    answer_modal<Tfrm_pocsag>([](Tfrm_pocsag& dialog) {
        dialog.edt_bezeichnung->setText("Neu");
        dialog.cmb_pocsag_sub->setCurrentText("b");
        press_ok_refused(dialog);
    });
    editor.pocsag_edit();

    ASSERT_EQ(boxes.boxes.size(), 2u);
    for (const auto& box : boxes.boxes) {
        EXPECT_EQ(box.kind, TBoxKind::Error);
        EXPECT_EQ(box.text, kEditError);
    }
    // After the refusal the nodes keep their old name and record, and the tree gets no call.
    EXPECT_EQ(zvei.Fbezeichnung, "Alt");
    EXPECT_EQ(zvei.record<TZveiData>().zvei, "12345");
    EXPECT_EQ(pocsag.Fbezeichnung, "Alt");
    EXPECT_EQ(pocsag.record<TPocsagData>().sub, "*");
    EXPECT_TRUE(context.tree().calls().isEmpty());
    EXPECT_EQ(db_value(context, "SELECT BEZEICHNUNG FROM zvei").toString(), "Alt");
}

// Deleting a source asks by its number of group links; Yes deletes its links and the row but leaves
// its output links; No changes nothing.
TEST_F(ZveiPocsagEditor, DeleteAsksByTheNumberOfLinks) {
    // One delete case: the kind, how many group links the source has, and the question that count
    // must produce.
    struct Case {
        bool zvei;
        int links;
        QString question;
    };
    const Case cases[] = {
        {true, 0, "Wollen Sie diese ZVEI [12345] löschen?"},
        {true, 1,
         "Es ist eine Vernüpfung mit dieser ZVEI [12345] vorhanden!\n\rDiese Verknüpfung wird gelöscht!\n\r"
         "Wollen Sie diese ZVEI wirklich löschen?"},
        {false, 0, "Wollen Sie diese RIC [1234567] löschen?"},
        {false, 1,
         "Es ist eine Vernüpfung mit dieser RIC [1234567] vorhanden!\n\rDiese Verknüpfung wird gelöscht!\n\r"
         "Wollen Sie diese RIC wirklich löschen?"},
        {false, 3,
         "Es sind 3 Vernüpfungen mit dieser RIC [1234567] vorhanden!\n\rAlle Verknüpfungen werden "
         "gelöscht!\n\r"
         "Wollen Sie diese RIC wirklich löschen?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question.toStdString());
        // The tables are emptied each round, so every case starts with one source and only its own
        // links.
        db_exec(context, "DELETE FROM zvei");
        db_exec(context, "DELETE FROM pocsag");
        db_exec(context, "DELETE FROM api_zvei");
        db_exec(context, "DELETE FROM api_pocsag");
        db_exec(context, "DELETE FROM api_iow_out");
        TTreeDataClass node =
            c.zvei ? zvei_node(QStringLiteral("12345"), QStringLiteral("Z"))
                   : pocsag_node({.ric = QStringLiteral("1234567"), .sub = QStringLiteral("*")});
        const int id = c.zvei ? node.record<TZveiData>().id : node.record<TPocsagData>().id;
        // Group links with distinct API keys KEY0, KEY1 and so on, one per counted link.
        for (int i = 0; i < c.links; ++i) {
            TZuordnungData link;
            link.apikey = QStringLiteral("KEY%1").arg(i);
            link.gruppenkuerzel = QStringLiteral("G");
            EXPECT_GT(c.zvei ? insert_db_zvei_api(context.dm(), link, id)
                             : insert_db_pocsag_api(context.dm(), link, id),
                      0);
        }
        // One output link per case, which the delete must leave in place.
        EXPECT_GT(insert_db_iow_out_api(context.dm(), {.port = QStringLiteral("0.1")},
                                        c.zvei ? "ZVEI" : "POCSAG", id),
                  0);
        const QString table = c.zvei ? "zvei" : "pocsag";
        const QString links = c.zvei ? "api_zvei" : "api_pocsag";
        const auto remove = [&] { c.zvei ? editor.zvei_delete() : editor.pocsag_delete(); };

        context.tree().select(&node);
        // Calls pile up over the rounds, so the remove_node count before this round is the
        // baseline.
        const qsizetype removed = context.tree().calls().count("remove_node source");
        boxes.questions.clear();
        // No first: the question is asked once, as a warning, and the row, the links and the node
        // all stay.
        boxes.answer_yes = false;
        remove();
        ASSERT_EQ(boxes.questions.size(), 1u);
        EXPECT_EQ(boxes.questions[0].kind, TBoxKind::Warning);
        EXPECT_EQ(boxes.questions[0].text, c.question);
        EXPECT_EQ(db_value(context, "SELECT COUNT(*) FROM " + table).toInt(), 1);
        EXPECT_EQ(db_value(context, "SELECT COUNT(*) FROM " + links).toInt(), c.links);
        EXPECT_EQ(context.tree().calls().count("remove_node source"), removed);

        boxes.answer_yes = true;
        remove();
        EXPECT_EQ(db_value(context, "SELECT COUNT(*) FROM " + table).toInt(), 0);
        EXPECT_EQ(db_value(context, "SELECT COUNT(*) FROM " + links).toInt(), 0);
        // Yes removes the row and its group links, but the single output link remains.
        EXPECT_EQ(db_value(context, "SELECT COUNT(*) FROM api_iow_out").toInt(), 1);
        EXPECT_EQ(context.tree().calls().count("remove_node source"), removed + 1);
        // The node is a local of this round and dies at its end, so the selection is cleared
        // before that happens.
        context.tree().select(nullptr);
    }
}

// A delete the database refuses keeps the node (the row is still there) and says nothing was saved.
TEST_F(ZveiPocsagEditor, ARefusedDeleteKeepsTheNode) {
    TTreeDataClass zvei = zvei_node(QStringLiteral("12345"), QStringLiteral("Z"));
    db_refuse(context, "zvei", "DELETE");
    context.tree().select(&zvei);
    boxes.answer_yes = true;
    editor.zvei_delete();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // A refused delete is reported as information, not as an error.
    EXPECT_EQ(boxes.boxes[0].kind, TBoxKind::Information);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Es wurde keine Änderung gespeichert!"));
    EXPECT_EQ(context.tree().calls().count("remove_node source"), 0);
    EXPECT_EQ(db_value(context, "SELECT COUNT(*) FROM zvei").toInt(), 1);
}

TEST(DeleteQuestionText, CountsPickTheWording) {
    const TDeleteQuestion question{
        .none_opening = "A [", .one_opening = "B [", .many_opening = " C [", .closing = "D"};
    // A count of zero or less uses none_opening followed by the name and " löschen?". A count of 1
    // uses one_opening and the fixed single-link lines, and larger counts put "Es sind N" in front
    // of many_opening. Both linked forms end with closing.
    EXPECT_EQ(delete_question_text(question, "k", 0), "A [k] löschen?");
    EXPECT_EQ(delete_question_text(question, "k", -1), "A [k] löschen?");
    EXPECT_EQ(delete_question_text(question, "k", 1),
              "B [k] vorhanden!\n\rDiese Verknüpfung wird gelöscht!\n\rD");
    EXPECT_EQ(delete_question_text(question, "k", 12),
              "Es sind 12 C [k] vorhanden!\n\rAlle Verknüpfungen werden gelöscht!\n\rD");
}

TEST_F(ZveiPocsagEditor, RegistersItsCommandsAndADoubleClickEdits) {
    TKindCommands commands;
    editor.register_kinds(commands);
    for (const TInternDataSource kind : {TInternDataSource::dsZVEI, TInternDataSource::dsPOCSAG}) {
        const TKindCommands::TCommands* entry = commands.commands(kind);
        ASSERT_NE(entry, nullptr);
        // Unlike WebSocket sources, ZVEI and POCSAG also get a double-click command. Neither kind
        // gets link commands.
        EXPECT_TRUE(entry->new_item && entry->edit_item && entry->delete_item && entry->double_click);
        EXPECT_FALSE(entry->new_link || entry->edit_link || entry->delete_link);
    }
    TTreeDataClass node = zvei_node(QStringLiteral("12345"), QStringLiteral("Alt"));
    context.tree().select(&node);
    // The double click on the selected ZVEI node must open the ZVEI dialog, which is rejected
    // here.
    auto shown = answer_modal<Tfrm_zvei>([](Tfrm_zvei& dialog) { dialog.reject(); });
    commands.commands(TInternDataSource::dsZVEI)->double_click();
    EXPECT_TRUE(*shown);
}

} // namespace
