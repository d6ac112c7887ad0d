// The page "Aktion" on a migrated database: lists, positions and items through their popups, the
// dialogs answered as the operator would, and the tree read anew after a list is deleted.

#include "admin/db/dm_action.h"
#include "admin/db/overview_tree_model.h"
#include "admin/db/tree_data.h"
#include "admin/db/unit_db_action.h"
#include "admin/db/unit_db_pocsag.h"
#include "admin/ui/actions/action_page.h"
#include "admin/ui/actions/frm_actionitem.h"
#include "admin/ui/actions/frm_actionlist.h"
#include "admin/ui/actions/frm_actionlist2item.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/overview/overview_page.h"
#include "admin/ui/settings/admin_settings.h"
#include "admin/ui/shell/frm_admin.h"
#include "modal_answer.h"
#include "tests/common/schema/schema_test_util.h"
#include "tests/support/fake_admin_context.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Tests the page's three grids (lists, positions of the current list, items) and their popups
// against a migrated database. Dialogs are answered in advance with answer_next_modal. Message
// boxes and questions go through hooks into boxes and questions instead of appearing on screen,
// and answer_yes decides every question. State is checked two ways: through the grids, with shown,
// and through the popups' enabled flags, with enabled. It is also checked with SQL read straight
// from the database: positions gives a list's order, and the helpers look up IDs by name. Later
// tests connect the page to an overview tree and the main window and check that a deleted list
// triggers a queued rebuild.
class ActionPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ctx.valid());
        dm_action.open_queries();
        page = std::make_unique<TActionPage>(dm_action, devices, ctx.dialog_parent());
        set_message_box_hook([this](TBoxKind, const QString&, const QString& text) { boxes << text; });
        set_question_hook([this](TBoxKind kind, const QString&, const QString& text) {
            questions << text;
            EXPECT_EQ(kind, TBoxKind::Warning);
            return answer_yes;
        });
    }
    void TearDown() override {
        set_message_box_hook({});
        set_question_hook({});
    }

    // The names a grid shows, in order.
    static QStringList shown(const QTableView* grid) {
        QStringList names;
        const auto* model = grid->model();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                if (!grid->isColumnHidden(column))
                    names << model->index(row, column).data().toString();
        return names;
    }
    // Which of the popup's items are enabled after it opened ("neu anlegen", "bearbeiten", "löschen").
    static QString enabled(QMenu* popup) {
        emit popup->aboutToShow();
        QString flags;
        for (QAction* item : popup->actions())
            flags += item->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return flags;
    }
    static void choose(QTableView* grid, int row) { grid->setCurrentIndex(grid->model()->index(row, 0)); }

    int new_list(const QString& name) {
        answer_next_modal<Tfrm_actionlist>([name](Tfrm_actionlist& d) {
            d.edt_bezeichnung->setText(name);
            d.btn_ok->click();
        });
        page->mi_actionlist_newClick();
        return schema_test::one(
                   ctx.database(),
                   QStringLiteral("SELECT ID FROM actionlist WHERE BEZEICHNUNG = '%1'").arg(name))
            .toInt();
    }
    int new_item(const QString& name, int typ) {
        answer_next_modal<Tfrm_actionitem>([name, typ](Tfrm_actionitem& d) {
            d.edt_bezeichnung->setText(name);
            d.cmb_typ->setCurrentIndex(d.cmb_typ->findData(typ));
            d.cmb_typChange();
            d.btn_ok->click();
        });
        page->mi_actionitem_newClick();
        return schema_test::one(
                   ctx.database(),
                   QStringLiteral("SELECT ID FROM actionitem WHERE BEZEICHNUNG = '%1'").arg(name))
            .toInt();
    }
    // Adds a position with the item named `item` to the current list.
    void new_position(const QString& item) {
        answer_next_modal<Tfrm_actionlist2item>([item](Tfrm_actionlist2item& d) {
            EXPECT_EQ(d.cmb_actionitem->currentIndex(), 0);
            d.cmb_actionitem->setCurrentIndex(d.cmb_actionitem->findText(item));
            d.btn_ok->click();
        });
        page->mi_actionlist2item_newClick();
    }
    QString positions(int list) const {
        return schema_test::one(
            ctx.database(),
            QStringLiteral("SELECT COALESCE(group_concat(REIHENFOLGE || ':' || ACTIONITEMID, ' '), '') FROM "
                           "(SELECT * FROM actionlist2item WHERE ACTIONLISTID = %1 "
                           "ORDER BY REIHENFOLGE)")
                .arg(list));
    }

    FakeAdminContext ctx;
    Tdm_action dm_action{ctx.dm()};
    QStringList devices{"00001A2B"};
    std::unique_ptr<TActionPage> page;
    QStringList boxes;
    QStringList questions;
    bool answer_yes = true;
};

