// Links of alarm inputs to action lists from the overview tree: "Aktionsliste anlegen" on an input,
// "bearbeiten" on a link node, on a migrated database.

#include "admin/db/source_kinds.h"
#include "admin/db/tree_data.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/links/actionlist_link_editor.h"
#include "admin/ui/links/frm_actionlist_zuordnung.h"
#include "modal_answer.h"
#include "tests/common/schema/schema_test_util.h"
#include "tests/support/fake_admin_context.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using K = TInternDataSource;

// Tests how TActionListLinkEditor links alarm inputs to action lists. The editor is reached only
// through the commands it registers with TKindCommands, never directly. SetUp inserts two lists,
// "Tor" and "Licht", straight into the database. Each test selects a node in the context's fake
// tree, registers the dialog answer, and calls the command. It then checks the api_actionlist rows
// read with links() and the nodes and calls the fake tree recorded. Failures are produced by
// renaming api_actionlist so the statement fails, and boxes collects the message boxes shown.
class ActionListLinkEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ctx.valid());
        schema_test::exec(ctx.database(), "INSERT INTO actionlist (BEZEICHNUNG) VALUES ('Tor'), ('Licht')");
        tor = schema_test::one(ctx.database(), "SELECT ID FROM actionlist WHERE BEZEICHNUNG = 'Tor'").toInt();
        licht =
            schema_test::one(ctx.database(), "SELECT ID FROM actionlist WHERE BEZEICHNUNG = 'Licht'").toInt();
        editor.register_kinds(commands);
        set_message_box_hook([this](TBoxKind, const QString&, const QString& text) { boxes << text; });
    }
    void TearDown() override { set_message_box_hook({}); }

    // Answers the link dialog: the list named `list` and the flag, then "übernehmen"; a dialog that
    // a refused link kept open is cancelled then.
    static void answer(const QString& list, bool aktiv) {
        answer_next_modal<Tfrm_actionlist_zuordnung>([list, aktiv](Tfrm_actionlist_zuordnung& d) {
            // Picks the list by its shown name. If "übernehmen" did not close the dialog because
            // storing failed, reject closes it so the modal call can return.
            d.cmb_bezeichnung->setCurrentIndex(d.cmb_bezeichnung->findText(list));
            d.chb_actionlist_aktiv->setChecked(aktiv);
            d.btn_ok->click();
            if (d.isVisible())
                d.reject();
        });
    }
    QStringList links() const {
        // Each row comes back as one string with its fields joined by "|", which the split in the
        // test below relies on.
        return schema_test::rows(
            ctx.database(),
            "SELECT ID, ALARMFROM, ALARMFROMID, ACTIONLISTID, AKTIV FROM api_actionlist ORDER BY ID");
    }

    FakeAdminContext ctx;
    TActionListLinkEditor editor{ctx};
    TKindCommands commands;
    int tor = 0;
    int licht = 0;
    QStringList boxes;
};

TEST_F(ActionListLinkEditorTest, RegistersNewLinksOnTheInputKindsAndEditOnLinkNodes) {
    QList<K> with_new;
    // Collects the kinds that got new_actionlist_link, in source_kinds() order. No kind may get
    // any of the other item or link commands, and only the action-list kind gets edit_link.
    for (const TSourceKind& row : source_kinds()) {
        const TKindCommands::TCommands* own = commands.commands(row.kind);
        if (own && own->new_actionlist_link)
            with_new << row.kind;
        if (own) {
            EXPECT_FALSE(own->new_item || own->edit_item || own->delete_item || own->new_link ||
                         own->delete_link || own->link_double_click);
            EXPECT_EQ(bool(own->edit_link), row.kind == K::dsACTIONLIST);
        }
    }
    EXPECT_EQ(with_new, (QList<K>{K::dsZVEI, K::dsPOCSAG, K::dsFMS, K::dsSDS, K::dsIOW_INPUT, K::dsTELNET,
                                  K::dsTIMER, K::dsWEBSOCKET, K::dsTE, K::dsMQTT}));
}

