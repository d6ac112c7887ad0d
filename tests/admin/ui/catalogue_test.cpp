/*
 * Tests TCataloguePage, a two-level tree of search-and-replace categories and their rules, against
 * the database of a FakeAdminContext. The fixture inserts rows through the db helpers and then
 * loads the tree, so every test starts from the same three rules under two categories. Tests work
 * the page the way a user would: they set the current index, let the popup menu decide which
 * actions are visible, and call the double-click and menu handlers. The modal dialogs those calls
 * open are answered with answer_modal, and message boxes and questions are recorded by
 * TRecordedBoxes. The effect is then read back both from the view model and from the rows in the
 * database file.
 */
#include "admin/db/unit_db_suchen_ersetzen.h"
#include "admin/ui/catalogue/catalogue_page.h"
#include "admin/ui/catalogue/catalogue_proxy_model.h"
#include "admin/ui/catalogue/frm_suchen_ersetzen.h"
#include "admin/ui/catalogue/frm_suchen_ersetzen_detail.h"
#include "tests/admin/ui/modal_answer.h"
#include "tests/admin/ui/recorded_boxes.h"

#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// The page on a catalogue of two categories: "Kat" (an inactive rule "abc => xyz" and an active
// rule with search text and expression) and "Andere" (one rule).
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every later step writes through context.dm(), so a context that failed to set up stops
        // the fixture here instead of failing in each insert.
        ASSERT_TRUE(context.valid());
        TDM1& dm = context.dm();
        // The helpers return the new row's ID, and the checks below require it to be positive. kat
        // and andere are kept so later tests can compare TYPID columns against them, and inactive
        // is kept so a rule can be found by ID.
        kat = insert_db_suchen_ersetzen(dm, {.id = 0, .bezeichnung = "Kat", .aktiv = true});
        andere = insert_db_suchen_ersetzen(dm, {.id = 0, .bezeichnung = "Andere", .aktiv = true});
        ASSERT_GT(kat, 0);
        ASSERT_GT(andere, 0);
        // The rule text on the tree is the search text, then the regex, then " => " and the name,
        // with "DEAKTIVIERT " in front when the rule is not active. This row therefore reads
        // "DEAKTIVIERT abc => xyz".
        inactive = insert_db_suchen_ersetzen_detail(dm, {.typid = kat,
                                                         .bezeichnung = "xyz",
                                                         .searchtext = "abc",
                                                         .regex = "",
                                                         .ersetzen = true,
                                                         .aktiv = false});
        ASSERT_GT(inactive, 0);
        // Traced through the same pattern, "s" followed by "r+" gives "sr+ => n". The rule under
        // Andere, with both texts empty, gives " => o".
        ASSERT_GT(
            insert_db_suchen_ersetzen_detail(
                dm, {.typid = kat, .bezeichnung = "n", .searchtext = "s", .regex = "r+", .aktiv = true}),
            0);
        ASSERT_GT(
            insert_db_suchen_ersetzen_detail(
                dm, {.typid = andere, .bezeichnung = "o", .searchtext = "", .regex = "", .aktiv = true}),
            0);
        // A fixed size gives the tree real row rectangles, which the screenshot check in the first
        // test needs.
        page.resize(400, 400);
        // The tree is filled from the rows as they stand at this point. Rows changed behind the
        // page's back later, as in the last test, do not show up on their own.
        page.suchen_ersetzen_nodes_einlesen();
    }

    // Category `category` (by name order: 0 "Andere", 1 "Kat") or its rule `rule`.
    QModelIndex node(int category, int rule = -1) {
        // Categories sit at the top level of the view model. A rule is a child row under its
        // category's index.
        const QModelIndex top = page.view_model().index(category, 0);
        return rule < 0 ? top : page.view_model().index(rule, 0, top);
    }

    // The page's menu and double-click handlers act on this current index, so each command below
    // is preceded by a select.
    void select(const QModelIndex& index) { page.vst_suchen_ersetzen->setCurrentIndex(index); }

    QStringList visible_items() {
        // The page sets each action's visibility in its aboutToShow handler. Emitting the signal
        // by hand gives the visibility the menu would have when opened with the current selection.
        emit page.popup_vst_suchen_ersetzen->aboutToShow();
        QStringList names;
        // Separators are skipped, and actions are listed by objectName in menu order, so the
        // expected lists must follow that order.
        for (QAction* item : page.popup_vst_suchen_ersetzen->actions())
            if (!item->isSeparator() && item->isVisible())
                names << item->objectName();
        return names;
    }

    // Members are built in declaration order: the context and the box recorder exist before the
    // page is constructed with that context.
    FakeAdminContext context;
    TRecordedBoxes boxes;
    TCataloguePage page{context, nullptr};
    int kat = 0;
    int andere = 0;
    int inactive = 0;
};

} // namespace

