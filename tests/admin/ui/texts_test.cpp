// The page "Texte": recognition types, text-processing configurations and their line rules, with
// their dialogs, on a migrated database. Rows are read back from the SQLite file, the database's
// failures from the administration log; boxes and questions go through the box hooks, dialogs are
// answered as the active modal widget.

#include "admin/ui/texts/db_grid.h"
#include "admin/ui/texts/frm_textverarbeitung.h"
#include "admin/ui/texts/frm_textverarbeitung_zeile.h"
#include "admin/ui/texts/frm_typ_texterkennung.h"
#include "admin/ui/texts/texts_page.h"
#include "modal_answer.h"
#include "recorded_boxes.h"
#include "tests/common/schema/schema_test_util.h"
#include "tests/support/fake_admin_context.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The line break placed around the names in the delete questions.
const QString kBreak = QStringLiteral("\n\r");
// The message box text that every refused write on this page is expected to show.
const QString kNotSaved = QStringLiteral("Daten konnten nicht gespeichert werden!");

// Selects the entry of a list by its text; fails the test when there is none.
void choose(QComboBox* list, const QString& text) {
    ASSERT_NE(list, nullptr);
    // findText matches exactly and case-sensitively by default, so the text must be written as the
    // entry shows it. A fatal assertion here ends only this helper; the test goes on with the list
    // unchanged.
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString() << " in " << list->objectName().toStdString();
    list->setCurrentIndex(index);
}

QComboBox* list_of(QDialog& dialog, const QString& name) {
    // Reports instead of aborting, because a fatal assertion cannot be used in a function that
    // returns a value. A missing list comes back as null, which choose then rejects.
    auto* list = dialog.findChild<QComboBox*>(name);
    EXPECT_NE(list, nullptr) << name.toStdString();
    return list;
}

class TextsPageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(context.valid()); }

    void exec(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(context.dm().connection_name()));
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    }
    QStringList rows(const QString& sql) { return schema_test::rows(context.database(), sql); }
    QString parameter_of(int id) {
        const QStringList r =
            rows(QStringLiteral("SELECT PARAMETER FROM textverarbeitung WHERE ID = %1").arg(id));
        return r.isEmpty() ? QStringLiteral("<none>") : r.first();
    }
    // Lines of the administration log file in the program directory, where the failed database
    // statements are expected.
    QStringList admin_log_file() { return schema_test::admin_log_lines(context.program_dir()); }

    // The page, then its queries opened as the start-up opens them.
    TTextsPage& open_page() {
        // The page is built before the queries are opened, so its grids must pick up the opened
        // queries by themselves. The opening order follows the start-up: types, configurations,
        // then lines.
        page = std::make_unique<TTextsPage>(context, nullptr);
        TDM1& dm = context.dm();
        dm.qry_typ_texterkennung.open();
        dm.qry_textverarbeitung.open();
        dm.qry_textverarbeitung_zeile.open();
        // A fixed size gives the grids a layout, which the pixel checks need.
        page->resize(800, 600);
        return *page;
    }
    // Selects the configuration grid's row of an ID (its lines follow).
    void select_config(int id) {
        // Makes each row current in turn until its ID matches. Making a configuration current also
        // makes the lines grid show that configuration's lines.
        TDbGrid* grid = page->dbgrid_textverarbeitung;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            grid->set_current_row(row);
            if (grid->current_id() == id)
                return;
        }
        // FAIL() can be used here because the helper returns void.
        FAIL() << "no configuration " << id;
    }

    FakeAdminContext context;
    std::unique_ptr<TTextsPage> page;
    TRecordedBoxes recorded;
    QStringList& boxes = recorded.boxes;
    QStringList& questions = recorded.questions;
    bool& answer = recorded.answer;
};

// --- the page's grids and popups ---

TEST_F(TextsPageTest, GridsShowTheirColumnsAndTheLinesOfTheCurrentConfiguration) {
    // By name, 'A-Konfig' (ID 2) comes first, so it is current after opening and the lines grid
    // shows only its line 'Stichwort'.
    exec("INSERT INTO textverarbeitung (ID, BEZEICHNUNG) VALUES (1, 'B-Konfig'), (2, 'A-Konfig')");
    exec("INSERT INTO textverarbeitung_zeile (ID, BEZEICHNUNG, CONFIGID, TYP, LINE, ZUORDNUNG) VALUES "
         "(10, 'Ort', 1, 0, 3, 'I_ORT'), (11, 'Stichwort', 2, 1, 0, 'I_STICHWORT')");
    TTextsPage& p = open_page();
    const QAbstractItemModel* lines = p.dbgrid_textverarbeitung_zeile->model();
    ASSERT_EQ(lines->columnCount(), 3);
    EXPECT_EQ(lines->headerData(0, Qt::Horizontal).toString(), "Bezeichnung");
    EXPECT_EQ(lines->headerData(1, Qt::Horizontal).toString(), "Zuordnung");
    EXPECT_EQ(lines->headerData(2, Qt::Horizontal).toString(), "Konfiguration");
    EXPECT_EQ(p.dbgrid_textverarbeitung->model()->columnCount(), 1);
    EXPECT_EQ(p.dbgrid_textverarbeitung->model()->headerData(0, Qt::Horizontal).toString(), "Bezeichnung");
    EXPECT_EQ(p.dbgrid_texterkennung->model()->headerData(0, Qt::Horizontal).toString(), "Bezeichnung");

    // The first configuration by name is current, with its line.
    EXPECT_EQ(p.dbgrid_textverarbeitung->current_id(), 2);
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_EQ(lines->index(0, 0).data().toString(), "Stichwort");
    select_config(1);
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_EQ(lines->index(0, 1).data().toString(), "I_ORT");
    EXPECT_EQ(lines->index(0, 2).data().toString(), "Zeile 3");
    EXPECT_EQ(p.dbgrid_textverarbeitung_zeile->current_id(), 10);

    // A configuration that runs again stays on its record.
    context.dm().qry_textverarbeitung.requery();
    EXPECT_EQ(p.dbgrid_textverarbeitung->current_id(), 1);
    EXPECT_EQ(lines->index(0, 0).data().toString(), "Ort");
}