// The popups start with only "neu anlegen" enabled, and they end as "100" for lists and items.
TEST_F(ActionPageTest, PositionsAreNumberedAndOnlyTheLastUnusedOrEmptyOffersDelete) {
    EXPECT_EQ(enabled(page->popup_actionlist), "100");
    // Without a list, no position can be added.
    EXPECT_EQ(enabled(page->popup_actionlist2item), "000");
    EXPECT_EQ(enabled(page->popup_actionitem), "100");

    const int gong = new_item("Gong", 1);
    const int pause = new_item("Pause", 5);
    ASSERT_GT(gong, 0);
    ASSERT_GT(pause, 0);
    EXPECT_EQ(shown(page->DBGrid_aktion), (QStringList{"Gong", "Pause"}));
    // Only name and type were entered, yet the type 5 item is stored with PARAMETER
    // "wait_msec=100", so a default for that type is written.
    EXPECT_EQ(schema_test::one(ctx.database(),
                               "SELECT TYP || '|' || PARAMETER FROM actionitem WHERE BEZEICHNUNG = 'Pause'"),
              "5|wait_msec=100");
    const int list = new_list("Tor");
    ASSERT_GT(list, 0);
    EXPECT_EQ(shown(page->DBGrid_AktionListe), (QStringList{"Tor"}));
    EXPECT_EQ(enabled(page->popup_actionlist), "111"); // an empty list may go
    EXPECT_EQ(enabled(page->popup_actionlist2item), "100");

    new_position("Gong");
    new_position("Pause");
    new_position("Gong");
    // Positions are numbered 1, 2, 3 in the order they were added, and one item may fill more than
    // one of them.
    EXPECT_EQ(positions(list), QStringLiteral("1:%1 2:%2 3:%1").arg(gong).arg(pause));
    EXPECT_EQ(shown(page->DBGridAktionToListe), (QStringList{"Gong", "Pause", "Gong"}));
    EXPECT_EQ(enabled(page->popup_actionlist), "110"); // a list with positions stays

    // Only the last position offers "löschen".
    for (int row : {0, 1}) {
        choose(page->DBGridAktionToListe, row);
        EXPECT_EQ(enabled(page->popup_actionlist2item), "110") << row;
    }
    choose(page->DBGridAktionToListe, 2);
    EXPECT_EQ(enabled(page->popup_actionlist2item), "111");
    // Items in use stay; an unused one may go.
    choose(page->DBGrid_aktion, 0);
    EXPECT_EQ(enabled(page->popup_actionitem), "110");
    const int unused = new_item("Licht", 4);
    choose(page->DBGrid_aktion, 1);
    // The assertion makes sure row 1 really is the new, unused item before its flags are read.
    ASSERT_EQ(shown(page->DBGrid_aktion).at(1), "Licht");
    EXPECT_EQ(enabled(page->popup_actionitem), "111");

    // Another item at position 2 keeps the number.
    choose(page->DBGridAktionToListe, 1);
    answer_next_modal<Tfrm_actionlist2item>([](Tfrm_actionlist2item& d) {
        EXPECT_EQ(d.cmb_actionitem->currentText(), "Pause"); // the position's own item
        d.cmb_actionitem->setCurrentIndex(d.cmb_actionitem->findText("Licht"));
        d.btn_ok->click();
    });
    page->mi_actionlist2item_editClick();
    EXPECT_EQ(positions(list), QStringLiteral("1:%1 2:%2 3:%1").arg(gong).arg(unused));
    EXPECT_EQ(shown(page->DBGridAktionToListe), (QStringList{"Gong", "Licht", "Gong"}));

    // Deleting the last position: the one before it becomes the last.
    choose(page->DBGridAktionToListe, 2);
    // aboutToShow is emitted first so the delete action's enabled state is computed for the chosen
    // last row before it is triggered.
    emit page->popup_actionlist2item->aboutToShow();
    page->mi_actionlist2item_delete->trigger();
    EXPECT_EQ(questions, (QStringList{"Wollen Sie den Eintrag wirklich löschen?"}));
    // Right after deleting, "löschen" is off until the popup opens again on the new last row.
    EXPECT_FALSE(page->mi_actionlist2item_delete->isEnabled());
    EXPECT_EQ(positions(list), QStringLiteral("1:%1 2:%2").arg(gong).arg(unused));
    choose(page->DBGridAktionToListe, 1);
    EXPECT_EQ(enabled(page->popup_actionlist2item), "111");
    // A new position after that takes the next number again.
    new_position("Pause");
    EXPECT_EQ(positions(list), QStringLiteral("1:%1 2:%2 3:%3").arg(gong).arg(unused).arg(pause));

    // No: nothing is deleted.
    answer_yes = false;
    page->mi_actionitem_deleteClick();
    EXPECT_EQ(shown(page->DBGrid_aktion).size(), 3);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(ActionPageTest, ListsFollowTheGridAndRenamingShowsAtOnce) {
    // The list grid is ordered by name, so "B-Liste", although created first, sits at row 1.
    const int b = new_list("B-Liste");
    const int a = new_list("A-Liste");
    new_item("Gong", 1);
    choose(page->DBGrid_AktionListe, 1); // B-Liste
    new_position("Gong");
    EXPECT_EQ(shown(page->DBGridAktionToListe), (QStringList{"Gong"}));
    choose(page->DBGrid_AktionListe, 0); // A-Liste has none
    EXPECT_TRUE(shown(page->DBGridAktionToListe).isEmpty());
    // Read from the database: "A-Liste" has no rows, and "B-Liste" has one position holding the
    // only item.
    EXPECT_EQ(positions(a), "");
    EXPECT_EQ(positions(b),
              QStringLiteral("1:%1").arg(schema_test::one(ctx.database(), "SELECT ID FROM actionitem")));

    // Renaming "B-Liste" to "0-Liste" moves it to row 0. The grid is reopened with its first row
    // current, so the positions of the renamed list still show.
    choose(page->DBGrid_AktionListe, 1);
    answer_next_modal<Tfrm_actionlist>([](Tfrm_actionlist& d) {
        EXPECT_EQ(d.edt_bezeichnung->text(), "B-Liste");
        EXPECT_EQ(d.windowTitle(), "Aktionsliste bearbeiten");
        d.edt_bezeichnung->setText("0-Liste");
        d.btn_ok->click();
    });
    page->mi_actionlist_editClick();
    EXPECT_EQ(shown(page->DBGrid_AktionListe), (QStringList{"0-Liste", "A-Liste"}));
    // Reopened, the first list is current and its positions show.
    EXPECT_EQ(shown(page->DBGridAktionToListe), (QStringList{"Gong"}));

    // Editing an item keeps its type, whatever the dialog holds.
    answer_next_modal<Tfrm_actionitem>([](Tfrm_actionitem& d) {
        EXPECT_FALSE(d.cmb_typ->isEnabled());
        d.cmb_typ->setCurrentIndex(d.cmb_typ->findData(6));
        d.cmb_typChange();
        d.edt_bezeichnung->setText("Glocke");
        d.btn_ok->click();
    });
    page->mi_actionitem_editClick();
    EXPECT_EQ(schema_test::one(ctx.database(), "SELECT BEZEICHNUNG || '|' || TYP FROM actionitem"),
              "Glocke|1");
}

// A list with no items to choose from: the combo is empty, "übernehmen" is off, and cancelling
// stores no position.
TEST_F(ActionPageTest, WithNothingToChooseThePositionDialogKeepsUebernehmenDisabled) {
    new_list("Leer");
    answer_next_modal<Tfrm_actionlist2item>([](Tfrm_actionlist2item& d) {
        EXPECT_EQ(d.cmb_actionitem->count(), 0);
        EXPECT_FALSE(d.btn_ok->isEnabled());
        d.btn_cancel->click();
    });
    page->mi_actionlist2item_newClick();
    EXPECT_EQ(schema_test::one(ctx.database(), "SELECT COUNT(*) FROM actionlist2item"), "0");
}

TEST_F(ActionPageTest, AFailingStatementShowsTheDatabasesMessageAndTheGridsKeepTheirRows) {
    new_item("Gong", 1);
    // Renaming the table makes the next insert fail with the database's own error text.
    schema_test::exec(ctx.database(), "ALTER TABLE actionitem RENAME TO actionitem_weg");
    answer_next_modal<Tfrm_actionitem>([](Tfrm_actionitem& d) {
        d.edt_bezeichnung->setText("Pause");
        d.btn_ok->click();
    });
    page->mi_actionitem_newClick();
    // Exactly one box appears, and it contains the table name from the database message. The item
    // grid still shows "Gong", and the admin log gets one "!! DB-Error:[" line.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("actionitem")) << boxes[0].toStdString();
    EXPECT_EQ(shown(page->DBGrid_aktion), (QStringList{"Gong"}));
    const QStringList log = schema_test::admin_log_lines(ctx.program_dir());
    ASSERT_EQ(log.filter("!! DB-Error:[").size(), 1) << log.join('\n').toStdString();

    // A popup whose count fails leaves "löschen" off and says why.
    schema_test::exec(ctx.database(), "ALTER TABLE actionlist2item RENAME TO actionlist2item_weg");
    EXPECT_EQ(enabled(page->popup_actionitem), "110");
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].contains("actionlist2item")) << boxes[1].toStdString();
}