TEST_F(CatalogueTest, RuleTextsAndTheOrangeOfInactiveEntries) {
    ASSERT_EQ(page.view_model().rowCount(), 2);
    EXPECT_EQ(node(0).data().toString(), QStringLiteral("Andere"));
    EXPECT_EQ(node(1).data().toString(), QStringLiteral("Kat"));
    // The inactive rule sorts before the active one, so it is row 0 under Kat.
    EXPECT_EQ(node(1, 0).data().toString(), QStringLiteral("DEAKTIVIERT abc => xyz"));
    EXPECT_EQ(node(1, 1).data().toString(), QStringLiteral("sr+ => n"));
    EXPECT_EQ(node(0, 0).data().toString(), QStringLiteral(" => o"));
    // Both categories are expanded right after loading.
    EXPECT_TRUE(page.vst_suchen_ersetzen->isExpanded(node(0)));
    EXPECT_TRUE(page.vst_suchen_ersetzen->isExpanded(node(1)));
    // Only inactive rules carry a background role; categories and active rules leave it unset.
    EXPECT_FALSE(node(1).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(node(1, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(node(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 191, 0));

    // The model data alone does not prove the colour is painted, so the page is shown and its
    // viewport grabbed into an image.
    page.show();
    QTreeView* tree = page.vst_suchen_ersetzen;
    const QImage shot = tree->viewport()->grab().toImage();
    // visualRect is in logical pixels while the image may be scaled. For example, at ratio 2 a
    // right edge of 200 is sampled at x = (200 − 2) × 2 = 396.
    const qreal ratio = shot.devicePixelRatio();
    const auto pixel = [&](const QModelIndex& index) {
        const QRect rect = tree->visualRect(index);
        // The sample is taken 2 pixels inside the right edge at mid-height, away from the text at
        // the row's left where the glyphs would change the colour.
        return shot.pixelColor(QPoint(int((rect.right() - 2) * ratio), int(rect.center().y() * ratio)));
    };
    EXPECT_EQ(pixel(node(1, 0)), QColor(255, 191, 0));
    EXPECT_NE(pixel(node(1, 1)), QColor(255, 191, 0));
}

TEST_F(CatalogueTest, PopupItemsByLevelAndDoubleClickByLevel) {
    // With no current index, the popup shows no action at all.
    EXPECT_TRUE(visible_items().isEmpty());
    select(node(1));
    // A category offers editing, deleting and a new rule; a rule offers only editing and deleting
    // itself.
    EXPECT_EQ(visible_items(), (QStringList{"mi_vst_suchen_ersetzen_edit", "mi_vst_suchen_ersetzen_delete",
                                            "mi_vst_suchen_ersetzen_detail_new"}));
    select(node(1, 1));
    EXPECT_EQ(visible_items(),
              (QStringList{"mi_vst_suchen_ersetzen_detail_edit", "mi_vst_suchen_ersetzen_detail_delete"}));
    EXPECT_EQ(page.mi_vst_suchen_ersetzen_detail_new->text(), QStringLiteral("neu anlegen (Detail)"));

    // A double click on a rule edits the rule, on a category the category.
    {
        // The current index is still the active rule under Kat, so the double click opens the rule
        // dialog loaded with its regex "r+". Unticking its switch makes it inactive.
        auto answer = answer_modal<Tfrm_suchen_ersetzen_detail>([](Tfrm_suchen_ersetzen_detail& dialog) {
            EXPECT_EQ(dialog.edt_regex->text(), QStringLiteral("r+"));
            dialog.chb_se_aktiv->setChecked(false);
            dialog.btn_ok->click();
        });
        page.vst_suchen_ersetzenDblClick();
    }
    // The category has to be the current index for the next double click to open the category
    // dialog instead of the rule dialog.
    select(node(1));
    {
        auto answer = answer_modal<Tfrm_suchen_ersetzen>([](Tfrm_suchen_ersetzen& dialog) {
            EXPECT_EQ(dialog.edt_bezeichnung->text(), QStringLiteral("Kat"));
            dialog.edt_bezeichnung->setText(QStringLiteral("Zeta"));
            dialog.btn_ok->click();
        });
        page.vst_suchen_ersetzenDblClick();
    }
    // "Zeta" still sorts after "Andere", so the renamed category stays at row 1.
    EXPECT_EQ(node(1).data().toString(), QStringLiteral("Zeta"));
    // The rule saved as inactive above now carries the prefix.
    EXPECT_EQ(node(1, 1).data().toString(), QStringLiteral("DEAKTIVIERT sr+ => n"));
    const QList<QSqlRecord> rows = file_rows(context, QStringLiteral("SELECT AKTIV FROM suchen_ersetzen"));
    for (const QSqlRecord& row : rows)
        EXPECT_EQ(row.value(0).toInt(), 1); // renaming keeps a category active
    // Neither dialog led to a message box.
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(CatalogueTest, DeletingACategoryAsksOnceAndTakesItsRules) {
    select(node(1));
    // The recorded question is answered no, so the first delete must leave all three rules in
    // place.
    boxes.answer = false;
    page.mi_vst_suchen_ersetzen_deleteClick();
    EXPECT_EQ(file_rows(context, QStringLiteral("SELECT * FROM suchen_ersetzen_detail")).size(), 3);

    // The declined question is cleared so the check below sees only the question of the confirmed
    // delete.
    boxes.questions.clear();
    boxes.answer = true;
    select(node(1));
    page.mi_vst_suchen_ersetzen_deleteClick();
    // The question quotes the category's name between "\n\r" pairs.
    EXPECT_EQ(boxes.questions,
              QStringList{QStringLiteral("Wollen Sie wirklich diesen Eintrag\n\rKat\n\rlöschen?")});
    EXPECT_EQ(boxes.question_kinds.last(), TBoxKind::Question); // a confirmation, with the question icon
    // Only the Andere category remains.
    EXPECT_EQ(file_rows(context, QStringLiteral("SELECT * FROM suchen_ersetzen")).size(), 1);
    // Kat's two rules went with it, leaving only the rule whose TYPID points to Andere.
    const QList<QSqlRecord> rules =
        file_rows(context, QStringLiteral("SELECT TYPID FROM suchen_ersetzen_detail"));
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules[0].value(0).toInt(), andere);
    // The tree drops the deleted category without a test-side reload.
    ASSERT_EQ(page.view_model().rowCount(), 1);
    EXPECT_EQ(node(0).data().toString(), QStringLiteral("Andere"));
}

TEST_F(CatalogueTest, DeletingARuleAsksNothing) {
    select(node(1, 0));
    // Unlike a category, a rule is deleted without a confirmation question.
    page.mi_vst_suchen_ersetzen_detail_deleteClick();
    EXPECT_TRUE(boxes.questions.isEmpty());
    EXPECT_TRUE(
        file_rows(context, QStringLiteral("SELECT * FROM suchen_ersetzen_detail WHERE ID = %1").arg(inactive))
            .isEmpty());
    // Kat keeps its active rule.
    EXPECT_EQ(page.view_model().rowCount(node(1)), 1);
}

TEST_F(CatalogueTest, NewRuleStartsWithBothBoxesTickedAndNewCategoryFromTheButton) {
    // The new rule is created under the selected category, Andere, as TYPID below confirms.
    select(node(0));
    {
        auto answer = answer_modal<Tfrm_suchen_ersetzen_detail>([](Tfrm_suchen_ersetzen_detail& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Suchen / Ersetzen"));
            // A new rule starts with both switches ticked, which the stored ERSETZEN and AKTIV
            // columns of 1 confirm below.
            EXPECT_TRUE(dialog.chb_ersetzen_aktiv->isChecked());
            EXPECT_TRUE(dialog.chb_se_aktiv->isChecked());
            EXPECT_TRUE(dialog.edt_bezeichnung->text().isEmpty());
            dialog.edt_bezeichnung->setText(QStringLiteral("Ersatz"));
            dialog.edt_searchtext->setText(QStringLiteral("such"));
            dialog.btn_ok->click();
        });
        page.mi_vst_suchen_ersetzen_detail_newClick();
    }
    const QList<QSqlRecord> rows = file_rows(
        context, QStringLiteral("SELECT * FROM suchen_ersetzen_detail WHERE BEZEICHNUNG = 'Ersatz'"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("TYPID").toInt(), andere);
    EXPECT_EQ(rows[0].value("ERSETZEN").toInt(), 1);
    EXPECT_EQ(rows[0].value("AKTIV").toInt(), 1);
    EXPECT_EQ(rows[0].value("SEARCHTEXT").toString(), QStringLiteral("such"));
    // Traced through the text pattern, "such" followed by an empty regex gives "such => Ersatz".
    EXPECT_EQ(node(0, 1).data().toString(), QStringLiteral("such => Ersatz"));

    {
        auto answer = answer_modal<Tfrm_suchen_ersetzen>([](Tfrm_suchen_ersetzen& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Suchen / Ersetzen Kategorie"));
            dialog.edt_bezeichnung->setText(QStringLiteral("Mitte"));
            dialog.btn_ok->click();
        });
        // The button opens the category dialog, which has its own title.
        page.btn_vst_se_new_master->click();
    }
    ASSERT_EQ(page.view_model().rowCount(), 3);
    // By name order (Andere, Kat, Mitte) the new category is row 2.
    EXPECT_EQ(node(2).data().toString(), QStringLiteral("Mitte"));
}

TEST_F(CatalogueTest, RenamingACategoryDeletedMeanwhileIsNotSaved) {
    select(node(1));
    // The category's row is removed from the database while the tree still shows it.
    delete_db_suchen_ersetzen(context.dm(), kat);
    {
        auto answer =
            answer_modal<Tfrm_suchen_ersetzen>([](Tfrm_suchen_ersetzen& dialog) { dialog.btn_ok->click(); });
        // The edit dialog still opens on the stale node, but saving the rename fails.
        page.mi_vst_suchen_ersetzen_editClick();
    }
    // The failure is shown as a single information box.
    EXPECT_EQ(boxes.boxes, QStringList{QStringLiteral("Daten konnten nicht gespeichert werden!")});
    EXPECT_EQ(boxes.kinds, QList<TBoxKind>{TBoxKind::Information});
    EXPECT_EQ(page.view_model().rowCount(), 2); // the tree as it was
}