TEST_F(TextsPageTest, PopupsEnableWhatTheCurrentRecordAllows) {
    TTextsPage& p = open_page();
    // Builds one character per action in the given order, '1' when enabled, so "100" means only
    // the first item is enabled.
    const auto enabled = [](std::initializer_list<QAction*> actions) {
        QString state;
        for (QAction* a : actions)
            state += a->isEnabled() ? '1' : '0';
        return state;
    };
    EXPECT_EQ(p.popup_typ_texterkennung->objectName(), "popup_typ_texterkennung");
    EXPECT_EQ(p.mi_textverabeitung_New->objectName(), "mi_textverabeitung_New");
    EXPECT_EQ(p.mi_textverarbeitung_zeile_delete->text(), "löschen");

    // Nothing stored: only "neu anlegen", and no line without a configuration.
    p.popup_typ_texterkennungPopup();
    p.popup_textverarbeitungPopup();
    p.popup_textverarbeitung_zeilePopup();
    EXPECT_EQ(
        enabled({p.mi_typ_texterkennung_new, p.mi_typ_texterkennung_edit, p.mi_typ_texterkennung_delete}),
        "100");
    EXPECT_EQ(enabled({p.mi_textverabeitung_New, p.mi_textverabeitung_Edit, p.mi_textverabeitung_Delete}),
              "100");
    // Without a current configuration even new is disabled for lines, since a line needs a
    // configuration.
    EXPECT_EQ(enabled({p.mi_textverarbeitung_zeile_new, p.mi_textverarbeitung_zeile_edit,
                       p.mi_textverarbeitung_zeile_delete}),
              "000");

    // Type 1 is used by a recognition and type 2 is not; configuration 2 has a line and
    // configuration 1 has none.
    exec("INSERT INTO typ_texterkennung (ID, BEZEICHNUNG) VALUES (1, 'benutzt'), (2, 'frei')");
    exec("INSERT INTO texterkennung (BEZEICHNUNG, TYPID) VALUES ('te', 1)");
    exec("INSERT INTO textverarbeitung (ID, BEZEICHNUNG) VALUES (1, 'leer'), (2, 'mit Zeilen')");
    exec("INSERT INTO textverarbeitung_zeile (BEZEICHNUNG, CONFIGID) VALUES ('z', 2)");
    // Rows inserted through SQL are seen only after a requery. The lines query is not requeried,
    // because selecting a configuration refreshes it.
    context.dm().qry_typ_texterkennung.requery();
    context.dm().qry_textverarbeitung.requery();

    // A type in use cannot be deleted; an unused one can.
    p.dbgrid_texterkennung->set_current_row(0);
    // By name, 'benutzt' comes before 'frei', so row 0 is the type in use.
    ASSERT_EQ(p.dbgrid_texterkennung->current_id(), 1);
    p.popup_typ_texterkennung->aboutToShow();
    EXPECT_EQ(
        enabled({p.mi_typ_texterkennung_new, p.mi_typ_texterkennung_edit, p.mi_typ_texterkennung_delete}),
        "110");
    p.dbgrid_texterkennung->set_current_row(1);
    p.popup_typ_texterkennung->aboutToShow();
    EXPECT_EQ(
        enabled({p.mi_typ_texterkennung_new, p.mi_typ_texterkennung_edit, p.mi_typ_texterkennung_delete}),
        "111");

    // A configuration with lines cannot be deleted; its lines can be edited and deleted.
    select_config(2);
    p.popup_textverarbeitung->aboutToShow();
    p.popup_textverarbeitung_zeile->aboutToShow();
    EXPECT_EQ(enabled({p.mi_textverabeitung_New, p.mi_textverabeitung_Edit, p.mi_textverabeitung_Delete}),
              "110");
    EXPECT_EQ(enabled({p.mi_textverarbeitung_zeile_new, p.mi_textverarbeitung_zeile_edit,
                       p.mi_textverarbeitung_zeile_delete}),
              "111");
    select_config(1);
    p.popup_textverarbeitung->aboutToShow();
    p.popup_textverarbeitung_zeile->aboutToShow();
    EXPECT_EQ(enabled({p.mi_textverabeitung_New, p.mi_textverabeitung_Edit, p.mi_textverabeitung_Delete}),
              "111");
    EXPECT_EQ(enabled({p.mi_textverarbeitung_zeile_new, p.mi_textverarbeitung_zeile_edit,
                       p.mi_textverarbeitung_zeile_delete}),
              "100");
}

TEST_F(TextsPageTest, DoubleClicksEditConfigurationsAndLines) {
    exec("INSERT INTO textverarbeitung (ID, BEZEICHNUNG) VALUES (1, 'K')");
    exec("INSERT INTO textverarbeitung_zeile (ID, BEZEICHNUNG, CONFIGID) VALUES (1, 'Z', 1)");
    TTextsPage& p = open_page();
    QString shown;
    {
        const auto a = answer_modal<Tfrm_textverarbeitung>([&](Tfrm_textverarbeitung& d) {
            shown = d.edt_beschreibung->text();
            d.reject();
        });
        // Emitting doubleClicked stands in for a user's double click. The dialog is rejected, so
        // nothing is saved.
        emit p.dbgrid_textverarbeitung->doubleClicked(p.dbgrid_textverarbeitung->model()->index(0, 0));
    }
    EXPECT_EQ(shown, "K");
    {
        const auto a = answer_modal<Tfrm_textverarbeitung_zeile>([&](Tfrm_textverarbeitung_zeile& d) {
            shown = d.edt_beschreibung->text();
            d.reject();
        });
        // Any column of the line opens it; column 1 is used here.
        emit p.dbgrid_textverarbeitung_zeile->doubleClicked(
            p.dbgrid_textverarbeitung_zeile->model()->index(0, 1));
    }
    EXPECT_EQ(shown, "Z");
}

TEST_F(TextsPageTest, InactiveRecordsArePaintedYellow) {
    exec("INSERT INTO textverarbeitung (ID, BEZEICHNUNG, AKTIV) VALUES (1, 'aus', 0), (2, 'an', 1)");
    exec("INSERT INTO textverarbeitung_zeile (ID, BEZEICHNUNG, CONFIGID, AKTIV) VALUES "
         "(10, 'inaktiv', 1, 0), (11, 'aktiv', 1, 1)");
    exec("INSERT INTO typ_texterkennung (ID, BEZEICHNUNG, AKTIV) VALUES (1, 'aus', 0)");
    TTextsPage& p = open_page();
    select_config(1);
    // Showing the page and processing events lets the grids lay out and paint before their
    // viewports are grabbed.
    p.show();
    QApplication::processEvents();

    // A point of a cell away from its text.
    const auto pixel = [](TDbGrid* grid, int row, int column) {
        // Selection and the current index are cleared so that no highlight covers the background.
        // The point 3 pixels left of the cell's right edge, at mid height, misses the text.
        grid->clearSelection();
        grid->selectionModel()->clearCurrentIndex();
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        const QImage image = grid->viewport()->grab().toImage();
        return image.pixelColor(cell.right() - 3, cell.center().y());
    };
    TDbGrid* lines = p.dbgrid_textverarbeitung_zeile;
    // Pins the inactive line to row 0, so the colour checks below refer to the right record.
    ASSERT_EQ(lines->model()->index(0, 0).data().toString(), "inaktiv");
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        // Every column of an inactive line is yellow, and every column of an active one is white.
        EXPECT_EQ(pixel(lines, 0, column), QColor(Qt::yellow));
        EXPECT_EQ(pixel(lines, 1, column), QColor(Qt::white));
    }
    TDbGrid* configs = p.dbgrid_textverarbeitung;
    // By name, 'an' comes before 'aus', so the inactive configuration is row 1.
    EXPECT_EQ(configs->model()->index(1, 0).data().toString(), "aus");
    EXPECT_EQ(pixel(configs, 1, 0), QColor(Qt::yellow));
    EXPECT_EQ(pixel(configs, 0, 0), QColor(Qt::white));
    EXPECT_EQ(pixel(p.dbgrid_texterkennung, 0, 0), QColor(Qt::yellow));
}

