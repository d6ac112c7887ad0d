// The text-recognition editor of the overview tree (kind dsTE) and its dialog "Texterkennung", on a
// migrated database: rows read back from the SQLite file, questions through the box hooks.

#include "admin/db/tree_data.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/editors/texterkennung/frm_texterkennung.h"
#include "admin/ui/editors/texterkennung/texterkennung_editor.h"
#include "modal_answer.h"
#include "record_dialog_check.h"
#include "recorded_boxes.h"
#include "tests/common/schema/schema_test_util.h"
#include "tests/support/fake_admin_context.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class TexterkennungTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed fatal assertion in SetUp skips the test body, so no test runs against a context
        // that reports itself invalid.
        ASSERT_TRUE(context.valid());
        // Fills commands with the editor's entries. te() dereferences the dsTE entry without a
        // check, so this has to run before any test calls it.
        editor.register_kinds(commands);
    }

    // Runs the statement on the data module's own named connection, so rows land in the same
    // database the editor reads. The message carries the SQLite error and the statement; a fatal
    // assertion inside a helper ends only the helper, not the calling test.
    void exec(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(context.dm().connection_name()));
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    }
    // Reads rows back through the schema helper. Each row comes back as its columns joined by '|',
    // and an empty column leaves two bars side by side, e.g. "Brand|5||B[0-9]|1|1".
    QStringList rows(const QString& sql) { return schema_test::rows(context.database(), sql); }

    // The folder "Texterkennung" selected.
    void select_folder() {
        // A folder of kind dsTE, so the dsTE commands apply to it and a new recognition is added
        // under it, which the fake tree logs as "add_child folder".
        folder.Fisfolder = true;
        folder.Fsource = TInternDataSource::dsTE;
        // The name is the label the fake tree writes into its call log, as in "add_child folder"
        // or "node_changed te".
        context.tree().name(folder, QStringLiteral("folder"));
        context.tree().select(&folder);
    }
    // Dereferences without a null check; valid only once SetUp has registered the kinds.
    const TKindCommands::TCommands& te() const { return *commands.commands(TInternDataSource::dsTE); }
    // The node of recognition 6 "Brand" in the tree.
    TTreeDataClass* add_brand_node() {
        // Ownership of the node moves into add_child with a null parent. The returned raw pointer
        // is only used to select that node and is never deleted by the test.
        auto node = std::make_unique<TTreeDataClass>();
        node->Fsource = TInternDataSource::dsTE;
        // ID 6 matches the row 'Brand' that the delete tests insert, so the editor finds that row
        // and its links by this ID.
        node->edit_record<TTexterkennungData>().id = 6;
        node->Fbezeichnung = "Brand";
        context.tree().name(*node, "te");
        return context.tree().add_child(nullptr, std::move(node));
    }

    // Members are built in declaration order, so context must stay above editor, which takes it in
    // its initializer.
    FakeAdminContext context;
    TTexterkennungEditor editor{context};
    TKindCommands commands;
    TTreeDataClass folder;
    // Captures message boxes and questions and supplies the answer to questions. The reference
    // members below let a test write answer = true directly.
    TRecordedBoxes recorded;
    QStringList& boxes = recorded.boxes;
    QStringList& questions = recorded.questions;
    bool& answer = recorded.answer;
};

TEST_F(TexterkennungTest, DialogWithoutTypesCannotBeAcceptedAndListsTypesByName) {
    {
        Tfrm_texterkennung dialog(context.dm());
        dialog.FormShow();
        EXPECT_EQ(dialog.windowTitle(), "Texterkennung");
        // With no type rows the list is empty and OK stays disabled, so no recognition can be
        // stored without a type.
        EXPECT_EQ(dialog.cmb_texterkennung_typ->count(), 0);
        EXPECT_FALSE(dialog.btn_ok->isEnabled());
    }
    // The IDs do not follow the names. Ignoring case, 'alarm' sorts before 'Stichwort' and
    // 'Zeile', so index 0 is 'alarm' with data 9, not the lowest ID 2. A case-sensitive order
    // would have put 'alarm' last.
    exec("INSERT INTO typ_texterkennung (ID, BEZEICHNUNG) VALUES (4, 'Zeile'), (9, 'alarm'), (2, "
         "'Stichwort')");
    Tfrm_texterkennung dialog(context.dm());
    // The list is already filled by the constructor, before FormShow runs.
    ASSERT_EQ(dialog.cmb_texterkennung_typ->count(), 3);
    EXPECT_EQ(dialog.cmb_texterkennung_typ->itemText(0), "alarm");
    EXPECT_EQ(dialog.cmb_texterkennung_typ->itemData(0).toInt(), 9);
    // A new recognition takes the first type; a stored one its own.
    dialog.FormShow();
    EXPECT_TRUE(dialog.btn_ok->isEnabled());
    EXPECT_EQ(dialog.cmb_texterkennung_typ->currentText(), "alarm");
    // Type 4 is found by its item data, so the list shows 'Zeile'.
    dialog.data.typid = 4;
    dialog.FormShow();
    EXPECT_EQ(dialog.cmb_texterkennung_typ->currentText(), "Zeile");
    // A type no longer listed is shown as none and kept.
    dialog.data.typid = 77;
    dialog.FormShow();
    EXPECT_EQ(dialog.cmb_texterkennung_typ->currentIndex(), -1);
    dialog.btn_okClick();
    EXPECT_EQ(dialog.data.typid, 77);
}

