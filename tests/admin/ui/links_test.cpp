/*
 * Tests the link editor, which ties a source node in the admin tree to an API key and one of that
 * key's groups. For each source kind it opens the assignment dialog through link_new or link_edit
 * and answers it with a scripted callback. It then checks the database row, the node's record and
 * label, and the calls the fake tree recorded. The fixture seeds two keys with two groups each and
 * builds source nodes on a fixed parent id. It records every message box, so each test can assert
 * which box appeared. A dialog's answer is always registered with answer_modal before the editor
 * call that opens the dialog. Deletes and command registration are also checked through
 * TKindCommands.
 */
#include "tests/admin/ui/editor_test_support.h"
#include "tests/admin/ui/recorded_boxes.h"

#include "admin/db/source_kinds.h"
#include "admin/db/table_access.h"
#include "admin/db/unit_db_action.h"
#include "admin/db/unit_db_api.h"
#include "admin/db/unit_db_fms.h"
#include "admin/db/unit_db_iow.h"
#include "admin/db/unit_db_telnet.h"
#include "admin/db/unit_db_textverarbeitung.h"
#include "admin/db/unit_db_zvei.h"
#include "admin/db/zuordnung_data.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/links/frm_filter.h"
#include "admin/ui/links/frm_zuordnung.h"
#include "admin/ui/links/link_editor.h"
#include "admin/ui/settings/admin_settings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using K = TInternDataSource;

// Two API keys. Their customer numbers, taken with get_kdnr_from_apikey, show in the grid and in
// node labels as "111111" and "222222". Each key's first letter starts its group names, which
// gives A1, A2, B1 and B2.
const QString kKeyA = QStringLiteral("AAAA111111aaaa");
const QString kKeyB = QStringLiteral("BBBB222222bbbb");
// The exact box texts the editor shows for a duplicate selection, a change that saved nothing and
// a failed edit. Boxes are compared against these verbatim, so any change to the wording must be
// made here too.
const QString kDuplicate = QStringLiteral("Sie haben eine Auswahl getroffen, die schon vorhanden ist!");
const QString kNothingSaved = QStringLiteral("Es wurde keine Änderung gespeichert!");
const QString kEditError =
    QStringLiteral("Die Änderung konnte nicht vorgenommen werden!\n\rPrüfen Sie auf doppelte Einträge.");

// Parent source row id given to every source node. The first test expects it back as the last
// field of the row query ("…|7") and in the record's parent_id.
constexpr int kParentId = 7;

// Chooses key row `key` (which loads its groups) and group row `group` in the dialog's grids.
void choose(Tfrm_zuordnung& dialog, int key, int group) {
    // The key must be set before the group, because choosing a key reloads the group grid. The
    // group index is therefore taken from the model only after that reload.
    dialog.dbgrid_apikeys->setCurrentIndex(dialog.dbgrid_apikeys->model()->index(key, 0));
    dialog.dbgrid_api_kuerzel->setCurrentIndex(dialog.dbgrid_api_kuerzel->model()->index(group, 0));
}

// Row of the grid's current index. This is -1 when no index is current, since Qt gives an invalid
// index row -1.
int current_row(const QTableView* grid) {
    return grid->currentIndex().row();
}

// Clicks OK instead of calling accept, so the dialog's own OK handler runs. That handler can show
// a box and keep the dialog open. It is also passed directly as an answer callback.
void press_ok(Tfrm_zuordnung& dialog) {
    dialog.btn_ok->click();
}

// The fixture holds a fake admin context with its own settings and the editor bound to that
// context. It also holds a recorder that captures message boxes. Members are built in declaration
// order, so context exists before editor is constructed from it.
class LinkEditor : public ::testing::Test {
protected:
    // The link `id` of `table` as the table's reader gives it.
    TZuordnungData stored_link(const QString& table, int id) {
        // The raw row is read by ID, and exactly one row is expected.
        const QList<QSqlRecord> rows =
            file_rows(context, QStringLiteral("SELECT * FROM %1 WHERE ID = %2").arg(table).arg(id));
        EXPECT_EQ(rows.size(), 1);
        // Finds the source kind whose link table is this table and reads the row with that table's
        // reader. With no row or no matching kind, a default TZuordnungData is returned, so a
        // comparison against a real record then fails.
        const TDbTable* links = nullptr;
        for (const TSourceKind& kind : source_kinds())
            if (kind.link_table && kind.link_table->table == table)
                links = kind.link_table;
        return rows.isEmpty() || !links ? TZuordnungData{} : links->read_group_link(rows[0]);
    }

    void SetUp() override {
        ASSERT_TRUE(context.valid());
        // The context keeps a pointer to the fixture's settings. Tests that flip
        // settings.filter.aktiv or settings.delay.aktiv therefore affect the next dialog without
        // further setup.
        context.set_settings(&settings);
        TDM1& dm = context.dm();
        // Inserting kKeyA first makes it row 0 of the key grid and kKeyB row 1, which the row
        // numbers passed to choose rely on.
        ASSERT_TRUE(insert_db_api_keys(dm, kKeyA, get_kdnr_from_apikey(kKeyA)));
        ASSERT_TRUE(insert_db_api_keys(dm, kKeyB, get_kdnr_from_apikey(kKeyB)));
        // Adds four groups, built as key.left(1) + "1" or "2": A1 and A2 under kKeyA, B1 and B2
        // under kKeyB. Each key thus has group rows 0 and 1.
        for (const QString& key : {kKeyA, kKeyB})
            for (const char* group : {"1", "2"})
                insert_db_api_kuerzel(dm, key, key.left(1) + QLatin1String(group), QStringLiteral("Gruppe"));
    }