// --- recognition types ---

TEST_F(TextsPageTest, TypeDialogShowsTheLineOnlyForLineBasedTypesAndKeepsWhatNoEntryCarries) {
    Tfrm_typ_texterkennung dialog;
    EXPECT_EQ(dialog.windowTitle(), "Texterkennung Typ");
    // Six line-break kinds, the sixth reading "$1 - $x"; 20 line entries. The active box is hidden
    // in this dialog.
    ASSERT_EQ(dialog.cmb_linebreak->count(), 6);
    EXPECT_EQ(dialog.cmb_linebreak->itemText(5), "$1 - $x");
    EXPECT_EQ(dialog.cmb_zeile->count(), 20);
    EXPECT_TRUE(dialog.chb_texterkennung_aktiv->isHidden());

    dialog.data.typ = 1;
    dialog.data.line = 0;
    dialog.data.linebreaktyp = 4;
    dialog.data.searchtext = "S";
    dialog.data.regex = "R";
    dialog.data.delimiter = "#";
    dialog.FormShow();
    EXPECT_FALSE(dialog.cmb_zeile->isHidden());
    EXPECT_FALSE(dialog.lbl_zeile->isHidden());
    EXPECT_EQ(dialog.cmb_zeile->currentIndex(), -1);
    EXPECT_EQ(dialog.cmb_linebreak->currentText(), "Doppel Pipe (||)");
    EXPECT_EQ(dialog.edt_searchtext->text(), "");
    EXPECT_EQ(dialog.edt_regex->text(), "R");
    // Index 0 is the type that is not line-based, so the line row hides. It comes back when index
    // 1 is set again.
    dialog.cmb_typ->setCurrentIndex(0);
    EXPECT_TRUE(dialog.cmb_zeile->isHidden());
    EXPECT_TRUE(dialog.lbl_zeile->isHidden());
    dialog.cmb_typ->setCurrentIndex(1);
    // A line-based type without a line keeps line 0; the delimiter has no control.
    dialog.btn_okClick();
    EXPECT_EQ(dialog.data.line, 0);
    EXPECT_EQ(dialog.data.linebreaktyp, 4);
    EXPECT_EQ(dialog.data.delimiter, "#");

    // Values that no entry carries survive.
    dialog.data.typ = 7;
    dialog.data.linebreaktyp = 9;
    dialog.data.line = 30;
    dialog.FormShow();
    EXPECT_EQ(dialog.cmb_typ->currentIndex(), -1);
    dialog.btn_okClick();
    EXPECT_EQ(dialog.data.typ, 7);
    EXPECT_EQ(dialog.data.linebreaktyp, 9);
    EXPECT_EQ(dialog.data.line, 30);
}