TEST_F(ActionPageTest, DeletingAListRemovesItsLinksAndTheQueuedRebuildShowsNoneOfThem) {
    const int ric = insert_db_pocsag(
        ctx.dm(), TPocsagData{.ric = "1234567", .sub = "a", .bezeichnung = "Wache", .aktiv = true});
    ASSERT_GT(ric, 0);
    const int tor = new_list("Tor");
    const int licht = new_list("Licht");
    // Two links go to "Tor" and one to "Licht", all from the same POCSAG row, inserted directly
    // and not through the editor.
    for (int list : {tor, tor, licht})
        ASSERT_GT(insert_db_actionlist_api(ctx.dm(), TActionlistLinkData{.actionlistid = list,
                                                                         .alarmfrom = "POCSAG",
                                                                         .alarmfromid = ric,
                                                                         .aktiv = true}),
                  0);

    TAdminSettings settings;
    ctx.set_settings(&settings);
    const TKindCommands commands;
    TOverviewPage overview(ctx, commands, nullptr);
    overview.nodes_einlesen();
    // Walks the whole overview model depth first and collects the text of every action-list node,
    // sorted so the order of the tree does not matter.
    const auto link_texts = [&overview] {
        QStringList texts;
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int row = 0; row < overview.model().rowCount(parent); ++row) {
                const QModelIndex child = overview.model().index(row, 0, parent);
                if (const TTreeDataClass* data = overview.model().node_data(child);
                    data && data->Fsource == TInternDataSource::dsACTIONLIST)
                    texts << data->Fbezeichnung;
                walk(child);
            }
        };
        walk(QModelIndex());
        texts.sort();
        return texts;
    };
    ASSERT_EQ(link_texts(),
              (QStringList{"Aktionsliste [Licht]", "Aktionsliste [Tor]", "Aktionsliste [Tor]"}));
    // As the main window connects them.
    QObject::connect(
        page.get(), &TActionPage::post_nodes_einlesen, &overview, [&overview] { overview.queue_rebuild(); },
        Qt::QueuedConnection);

    // The grid shows "Licht" before "Tor", so row 1 is "Tor".
    ASSERT_EQ(shown(page->DBGrid_AktionListe), (QStringList{"Licht", "Tor"}));
    choose(page->DBGrid_AktionListe, 1);
    EXPECT_EQ(enabled(page->popup_actionlist), "111");
    page->mi_actionlist_delete->trigger();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(shown(page->DBGrid_AktionListe), (QStringList{"Licht"}));
    // Both "Tor" links are gone from api_actionlist; only the "Licht" row remains.
    EXPECT_EQ(schema_test::one(ctx.database(), "SELECT group_concat(ACTIONLISTID) FROM api_actionlist"),
              QString::number(licht));
    // Posted: the tree is still as it was until the event loop turns.
    EXPECT_EQ(link_texts().size(), 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return link_texts().size() == 1; }, test_deadline(5000)));
    EXPECT_EQ(link_texts(), (QStringList{"Aktionsliste [Licht]"}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

} // namespace

namespace {

// The main window places the page on "Aktion", opens its queries at start, and a deleted list has
// the overview tree read anew after the handler has returned.
TEST(ActionPageInMainWindow, PlacedOnItsPageOpenedAtStartAndADeletedListRebuildsTheTree) {
    QTemporaryDir dir;
    // The variable is set only while the window is constructed, so the window works in an empty
    // temporary program directory.
    qputenv("BVWINS_PROGRAM_DIR", dir.path().toUtf8());
    Tfrm_admin window;
    qunsetenv("BVWINS_PROGRAM_DIR");
    auto* page = window.tab_aktionen->findChild<TActionPage*>();
    ASSERT_NE(page, nullptr);
    auto* overview = window.findChild<TOverviewPage*>();
    ASSERT_NE(overview, nullptr);
    // The list popup offers "neu anlegen", which shows the window opened the page's queries at
    // start.
    emit page->popup_actionlist->aboutToShow();
    EXPECT_TRUE(page->mi_actionlist_new->isEnabled()); // the list query is open

    answer_next_modal<Tfrm_actionlist>([](Tfrm_actionlist& d) {
        d.edt_bezeichnung->setText("Tor");
        d.btn_ok->click();
    });
    page->mi_actionlist_newClick();
    ASSERT_EQ(page->DBGrid_AktionListe->model()->rowCount(), 1);

    // The marker node is added straight to the tree; a rebuild from the database cannot bring it
    // back, so its disappearance proves the rebuild ran.
    auto marker = std::make_unique<TTreeDataClass>();
    marker->Fbezeichnung = QStringLiteral("marker");
    window.overview_tree().add_child(nullptr, std::move(marker));
    const auto marked = [overview] {
        const auto& model = overview->model();
        std::function<bool(const QModelIndex&)> find = [&](const QModelIndex& parent) {
            for (int row = 0; row < model.rowCount(parent); ++row) {
                const QModelIndex child = model.index(row, 0, parent);
                const TTreeDataClass* data = model.node_data(child);
                if ((data && data->Fbezeichnung == QStringLiteral("marker")) || find(child))
                    return true;
            }
            return false;
        };
        return find(QModelIndex());
    };
    ASSERT_TRUE(marked());

    // The hook answers Yes only around this one delete and is then cleared, so it does not leak
    // into later tests.
    set_question_hook([](TBoxKind, const QString&, const QString&) { return true; });
    emit page->popup_actionlist->aboutToShow();
    page->mi_actionlist_delete->trigger();
    set_question_hook({});
    EXPECT_EQ(page->DBGrid_AktionListe->model()->rowCount(), 0);
    EXPECT_TRUE(marked()); // posted, not run inside the handler
    EXPECT_TRUE(QTest::qWaitFor([&] { return !marked(); }, test_deadline(5000)));
}

} // namespace