TEST_F(TexterkennungTest, SearchTextAndExpressionClearEachOther) {
    Tfrm_texterkennung dialog(context.dm());
    dialog.data.searchtext = "Einsatz";
    dialog.data.regex = "^E:.*";
    // With both set in the record, FormShow shows only the expression and blanks the search text.
    dialog.FormShow();
    EXPECT_EQ(dialog.edt_searchtext->text(), "");
    EXPECT_EQ(dialog.edt_regex->text(), "^E:.*");

    // Typing into one field clears the other, here after a single character; the same holds the
    // other way round.
    dialog.edt_searchtext->setText("B");
    EXPECT_EQ(dialog.edt_regex->text(), "");
    dialog.edt_searchtext->setText("Brand");
    dialog.edt_regex->setText("x+");
    EXPECT_EQ(dialog.edt_searchtext->text(), "");
    EXPECT_EQ(dialog.edt_regex->text(), "x+");
    // Emptying one leaves the other (set here without its own change being seen).
    for (QLineEdit* emptied : {dialog.edt_searchtext, dialog.edt_regex}) {
        QLineEdit* other = emptied == dialog.edt_searchtext ? dialog.edt_regex : dialog.edt_searchtext;
        emptied->setText("Brand");
        {
            // Without the blocker, the other field's change handler would clear the field that is
            // about to be emptied. Its clear() would then change nothing, and the case would go
            // untested.
            const QSignalBlocker quiet(other);
            other->setText("bleibt");
        }
        emptied->clear();
        EXPECT_EQ(other->text(), "bleibt") << other->objectName().toStdString();
        EXPECT_EQ(emptied->text(), "");
    }
}