TEST_F(TextsPageTest, TypeNewEditAndDelete) {
    TTextsPage& p = open_page();
    {
        const auto answer = answer_modal<Tfrm_typ_texterkennung>([](Tfrm_typ_texterkennung& d) {
            // Defaults of a new type: search text deleted, "Textsuche" and line break "CRLF".
            EXPECT_TRUE(d.chb_searchtext_delete->isChecked());
            EXPECT_EQ(d.cmb_typ->currentText(), "Textsuche");
            EXPECT_EQ(d.cmb_linebreak->currentText(), "CRLF");
            d.edt_bezeichnung->setText("Stichwort");
            d.edt_searchtext->setText("STW:");
            d.edt_stoptext->setText("ORT:");
            d.btn_ok->click();
        });
        p.mi_typ_texterkennung_newClick();
    }
    EXPECT_EQ(rows("SELECT BEZEICHNUNG, TYP, SEARCHTEXT, DELETESEARCHTEXT, STOPTEXT, REGEX, LINEBREAKTYP, "
                   "MULTILINE, LINE, DELIMITER, AKTIV FROM typ_texterkennung"),
              QStringList{"Stichwort|0|STW:|1|ORT:||0|0|0||1"});
    ASSERT_EQ(p.dbgrid_texterkennung->model()->rowCount(), 1);

    // Editing an inactive type saves it as active.
    exec("UPDATE typ_texterkennung SET AKTIV = 0, DELIMITER = '#'");
    context.dm().qry_typ_texterkennung.requery();
    p.dbgrid_texterkennung->set_current_row(0);
    {
        const auto answer = answer_modal<Tfrm_typ_texterkennung>([](Tfrm_typ_texterkennung& d) {
            EXPECT_GT(d.data.id, 0);
            EXPECT_EQ(d.edt_stoptext->text(), "ORT:");
            choose(d.cmb_typ, "Zeilenbasiert");
            choose(d.cmb_zeile, "4");
            choose(d.cmb_linebreak, "Komma");
            d.chb_multiline->setChecked(true);
            d.btn_ok->click();
        });
        p.mi_typ_texterkennung_editClick();
    }
    EXPECT_EQ(rows("SELECT TYP, LINE, LINEBREAKTYP, MULTILINE, DELIMITER, AKTIV FROM typ_texterkennung"),
              QStringList{"1|4|2|1|#|1"});
    EXPECT_TRUE(boxes.isEmpty());

    // Delete asks with the name between two line breaks.
    answer = false;
    // With answer false the question is still asked, but the row stays; the grid's current row is
    // the type just edited.
    p.mi_typ_texterkennung_deleteClick();
    EXPECT_EQ(questions, QStringList{"Wollen Sie wirklich diesen Texterkennungs-Typ" + kBreak + "Stichwort" +
                                     kBreak + "löschen?"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM typ_texterkennung"), QStringList{"1"});
    answer = true;
    p.mi_typ_texterkennung_deleteClick();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM typ_texterkennung"), QStringList{"0"});
    EXPECT_EQ(p.dbgrid_texterkennung->model()->rowCount(), 0);
}

TEST_F(TextsPageTest, FailedWritesSayDataNotSavedAndChangeNoGrid) {
    exec("INSERT INTO typ_texterkennung (ID, BEZEICHNUNG) VALUES (1, 'T')");
    exec("INSERT INTO textverarbeitung (ID, BEZEICHNUNG) VALUES (1, 'K')");
    exec("INSERT INTO textverarbeitung_zeile (ID, BEZEICHNUNG, CONFIGID) VALUES (1, 'Z', 1)");
    TTextsPage& p = open_page();
    // Two triggers per table, named refuse_<table>_<event>. Each raises a message naming its table
    // and event, which must then appear in the administration log.
    for (const char* table : {"typ_texterkennung", "textverarbeitung", "textverarbeitung_zeile"})
        for (const char* event : {"INSERT", "UPDATE"})
            exec(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, "
                                "'refused %1 %2'); END")
                     .arg(QLatin1String(table), QLatin1String(event)));

    // One generic lambda serves all three dialog types. Pressing OK without changes still makes
    // new insert and edit update, and the triggers refuse both.
    const auto accept = [](auto& dialog) { dialog.btn_ok->click(); };
    const struct {
        const char* name;
        std::function<void()> command;
        QString log;
    } cases[] = {
        {"type new",
         [&] {
             const auto a = answer_modal<Tfrm_typ_texterkennung>(accept);
             p.mi_typ_texterkennung_newClick();
         },
         "refused typ_texterkennung INSERT"},
        {"type edit",
         [&] {
             const auto a = answer_modal<Tfrm_typ_texterkennung>(accept);
             p.mi_typ_texterkennung_editClick();
         },
         "refused typ_texterkennung UPDATE"},
        {"configuration new",
         [&] {
             const auto a = answer_modal<Tfrm_textverarbeitung>(accept);
             p.mi_textverabeitung_NewClick();
         },
         "refused textverarbeitung INSERT"},
        {"configuration edit",
         [&] {
             const auto a = answer_modal<Tfrm_textverarbeitung>(accept);
             p.mi_textverabeitung_EditClick();
         },
         "refused textverarbeitung UPDATE"},
        {"line new",
         [&] {
             const auto a = answer_modal<Tfrm_textverarbeitung_zeile>(accept);
             p.mi_textverarbeitung_zeile_newClick();
         },
         "refused textverarbeitung_zeile INSERT"},
        {"line edit",
         [&] {
             const auto a = answer_modal<Tfrm_textverarbeitung_zeile>(accept);
             p.mi_textverarbeitung_zeile_editClick();
         },
         "refused textverarbeitung_zeile UPDATE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied each round so that only this command's box is compared.
        boxes.clear();
        c.command();
        EXPECT_EQ(boxes, QStringList{kNotSaved});
        // The log grows across rounds, but each case's message is distinct, so exactly one line
        // must match it.
        EXPECT_TRUE(admin_log_file().filter(c.log).size() == 1) << admin_log_file().join('\n').toStdString();
        // A refused write must not add or remove a row in any grid.
        EXPECT_EQ(p.dbgrid_texterkennung->model()->rowCount(), 1);
        EXPECT_EQ(p.dbgrid_textverarbeitung->model()->rowCount(), 1);
        EXPECT_EQ(p.dbgrid_textverarbeitung_zeile->model()->rowCount(), 1);
    }
    EXPECT_EQ(rows("SELECT BEZEICHNUNG FROM typ_texterkennung"), QStringList{"T"});
}

TEST_F(TextsPageTest, CancelledDialogsChangeNothing) {
    // Every row starts inactive, and the line carries PARAMETER 'p'. A saved type or line comes
    // back active and, for the line, with an empty PARAMETER, so an unwanted save would show in
    // the snapshot.
    exec("INSERT INTO typ_texterkennung (ID, BEZEICHNUNG, AKTIV) VALUES (1, 'T', 0)");
    exec("INSERT INTO textverarbeitung (ID, BEZEICHNUNG, AKTIV) VALUES (1, 'K', 0)");
    exec("INSERT INTO textverarbeitung_zeile (ID, BEZEICHNUNG, CONFIGID, AKTIV, PARAMETER) VALUES (1, 'Z', "
         "1, 0, 'p')");
    // A snapshot of all three tables as text, compared after every dialog has been cancelled.
    const QString before = rows("SELECT * FROM typ_texterkennung").join('\n') +
                           rows("SELECT * FROM textverarbeitung").join('\n') +
                           rows("SELECT * FROM textverarbeitung_zeile").join('\n');
    TTextsPage& p = open_page();
    {
        const auto c = cancel_modal<Tfrm_typ_texterkennung>();
        p.mi_typ_texterkennung_newClick();
    }
    {
        const auto c = cancel_modal<Tfrm_typ_texterkennung>();
        p.mi_typ_texterkennung_editClick();
    }
    {
        const auto c = cancel_modal<Tfrm_textverarbeitung>();
        p.mi_textverabeitung_NewClick();
    }
    {
        const auto c = cancel_modal<Tfrm_textverarbeitung>();
        p.mi_textverabeitung_EditClick();
    }
    {
        const auto c = cancel_modal<Tfrm_textverarbeitung_zeile>();
        p.mi_textverarbeitung_zeile_newClick();
    }
    {
        const auto c = cancel_modal<Tfrm_textverarbeitung_zeile>();
        p.mi_textverarbeitung_zeile_editClick();
    }
    EXPECT_EQ(rows("SELECT * FROM typ_texterkennung").join('\n') +
                  rows("SELECT * FROM textverarbeitung").join('\n') +
                  rows("SELECT * FROM textverarbeitung_zeile").join('\n'),
              before);
    EXPECT_TRUE(boxes.isEmpty());
}

// --- configurations ---

TEST_F(TextsPageTest, ConfigurationDialogListsCarryTheStoredCodes) {
    Tfrm_textverarbeitung dialog;
    EXPECT_EQ(dialog.windowTitle(), "Textverarbeitung");
    // Three tabs. The delimiter list keeps the stored code as item data, e.g. "CRLF" at 1 and
    // "$BLOCK" at 5.
    EXPECT_EQ(dialog.PageControl1->count(), 3);
    ASSERT_EQ(dialog.cmb_delimiter->count(), 6);
    EXPECT_EQ(dialog.cmb_delimiter->itemData(1).toString(), "CRLF");
    EXPECT_EQ(dialog.cmb_delimiter->itemData(5).toString(), "$BLOCK");

    // The part lists are held in an array counted from 0, so index 15 is the list named part16.
    QComboBox* part = dialog.cmb_nachricht_part[15];
    EXPECT_EQ(part->objectName(), "cmb_nachricht_part16");
    // 29 entries: an empty first entry, then the codes sorted as plain text while ignoring case,
    // so "intern FELD10" sits between "intern FELD1" and "intern FELD2".
    ASSERT_EQ(part->count(), 29);
    EXPECT_EQ(part->itemText(0), "");
    const int feld1 = part->findText("intern FELD1");
    EXPECT_EQ(part->itemText(feld1 + 1), "intern FELD10");
    EXPECT_EQ(part->itemText(feld1 + 2), "intern FELD2");
    EXPECT_EQ(part->itemData(feld1 + 1).toString(), "I_FELD10");
    // The order is checked from index 1 on; the empty entry at 0 stays out of the sort.
    for (int i = 1; i + 1 < part->count(); ++i)
        EXPECT_LE(part->itemText(i).compare(part->itemText(i + 1), Qt::CaseInsensitive), 0);

    QComboBox* separator = dialog.cmb_trenner_part[14];
    EXPECT_EQ(separator->objectName(), "cmb_trenner_part15");
    // Separator lists hold four entries from "Keines" to "Leerzeichen"; entry 2 stores ", ".
    ASSERT_EQ(separator->count(), 4);
    EXPECT_EQ(separator->itemText(0), "Keines");
    EXPECT_EQ(separator->itemText(3), "Leerzeichen");
    EXPECT_EQ(separator->itemData(2).toString(), ", ");

    // Only some assignment lists are visible; the FELD1 and FELD3 lists exist but are hidden.
    for (const char* name : {"cmb_zuordnung_ort", "cmb_zuordnung_einsatznummer"})
        EXPECT_FALSE(list_of(dialog, name)->isHidden()) << name;
    for (const char* name : {"cmb_zuordnung_feld1", "cmb_zuordnung_feld3"})
        EXPECT_TRUE(list_of(dialog, name)->isHidden()) << name;
    EXPECT_EQ(list_of(dialog, "cmb_zuordnung_ort")->count(), 29);
}

// Choices in the dialog -> the exact stored PARAMETER, and the same choices again in the dialog
// when the configuration is opened once more.
TEST_F(TextsPageTest, ConfigurationChoicesRoundTripThroughParameter) {
    using TChoices = QList<QPair<QString, QString>>; // list, entry text
    // Each case pairs the choices made in a new dialog with the exact PARAMETER they must produce.
    // Entries are joined by '|': parts first, then separators, then assignments, each group in a
    // fixed order whatever order they were chosen in, so ort chosen before stichwort still stores
    // zuordnung_stichwort first. A separator value holding a comma or a blank is quoted whole, as
    // in "trenner1=, "; CRLF and codes stay bare.
    const struct {
        const char* name;
        TChoices choices;
        QString parameter;
    } cases[] = {
        {"nothing chosen", {}, ""},
        {"parts and a comma",
         {{"cmb_nachricht_part1", "intern STICHWORT"},
          {"cmb_nachricht_part2", "intern ORT"},
          {"cmb_trenner_part1", "Komma"}},
         "part1=I_STICHWORT|part2=I_ORT|\"trenner1=, \""},
        {"line break and blank",
         {{"cmb_nachricht_part16", "intern FELD10"},
          {"cmb_trenner_part2", "Zeilenumbruch"},
          {"cmb_trenner_part15", "Leerzeichen"}},
         "part16=I_FELD10|trenner2=CRLF|\"trenner15= \""},
        {"assignments",
         {{"cmb_zuordnung_ort", "intern ORT"},
          {"cmb_zuordnung_stichwort", "intern STICHWORT"},
          {"cmb_zuordnung_plannummer", "intern PLANNUMMER"},
          {"cmb_zuordnung_einsatznummer", "intern EINSATZNUMMER"}},
         "zuordnung_stichwort=I_STICHWORT|zuordnung_ort=I_ORT|zuordnung_plannummer=I_PLANNUMMER|"
         "zuordnung_einsatznummer=I_EINSATZNUMMER"},
    };
    TTextsPage& p = open_page();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the table each round leaves exactly one row, so the new one is the row read
        // back and it becomes current.
        exec("DELETE FROM textverarbeitung");
        context.dm().qry_textverarbeitung.requery();
        {
            const auto a = answer_modal<Tfrm_textverarbeitung>([&](Tfrm_textverarbeitung& d) {
                EXPECT_TRUE(d.chb_textverarbeitung_aktiv->isChecked());
                EXPECT_FALSE(d.chb_coordinates_aktiv->isChecked());
                d.edt_beschreibung->setText(QString::fromLatin1(c.name));
                // "$1 - $x" is stored as DELIMITER $BLOCK, which the suffix check below expects.
                choose(d.cmb_delimiter, "$1 - $x");
                for (const auto& [list, entry] : c.choices)
                    choose(list_of(d, list), entry);
                d.btn_ok->click();
            });
            p.mi_textverabeitung_NewClick();
        }
        const QStringList stored =
            rows("SELECT ID, BEZEICHNUNG, DELIMITER, AKTIV, USE_COORDINATES FROM textverarbeitung");
        ASSERT_EQ(stored.size(), 1);
        // The row ends with the name, DELIMITER $BLOCK, AKTIV 1 from the box checked by default
        // and USE_COORDINATES 0.
        EXPECT_TRUE(stored.first().endsWith(QStringLiteral("|%1|$BLOCK|1|0").arg(QLatin1String(c.name))));
        // The first '|' field is the ID the database assigned.
        const int id = stored.first().section('|', 0, 0).toInt();
        EXPECT_EQ(parameter_of(id), c.parameter);

        ASSERT_EQ(p.dbgrid_textverarbeitung->current_id(), id);
        {
            const auto a = answer_modal<Tfrm_textverarbeitung>([&](Tfrm_textverarbeitung& d) {
                EXPECT_EQ(d.cmb_delimiter->currentText(), "$1 - $x");
                for (const auto& [list, entry] : c.choices)
                    EXPECT_EQ(list_of(d, list)->currentText(), entry) << list.toStdString();
                // Lists not chosen come back empty: separator 6 as "Keines" and part 6 on the
                // empty entry.
                EXPECT_EQ(d.cmb_trenner_part[5]->currentText(), "Keines");
                EXPECT_EQ(d.cmb_nachricht_part[5]->currentIndex(), 0);
                d.chb_coordinates_aktiv->setChecked(true);
                d.btn_ok->click();
            });
            p.mi_textverabeitung_EditClick();
        }
        // Saving the reopened choices must give the same PARAMETER; only the coordinates flag
        // changes.
        EXPECT_EQ(parameter_of(id), c.parameter);
        EXPECT_EQ(rows(QStringLiteral("SELECT USE_COORDINATES FROM textverarbeitung WHERE ID = %1").arg(id)),
                  QStringList{"1"});
        EXPECT_TRUE(boxes.isEmpty());
    }
}

TEST_F(TextsPageTest, ConfigurationEditKeepsWhatTheDialogDoesNotOffer) {
    // Values that no entry carries: part2 I_UNBEKANNT, separator 1 "||", separator 2 $BLOCK and
    // assignment ort I_ANDERS, plus assignments without a visible list such as abschnitt,
    // koordinaten and feld7.
    const QString parameter = "part1=I_STICHWORT|part2=I_UNBEKANNT|\"trenner1=||\"|trenner2=$BLOCK|"
                              "zuordnung_ort=I_ANDERS|zuordnung_abschnitt=I_ABSCHNITT|zuordnung_koordinaten="
                              "I_KOORDINATEN|zuordnung_feld2=I_FELD2|zuordnung_feld7=I_FELD7";
    exec("INSERT INTO textverarbeitung (ID, BEZEICHNUNG, DELIMITER, PARAMETER) VALUES (3, 'alt', '#', '" +
         QString(parameter).replace("'", "''") + "')");
    TTextsPage& p = open_page();
    const auto a = answer_modal<Tfrm_textverarbeitung>([](Tfrm_textverarbeitung& d) {
        EXPECT_EQ(d.cmb_nachricht_part[0]->currentText(), "intern STICHWORT");
        // Stored values no entry carries leave their lists without selection.
        EXPECT_EQ(d.cmb_nachricht_part[1]->currentIndex(), -1);
        EXPECT_EQ(d.cmb_trenner_part[0]->currentIndex(), -1);
        EXPECT_EQ(d.cmb_trenner_part[1]->currentIndex(), -1);
        // The DELIMITER '#' is not among the delimiter entries either.
        EXPECT_EQ(d.cmb_delimiter->currentIndex(), -1);
        EXPECT_EQ(list_of(d, "cmb_zuordnung_ort")->currentIndex(), -1);
        // The FELD2 list is filled from PARAMETER like the others.
        EXPECT_EQ(list_of(d, "cmb_zuordnung_feld2")->currentText(), "intern FELD2");
        d.edt_beschreibung->setText("neu");
        // The only change is part 3. It lands right after part2 in the stored text, and every
        // value the dialog does not offer is written back in its place.
        choose(d.cmb_nachricht_part[2], "intern PLZ");
        d.btn_ok->click();
    });
    p.mi_textverabeitung_EditClick();
    EXPECT_EQ(rows("SELECT BEZEICHNUNG, DELIMITER FROM textverarbeitung"), QStringList{"neu|#"});
    EXPECT_EQ(parameter_of(3),
              "part1=I_STICHWORT|part2=I_UNBEKANNT|part3=I_PLZ|\"trenner1=||\"|trenner2=$BLOCK|"
              "zuordnung_ort=I_ANDERS|zuordnung_abschnitt=I_ABSCHNITT|zuordnung_koordinaten="
              "I_KOORDINATEN|zuordnung_feld2=I_FELD2|zuordnung_feld7=I_FELD7");
}

TEST_F(TextsPageTest, OldFormConfigurationOpensFilledAndIsSavedInTheNewForm) {
    // Old form: PARAMETER is empty, and the choices sit in the columns PART1-PART6, SEP1-SEP5 and
    // ZUORDNUNG_*.
    exec(
        "INSERT INTO textverarbeitung (ID, BEZEICHNUNG, PARAMETER, PART1, PART2, PART3, PART4, PART5, PART6, "
        "SEP1, SEP2, SEP3, SEP4, SEP5, ZUORDNUNG_STICHWORT, ZUORDNUNG_SCHLAGWORT, ZUORDNUNG_ZUSATZ, "
        "ZUORDNUNG_ORT, "
        "ZUORDNUNG_STRASSE, ZUORDNUNG_HSNR, ZUORDNUNG_PLZ) VALUES (4, 'alt', '', 'I_STICHWORT', 'I_ORT', "
        "'I_STRASSE', 'I_HSNR', 'I_PLZ', 'I_FELD6', ', ', 'CRLF', ' ', ', ', 'CRLF', 'I_FELD1', 'I_FELD2', "
        "'I_FELD3', 'I_ORT', 'I_STRASSE', 'I_HSNR', 'I_PLZ')");
    TTextsPage& p = open_page();
    const auto a = answer_modal<Tfrm_textverarbeitung>([](Tfrm_textverarbeitung& d) {
        EXPECT_EQ(d.cmb_nachricht_part[4]->currentText(), "intern PLZ");
        // Parts from 6 and separators from 5 are not part of the older form.
        EXPECT_EQ(d.cmb_nachricht_part[5]->currentIndex(), 0);
        // SEP1 ', ' shows as "Komma", SEP2 'CRLF' as "Zeilenumbruch" and SEP3 ' ' as
        // "Leerzeichen".
        EXPECT_EQ(d.cmb_trenner_part[0]->currentText(), "Komma");
        EXPECT_EQ(d.cmb_trenner_part[1]->currentText(), "Zeilenumbruch");
        EXPECT_EQ(d.cmb_trenner_part[2]->currentText(), "Leerzeichen");
        EXPECT_EQ(d.cmb_trenner_part[4]->currentText(), "Keines");
        // The schlagwort assignment I_FELD2 comes from its own column.
        EXPECT_EQ(list_of(d, "cmb_zuordnung_schlagwort")->currentText(), "intern FELD2");
        EXPECT_EQ(list_of(d, "cmb_zuordnung_hsnr")->currentText(), "intern HSNR");
        d.btn_ok->click();
    });
    p.mi_textverabeitung_EditClick();
    // Saved in the new form: parts 1-5 and separators 1-4 (quoted where they hold a comma or a
    // blank), then the assignments in the dialog's order, which puts strasse before ort. PART6 and
    // SEP5 leave no trace.
    EXPECT_EQ(
        parameter_of(4),
        "part1=I_STICHWORT|part2=I_ORT|part3=I_STRASSE|part4=I_HSNR|part5=I_PLZ|\"trenner1=, "
        "\"|trenner2=CRLF|"
        "\"trenner3= \"|\"trenner4=, \"|zuordnung_stichwort=I_FELD1|zuordnung_schlagwort=I_FELD2|"
        "zuordnung_zusatz=I_FELD3|zuordnung_strasse=I_STRASSE|zuordnung_ort=I_ORT|zuordnung_hsnr=I_HSNR|"
        "zuordnung_plz=I_PLZ");
    // The older columns stay as they were.
    EXPECT_EQ(rows("SELECT PART1, PART6, SEP5, ZUORDNUNG_PLZ FROM textverarbeitung"),
              QStringList{"I_STICHWORT|I_FELD6|CRLF|I_PLZ"});
}

TEST_F(TextsPageTest, DeletingAConfigurationResetsItsLinksAndLogsBothCounts) {
    exec("INSERT INTO textverarbeitung (ID, BEZEICHNUNG) VALUES (5, 'weg'), (6, 'bleibt')");
    // Configuration 5 is linked twice in api_sds and once in api_texterkennung; the links to
    // configuration 6 must stay.
    exec("INSERT INTO api_sds (APIKEY, GRUPPENKUERZEL, SDSID, TEXTVERARBEITUNGID) VALUES "
         "('k', 'a', 1, 5), ('k', 'b', 1, 5), ('k', 'c', 1, 6)");
    exec("INSERT INTO api_texterkennung (APIKEY, GRUPPENKUERZEL, TEXTERKENNUNGID, TEXTVERARBEITUNGID) VALUES "
         "('k', 'a', 1, 5), ('k', 'b', 1, 6)");
    TTextsPage& p = open_page();
    select_config(5);

    // Declining still asks, with the name between two breaks, and leaves the rows and the log
    // untouched.
    answer = false;
    p.mi_textverabeitung_DeleteClick();
    EXPECT_EQ(questions, QStringList{"Wollen Sie wirklich diese Textverarbeitung" + kBreak + "weg" + kBreak +
                                     "löschen?"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM textverarbeitung"), QStringList{"2"});
    EXPECT_TRUE(context.logged().isEmpty());

    answer = true;
    p.mi_textverabeitung_DeleteClick();
    EXPECT_EQ(rows("SELECT ID FROM textverarbeitung"), QStringList{"6"});
    // Links to 5 are not deleted but set to 0.
    EXPECT_EQ(rows("SELECT GRUPPENKUERZEL, TEXTVERARBEITUNGID FROM api_sds ORDER BY GRUPPENKUERZEL"),
              (QStringList{"a|0", "b|0", "c|6"}));
    EXPECT_EQ(
        rows("SELECT GRUPPENKUERZEL, TEXTVERARBEITUNGID FROM api_texterkennung ORDER BY GRUPPENKUERZEL"),
        (QStringList{"a|0", "b|6"}));
    // One log entry per links table, each with the number of rows it reset: 2 in api_sds and 1 in
    // api_texterkennung.
    EXPECT_EQ(context.logged(), (QStringList{"update_db_sds_api_reset_textverarbeitungid [2]",
                                             "update_db_texterkennung_api_reset_textverarbeitungid [1]"}));
    EXPECT_EQ(p.dbgrid_textverarbeitung->model()->rowCount(), 1);
}

// --- line rules ---

TEST_F(TextsPageTest, LineDialogShowsTheRowsOfItsType) {
    Tfrm_textverarbeitung_zeile dialog(context.dm());
    EXPECT_EQ(dialog.windowTitle(), "Textverarbeitung Zeile");
    // 25 line entries and 28 assignment codes, without the empty entry the configuration lists
    // have, starting with "intern ABSCHNITT".
    EXPECT_EQ(dialog.cmb_zeile->count(), 25);
    ASSERT_EQ(dialog.cmb_zuordnung->count(), 28);
    EXPECT_EQ(dialog.cmb_zuordnung->itemText(0), "intern ABSCHNITT");
    // For each type, which rows show: line-based shows only the line, text search the keyword plus
    // the start and stop texts, RegEx only the keyword.
    const struct {
        const char* typ;
        bool zeile, keyword, startstop;
    } cases[] = {{"Zeilenbasiert", true, false, false},
                 {"Textsuche", false, true, true},
                 {"RegEx", false, true, false}};
    dialog.FormShow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typ);
        choose(dialog.cmb_typ, c.typ);
        EXPECT_EQ(!dialog.cmb_zeile->isHidden(), c.zeile);
        EXPECT_EQ(!dialog.lbl_zeile->isHidden(), c.zeile);
        EXPECT_EQ(!dialog.edt_keyword->isHidden(), c.keyword);
        EXPECT_EQ(!dialog.lbl_keyword->isHidden(), c.keyword);
        EXPECT_EQ(!dialog.edt_startkeyword->isHidden(), c.startstop);
        EXPECT_EQ(!dialog.edt_stopkeyword->isHidden(), c.startstop);
        EXPECT_EQ(!dialog.lbl_stopkeyword->isHidden(), c.startstop);
    }
    // No type selected: the rows stay as they are.
    dialog.cmb_typ->setCurrentIndex(-1);
    EXPECT_FALSE(dialog.edt_keyword->isHidden());
}

TEST_F(TextsPageTest, LineNewEditAndDelete) {
    exec("INSERT INTO textverarbeitung (ID, BEZEICHNUNG) VALUES (7, 'K')");
    TTextsPage& p = open_page();
    {
        const auto a = answer_modal<Tfrm_textverarbeitung_zeile>([](Tfrm_textverarbeitung_zeile& d) {
            // A new line starts line-based.
            EXPECT_EQ(d.cmb_typ->currentText(), "Zeilenbasiert");
            d.edt_beschreibung->setText("Ort");
            choose(d.cmb_zeile, "3");
            choose(d.cmb_zuordnung, "intern ORT");
            d.btn_ok->click();
        });
        p.mi_textverarbeitung_zeile_newClick();
    }
    EXPECT_EQ(rows("SELECT BEZEICHNUNG, CONFIGID, TYP, LINE, ZUORDNUNG, AKTIV, SUCHEN_ERSETZEN_ID, PARAMETER "
                   "FROM textverarbeitung_zeile"),
              QStringList{"Ort|7|0|3|I_ORT|1|0|"});
    ASSERT_EQ(p.dbgrid_textverarbeitung_zeile->model()->rowCount(), 1);

    // A text search changed to an expression keeps its start and stop texts; the line becomes 0.
    // Saving makes the line active and empties its PARAMETER.
    exec("UPDATE textverarbeitung_zeile SET TYP = 1, LINE = 0, KEYWORD = 'Ort:', STARTKEYWORD = 'A', "
         "STOPKEYWORD = 'B', AKTIV = 0, PARAMETER = 'x=y'");
    context.dm().qry_textverarbeitung_zeile.requery();
    {
        const auto a = answer_modal<Tfrm_textverarbeitung_zeile>([](Tfrm_textverarbeitung_zeile& d) {
            EXPECT_EQ(d.cmb_typ->currentText(), "Textsuche");
            EXPECT_EQ(d.edt_startkeyword->text(), "A");
            // RegEx hides the start and stop texts, yet they are saved unchanged as A and B; TYP
            // becomes 2.
            choose(d.cmb_typ, "RegEx");
            EXPECT_TRUE(d.edt_startkeyword->isHidden());
            d.edt_keyword->setText("^Ort: (.*)$");
            d.btn_ok->click();
        });
        p.mi_textverarbeitung_zeile_editClick();
    }
    EXPECT_EQ(rows("SELECT TYP, LINE, KEYWORD, STARTKEYWORD, STOPKEYWORD, AKTIV, PARAMETER, CONFIGID "
                   "FROM textverarbeitung_zeile"),
              QStringList{"2|0|^Ort: (.*)$|A|B|1||7"});
    // The third column shows the type followed by the keyword.
    EXPECT_EQ(p.dbgrid_textverarbeitung_zeile->model()->index(0, 2).data().toString(), "RegEx ^Ort: (.*)$");

    // Declining asks with the line's name between two breaks and keeps the row, which yes then
    // deletes.
    answer = false;
    p.mi_textverarbeitung_zeile_deleteClick();
    EXPECT_EQ(questions, QStringList{"Wollen Sie wirklich diese Textverarbeitungs-Zeile" + kBreak + "Ort" +
                                     kBreak + "löschen?"});
    answer = true;
    p.mi_textverarbeitung_zeile_deleteClick();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM textverarbeitung_zeile"), QStringList{"0"});
    EXPECT_EQ(p.dbgrid_textverarbeitung_zeile->model()->rowCount(), 0);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(TextsPageTest, LineDialogOffersCatalogueOnlyWhenThereIsOneAndKeepsAnUnlistedOne) {
    exec("INSERT INTO textverarbeitung (ID, BEZEICHNUNG) VALUES (7, 'K')");
    exec(
        "INSERT INTO textverarbeitung_zeile (ID, BEZEICHNUNG, CONFIGID, SUCHEN_ERSETZEN_ID, ZUORDNUNG, LINE) "
        "VALUES (1, 'Z', 7, 5, 'I_GIBTESNICHT', 40)");
    TTextsPage& p = open_page();
    TDM1& dm = context.dm();
    // Opens the edit dialog, runs the checks and accepts without changes. check is captured by
    // reference, which holds because the guard and the click both end before this lambda returns.
    const auto edit_unchanged = [&](std::function<void(Tfrm_textverarbeitung_zeile&)> check) {
        const auto a = answer_modal<Tfrm_textverarbeitung_zeile>([&](Tfrm_textverarbeitung_zeile& d) {
            check(d);
            d.btn_ok->click();
        });
        p.mi_textverarbeitung_zeile_editClick();
    };

    // No catalogue: no list, the id stays.
    edit_unchanged([](Tfrm_textverarbeitung_zeile& d) {
        // With an empty catalogue table, both the list and its label stay hidden.
        EXPECT_TRUE(d.cmb_suchen_ersetzen->isHidden());
        EXPECT_TRUE(d.lbl_suchen_ersetzen->isHidden());
        EXPECT_EQ(d.cmb_zuordnung->currentIndex(), -1);
        EXPECT_EQ(d.cmb_zeile->currentIndex(), -1);
    });
    EXPECT_EQ(rows("SELECT SUCHEN_ERSETZEN_ID, ZUORDNUNG, LINE FROM textverarbeitung_zeile"),
              QStringList{"5|I_GIBTESNICHT|40"});

    // Catalogues by name after "deaktiviert", read by the dialog itself while the data module's
    // catalogue query stays closed; one deleted meanwhile is kept.
    exec("INSERT INTO suchen_ersetzen (ID, BEZEICHNUNG) VALUES (2, 'zwei'), (3, 'Drei')");
    // The dialog reads the catalogue itself; the data module's query must still be closed here.
    ASSERT_FALSE(dm.qry_suchen_ersetzen.is_open());
    edit_unchanged([](Tfrm_textverarbeitung_zeile& d) {
        EXPECT_FALSE(d.cmb_suchen_ersetzen->isHidden());
        // 'Drei' sorts before 'zwei', so the sort ignores case. ID 5 still matches no entry, so
        // the list shows none and OK keeps 5.
        ASSERT_EQ(d.cmb_suchen_ersetzen->count(), 3);
        EXPECT_EQ(d.cmb_suchen_ersetzen->itemText(0), "deaktiviert");
        // "deaktiviert" stands for ID 0.
        EXPECT_EQ(d.cmb_suchen_ersetzen->itemData(0).toInt(), 0);
        EXPECT_EQ(d.cmb_suchen_ersetzen->itemText(1), "Drei");
        EXPECT_EQ(d.cmb_suchen_ersetzen->itemData(2).toInt(), 2);
        EXPECT_EQ(d.cmb_suchen_ersetzen->currentIndex(), -1);
    });
    EXPECT_EQ(rows("SELECT SUCHEN_ERSETZEN_ID FROM textverarbeitung_zeile"), QStringList{"5"});

    const auto a = answer_modal<Tfrm_textverarbeitung_zeile>([](Tfrm_textverarbeitung_zeile& d) {
        choose(d.cmb_suchen_ersetzen, "Drei");
        d.btn_ok->click();
    });
    p.mi_textverarbeitung_zeile_editClick();
    // Choosing "Drei" stores its ID 3; choosing "deaktiviert" afterwards stores 0.
    EXPECT_EQ(rows("SELECT SUCHEN_ERSETZEN_ID FROM textverarbeitung_zeile"), QStringList{"3"});
    {
        const auto b = answer_modal<Tfrm_textverarbeitung_zeile>([](Tfrm_textverarbeitung_zeile& d) {
            EXPECT_EQ(d.cmb_suchen_ersetzen->currentText(), "Drei");
            choose(d.cmb_suchen_ersetzen, "deaktiviert");
            d.btn_ok->click();
        });
        p.mi_textverarbeitung_zeile_editClick();
    }
    EXPECT_EQ(rows("SELECT SUCHEN_ERSETZEN_ID FROM textverarbeitung_zeile"), QStringList{"0"});
}

} // namespace