    // A source node of kind with the source row kParentId (no row is needed behind it).
    TTreeDataClass source_node(K kind) {
        TTreeDataClass node;
        // Source nodes are folders. The links created under them are not, as the first test
        // checks.
        node.Fisfolder = true;
        node.Fsource = kind;
        context.tree().name(node, QStringLiteral("source"));
        // Only kinds that provide set_source_id get kParentId stored in the node. For the others
        // the call is skipped.
        if (source_kind(kind).set_source_id)
            source_kind(kind).set_source_id(node, kParentId);
        // An FMS source carries kennung "4711" because a new FMS link copies it into its KENNUNG
        // column.
        if (kind == K::dsFMS)
            node.edit_record<TFmsData>().kennung = QStringLiteral("4711");
        return node;
    }

    // Runs link_new on source with `answer`; the node added, or nullptr.
    TTreeDataClass* new_link(TTreeDataClass& source, std::function<void(Tfrm_zuordnung&)> answer) {
        // The editor acts on the selected node, so the source must be selected first.
        context.tree().select(&source);
        // The count is taken before the call, so only a node added by this link_new is returned.
        const std::size_t before = context.tree().added().size();
        // The answer is registered before link_new opens the dialog. The returned flag is expected
        // to be true once the dialog was shown.
        auto shown = answer_modal<Tfrm_zuordnung>(std::move(answer));
        editor.link_new();
        EXPECT_TRUE(*shown);
        // Returns nullptr when the dialog was cancelled, the save was refused, or the kind stores
        // no group link. In every one of these cases no node is added.
        return context.tree().added().size() > before ? context.tree().added().back() : nullptr;
    }

    // Fake context with a fake tree that records calls such as "add_child source" and
    // "node_changed …", and lets tests select nodes.
    FakeAdminContext context;
    TAdminSettings settings;
    TLinkEditor editor{context};
    // Captures each message box's kind and text instead of showing it. An empty list means no box
    // appeared.
    TBoxRecorder boxes;
};