TEST_F(TexterkennungTest, NewStoresTheRowAndAddsItsNodeCancelStoresNothing) {
    // By name, 'A' (ID 3) comes before 'B' (ID 5), so picking index 1 in the dialog stores TYPID
    // 5.
    exec("INSERT INTO typ_texterkennung (ID, BEZEICHNUNG) VALUES (3, 'A'), (5, 'B')");
    select_folder();
    // The kind registers new, edit and delete but no double-click handler.
    ASSERT_TRUE(te().new_item && te().edit_item && te().delete_item);
    EXPECT_FALSE(te().double_click);

    {
        // The guard cancels the dialog that new_item opens while the guard is in scope. Afterwards
        // neither a row nor a tree node may exist.
        const auto cancel = cancel_modal<Tfrm_texterkennung>();
        te().new_item();
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM texterkennung"), QStringList{"0"});
    EXPECT_TRUE(context.tree().added().empty());

    {
        const auto answer = answer_modal<Tfrm_texterkennung>([](Tfrm_texterkennung& d) {
            // A new recognition starts active.
            EXPECT_TRUE(d.chb_texterkennung_aktiv->isChecked());
            d.edt_bezeichnung->setText("Brand");
            d.cmb_texterkennung_typ->setCurrentIndex(1);
            d.edt_regex->setText("B[0-9]");
            d.chb_ersetzen_aktiv->setChecked(true);
            d.btn_ok->click();
        });
        te().new_item();
    }
    ASSERT_EQ(
        rows("SELECT ID, BEZEICHNUNG, TYPID, SEARCHTEXT, REGEX, ERSETZEN, AKTIV FROM texterkennung").size(),
        1);
    // The ID is assigned by the database, so it is read back and compared with the node's record.
    const QString id = rows("SELECT ID FROM texterkennung").at(0);
    // Name, type 5, empty search text, the expression, ERSETZEN 1 and AKTIV 1 from the box checked
    // by default.
    EXPECT_EQ(rows("SELECT BEZEICHNUNG, TYPID, SEARCHTEXT, REGEX, ERSETZEN, AKTIV FROM texterkennung"),
              QStringList{"Brand|5||B[0-9]|1|1"});
    ASSERT_EQ(context.tree().added().size(), 1u);
    // The added node is the only one and hangs under the selected folder. It carries the kind, the
    // name, the stored record and the active flag.
    const TTreeDataClass& node = *context.tree().added().front();
    EXPECT_EQ(context.tree().calls(), QStringList{"add_child folder"});
    EXPECT_EQ(node.Fsource, TInternDataSource::dsTE);
    EXPECT_TRUE(node.Fisfolder);
    const TTexterkennungData& row = node.record<TTexterkennungData>();
    EXPECT_EQ(row.id, id.toInt());
    EXPECT_EQ(node.Fbezeichnung, "Brand");
    EXPECT_EQ(row.typid, 5);
    EXPECT_EQ(row.regex, "B[0-9]");
    EXPECT_TRUE(row.ersetzen);
    EXPECT_TRUE(node.Fis_aktiv);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(TexterkennungTest, EditShowsTheNodeAndWritesRowAndNode) {
    exec("INSERT INTO typ_texterkennung (ID, BEZEICHNUNG) VALUES (3, 'A'), (5, 'B')");
    exec("INSERT INTO texterkennung (ID, BEZEICHNUNG, TYPID, SEARCHTEXT, REGEX, ERSETZEN, AKTIV) "
         "VALUES (8, 'alt', 5, 'Suche', '', 0, 0)");
    // The dialog is filled from the selected node's record. After OK, both the row with ID 8 and
    // the node change, and the tree is told once through node_changed.
    TTreeDataClass node;
    node.Fsource = TInternDataSource::dsTE;
    node.Fisfolder = true;
    context.tree().name(node, "te");
    node.Frecord = TTexterkennungData{
        .id = 8, .bezeichnung = "alt", .typid = 5, .searchtext = "Suche", .regex = QString()};
    node.Fbezeichnung = "alt";
    context.tree().select(&node);

    const auto answer = answer_modal<Tfrm_texterkennung>([](Tfrm_texterkennung& d) {
        EXPECT_EQ(d.edt_bezeichnung->text(), "alt");
        // Type 5 shows as 'B'; index 0 is 'A' with ID 3, which the row and the node then carry.
        EXPECT_EQ(d.cmb_texterkennung_typ->currentText(), "B");
        EXPECT_EQ(d.edt_searchtext->text(), "Suche");
        EXPECT_FALSE(d.chb_texterkennung_aktiv->isChecked());
        d.edt_bezeichnung->setText("neu");
        d.cmb_texterkennung_typ->setCurrentIndex(0);
        d.chb_texterkennung_aktiv->setChecked(true);
        d.btn_ok->click();
    });
    te().edit_item();
    EXPECT_EQ(rows("SELECT BEZEICHNUNG, TYPID, SEARCHTEXT, AKTIV FROM texterkennung WHERE ID = 8"),
              QStringList{"neu|3|Suche|1"});
    EXPECT_EQ(node.Fbezeichnung, "neu");
    EXPECT_EQ(node.record<TTexterkennungData>().typid, 3);
    EXPECT_TRUE(node.Fis_aktiv);
    EXPECT_EQ(context.tree().calls(), QStringList{"node_changed te"});
}

TEST_F(TexterkennungTest, DeleteAsksByTheNumberOfLinksAndYesRemovesLinksRowAndNode) {
    // Separates the parts of the longer questions below.
    const QString tail = "\n\r";
    // The question depends on the number of links of ID 6 in api_texterkennung: none gives the
    // plain question, one the singular text, more the count. Answering no keeps everything; yes
    // deletes the links of ID 6, the row and the node.
    const struct {
        int links;
        QString question;
    } cases[] = {
        {0, "Wollen Sie diesen Eintrag [Brand] löschen?"},
        {1, "Es ist eine Verknüpfung mit diesem Eintrag [Brand] vorhanden!" + tail +
                "Diese Verknüpfung wird gelöscht!" + tail +
                "Wollen Sie diese Texterkennung wirklich löschen?"},
        {3, "Es sind 3 Vernüpfungen mit diesem Eintrag [Brand] vorhanden!" + tail +
                "Alle Verknüpfungen werden gelöscht!" + tail +
                "Wollen Sie diese Texterkennung wirklich löschen?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.links);
        // Both tables are reset each round, because the previous round deleted row 6 and its
        // links.
        exec("DELETE FROM texterkennung");
        exec("DELETE FROM api_texterkennung");
        exec("INSERT INTO texterkennung (ID, BEZEICHNUNG) VALUES (6, 'Brand'), (7, 'andere')");
        // A link of the other row 7 that must survive, showing that only the links of the deleted
        // ID are removed.
        exec("INSERT INTO api_texterkennung (APIKEY, GRUPPENKUERZEL, TEXTERKENNUNGID) VALUES ('k', 'x', 7)");
        for (int i = 0; i < c.links; ++i)
            exec(QStringLiteral("INSERT INTO api_texterkennung (APIKEY, GRUPPENKUERZEL, TEXTERKENNUNGID) "
                                "VALUES ('k', 'g%1', 6)")
                     .arg(i));
        // A fresh node each round, since the previous one was removed from the tree.
        TTreeDataClass* owned = add_brand_node();

        // The list is emptied so that only this round's question is compared.
        questions.clear();
        answer = false;
        context.tree().select(owned);
        te().delete_item();
        EXPECT_EQ(questions, QStringList{c.question});
        // Delete questions are asked as warnings.
        EXPECT_EQ(recorded.question_kinds.last(), TBoxKind::Warning);
        EXPECT_EQ(rows("SELECT COUNT(*) FROM texterkennung"), QStringList{"2"});

        answer = true;
        te().delete_item();
        EXPECT_EQ(rows("SELECT ID FROM texterkennung"), QStringList{"7"});
        EXPECT_EQ(rows("SELECT TEXTERKENNUNGID FROM api_texterkennung"), QStringList{"7"});
        EXPECT_EQ(context.tree().calls().last(), "remove_node te");
        EXPECT_TRUE(context.tree().added().empty());
    }
}

TEST_F(TexterkennungTest, ARefusedDeleteKeepsTheNodeAndSaysNothingWasSaved) {
    // A trigger makes the deletion from one of the two tables fail. Either way the user is told
    // nothing was saved, row 6 stays and the node is not removed.
    for (const char* refusing : {"api_texterkennung", "texterkennung"}) {
        SCOPED_TRACE(refusing);
        // The previous round's trigger has to go before the DELETEs below, since it would refuse
        // them as well.
        exec("DROP TRIGGER IF EXISTS refuse_delete");
        exec("DELETE FROM texterkennung");
        exec("DELETE FROM api_texterkennung");
        exec("INSERT INTO texterkennung (ID, BEZEICHNUNG) VALUES (6, 'Brand')");
        exec("INSERT INTO api_texterkennung (APIKEY, GRUPPENKUERZEL, TEXTERKENNUNGID) VALUES ('k', 'g', 6)");
        // RAISE(ABORT) inside a BEFORE DELETE trigger makes SQLite fail the deleting statement.
        exec(QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, "
                            "'nein'); END")
                 .arg(QLatin1String(refusing)));
        TTreeDataClass* owned = add_brand_node();
        context.tree().select(owned);
        boxes.clear();
        answer = true;
        te().delete_item();
        EXPECT_EQ(boxes, QStringList{"Es wurde keine Änderung gespeichert!"});
        EXPECT_EQ(rows("SELECT ID FROM texterkennung"), QStringList{"6"});
        EXPECT_FALSE(context.tree().calls().contains("remove_node te"));
    }
}

TEST_F(TexterkennungTest, DialogGivesItsRecordBackAndStoresWhatWasTyped) {
    exec("INSERT INTO typ_texterkennung (ID, BEZEICHNUNG) VALUES (3, 'A'), (5, 'B')");
    const TTexterkennungData sample{.id = 8,
                                    .bezeichnung = "Brand",
                                    .typid = 5,
                                    .searchtext = "",
                                    .regex = "B[0-9]",
                                    .ersetzen = true,
                                    .aktiv = true};
    // The generic check takes a dialog factory, a sample record, edits to apply and the expected
    // record. Index 0 gives type 3 ('A'), and typing the search text empties the expression, so
    // regex comes back empty. The ID, name and AKTIV pass through unchanged.
    check_record_dialog<Tfrm_texterkennung, TTexterkennungData>(
        [this] { return std::make_unique<Tfrm_texterkennung>(context.dm()); }, sample,
        [](Tfrm_texterkennung& d) {
            d.edt_searchtext->setText("Suche");
            d.cmb_texterkennung_typ->setCurrentIndex(0);
            d.chb_ersetzen_aktiv->setChecked(false);
        },
        TTexterkennungData{.id = 8,
                           .bezeichnung = "Brand",
                           .typid = 3,
                           .searchtext = "Suche",
                           .regex = "",
                           .ersetzen = false,
                           .aktiv = true});
}

} // namespace