TEST_F(ActionListLinkEditorTest, ANewLinkStoresSourceWordInputListAndFlagAndAddsItsNode) {
    struct Case {
        K kind;
        const char* word;
    };
    const Case cases[] = {
        {K::dsZVEI, "ZVEI"},     {K::dsPOCSAG, "POCSAG"}, {K::dsFMS, "FMS"},
        {K::dsSDS, "SDS"},       {K::dsTELNET, "TELNET"}, {K::dsWEBSOCKET, "WEBSOCKET"},
        {K::dsIOW_INPUT, "IOW"}, {K::dsTIMER, "TIMER"},   {K::dsTE, "TEXTERKENNUNG"},
        {K::dsMQTT, "MQTT"},
    };
    // n drives each case. The input id is 40 + n, odd n store an active link, and every third case
    // (n % 3 == 0) links "Licht". For example, n = 3 (FMS) gives input 43, "Licht" and an inactive
    // link.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        ++n;
        TTreeDataClass input;
        input.Fisfolder = true;
        input.Fsource = c.kind;
        // The node's name is what the fake tree writes into its calls, e.g. "add_child FMS".
        ctx.tree().name(input, QString::fromLatin1(c.word));
        source_kind(c.kind).set_source_id(input, 40 + n);
        ctx.tree().select(&input);
        const bool aktiv = n % 2 == 1;
        answer(n % 3 ? "Tor" : "Licht", aktiv);
        commands.commands(c.kind)->new_actionlist_link();
        const int list = n % 3 ? tor : licht;
        const QStringList rows = links();
        ASSERT_EQ(rows.size(), n);
        const QStringList row = rows.last().split('|');
        // Leaving out the ID, the row holds the source word, the input id, the list id and 1 or 0.
        // The word may differ from the kind's name, as "IOW" and "TEXTERKENNUNG" show.
        EXPECT_EQ(row.mid(1),
                  (QStringList{c.word, QString::number(40 + n), QString::number(list), aktiv ? "1" : "0"}));

        ASSERT_EQ(ctx.tree().added().size(), size_t(n));
        const TTreeDataClass* link = ctx.tree().added().back();
        EXPECT_EQ(link->Fbezeichnung, n % 3 ? "Aktionsliste [Tor]" : "Aktionsliste [Licht]");
        EXPECT_EQ(link->Fsource, K::dsACTIONLIST);
        // The new node carries the stored row's ID, and its record matches that row in every
        // field.
        EXPECT_EQ(link_row_id(*link), row[0].toInt());
        EXPECT_TRUE(link->record<TActionlistLinkData>() == (TActionlistLinkData{.id = row[0].toInt(),
                                                                                .actionlistid = list,
                                                                                .alarmfrom = c.word,
                                                                                .alarmfromid = 40 + n,
                                                                                .aktiv = aktiv}));
        EXPECT_EQ(link->Fis_aktiv, aktiv);
        EXPECT_TRUE(link->Fis_kuerzel);
        EXPECT_FALSE(link->Fisfolder);
        const QString word = QString::fromLatin1(c.word);
        EXPECT_EQ(ctx.tree().calls().mid(ctx.tree().calls().size() - 2),
                  (QStringList{"add_child " + word, "node_changed " + word}));
        // Clears the selection so the tree does not keep a pointer to the node, which goes out of
        // scope at the end of the loop body.
        ctx.tree().select(nullptr);
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ActionListLinkEditorTest, AFailedInsertKeepsItsDialogOpenAddsNoNodeAndSaysSo) {
    TTreeDataClass input;
    input.Fsource = K::dsPOCSAG;
    input.edit_record<TPocsagData>().id = 7;
    ctx.tree().select(&input);
    schema_test::exec(ctx.database(), "ALTER TABLE api_actionlist RENAME TO api_actionlist_weg");
    // The box shows over the open dialog, which keeps what was chosen.
    bool kept = false;
    // Visibility and the choice are read inside the answer, while the box has been shown and the
    // dialog is still open.
    answer_next_modal<Tfrm_actionlist_zuordnung>([&](Tfrm_actionlist_zuordnung& d) {
        d.cmb_bezeichnung->setCurrentIndex(d.cmb_bezeichnung->findText("Licht"));
        d.btn_ok->click();
        kept = d.isVisible() && d.cmb_bezeichnung->currentText() == "Licht";
        d.reject();
    });
    commands.commands(K::dsPOCSAG)->new_actionlist_link();
    EXPECT_TRUE(kept) << "the refused link closed its dialog";
    EXPECT_TRUE(ctx.tree().added().empty());
    // A refused insert makes no tree call at all, not even node_changed.
    EXPECT_TRUE(ctx.tree().calls().isEmpty()) << ctx.tree().calls().join('\n').toStdString();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Eintrag konnte nicht gespeichert werden!")) << boxes[0].toStdString();

    // Cancel stores nothing either.
    boxes.clear();
    // With the table restored, a cancelled dialog still stores no row and shows no box.
    schema_test::exec(ctx.database(), "ALTER TABLE api_actionlist_weg RENAME TO api_actionlist");
    answer_next_modal<Tfrm_actionlist_zuordnung>([](Tfrm_actionlist_zuordnung& d) { d.btn_cancel->click(); });
    commands.commands(K::dsPOCSAG)->new_actionlist_link();
    EXPECT_TRUE(links().isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ActionListLinkEditorTest, EditingALinkChangesListAndFlagOfRowAndNode) {
    TTreeDataClass input;
    input.Fsource = K::dsMQTT;
    input.edit_record<TmqttData>().id = 5;
    ctx.tree().select(&input);
    answer("Tor", true);
    commands.commands(K::dsMQTT)->new_actionlist_link();
    ASSERT_EQ(ctx.tree().added().size(), 1u);
    TTreeDataClass* link = ctx.tree().added().front();
    // Naming the node "link" makes its entry in the fake tree's calls recognisable.
    ctx.tree().name(*link, "link");
    ctx.tree().select(link);

    answer_next_modal<Tfrm_actionlist_zuordnung>([](Tfrm_actionlist_zuordnung& d) {
        EXPECT_EQ(d.windowTitle(), "Aktionsliste asuwählen");
        // The dialog opens on the link's own list and flag.
        EXPECT_EQ(d.cmb_bezeichnung->currentText(), "Tor"); // the link's own list
        EXPECT_TRUE(d.chb_actionlist_aktiv->isChecked());
        d.cmb_bezeichnung->setCurrentIndex(d.cmb_bezeichnung->findText("Licht"));
        d.chb_actionlist_aktiv->setChecked(false);
        d.btn_ok->click();
    });
    commands.commands(K::dsACTIONLIST)->edit_link();
    // The same row ID remains, now pointing at "Licht" and inactive, and the node's text and
    // record follow it.
    EXPECT_EQ(links(), (QStringList{QStringLiteral("%1|MQTT|5|%2|0").arg(link_row_id(*link)).arg(licht)}));
    EXPECT_EQ(link->Fbezeichnung, "Aktionsliste [Licht]");
    EXPECT_EQ(link->record<TActionlistLinkData>().actionlistid, licht);
    EXPECT_FALSE(link->Fis_aktiv);
    EXPECT_EQ(ctx.tree().calls().last(), "node_changed link");

    // A change that cannot be stored leaves the node as it was.
    schema_test::exec(ctx.database(), "ALTER TABLE api_actionlist RENAME TO api_actionlist_weg");
    answer("Tor", true);
    commands.commands(K::dsACTIONLIST)->edit_link();
    EXPECT_EQ(link->Fbezeichnung, "Aktionsliste [Licht]");
    EXPECT_FALSE(link->Fis_aktiv);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Die Änderung konnte nicht vorgenommen werden!"))
        << boxes[0].toStdString();
}

TEST_F(ActionListLinkEditorTest, WithoutActionListsTheLinkDialogKeepsUebernehmenDisabled) {
    // With no lists, the combo is empty and "übernehmen" is disabled, so clicking it stores
    // nothing, and cancel closes the dialog.
    schema_test::exec(ctx.database(), "DELETE FROM actionlist");
    TTreeDataClass input;
    input.Fsource = K::dsZVEI;
    input.edit_record<TZveiData>().id = 3;
    ctx.tree().select(&input);
    answer_next_modal<Tfrm_actionlist_zuordnung>([](Tfrm_actionlist_zuordnung& d) {
        EXPECT_EQ(d.cmb_bezeichnung->count(), 0);
        EXPECT_FALSE(d.btn_ok->isEnabled());
        d.btn_ok->click(); // does nothing
        d.btn_cancel->click();
    });
    commands.commands(K::dsZVEI)->new_actionlist_link();
    EXPECT_TRUE(links().isEmpty());
    EXPECT_TRUE(ctx.tree().added().empty());
}

} // namespace