// Every kind with group links: a new link with the chosen key, group and message under the source
// row, then an edit to another key and group, then the delete.
TEST_F(LinkEditor, NewEditAndDeleteAGroupLinkOfEveryKind) {
    struct Case {
        K kind;
        const char* table;
        const char* parent;
        const char* default_message; // nullptr: the message is not edited
        // Expected tooltip of the message field. An empty string means the field has no tooltip.
        const char* hint;
    };
    // Twelve kinds with group links. QUALIFY's nullptr hides the message field. IOW_INPUT shows
    // the field with an empty default.
    const Case cases[] = {
        {K::dsZVEI, "api_zvei", "ZVEIID", "Alarmtext", "Geben Sie hier Ihren Alarmtext ein."},
        {K::dsPOCSAG, "api_pocsag", "POCSAGID", "[TEXT]", "Schlüsselwörter: [TEXT] [RIC] [SUB]"},
        {K::dsFMS, "api_fms", "FMSID", "[TEXT]", "Schlüsselwörter: [TEXT]"},
        {K::dsSDS, "api_sds", "SDSID", "[TEXT]", "Schlüsselwörter: [TEXT] [CALLINGIDENT] [CALLEDIDENT]"},
        {K::dsQUALIFY, "api_qualify", "QUALIFYID", nullptr, ""},
        {K::dsIOW_INPUT, "api_iow_in", "IOWID", "", ""},
        {K::dsTELNET, "api_telnet", "TELNETID", "[TEXT]", ""},
        {K::dsMELDER, "api_melder", "MELDERID", "[TEXT]", ""},
        {K::dsBATTERY, "api_battery", "BATTERYID", "[TEXT]", ""},
        {K::dsTE, "api_texterkennung", "TEXTERKENNUNGID", "[TEXT]", ""},
        {K::dsHTTPTRIGGER, "api_httptrigger", "HTTPTRIGGERID", "[TEXT]", ""},
        {K::dsMQTT, "api_mqtt", "MQTTID", "[TEXT]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        // Joins key, group, message and parent column into one string, so one comparison checks
        // all four. Each table holds only this case's link, because the case deletes it at the
        // end.
        const QString row =
            QStringLiteral("SELECT APIKEY || '|' || GRUPPENKUERZEL || '|' || NACHRICHT || '|' || "
                           "%1 FROM %2")
                .arg(QLatin1String(c.parent), table);
        TTreeDataClass source = source_node(c.kind);
        // Without a message field nothing is typed, and the stored message stays empty.
        const bool message = c.default_message != nullptr;

        // choose(dialog, 0, 1) picks key A and its group row 1, so the link is "A2".
        TTreeDataClass* link = new_link(source, [&](Tfrm_zuordnung& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Zuordnung");
            EXPECT_EQ(dialog.edt_nachricht->isVisible(), message);
            EXPECT_EQ(dialog.StaticText_nachricht->isVisible(), message);
            EXPECT_EQ(dialog.edt_nachricht->text(), message ? c.default_message : "");
            EXPECT_EQ(dialog.edt_nachricht->toolTip(), QString::fromUtf8(c.hint));
            choose(dialog, 0, 1);
            if (message)
                dialog.edt_nachricht->setText("Hallo");
            press_ok(dialog);
        });
        ASSERT_NE(link, nullptr);
        const QString hallo = message ? "Hallo" : "";
        EXPECT_EQ(db_value(context, row).toString(), QStringLiteral("%1|A2|%2|7").arg(kKeyA, hallo));
        // Reading ID without a WHERE clause works because the table has exactly this one row.
        const int id = db_value(context, "SELECT ID FROM " + table).toInt();
        EXPECT_EQ(link_row_id(*link), id);
        // The label is the customer number followed by the group in brackets.
        EXPECT_EQ(link->Fbezeichnung, "111111 [A2]");
        EXPECT_EQ(link->record<TZuordnungData>().gruppenkuerzel, "A2");
        EXPECT_EQ(link->record<TZuordnungData>().nachricht, hallo);
        EXPECT_EQ(link->Fsource, c.kind);
        EXPECT_TRUE(link->Fis_kuerzel);
        EXPECT_TRUE(link->Fis_aktiv);
        EXPECT_FALSE(link->Fisfolder);
        EXPECT_EQ(link->record<TZuordnungData>().parent_id, kParentId);
        // The node holds what its row holds, as the tree's loader would read it.
        EXPECT_TRUE(link->record<TZuordnungData>() == stored_link(table, id));
        // The new node was added as a child of the source node.
        EXPECT_EQ(context.tree().calls().back(), "add_child source");

        // Editing works on the selected link. The dialog must open on the link's own key row 0 and
        // group row 1, then the edit switches to key B's row 0, which is "B1".
        context.tree().select(link);
        auto shown = answer_modal<Tfrm_zuordnung>([&](Tfrm_zuordnung& dialog) {
            // The link's key and group are chosen (not just the last rows).
            EXPECT_EQ(current_row(dialog.dbgrid_apikeys), 0);
            EXPECT_EQ(current_row(dialog.dbgrid_api_kuerzel), 1);
            EXPECT_EQ(dialog.edt_nachricht->text(), hallo);
            choose(dialog, 1, 0);
            if (message)
                dialog.edt_nachricht->setText("Neu ");
            press_ok(dialog);
        });
        editor.link_edit();
        EXPECT_TRUE(*shown);
        const QString neu = message ? "Neu " : "";
        EXPECT_EQ(db_value(context, row).toString(), QStringLiteral("%1|B1|%2|7").arg(kKeyB, neu));
        EXPECT_EQ(link->Fbezeichnung, "222222 [B1]");
        EXPECT_EQ(link->record<TZuordnungData>().gruppenkuerzel, "B1");
        EXPECT_EQ(link->record<TZuordnungData>().nachricht, neu);
        EXPECT_TRUE(link->record<TZuordnungData>() == stored_link(table, id));
        EXPECT_EQ(context.tree().calls().back(), "node_changed 222222 [B1]");

        // link is still selected, so link_delete removes it, leaving the table empty for the count
        // below.
        editor.link_delete();
        EXPECT_EQ(db_value(context, "SELECT COUNT(*) FROM " + table).toInt(), 0);
        EXPECT_EQ(context.tree().calls().back(), "remove_node 222222 [B1]");
        // No box appeared anywhere in the new, edit or delete of any kind.
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

// The filter button and the delay list by [filter] aktiv and [delay] aktiv, the text-processing
// list for SDS and text-recognition links while a configuration exists; what a new link stores.
TEST_F(LinkEditor, FilterAndDelayFollowTheSettings) {
    // A text-processing configuration is created so the list has an entry "Leitstelle" at index 1,
    // after "Deaktiviert".
    TTextverarbeitungData config;
    config.bezeichnung = QStringLiteral("Leitstelle");
    const int config_id = insert_db_textverarbeitung(context.dm(), config);
    ASSERT_GT(config_id, 0);
    // Every combination of the two switches with five kinds gives 20 dialogs. All are rejected, so
    // no node is added, as the check after the loops confirms.
    for (const bool filter : {false, true}) {
        for (const bool delay : {false, true}) {
            settings.filter.aktiv = filter;
            settings.delay.aktiv = delay;
            for (const K kind : {K::dsZVEI, K::dsPOCSAG, K::dsSDS, K::dsTE, K::dsMQTT}) {
                SCOPED_TRACE(testing::Message() << filter << delay << int(kind));
                TTreeDataClass source = source_node(kind);
                new_link(source, [&](Tfrm_zuordnung& dialog) {
                    // The filter button shows only for ZVEI and only when filtering is on. The
                    // delay list shows for every kind whenever delay is on.
                    EXPECT_EQ(dialog.btn_filter->isVisible(), filter && kind == K::dsZVEI);
                    EXPECT_EQ(dialog.cmb_delay->isVisible(), delay);
                    EXPECT_EQ(dialog.lbl_delay->isVisible(), delay);
                    // The delay list always has 121 entries, whether or not it is visible.
                    EXPECT_EQ(dialog.cmb_delay->count(), 121);
                    const bool tv = kind == K::dsSDS || kind == K::dsTE;
                    EXPECT_EQ(dialog.cmb_textverarbeitung->isVisible(), tv);
                    EXPECT_EQ(dialog.lbl_textverarbeitung->isVisible(), tv);
                    if (tv) {
                        EXPECT_EQ(dialog.cmb_textverarbeitung->currentText(), "Deaktiviert");
                        EXPECT_EQ(dialog.cmb_textverarbeitung->itemText(1), "Leitstelle");
                    }
                    dialog.reject();
                });
            }
        }
    }
    EXPECT_TRUE(context.tree().calls().isEmpty());

    // A ZVEI link with filter and delay: the filter is stored trimmed, lines joined by CR LF.
    TTreeDataClass zvei = source_node(K::dsZVEI);
    TTreeDataClass* link = new_link(zvei, [](Tfrm_zuordnung& dialog) {
        // Picking "5 Sekunden" stores DELAY 5, as checked below.
        dialog.cmb_delay->setCurrentText("5 Sekunden");
        EXPECT_EQ(dialog.cmb_delay->itemText(1), "1 Sekunden");
        // The filter dialog's answer is registered inside the outer answer, before the button that
        // opens it is clicked.
        answer_modal<Tfrm_filter>([](Tfrm_filter& filter) {
            EXPECT_EQ(filter.memo_filter->toPlainText(), "");
            // Worked example: " \tSELECT 1\n FROM x \n\n" trimmed at both ends becomes "SELECT 1\n
            // FROM x". The line break then becomes CR LF, while the space starting the second line
            // stays.
            filter.memo_filter->setPlainText(" \tSELECT 1\n FROM x \n\n");
            filter.btn_ok->click();
        });
        dialog.btn_filter->click();
        EXPECT_EQ(dialog.data.filter, "SELECT 1\r\n FROM x");
        press_ok(dialog);
    });
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(db_value(context, "SELECT FILTER || '|' || DELAY FROM api_zvei").toString(),
              "SELECT 1\r\n FROM x|5");
    EXPECT_EQ(link->record<TZuordnungData>().filter, "SELECT 1\r\n FROM x");
    EXPECT_EQ(link->record<TZuordnungData>().delay, 5);

    // Edited with both switched off: no filter button, no delay list, and both kept.
    settings.filter.aktiv = false;
    settings.delay.aktiv = false;
    context.tree().select(link);
    answer_modal<Tfrm_zuordnung>([](Tfrm_zuordnung& dialog) {
        EXPECT_FALSE(dialog.btn_filter->isVisible());
        EXPECT_FALSE(dialog.cmb_delay->isVisible());
        dialog.edt_nachricht->setText("Neu");
        press_ok(dialog);
    });
    editor.link_edit();
    EXPECT_EQ(db_value(context, "SELECT FILTER || '|' || DELAY || '|' || NACHRICHT FROM api_zvei").toString(),
              "SELECT 1\r\n FROM x|5|Neu");

    // An empty filter text means no filter; the filter dialog shows the stored one.
    settings.filter.aktiv = true;
    answer_modal<Tfrm_zuordnung>([](Tfrm_zuordnung& dialog) {
        answer_modal<Tfrm_filter>([](Tfrm_filter& filter) {
            EXPECT_EQ(filter.memo_filter->toPlainText(), "SELECT 1\n FROM x");
            filter.memo_filter->setPlainText(" \n ");
            filter.btn_ok->click();
        });
        dialog.btn_filter->click();
        press_ok(dialog);
    });
    editor.link_edit();
    EXPECT_EQ(db_value(context, "SELECT FILTER FROM api_zvei").toString(), "");
    EXPECT_EQ(link->record<TZuordnungData>().filter, "");
    EXPECT_EQ(link->record<TZuordnungData>().delay, 5);

    // A text-recognition link stores the configuration chosen.
    TTreeDataClass te = source_node(K::dsTE);
    TTreeDataClass* te_link = new_link(te, [](Tfrm_zuordnung& dialog) {
        // Choosing the configuration by its name stores its id in TEXTVERARBEITUNGID and in the
        // record.
        dialog.cmb_textverarbeitung->setCurrentText("Leitstelle");
        press_ok(dialog);
    });
    ASSERT_NE(te_link, nullptr);
    EXPECT_EQ(db_value(context, "SELECT TEXTVERARBEITUNGID FROM api_texterkennung").toInt(), config_id);
    EXPECT_EQ(te_link->record<TZuordnungData>().textverarbeitungid, config_id);
    EXPECT_TRUE(boxes.boxes.empty());
}

// A new FMS link stores the row's code but no DELAY; an edit stores the DELAY and keeps the code,
// OPTA and ISSI as stored. SDS links keep their vehicle columns the same way.
TEST_F(LinkEditor, VehicleColumnsAreKeptAndANewFmsLinkStoresNoDelay) {
    // Delay is on and "7 Sekunden" is chosen, yet a new FMS link stores DELAY 0. It stores the
    // source's kennung "4711" and AKTIV 1.
    settings.delay.aktiv = true;
    TTreeDataClass fms = source_node(K::dsFMS);
    TTreeDataClass* link = new_link(fms, [](Tfrm_zuordnung& dialog) {
        dialog.cmb_delay->setCurrentText("7 Sekunden");
        press_ok(dialog);
    });
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(db_value(context, "SELECT KENNUNG || '|' || DELAY || '|' || AKTIV FROM api_fms").toString(),
              "4711|0|1");
    EXPECT_EQ(link->record<TZuordnungData>().parent_id, kParentId);
    EXPECT_EQ(link->record<TZuordnungData>().kennung, "4711");
    EXPECT_EQ(link->record<TZuordnungData>().delay, 0);

    // The vehicle columns as the tree's loader gives them to the node.
    db_exec(context, "UPDATE api_fms SET OPTA = 'Florian 1', ISSI = '1234'");
    link->edit_record<TZuordnungData>().opta = "Florian 1";
    link->edit_record<TZuordnungData>().issi = "1234";
    context.tree().select(link);
    answer_modal<Tfrm_zuordnung>([](Tfrm_zuordnung& dialog) {
        // The stored delay 0 shows as "Deaktiviert". On edit, picking "7 Sekunden" now stores 7.
        EXPECT_EQ(dialog.cmb_delay->currentText(), "Deaktiviert");
        dialog.cmb_delay->setCurrentText("7 Sekunden");
        press_ok(dialog);
    });
    editor.link_edit();
    EXPECT_EQ(db_value(context, "SELECT KENNUNG || '|' || OPTA || '|' || ISSI || '|' || DELAY FROM api_fms")
                  .toString(),
              "4711|Florian 1|1234|7");
    EXPECT_EQ(link->record<TZuordnungData>().delay, 7);
    EXPECT_EQ(link->record<TZuordnungData>().opta, "Florian 1");

    TTreeDataClass sds = source_node(K::dsSDS);
    TTreeDataClass* sds_link = new_link(sds, [](Tfrm_zuordnung& dialog) {
        dialog.cmb_delay->setCurrentText("3 Sekunden");
        press_ok(dialog);
    });
    ASSERT_NE(sds_link, nullptr);
    // A new SDS link, unlike FMS, stores the chosen DELAY 3. Its KENNUNG is empty because the SDS
    // source node has no kennung.
    EXPECT_EQ(db_value(context, "SELECT KENNUNG || '|' || DELAY FROM api_sds").toString(), "|3");
    db_exec(context, "UPDATE api_sds SET KENNUNG = 'K1', OPTA = 'O1', ISSI = 'I1'");
    sds_link->edit_record<TZuordnungData>().kennung = "K1";
    sds_link->edit_record<TZuordnungData>().opta = "O1";
    sds_link->edit_record<TZuordnungData>().issi = "I1";
    // An edit that changes only the message must keep KENNUNG, OPTA and ISSI as stored:
    // "K1|O1|I1|Neu".
    context.tree().select(sds_link);
    answer_modal<Tfrm_zuordnung>([](Tfrm_zuordnung& dialog) {
        dialog.edt_nachricht->setText("Neu");
        press_ok(dialog);
    });
    editor.link_edit();
    EXPECT_EQ(
        db_value(context, "SELECT KENNUNG || '|' || OPTA || '|' || ISSI || '|' || NACHRICHT FROM api_sds")
            .toString(),
        "K1|O1|I1|Neu");
    EXPECT_TRUE(boxes.boxes.empty());
}

// A link node as the tree's loader gives it, edited and taken with "übernehmen" unchanged: its row
// and its record keep every value (filter, delay, text processing, vehicle columns), whatever the
// dialog shows of them.
TEST_F(LinkEditor, AnUnchangedEditKeepsEveryValueOfRowAndRecord) {
    // Configuration whose id fills the %1 in the SDS and TE case values.
    TTextverarbeitungData config;
    config.bezeichnung = QStringLiteral("Leitstelle");
    const int config_id = insert_db_textverarbeitung(context.dm(), config);
    ASSERT_GT(config_id, 0);
    struct Case {
        K kind;
        const char* table;
        const char* values; // the columns the table has beyond key, group and message
    };
    const Case cases[] = {
        {K::dsZVEI, "api_zvei", "FILTER = 'SELECT 1', DELAY = 12"},
        {K::dsSDS, "api_sds", "DELAY = 4, TEXTVERARBEITUNGID = %1, KENNUNG = 'K', OPTA = 'O', ISSI = 'I'"},
        {K::dsFMS, "api_fms", "DELAY = 9, KENNUNG = '4711', OPTA = 'Florian', ISSI = '99'"},
        {K::dsTE, "api_texterkennung", "TEXTVERARBEITUNGID = %1"},
        {K::dsQUALIFY, "api_qualify", "NACHRICHT = 'Bericht'"},
    };
    // Each case runs with filter and delay hidden and again with both shown, so the kept values
    // cannot depend on what the dialog shows.
    for (const bool switches : {false, true}) {
        settings.filter.aktiv = settings.delay.aktiv = switches;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.table << switches);
            const QString table = QString::fromLatin1(c.table);
            TTreeDataClass source = source_node(c.kind);
            TTreeDataClass* link = new_link(source, [](Tfrm_zuordnung& dialog) {
                // The new link is key B with group row 1, "B2".
                choose(dialog, 1, 1);
                press_ok(dialog);
            });
            ASSERT_NE(link, nullptr);
            const int id = link_row_id(*link);
            // Writes the extra column values straight into the row, bypassing the editor.
            db_exec(context, QStringLiteral("UPDATE %1 SET %2 WHERE ID = %3")
                                 .arg(table, QString::fromLatin1(c.values).arg(config_id))
                                 .arg(id));
            // As the tree's loader gives it.
            link->Frecord = stored_link(table, id);
            const TTreeDataClass before = *link;
            const QString row = QStringLiteral("SELECT * FROM %1 WHERE ID = %2").arg(table).arg(id);
            // Snapshot of the whole row, compared field by field after the edit.
            const QList<QSqlRecord> stored = file_rows(context, row);

            context.tree().select(link);
            // Presses OK without touching anything in the dialog.
            answer_modal<Tfrm_zuordnung>(press_ok);
            editor.link_edit();
            EXPECT_EQ(file_rows(context, row), stored);
            EXPECT_TRUE(link->record<TZuordnungData>() == before.record<TZuordnungData>());
            EXPECT_EQ(link->Fbezeichnung, before.Fbezeichnung);
            EXPECT_EQ(link->Fis_aktiv, before.Fis_aktiv);
            // Deleting the link leaves the table empty for the same case in the next round.
            editor.link_delete();
        }
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// A new link whose key and group the source has already shows the duplicate box over the open
// dialog, which keeps what was typed, and adds no node; a failed update shows the kind's box over
// the open dialog the same way and leaves the node as it was.
TEST_F(LinkEditor, DuplicatesAndFailedUpdatesShowTheirBoxesOverTheOpenDialog) {
    TTreeDataClass zvei = source_node(K::dsZVEI);
    // The first link is A1 under the ZVEI source.
    TTreeDataClass* first = new_link(zvei, [](Tfrm_zuordnung& dialog) {
        choose(dialog, 0, 0);
        press_ok(dialog);
    });
    ASSERT_NE(first, nullptr);
    // Snapshot of the tree calls, to show the refused attempt adds none.
    const QStringList calls = context.tree().calls();
    bool kept = false;
    // The same source with the same key and group A1 again must be refused as a duplicate.
    EXPECT_EQ(new_link(zvei,
                       [&](Tfrm_zuordnung& dialog) {
                           choose(dialog, 0, 0);
                           dialog.edt_nachricht->setText("Einsatz Wache 2");
                           dialog.btn_ok->click();
                           // The box is recorded during the click, while the dialog is still open.
                           EXPECT_EQ(boxes.boxes.size(), 1u); // shown while the dialog is open
                           // kept requires the dialog to stay visible with the typed message and
                           // group row 0 still selected.
                           kept = dialog.isVisible() && dialog.edt_nachricht->text() == "Einsatz Wache 2" &&
                                  current_row(dialog.dbgrid_api_kuerzel) == 0;
                           // Rejecting closes the dialog, and new_link then returns nullptr
                           // because nothing was added.
                           dialog.reject();
                       }),
              nullptr);
    EXPECT_TRUE(kept) << "the refused link closed its dialog or lost what was typed";
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, TBoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].text, kDuplicate);
    EXPECT_EQ(db_value(context, "SELECT COUNT(*) FROM api_zvei").toInt(), 1);
    EXPECT_EQ(context.tree().calls(), calls);

    struct Case {
        K kind;
        const char* table;
        TBoxKind box_kind;
        QString box;
    };
    // The box shown for a refused update depends on the kind. ZVEI gets the duplicate error,
    // MELDER the nothing-saved information, and POCSAG and FMS the edit error.
    const Case cases[] = {
        {K::dsZVEI, "api_zvei", TBoxKind::Error, kDuplicate},
        {K::dsMELDER, "api_melder", TBoxKind::Information, kNothingSaved},
        {K::dsPOCSAG, "api_pocsag", TBoxKind::Error, kEditError},
        {K::dsFMS, "api_fms", TBoxKind::Error, kEditError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        TTreeDataClass source = source_node(c.kind);
        // Each case creates a B2 link on a new source of its kind.
        TTreeDataClass* link = new_link(source, [](Tfrm_zuordnung& dialog) {
            choose(dialog, 1, 1);
            press_ok(dialog);
        });
        ASSERT_NE(link, nullptr);
        // db_refuse rejects UPDATE on the table through a trigger (named
        // refuse_<table>_<operation>, as the DROP in the delete test shows). The trigger stays for
        // the rest of the test.
        db_refuse(context, c.table, "UPDATE");
        // Earlier boxes are cleared, so only the refused update's box is counted.
        boxes.boxes.clear();
        const QStringList calls = context.tree().calls();
        context.tree().select(link);
        bool open = false;
        answer_modal<Tfrm_zuordnung>([&](Tfrm_zuordnung& dialog) {
            // The edit tries A2 with message "Neu". After the refusal the dialog must still be
            // open with that text.
            choose(dialog, 0, 1);
            dialog.edt_nachricht->setText("Neu");
            dialog.btn_ok->click();
            open = dialog.isVisible() && dialog.edt_nachricht->text() == "Neu";
            dialog.reject();
        });
        editor.link_edit();
        EXPECT_TRUE(open) << "the refused update closed its dialog or lost what was typed";
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, c.box_kind);
        EXPECT_EQ(boxes.boxes[0].text, c.box);
        // Label, record, tree calls and the stored group all remain as before the refused update,
        // "B2".
        EXPECT_EQ(link->Fbezeichnung, "222222 [B2]");
        EXPECT_NE(link->record<TZuordnungData>().nachricht, "Neu");
        EXPECT_EQ(context.tree().calls(), calls);
        EXPECT_EQ(db_value(context, QStringLiteral("SELECT GRUPPENKUERZEL FROM %1 WHERE ID = %2")
                                        .arg(QLatin1String(c.table))
                                        .arg(link_row_id(*link)))
                      .toString(),
                  "B2");
    }
}

// A delete the database refuses keeps the node and says so; output and action-list links are
// deleted through the same command.
TEST_F(LinkEditor, DeleteRemovesTheNodeOnlyWhenTheRowIsGone) {
    // Deletes go through the kind's registered command instead of the editor directly.
    TKindCommands commands;
    editor.register_kinds(commands);

    TZuordnungData data;
    data.apikey = kKeyA;
    data.gruppenkuerzel = QStringLiteral("A1");
    // A telnet link node built by hand. Its record holds only the row id, which the delete works
    // from.
    TTreeDataClass telnet;
    telnet.Fsource = K::dsTELNET;
    context.tree().name(telnet, QStringLiteral("telnet"));
    telnet.Fis_kuerzel = true;
    telnet.Frecord = TZuordnungData{.id = insert_db_telnet_api(context.dm(), data, kParentId)};
    // A second telnet row, A2 under the same parent, shows later that only the selected row is
    // deleted.
    TZuordnungData other = data;
    other.gruppenkuerzel = QStringLiteral("A2");
    ASSERT_GT(insert_db_telnet_api(context.dm(), other, kParentId), 0);
    // A refused delete gives an Information box with the nothing-saved text, no tree call and both
    // rows left.
    db_refuse(context, "api_telnet", "DELETE");
    context.tree().select(&telnet);
    commands.commands(K::dsTELNET)->delete_link();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, TBoxKind::Information);
    EXPECT_EQ(boxes.boxes[0].text, kNothingSaved);
    EXPECT_TRUE(context.tree().calls().isEmpty());
    EXPECT_EQ(db_value(context, "SELECT COUNT(*) FROM api_telnet").toInt(), 2);

    // Once the database takes it, exactly that link goes.
    db_exec(context, "DROP TRIGGER refuse_api_telnet_DELETE");
    commands.commands(K::dsTELNET)->delete_link();
    EXPECT_EQ(context.tree().calls(), QStringList{"remove_node telnet"});
    EXPECT_EQ(db_value(context, "SELECT GRUPPENKUERZEL FROM api_telnet").toString(), "A2");

    // IOW output and action-list nodes, each with only its row id in the record.
    TTreeDataClass output;
    output.Fsource = K::dsIOW_OUTPUT;
    context.tree().name(output, QStringLiteral("output"));
    output.Fis_kuerzel = true;
    output.Frecord = TIowData{
        .id = insert_db_iow_out_api(context.dm(), {.port = QStringLiteral("0.1")}, "ZVEI", kParentId)};
    TTreeDataClass actionlist;
    actionlist.Fsource = K::dsACTIONLIST;
    context.tree().name(actionlist, QStringLiteral("actionlist"));
    actionlist.Fis_kuerzel = true;
    actionlist.Frecord =
        TActionlistLinkData{.id = insert_db_actionlist_api(context.dm(), {.actionlistid = 1,
                                                                          .alarmfrom = QStringLiteral("ZVEI"),
                                                                          .alarmfromid = kParentId})};
    // Both are deleted through the command registered for their own kind.
    for (TTreeDataClass* node : {&output, &actionlist}) {
        context.tree().select(node);
        commands.commands(node->Fsource)->delete_link();
    }
    // mid(1) skips the earlier "remove_node telnet".
    EXPECT_EQ(context.tree().calls().mid(1), (QStringList{"remove_node output", "remove_node actionlist"}));
    EXPECT_EQ(db_value(context, "SELECT COUNT(*) FROM api_iow_out").toInt(), 0);
    EXPECT_EQ(db_value(context, "SELECT COUNT(*) FROM api_actionlist").toInt(), 0);
    // The only box is still the one from the refused telnet delete.
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// A new link starts on the last key and that key's last group; timer and WebSocket rows have no
// group links, so their dialog stores nothing; a cancelled dialog changes nothing.
TEST_F(LinkEditor, LastRowsTimerRowsAndCancel) {
    // Without any choice, the dialog starts on the last key (row 1) and its last group (row 1).
    // Pressing OK stores "B2".
    TTreeDataClass zvei = source_node(K::dsZVEI);
    TTreeDataClass* link = new_link(zvei, [](Tfrm_zuordnung& dialog) {
        EXPECT_EQ(current_row(dialog.dbgrid_apikeys), 1);
        EXPECT_EQ(current_row(dialog.dbgrid_api_kuerzel), 1);
        // The key grid shows one column, "Kundennummer". The group grid shows two, "Kürzel" and
        // "Name".
        EXPECT_EQ(dialog.dbgrid_apikeys->model()->columnCount(), 1);
        EXPECT_EQ(dialog.dbgrid_apikeys->model()->headerData(0, Qt::Horizontal).toString(), "Kundennummer");
        EXPECT_EQ(dialog.dbgrid_apikeys->model()->index(1, 0).data().toString(), "222222");
        EXPECT_EQ(dialog.dbgrid_api_kuerzel->model()->columnCount(), 2);
        EXPECT_EQ(dialog.dbgrid_api_kuerzel->model()->headerData(0, Qt::Horizontal).toString(), "Kürzel");
        EXPECT_EQ(dialog.dbgrid_api_kuerzel->model()->headerData(1, Qt::Horizontal).toString(), "Name");
        press_ok(dialog);
    });
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Fbezeichnung, "222222 [B2]");

    // Timer and WebSocket sources open the dialog, and OK is pressed, yet no node is added.
    for (const K kind : {K::dsTIMER, K::dsWEBSOCKET}) {
        TTreeDataClass source = source_node(kind);
        EXPECT_EQ(new_link(source, press_ok), nullptr);
    }
    EXPECT_EQ(new_link(zvei,
                       [](Tfrm_zuordnung& dialog) {
                           choose(dialog, 0, 0);
                           dialog.reject();
                       }),
              nullptr);
    // close() cancels as reject() does. The row keeps B2 and its default message "Alarmtext", and
    // only the first add appears in the tree calls.
    context.tree().select(link);
    answer_modal<Tfrm_zuordnung>([](Tfrm_zuordnung& dialog) {
        choose(dialog, 0, 0);
        dialog.edt_nachricht->setText("Neu");
        dialog.close();
    });
    editor.link_edit();
    EXPECT_EQ(db_value(context, "SELECT COUNT(*) || '|' || GRUPPENKUERZEL || '|' || NACHRICHT FROM api_zvei")
                  .toString(),
              "1|B2|Alarmtext");
    EXPECT_EQ(link->Fbezeichnung, "222222 [B2]");
    EXPECT_EQ(context.tree().calls(), QStringList{"add_child source"});
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LinkEditor, RegistersTheLinkCommandsOfEveryKind) {
    TKindCommands commands;
    editor.register_kinds(commands);
    // True only when the kind has an entry and the member named by the pointer is set.
    const auto has = [&](K kind, auto member) {
        const TKindCommands::TCommands* entry = commands.commands(kind);
        return entry && bool(entry->*member);
    };
    using C = TKindCommands::TCommands;
    // The same twelve kinds with group links as in the first test. Each gets new, edit and delete,
    // but no item or IOW-link command.
    const K group_kinds[] = {K::dsZVEI,    K::dsPOCSAG,      K::dsFMS,    K::dsSDS,
                             K::dsQUALIFY, K::dsIOW_INPUT,   K::dsTELNET, K::dsMELDER,
                             K::dsTE,      K::dsHTTPTRIGGER, K::dsMQTT,   K::dsBATTERY};
    for (const K kind : group_kinds) {
        SCOPED_TRACE(int(kind));
        EXPECT_TRUE(has(kind, &C::new_link));
        EXPECT_TRUE(has(kind, &C::edit_link));
        EXPECT_TRUE(has(kind, &C::delete_link));
        EXPECT_FALSE(has(kind, &C::new_item) || has(kind, &C::edit_item) || has(kind, &C::new_iow_link));
    }
    // Only these eight kinds open a link on double click.
    for (const K kind :
         {K::dsZVEI, K::dsPOCSAG, K::dsFMS, K::dsSDS, K::dsQUALIFY, K::dsIOW_INPUT, K::dsTELNET, K::dsMELDER})
        EXPECT_TRUE(has(kind, &C::link_double_click)) << int(kind);
    for (const K kind :
         {K::dsBATTERY, K::dsTE, K::dsHTTPTRIGGER, K::dsMQTT, K::dsIOW_OUTPUT, K::dsACTIONLIST})
        EXPECT_FALSE(has(kind, &C::link_double_click)) << int(kind);
    // Timer and WebSocket get only new_link.
    for (const K kind : {K::dsTIMER, K::dsWEBSOCKET}) {
        EXPECT_TRUE(has(kind, &C::new_link));
        EXPECT_FALSE(has(kind, &C::edit_link) || has(kind, &C::delete_link));
    }
    // IOW output and action-list links can only be deleted here.
    for (const K kind : {K::dsIOW_OUTPUT, K::dsACTIONLIST}) {
        EXPECT_TRUE(has(kind, &C::delete_link));
        EXPECT_FALSE(has(kind, &C::new_link) || has(kind, &C::edit_link));
    }
}

} // namespace
