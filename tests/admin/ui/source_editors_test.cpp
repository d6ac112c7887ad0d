// The source editors of qualify, pager-receiver, telnet, timer, HTTP-trigger, MQTT and power-supply
// rows, driven through FakeAdminContext with a selected node: dialogs answered as the modal widget,
// boxes and questions through the message-box hooks, results read from the SQLite file.

#include "admin/db/const_mqtt.h"
#include "admin/db/tree_data.h"
#include "admin/db/unit_db_action.h"
#include "admin/db/unit_db_battery.h"
#include "admin/db/unit_db_httptrigger.h"
#include "admin/db/unit_db_melder.h"
#include "admin/db/unit_db_mqtt.h"
#include "admin/db/unit_db_qualify.h"
#include "admin/db/unit_db_telnet.h"
#include "admin/db/zuordnung_data.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/editors/battery/battery_editor.h"
#include "admin/ui/editors/battery/frm_battery.h"
#include "admin/ui/editors/httptrigger/frm_httptrigger.h"
#include "admin/ui/editors/httptrigger/httptrigger_editor.h"
#include "admin/ui/editors/melder/frm_melder.h"
#include "admin/ui/editors/melder/melder_editor.h"
#include "admin/ui/editors/mqtt/frm_mqtt.h"
#include "admin/ui/editors/mqtt/mqtt_editor.h"
#include "admin/ui/editors/qualify/frm_qualify.h"
#include "admin/ui/editors/qualify/qualify_editor.h"
#include "admin/ui/editors/telnet_timer/frm_telnet.h"
#include "admin/ui/editors/telnet_timer/frm_timer.h"
#include "admin/ui/editors/telnet_timer/telnet_timer_editor.h"
#include "admin/ui/shell/editor_list.h"
#include "tests/admin/ui/record_dialog_check.h"
#include "tests/common/schema/schema_test_util.h"
#include "tests/support/fake_admin_context.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Exact text of the error box that an insert refused by the database produces. Tests compare whole
// box lists as "Error " plus this text, so any change of wording in the editors has to be mirrored
// here.
const QString kNotSaved = QStringLiteral(
    "Eintrag konnte nicht gespeichert werden!\n\rPrüfen Sie Ihre Eingabe, ob sie nicht schon vorhanden ist.");
// Text of the error box for an edit the database refuses. It differs from the insert text and is
// checked only by the failed-edit test.
const QString kEditFailed =
    QStringLiteral("Die Änderung konnte nicht vorgenommen werden!\n\rPrüfen Sie auf doppelte Einträge.");

// Builds a group link whose API key and message are fixed. Only the group short name varies, so
// the loops pass "G0", "G1", … to get distinct links for the same row.
TZuordnungData link_to(const QString& gruppenkuerzel) {
    TZuordnungData data;
    data.apikey = QStringLiteral("KEYA000001");
    data.gruppenkuerzel = gruppenkuerzel;
    data.nachricht = QStringLiteral("[TEXT]");
    return data;
}

// Selects the item of list with this text (it must exist).
void choose(QComboBox* list, const QString& text) {
    // findText gives -1 when no item matches. The fatal assertion then returns from this helper
    // only, reporting the missing text, and the caller's test goes on with the old selection.
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setCurrentIndex(index);
}

// Fixture that replaces every message box and question with hooks recording their text. This lets
// editor calls run without a person, and lets tests compare what was shown as plain string lists.
class SourceEditorsTest : public ::testing::Test {
protected:
    // An invalid context would make every database and tree call below meaningless, so the test
    // stops here first.
    void SetUp() override {
        ASSERT_TRUE(ctx.valid());
        // Each box is kept as "Error <text>" or "Other <text>", with the title dropped. Tests
        // therefore compare the whole list, for example {"Error " + kNotSaved}.
        set_message_box_hook([this](TBoxKind kind, const QString&, const QString& text) {
            boxes << QStringLiteral("%1 %2").arg(kind == TBoxKind::Error ? "Error" : "Other", text);
        });
        // Records the question and answers yes only for a Warning question while answer_yes is
        // set. Any other kind of question is answered no whatever the flag says. The flag is read
        // when the question is asked, not when the hook is installed.
        set_question_hook([this](TBoxKind kind, const QString&, const QString& text) {
            questions << text;
            return kind == TBoxKind::Warning && answer_yes;
        });
    }
    // The hooks capture this fixture, so they are cleared before it is destroyed. Otherwise a
    // later test's box would write into freed lists.
    void TearDown() override {
        set_message_box_hook({});
        set_question_hook({});
        // Destroying the timers stops any watcher that never found its dialog, so it cannot fire
        // during the next test.
        watchers.clear();
    }

public:
    // Answers the next modal dialog of type D with `answer` (which clicks one of its buttons) once
    // it is the active modal widget.
    template <class D> void answer_dialog(std::function<void(D&)> answer) {
        // The editor methods block in the dialog's modal loop, so the answer is set up beforehand
        // as a polling timer. The timer fires inside that loop. It must be armed before the editor
        // call that opens the dialog.
        auto watcher = std::make_unique<QTimer>();
        QTimer* timer = watcher.get();
        // Shared so that the copies of the lambda Qt stores all see the same start time for the
        // timeout below.
        auto since = std::make_shared<QElapsedTimer>();
        since->start();
        // The raw timer pointer stays valid because watchers owns the timer until TearDown.
        QObject::connect(timer, &QTimer::timeout, [timer, answer, since] {
            // Only a modal widget that really is a D is answered. Any other modal widget is left
            // alone until the timeout closes it.
            if (auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget())) {
                // Stopped before answering, because the answer may spin its own event processing
                // (a click that raises a box), and a still-running timer would answer the same
                // dialog twice.
                timer->stop();
                answer(*dialog);
            } else if (since->elapsed() > 60000) {
                timer->stop();
                ADD_FAILURE() << "no dialog";
                if (QWidget* other = QApplication::activeModalWidget())
                    other->close();
            }
        });
        // Polls every 5 ms; the first tick can come only once the caller has entered an event
        // loop.
        timer->start(5);
        // One timer per expected dialog. Each test arms the next answer only after the previous
        // editor call has returned.
        watchers.push_back(std::move(watcher));
    }
    // Confirms the dialog with whatever it opened on, with no checks.
    template <class D> void press_ok() {
        answer_dialog<D>([](D& dialog) { dialog.btn_ok->click(); });
    }
    // "übernehmen" on a dialog whose row the database refuses: its box shows over the dialog, which
    // stays open with what was typed; then cancelled.
    template <class D> void press_ok_refused() {
        // A refusal must leave the dialog visible. reject() then closes it so the editor's call
        // returns, adding no node.
        answer_dialog<D>([](D& dialog) {
            dialog.btn_ok->click();
            EXPECT_TRUE(dialog.isVisible()) << "a refused row closed the dialog";
            dialog.reject();
        });
    }

    // A source node of the test (selected), or the folder of a kind.
    TTreeDataClass& select_node(TInternDataSource kind,
                                const std::function<void(TTreeDataClass&)>& fill = {}) {
        // Nodes are owned by the fixture, so the pointers handed to the fake tree stay valid for
        // the whole test.
        nodes.push_back(std::make_unique<TTreeDataClass>());
        TTreeDataClass& node = *nodes.back();
        // Defaults to a folder of the given kind, which is what the new_ methods are called on.
        // fill may overwrite any field, including these two.
        node.Fisfolder = true;
        node.Fsource = kind;
        // The fake tree logs calls by node name, which is why deletions show up as "remove_node
        // selected". Added nodes that were never named log an empty name, as in "node_changed ".
        ctx.tree().name(node, QStringLiteral("selected")); // its name in the tree's call list
        // fill runs before selection, so the editor reads the filled record from the selected
        // node.
        if (fill)
            fill(node);
        ctx.tree().select(&node);
        return node;
    }

    // Gives the single result row with its columns joined by "|", for example "42|7200|10800".
    // rows gives one such string per result row.
    QString row(const QString& sql) const { return schema_test::one(ctx.database(), sql); }
    QStringList rows(const QString& sql) const { return schema_test::rows(ctx.database(), sql); }

    FakeAdminContext ctx;
    QStringList boxes;
    QStringList questions;
    // Read by the question hook each time a question comes, so a test can flip it between two
    // calls of the same handler.
    bool answer_yes = false;
    std::vector<std::unique_ptr<QTimer>> watchers;
    std::vector<std::unique_ptr<TTreeDataClass>> nodes;
};

// For each source kind, deleting asks a question whose wording depends on the number of links.
// "No" changes nothing. "Yes" removes the links, the row and the tree node, and leaves a
// neighbouring row alone.
TEST_F(SourceEditorsTest, DeleteQuestionsByLinkCountAndYesRemovesLinksRowAndNode) {
    struct TCase {
        const char* name;
        const char* table;
        const char* link_table;
        const char* parent_column;
        // Inserts the row with `links` group links and selects its node; `other` gives a second row
        // with keys of its own.
        std::function<void(SourceEditorsTest&, int links, bool other)> make;
        // Builds a fresh editor for each call, so no state is carried from the "no" run to the
        // "yes" run.
        std::function<void(TAdminContext&)> delete_handler;
        // Drives the wording: 2 and 3 give the plural sentence with the count, 1 gives the
        // singular sentence, and 0 (HTTP trigger) gives only the plain delete question.
        int links;
        QString question;
    };
    const TCase cases[] = {
        {"telnet", "telnet", "api_telnet", "TELNETID",
         [](SourceEditorsTest& t, int links, bool other) {
             const int id = insert_db_telnet(
                 t.ctx.dm(),
                 {.identifier = other ? "ALARM9" : "ALARM1", .bezeichnung = "Probe", .aktiv = true});
             // An action-list link, which outlives the row.
             insert_db_actionlist_api(t.ctx.dm(),
                                      {.actionlistid = 5, .alarmfrom = "TELNET", .alarmfromid = id});
             for (int i = 0; i < links; ++i)
                 insert_db_telnet_api(t.ctx.dm(), link_to(QStringLiteral("G%1").arg(i)), id);
             t.select_node(TInternDataSource::dsTELNET, [id](TTreeDataClass& n) {
                 // The identifier in the node's record is what appears in brackets in the expected
                 // question.
                 n.Frecord = TTelnetData{.id = id, .identifier = "ALARM1"};
                 n.Fbezeichnung = "Probe";
             });
         },
         [](TAdminContext& c) { TTelnetTimerEditor(c).telnet_delete(); }, 2,
         "Es sind 2 Vernüpfungen mit diesem Bezeichner [ALARM1] vorhanden!\n\r"
         "Alle Verknüpfungen werden gelöscht!\n\rWollen Sie diesen Bezeichner wirklich löschen?"},
        {"qualify", "qualify", "api_qualify", "QUALIFYID",
         [](SourceEditorsTest& t, int links, bool) {
             // A qualify row has no key that would clash, so the second row is inserted
             // identically and the flag is ignored.
             const int id = insert_db_qualify(t.ctx.dm(), {.bezeichnung = "Wache Nord", .aktiv = true});
             for (int i = 0; i < links; ++i)
                 insert_db_qualify_api(t.ctx.dm(), link_to(QStringLiteral("G%1").arg(i)), id);
             t.select_node(TInternDataSource::dsQUALIFY, [id](TTreeDataClass& n) {
                 n.Frecord = TQualifyData{.id = id};
                 n.Fbezeichnung = "Wache Nord";
             });
         },
         [](TAdminContext& c) { TQualifyEditor(c).qualify_delete(); }, 1,
         "Es ist eine Vernüpfung mit dieser Überwachung [Wache Nord] vorhanden!\n\r"
         "Diese Verknüpfung wird gelöscht!\n\rWollen Sie diese Überwachung wirklich löschen?"},
        {"melder", "melder", "api_melder", "MELDERID",
         [](SourceEditorsTest& t, int links, bool other) {
             TMelderData data;
             data.bezeichnung = "Halle";
             // "9" versus "*" gives the neighbour a code of its own.
             data.kennung = other ? "9" : "*";
             data.typ = data.port = 1;
             const int id = insert_db_melder(t.ctx.dm(), data);
             for (int i = 0; i < links; ++i)
                 insert_db_melder_api(t.ctx.dm(), link_to(QStringLiteral("G%1").arg(i)), id);
             t.select_node(TInternDataSource::dsMELDER, [id](TTreeDataClass& n) {
                 n.edit_record<TMelderData>().id = id;
                 n.Fbezeichnung = "Halle";
             });
         },
         [](TAdminContext& c) { TMelderEditor(c).melder_delete(); }, 1,
         "Es ist eine Verknüpfung mit dieser Melder [Halle] vorhanden!\n\r"
         "Diese Verknüpfung wird gelöscht!\n\rWollen Sie diese Melder wirklich löschen?"},
        {"battery", "battery", "api_battery", "BATTERYID",
         [](SourceEditorsTest& t, int links, bool other) {
             // Type 40 versus 30 keeps the two power-supply rows apart.
             const int id = insert_db_battery(t.ctx.dm(),
                                              {.bezeichnung = "Akku", .typ = other ? 40 : 30, .aktiv = true});
             for (int i = 0; i < links; ++i)
                 insert_db_battery_api(t.ctx.dm(), link_to(QStringLiteral("G%1").arg(i)), id);
             t.select_node(TInternDataSource::dsBATTERY, [id](TTreeDataClass& n) {
                 n.edit_record<TBatteryData>().id = id;
                 n.Fbezeichnung = "Akku";
             });
         },
         [](TAdminContext& c) { TBatteryEditor(c).battery_delete(); }, 1,
         "Es ist eine Verknüpfung mit diesem Eintrag [Akku] vorhanden!\n\r"
         "Diese Verknüpfung wird gelöscht!\n\rWollen Sie diesen Eintrag wirklich löschen?"},
        {"httptrigger", "httptrigger", "api_httptrigger", "HTTPTRIGGERID",
         [](SourceEditorsTest& t, int links, bool other) {
             THttpTriggerData data;
             // Port "08" versus "07" keeps the two trigger rows apart.
             data.port = other ? "08" : "07";
             data.bezeichnung = "Tor";
             const int id = insert_db_httptrigger(t.ctx.dm(), data);
             for (int i = 0; i < links; ++i)
                 insert_db_httptrigger_api(t.ctx.dm(), link_to(QStringLiteral("G%1").arg(i)), id);
             t.select_node(TInternDataSource::dsHTTPTRIGGER, [id](TTreeDataClass& n) {
                 // The node's record has an empty name, yet the expected question shows "[07]".
                 // The port is what this question quotes.
                 n.Frecord =
                     THttpTriggerData{.id = id, .port = "07", .bezeichnung = QString(), .regex = QString()};
                 n.Fbezeichnung = "Tor";
             });
         },
         [](TAdminContext& c) { THttpTriggerEditor(c).httptrigger_delete(); }, 0,
         "Wollen Sie diesen Eingang [07] löschen?"},
        {"mqtt", "mqtt", "api_mqtt", "MQTTID",
         [](SourceEditorsTest& t, int links, bool) {
             TmqttData data;
             data.topic = "haus/pegel";
             // The id from the insert is kept in data, so the node's record is the full row, and
             // its topic is quoted in the question.
             data.id = insert_db_mqtt(t.ctx.dm(), data);
             for (int i = 0; i < links; ++i)
                 insert_db_mqtt_api(t.ctx.dm(), link_to(QStringLiteral("G%1").arg(i)), data.id);
             t.select_node(TInternDataSource::dsMQTT, [data](TTreeDataClass& n) { n.Frecord = data; });
         },
         [](TAdminContext& c) { TMqttEditor(c).mqtt_delete(); }, 3,
         "Es sind 3 Vernüpfungen mit diesem Topic [haus/pegel] vorhanden!\n\r"
         "Alle Verknüpfungen werden gelöscht!\n\rWollen Sie das Topic wirklich löschen?"},
    };
    // All cases share one database, so ids are found with max(ID) right after each insert rather
    // than assumed.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A row beside it that the deletion leaves alone, with one link of its own.
        c.make(*this, 1, true);
        // Read before the target row exists, so this max(ID) is the neighbour's id.
        const QString other_id = row(QStringLiteral("SELECT max(ID) FROM %1").arg(c.table));
        c.make(*this, c.links, false);
        const QString id = row(QStringLiteral("SELECT max(ID) FROM %1").arg(c.table));
        // The third placeholder is left open and filled with the target's or the neighbour's id
        // below.
        const QString links =
            QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %3").arg(c.link_table, c.parent_column);
        questions.clear();
        // Baseline of the tree's log, so only the calls made by this case's deletion are compared.
        const qsizetype tree_calls = ctx.tree().calls().size();

        // With "no" the question is asked exactly once. Links, row and tree stay as they were.
        answer_yes = false;
        c.delete_handler(ctx);
        EXPECT_EQ(questions, QStringList{c.question});
        EXPECT_EQ(row(links.arg(id)), QString::number(c.links));
        EXPECT_EQ(row(QStringLiteral("SELECT count(*) FROM %1 WHERE ID = %2").arg(c.table, id)), "1");
        EXPECT_EQ(ctx.tree().calls().size(), tree_calls);

        // With "yes" the same handler removes links and row, sends exactly one remove_node to the
        // tree, and clears the selection.
        answer_yes = true;
        c.delete_handler(ctx);
        EXPECT_EQ(row(links.arg(id)), "0");
        EXPECT_EQ(row(QStringLiteral("SELECT count(*) FROM %1 WHERE ID = %2").arg(c.table, id)), "0");
        EXPECT_EQ(ctx.tree().calls().mid(tree_calls), QStringList{"remove_node selected"});
        EXPECT_EQ(ctx.tree().selected_node(), nullptr);
        // The neighbour and its one link survive, so the deletion is limited to the selected row's
        // ID.
        EXPECT_EQ(row(QStringLiteral("SELECT count(*) FROM %1 WHERE ID = %2").arg(c.table, other_id)), "1");
        EXPECT_EQ(row(links.arg(other_id)), "1");
    }
    // No case showed any box; the deletions only ask questions.
    EXPECT_TRUE(boxes.isEmpty());
    // Two action-list links were made, one per telnet row, and neither was removed by the
    // deletion.
    EXPECT_EQ(row("SELECT count(*) FROM api_actionlist WHERE ALARMFROM = 'TELNET'"), "2");
}

// A new HTTP trigger confirmed with its defaults stores port "00". A second untouched one, again
// on "00", is refused with the insert error box and adds neither a node nor a row.
TEST_F(SourceEditorsTest, UntouchedHttpTriggerStoresPort00AndASecondGetsTheNotSavedBox) {
    THttpTriggerEditor editor(ctx);
    select_node(TInternDataSource::dsHTTPTRIGGER);
    answer_dialog<Tfrm_httptrigger>([](Tfrm_httptrigger& d) {
        EXPECT_EQ(d.windowTitle(), "HTTP-Trigger");
        // Ports run "00" to "99", 100 entries. The two interval lists hold 121 and 167 entries,
        // each opening on "Deaktiviert".
        EXPECT_EQ(d.cmb_port->count(), 100);
        EXPECT_EQ(d.cmb_port->itemText(99), "99");
        EXPECT_EQ(d.cmb_pocsag_check_intervall->count(), 121);
        EXPECT_EQ(d.cmb_pocsag_check_doppelalarm->count(), 167);
        EXPECT_EQ(d.cmb_port->currentText(), "00");
        EXPECT_EQ(d.cmb_pocsag_check_intervall->currentText(), "Deaktiviert");
        EXPECT_EQ(d.cmb_pocsag_check_doppelalarm->currentText(), "Deaktiviert");
        EXPECT_TRUE(d.chb_httptrigger_aktiv->isChecked());
        d.btn_ok->click();
    });
    editor.httptrigger_new();
    // "Deaktiviert" is stored as 0 in both interval columns, and the active box is stored as 1.
    EXPECT_EQ(rows("SELECT ID, PORT, CHECKINTERVAL, CHECKRETRYWAIT, AKTIV FROM httptrigger"),
              QStringList{"1|00|0|0|1"});
    ASSERT_EQ(ctx.tree().added().size(), 1u);
    const TTreeDataClass& node = *ctx.tree().added().front();
    // The node added to the tree carries the id the insert returned.
    EXPECT_EQ(node.record<THttpTriggerData>().id, 1);
    EXPECT_EQ(node.record<THttpTriggerData>().port, "00");
    EXPECT_TRUE(node.Fis_aktiv && node.Fisfolder);
    EXPECT_TRUE(boxes.isEmpty());

    // Choices store their values: 3 Stunden 10800, 120 Min 7200.
    answer_dialog<Tfrm_httptrigger>([](Tfrm_httptrigger& d) {
        // A free port, so this second row is accepted beside "00".
        choose(d.cmb_port, "42");
        choose(d.cmb_pocsag_check_intervall, "120 Min");
        choose(d.cmb_pocsag_check_doppelalarm, "3 Stunden");
        d.btn_ok->click();
    });
    editor.httptrigger_new();
    EXPECT_EQ(row("SELECT PORT, CHECKINTERVAL, CHECKRETRYWAIT FROM httptrigger WHERE ID = 2"),
              "42|7200|10800");

    // The third dialog is left on its defaults, so it would repeat port "00". The refusal shows
    // kNotSaved, and the counts stay at two nodes and two rows.
    press_ok_refused<Tfrm_httptrigger>();
    editor.httptrigger_new();
    EXPECT_EQ(boxes, QStringList{"Error " + kNotSaved});
    EXPECT_EQ(ctx.tree().added().size(), 2u);
    EXPECT_EQ(row("SELECT count(*) FROM httptrigger"), "2");
}

// A 90-minute timer is stored as 5400 seconds. Editing the freshly added node writes 7200 for "2
// Stunden" under id 1. Cancel writes nothing.
TEST_F(SourceEditorsTest, TimerOfNinetyMinutesIsStoredAndEditedAtOnceUnderItsNewId) {
    TTelnetTimerEditor editor(ctx);
    select_node(TInternDataSource::dsTIMER);
    answer_dialog<Tfrm_timer>([](Tfrm_timer& d) {
        EXPECT_EQ(d.cmb_interval->count(), 14);
        EXPECT_EQ(d.cmb_interval->currentText(), "1 Minute");
        // The timer dialog hides the regex field even though it has one.
        EXPECT_FALSE(d.edt_regex->isVisible());
        // Typed text keeps ASCII letters and digits only: "A b-1!" becomes "Ab1".
        QTest::keyClicks(d.edt_identifier, "A b-1!");
        EXPECT_EQ(d.edt_identifier->text(), "Ab1");
        choose(d.cmb_interval, "90 Minuten");
        d.btn_ok->click();
    });
    editor.timer_new();
    // 90 Minuten × 60 = 5400 in TIMERINTERVAL, and new timers start active.
    EXPECT_EQ(rows("SELECT ID, IDENTIFIER, TIMERINTERVAL, AKTIV FROM timer"), QStringList{"1|Ab1|5400|1"});
    ASSERT_EQ(ctx.tree().added().size(), 1u);
    TTreeDataClass& node = *ctx.tree().added().front();
    EXPECT_TRUE(node.record<TTimerData>() ==
                (TTimerData{.id = 1, .identifier = "Ab1", .timerinterval = 5400, .aktiv = true}));

    // Selecting the node that timer_new added makes timer_edit open it under its new id 1.
    ctx.tree().select(&node);
    answer_dialog<Tfrm_timer>([](Tfrm_timer& d) {
        // 5400 seconds are shown again as "90 Minuten".
        EXPECT_EQ(d.cmb_interval->currentText(), "90 Minuten");
        EXPECT_EQ(d.edt_identifier->text(), "Ab1");
        choose(d.cmb_interval, "2 Stunden");
        d.btn_ok->click();
    });
    editor.timer_edit();
    EXPECT_EQ(rows("SELECT ID, IDENTIFIER, TIMERINTERVAL FROM timer"), QStringList{"1|Ab1|7200"});
    EXPECT_EQ(node.record<TTimerData>().timerinterval, 7200);
    // The added node was never named in the fake tree, hence the empty name after "node_changed ".
    EXPECT_EQ(ctx.tree().calls().last(), "node_changed ");

    // Cancel changes nothing.
    answer_dialog<Tfrm_timer>([](Tfrm_timer& d) {
        choose(d.cmb_interval, "1 Minute");
        // Cancel discards the "1 Minute" choice; database and node both keep 7200.
        d.btn_cancel->click();
    });
    editor.timer_edit();
    EXPECT_EQ(row("SELECT TIMERINTERVAL FROM timer"), "7200");
    EXPECT_EQ(node.record<TTimerData>().timerinterval, 7200);
}

TEST(QualifyTelnetTimerDialogs, EditTheirRecords) {
    // Arguments: how to build the dialog, the record handed in, the edits made on the dialog, and
    // the record expected back.
    check_record_dialog<Tfrm_qualify, TQualifyData>([] { return std::make_unique<Tfrm_qualify>(nullptr); },
                                                    {.id = 5, .bezeichnung = "Wache", .aktiv = true},
                                                    [](Tfrm_qualify& d) {
                                                        d.edt_bezeichnung->setText("Nord");
                                                        d.chb_qualify_aktiv->setChecked(false);
                                                    },
                                                    {.id = 5, .bezeichnung = "Nord", .aktiv = false});
    check_record_dialog<Tfrm_telnet, TTelnetData>(
        [] { return std::make_unique<Tfrm_telnet>(nullptr); },
        {.id = 4, .identifier = "ALARM1", .bezeichnung = "Konsole", .regex = "^B", .aktiv = true},
        [](Tfrm_telnet& d) {
            d.edt_identifier->setText("ALARM2");
            d.edt_bezeichnung->setText("Neu");
            d.edt_regex->setText("x+");
            d.chb_telnet_aktiv->setChecked(false);
        },
        {.id = 4, .identifier = "ALARM2", .bezeichnung = "Neu", .regex = "x+", .aktiv = false});
    check_record_dialog<Tfrm_timer, TTimerData>(
        [] { return std::make_unique<Tfrm_timer>(nullptr); },
        {.id = 6, .identifier = "T1", .bezeichnung = "Uhr", .timerinterval = 5400, .aktiv = true},
        [](Tfrm_timer& d) {
            d.edt_identifier->setText("T2");
            d.edt_bezeichnung->setText("Wecker");
            choose(d.cmb_interval, "2 Stunden");
            d.chb_timer_aktiv->setChecked(false);
        },
        {.id = 6, .identifier = "T2", .bezeichnung = "Wecker", .timerinterval = 7200, .aktiv = false});
}

// Telnet and timer identifier fields apply the same filter to typing and pasting, and both stop at
// 15 characters. A keyword loaded from the record skips the filter and is only cut to 15 on
// "übernehmen".
TEST_F(SourceEditorsTest, IdentifierFieldKeepsAsciiLettersAndDigitsUpToFifteenTypedOrPasted) {
    Tfrm_telnet telnet(ctx.dialog_parent());
    Tfrm_timer timer(ctx.dialog_parent());
    for (QLineEdit* edit : {telnet.edt_identifier, timer.edt_identifier}) {
        QTest::keyClicks(edit, "A b-1!");
        EXPECT_EQ(edit->text(), "Ab1");
        // Backspace still works on the filtered text: "Ab1" becomes "Ab".
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), "Ab");
        edit->clear();
        // Filtering leaves "ALARM" plus "1234567890123", 18 characters, with "-", spaces, "ü" and
        // "/" dropped. The cut to 15 gives "ALARM1234567890".
        QApplication::clipboard()->setText("ALARM-1234 ü5678/90123");
        edit->paste();
        EXPECT_EQ(edit->text(), "ALARM1234567890");
        // At 15 characters any further typed character is dropped.
        QTest::keyClicks(edit, "X");
        EXPECT_EQ(edit->text(), "ALARM1234567890");
    }
    // A stored keyword is shown as stored and kept on "übernehmen", only cut to 15.
    telnet.data.identifier = "ALARM_1";
    // FormShow loads data into the fields and btn_okClick writes them back. "ALARM_1" passes
    // unchanged although "_" could not be typed.
    telnet.FormShow();
    EXPECT_EQ(telnet.edt_identifier->text(), "ALARM_1");
    telnet.btn_okClick();
    EXPECT_EQ(telnet.data.identifier, "ALARM_1");
    // 17 letters are cut to the first 15.
    telnet.data.identifier = "ABCDEFGHIJKLMNOPQ";
    telnet.FormShow();
    telnet.btn_okClick();
    EXPECT_EQ(telnet.data.identifier, "ABCDEFGHIJKLMNO");
}

// A new power-supply entry opens on "Netzbetrieb", stored as -20. An existing entry of type 30
// opens on its own list entry, and choosing the 90% entry stores 90.
TEST_F(SourceEditorsTest, PowerSupplyTypeOpensOnItsEntryAndNewOnesOnMains) {
    TBatteryEditor editor(ctx);
    select_node(TInternDataSource::dsBATTERY);
    answer_dialog<Tfrm_battery>([](Tfrm_battery& d) {
        EXPECT_EQ(d.windowTitle(), "Batterieleistung");
        // Eleven types are offered; the new entry only gets a name before confirming.
        EXPECT_EQ(d.cmb_battery_typ->count(), 11);
        EXPECT_EQ(d.cmb_battery_typ->currentText(), "Netzbetrieb");
        d.edt_bezeichnung->setText("Netz");
        d.btn_ok->click();
    });
    editor.battery_new();
    EXPECT_EQ(rows("SELECT BEZEICHNUNG, TYP, AKTIV FROM battery"), QStringList{"Netz|-20|1"});

    // Inserted directly, so the node below must carry the same id for battery_edit to update this
    // row.
    const int id = insert_db_battery(ctx.dm(), {.bezeichnung = "Halb", .typ = 30, .aktiv = true});
    select_node(TInternDataSource::dsBATTERY, [id](TTreeDataClass& n) {
        n.Frecord = TBatteryData{.id = id, .typ = 30};
        n.Fbezeichnung = "Halb";
        n.Fis_aktiv = true;
    });
    answer_dialog<Tfrm_battery>([](Tfrm_battery& d) {
        EXPECT_EQ(d.cmb_battery_typ->currentText(), "Batterieleistung 30%");
        choose(d.cmb_battery_typ, "Batterieleistung 90%");
        d.btn_ok->click();
    });
    editor.battery_edit();
    EXPECT_EQ(row(QStringLiteral("SELECT TYP FROM battery WHERE ID = %1").arg(id)), "90");
}

// A row with TYP 0 and COMPARETYP 0 opens on "String" and "=". After a save both columns hold 1,
// while REGEX and PARAMETER, which only the database holds, survive the edit.
TEST_F(SourceEditorsTest, MqttTypeZeroOpensOnStringAndSavesAsOneKeepingRegexAndParameter) {
    TmqttData data;
    data.bezeichnung = "Pegel";
    data.topic = "haus/pegel";
    data.comparevalue = "100";
    data.check_interval = 300;
    const int id = insert_db_mqtt(ctx.dm(), data);
    data.id = id;
    // Set by raw SQL, so the values 0 and the REGEX and PARAMETER text exist in the row but not in
    // the node's record.
    schema_test::exec(
        ctx.database(),
        QStringLiteral("UPDATE mqtt SET TYP = 0, COMPARETYP = 0, REGEX = '^a(b)', PARAMETER = 'p=1' "
                       "WHERE ID = %1")
            .arg(id));
    TTreeDataClass& node = select_node(TInternDataSource::dsMQTT, [&](TTreeDataClass& n) {
        n.Frecord = data; // the row as inserted: the node's record lacks REGEX and PARAMETER
        n.Fbezeichnung = "Pegel";
    });
    answer_dialog<Tfrm_mqtt>([](Tfrm_mqtt& d) {
        EXPECT_EQ(d.cmb_typ->currentText(), "String");
        EXPECT_EQ(d.cmb_comparetyp->currentText(), "=");
        // CHECKINTERVAL 300 seconds opens as "5 Min" and is stored back unchanged.
        EXPECT_EQ(d.cmb_mqtt_check_intervall->currentText(), "5 Min");
        d.edt_comparevalue->setText("200");
        d.btn_ok->click();
    });
    TMqttEditor(ctx).mqtt_edit();
    // TYP and COMPARETYP come back as 1 for the entries "String" and "=". REGEX and PARAMETER keep
    // the row's values although the node's record lacked them.
    EXPECT_EQ(
        row(QStringLiteral("SELECT TYP, COMPARETYP, COMPAREVALUE, REGEX, PARAMETER, CHECKINTERVAL FROM mqtt "
                           "WHERE ID = %1")
                .arg(id)),
        "1|1|200|^a(b)|p=1|300");
    EXPECT_EQ(node.record<TmqttData>().typ, 1);
    EXPECT_EQ(node.record<TmqttData>().comparevalue, "200");
    EXPECT_TRUE(boxes.isEmpty());
}

// Round 0 adds a telnet row "ALARM1" and a mains power-supply row. Round 1 repeats both, is
// refused twice, and must add no node for either.
TEST_F(SourceEditorsTest, FailedInsertsAddNoNode) {
    TTelnetTimerEditor telnet(ctx);
    TBatteryEditor battery(ctx);
    for (int round = 0; round < 2; ++round) {
        select_node(TInternDataSource::dsTELNET);
        answer_dialog<Tfrm_telnet>([round](Tfrm_telnet& d) {
            EXPECT_TRUE(d.chb_telnet_aktiv->isChecked());
            QTest::keyClicks(d.edt_identifier, "ALARM1");
            d.btn_ok->click();
            EXPECT_EQ(d.isVisible(), round == 1); // refused the second time, the dialog stays open
            if (d.isVisible())
                d.reject();
        });
        // The answer is armed before telnet_new and handles the refused dialog itself, unlike the
        // battery branch below.
        telnet.telnet_new();
        select_node(TInternDataSource::dsBATTERY);
        if (round == 0)
            press_ok<Tfrm_battery>();
        else
            press_ok_refused<Tfrm_battery>();
        battery.battery_new();
    }
    // One kNotSaved box per refused insert, in call order: telnet first, then battery.
    EXPECT_EQ(boxes, QStringList({"Error " + kNotSaved, "Error " + kNotSaved}));
    ASSERT_EQ(ctx.tree().added().size(), 2u);
    EXPECT_EQ(ctx.tree().added()[0]->record<TTelnetData>().id, 1);
    EXPECT_EQ(ctx.tree().added()[0]->record<TTelnetData>().identifier, "ALARM1");
    EXPECT_EQ(ctx.tree().added()[1]->record<TBatteryData>().id, 1);
    EXPECT_EQ(rows("SELECT ID, IDENTIFIER FROM telnet"), QStringList{"1|ALARM1"});
    // Only round 0's rows exist, with the default mains type -20.
    EXPECT_EQ(rows("SELECT ID, TYP FROM battery"), QStringList{"1|-20"});
}

// Renaming the second telnet row to the first row's keyword is refused with kEditFailed. Row, node
// record and node name stay unchanged, and a free keyword then goes through keeping the regex.
TEST_F(SourceEditorsTest, FailedEditShowsTheEditErrorAndKeepsTheNode) {
    insert_db_telnet(ctx.dm(), {.identifier = "ALARM1", .bezeichnung = "Erster", .aktiv = true});
    const TTelnetData second{.identifier = "ALARM2", .bezeichnung = "Zweiter", .regex = "x+", .aktiv = true};
    const int id = insert_db_telnet(ctx.dm(), second);
    TTreeDataClass& node = select_node(TInternDataSource::dsTELNET, [&](TTreeDataClass& n) {
        TTelnetData stored = second;
        stored.id = id;
        store_record(n, stored);
    });
    answer_dialog<Tfrm_telnet>([](Tfrm_telnet& d) {
        EXPECT_EQ(d.edt_regex->text(), "x+");
        // "ALARM1" already belongs to the first row, so the update is refused while the dialog
        // stays open.
        d.edt_identifier->setText("ALARM1");
        d.edt_bezeichnung->setText("Umbenannt");
        d.btn_ok->click();
        EXPECT_TRUE(d.isVisible()) << "a refused row closed the dialog";
        d.reject();
    });
    TTelnetTimerEditor(ctx).telnet_edit();
    EXPECT_EQ(boxes, QStringList{"Error " + kEditFailed});
    // On refusal the node keeps its old record and name, and the tree gets no node_changed.
    EXPECT_EQ(node.record<TTelnetData>().identifier, "ALARM2");
    EXPECT_EQ(node.Fbezeichnung, "Zweiter");
    EXPECT_FALSE(ctx.tree().calls().contains("node_changed selected"));
    EXPECT_EQ(row(QStringLiteral("SELECT IDENTIFIER, BEZEICHNUNG FROM telnet WHERE ID = %1").arg(id)),
              "ALARM2|Zweiter");

    // The same edit with a free keyword goes through.
    answer_dialog<Tfrm_telnet>([](Tfrm_telnet& d) {
        d.edt_identifier->setText("ALARM3");
        d.btn_ok->click();
    });
    TTelnetTimerEditor(ctx).telnet_edit();
    EXPECT_EQ(node.record<TTelnetData>().identifier, "ALARM3");
    // The regex, untouched in the dialog, is written back unchanged with the new keyword.
    EXPECT_EQ(row(QStringLiteral("SELECT IDENTIFIER, REGEX FROM telnet WHERE ID = %1").arg(id)), "ALARM3|x+");
}

// Stored values that no list offers (interval 90, retry wait 100000, power type 55) open with no
// item selected and are written back unchanged.
TEST_F(SourceEditorsTest, StoredValuesNoListOffersAreKept) {
    THttpTriggerData trigger;
    trigger.port = "05";
    trigger.check_interval = 90;
    trigger.check_retrywait = 100000;
    const int tid = insert_db_httptrigger(ctx.dm(), trigger);
    trigger.id = tid;
    select_node(TInternDataSource::dsHTTPTRIGGER, [trigger](TTreeDataClass& n) { n.Frecord = trigger; });
    answer_dialog<Tfrm_httptrigger>([](Tfrm_httptrigger& d) {
        // Index -1 means no list entry matched the stored value.
        EXPECT_EQ(d.cmb_pocsag_check_intervall->currentIndex(), -1);
        EXPECT_EQ(d.cmb_pocsag_check_doppelalarm->currentIndex(), -1);
        d.edt_bezeichnung->setText("Tor");
        d.btn_ok->click();
    });
    THttpTriggerEditor(ctx).httptrigger_edit();
    EXPECT_EQ(
        row(QStringLiteral(
                "SELECT BEZEICHNUNG, PORT, CHECKINTERVAL, CHECKRETRYWAIT FROM httptrigger WHERE ID = %1")
                .arg(tid)),
        "Tor|05|90|100000");

    const int bid = insert_db_battery(ctx.dm(), {.bezeichnung = "Alt", .typ = 55, .aktiv = true});
    select_node(TInternDataSource::dsBATTERY,
                [bid](TTreeDataClass& n) { n.Frecord = TBatteryData{.id = bid, .typ = 55}; });
    answer_dialog<Tfrm_battery>([](Tfrm_battery& d) {
        EXPECT_EQ(d.cmb_battery_typ->currentIndex(), -1);
        d.btn_ok->click();
    });
    TBatteryEditor(ctx).battery_edit();
    // Confirming without a selection keeps type 55 instead of overwriting it.
    EXPECT_EQ(row(QStringLiteral("SELECT TYP FROM battery WHERE ID = %1").arg(bid)), "55");
}

// Creates and edits one qualify row and one pager-receiver row through their dialogs, checking the
// database columns and the added tree nodes.
TEST_F(SourceEditorsTest, QualifyAndPagerReceiverRowsAreCreatedAndEdited) {
    select_node(TInternDataSource::dsQUALIFY);
    answer_dialog<Tfrm_qualify>([](Tfrm_qualify& d) {
        EXPECT_EQ(d.windowTitle(), "Überwachung");
        EXPECT_TRUE(d.chb_qualify_aktiv->isChecked());
        d.edt_bezeichnung->setText("Wache");
        d.btn_ok->click();
    });
    // The added node carries id 1 and takes its tree name from the typed name.
    TQualifyEditor(ctx).qualify_new();
    ASSERT_EQ(ctx.tree().added().size(), 1u);
    TTreeDataClass& qualify = *ctx.tree().added()[0];
    EXPECT_EQ(qualify.record<TQualifyData>().id, 1);
    EXPECT_EQ(qualify.Fbezeichnung, "Wache");
    ctx.tree().select(&qualify);
    answer_dialog<Tfrm_qualify>([](Tfrm_qualify& d) {
        EXPECT_EQ(d.edt_bezeichnung->text(), "Wache");
        // Unchecking active stores AKTIV 0 and also clears the node's Fis_aktiv.
        d.chb_qualify_aktiv->setChecked(false);
        d.btn_ok->click();
    });
    TQualifyEditor(ctx).qualify_edit();
    EXPECT_EQ(rows("SELECT ID, BEZEICHNUNG, AKTIV FROM qualify"), QStringList{"1|Wache|0"});
    EXPECT_FALSE(qualify.Fis_aktiv);

    select_node(TInternDataSource::dsMELDER);
    answer_dialog<Tfrm_melder>([](Tfrm_melder& d) {
        EXPECT_EQ(d.windowTitle(), "Melder");
        // A new pager receiver opens on "Swissphone", stored below as TYP 1 with PORT 1.
        EXPECT_EQ(d.cmb_melder_typ->currentText(), "Swissphone");
        d.edt_bezeichnung->setText("Halle");
        d.edt_delimiter->setText(";");
        d.edt_kennung->setText("*");
        d.btn_ok->click();
    });
    TMelderEditor(ctx).melder_new();
    EXPECT_EQ(rows("SELECT ID, BEZEICHNUNG, KENNUNG, DELIMITER, TYP, PORT, AKTIV FROM melder"),
              QStringList{"1|Halle|*|;|1|1|1"});
    // added() collects nodes across both kinds in order, so the pager receiver is the second one.
    ASSERT_EQ(ctx.tree().added().size(), 2u);
    TTreeDataClass& melder = *ctx.tree().added()[1];
    EXPECT_EQ(melder.record<TMelderData>().id, 1);
    EXPECT_EQ(melder.record<TMelderData>().kennung, "*");
    EXPECT_EQ(melder.record<TMelderData>().port, 1);
    ctx.tree().select(&melder);
    answer_dialog<Tfrm_melder>([](Tfrm_melder& d) {
        EXPECT_EQ(d.edt_delimiter->text(), ";");
        d.edt_kennung->setText("123");
        d.btn_ok->click();
    });
    TMelderEditor(ctx).melder_edit();
    // Only KENNUNG changes; delimiter, type and port are written back as they were.
    EXPECT_EQ(row("SELECT KENNUNG, DELIMITER, TYP, PORT FROM melder WHERE ID = 1"), "123|;|1|1");
    EXPECT_EQ(melder.record<TMelderData>().kennung, "123");
    EXPECT_TRUE(boxes.isEmpty());
}

// Every source kind has new and edit commands. Delete is missing only for timers, and double-click
// exists only for qualify, pager receiver and telnet. A telnet double-click opens the edit dialog
// on the selected row.
TEST_F(SourceEditorsTest, EditorListRegistersTheKindsAsTheTreeDispatchesThem) {
    TKindCommands commands;
    // The list is held for the rest of the test while the registered commands are called.
    const auto editors = build_editor_list(ctx, commands);
    struct TExpected {
        TInternDataSource kind;
        bool delete_item;
        bool double_click;
    };
    for (const TExpected& e : {TExpected{TInternDataSource::dsQUALIFY, true, true},
                               TExpected{TInternDataSource::dsMELDER, true, true},
                               TExpected{TInternDataSource::dsTELNET, true, true},
                               TExpected{TInternDataSource::dsTIMER, false, false},
                               TExpected{TInternDataSource::dsHTTPTRIGGER, true, false},
                               TExpected{TInternDataSource::dsMQTT, true, false},
                               TExpected{TInternDataSource::dsBATTERY, true, false}}) {
        SCOPED_TRACE(static_cast<int>(e.kind));
        // A null result would mean the kind was never registered, so the checks on its commands
        // stop.
        const TKindCommands::TCommands* kind = commands.commands(e.kind);
        ASSERT_NE(kind, nullptr);
        EXPECT_TRUE(kind->new_item && kind->edit_item);
        EXPECT_EQ(bool(kind->delete_item), e.delete_item);
        EXPECT_EQ(bool(kind->double_click), e.double_click);
    }
    // A double-click on a telnet row opens its dialog.
    insert_db_telnet(ctx.dm(), {.identifier = "ALARM1", .aktiv = true});
    select_node(TInternDataSource::dsTELNET,
                [](TTreeDataClass& n) { n.Frecord = TTelnetData{.id = 1, .identifier = "ALARM1"}; });
    bool opened = false;
    answer_dialog<Tfrm_telnet>([&opened](Tfrm_telnet& d) {
        opened = d.edt_identifier->text() == "ALARM1";
        // Cancel, so the double-click run writes nothing.
        d.btn_cancel->click();
    });
    commands.commands(TInternDataSource::dsTELNET)->double_click();
    EXPECT_TRUE(opened);
}

// The dialogs of pager receivers, power-supply events, HTTP triggers and MQTT inputs give their
// record back whole and store what was typed.
TEST(SourceRecordDialogs, GiveTheirRecordBackAndStoreWhatWasTyped) {
    {
        SCOPED_TRACE("melder");
        // is_editmode is not touched by the dialog and must come back as it went in.
        const TMelderData sample{.id = 7,
                                 .bezeichnung = "Halle",
                                 .regex = "r",
                                 .kennung = "*",
                                 .delimiter = ";",
                                 .typ = 1,
                                 .port = 3,
                                 .is_editmode = true,
                                 .aktiv = true};
        TMelderData typed = sample;
        typed.kennung = "123";
        typed.delimiter = "#";
        typed.aktiv = false;
        check_record_dialog<Tfrm_melder, TMelderData>([] { return std::make_unique<Tfrm_melder>(nullptr); },
                                                      sample,
                                                      [](Tfrm_melder& d) {
                                                          d.edt_kennung->setText("123");
                                                          d.edt_delimiter->setText("#");
                                                          d.chb_melder_aktiv->setChecked(false);
                                                      },
                                                      typed);
    }
    {
        SCOPED_TRACE("battery");
        const TBatteryData sample{.id = 4, .bezeichnung = "Akku", .typ = 30, .aktiv = true};
        check_record_dialog<Tfrm_battery, TBatteryData>(
            [] { return std::make_unique<Tfrm_battery>(nullptr); }, sample,
            [](Tfrm_battery& d) {
                d.edt_bezeichnung->setText("Netz");
                // "Netzbetrieb" is expected back as type -20.
                choose(d.cmb_battery_typ, "Netzbetrieb");
                d.chb_battery_aktiv->setChecked(false);
            },
            TBatteryData{.id = 4, .bezeichnung = "Netz", .typ = -20, .aktiv = false});
    }
    {
        SCOPED_TRACE("httptrigger");
        const THttpTriggerData sample{.id = 2,
                                      .port = "42",
                                      .bezeichnung = "Tor",
                                      .regex = "r",
                                      .aktiv = true,
                                      .check_interval = 7200,
                                      .check_retrywait = 10800};
        THttpTriggerData typed = sample;
        typed.port = "07";
        // "Deaktiviert" gives 0, and the untouched retry wait keeps 10800.
        typed.check_interval = 0;
        check_record_dialog<Tfrm_httptrigger, THttpTriggerData>(
            [] { return std::make_unique<Tfrm_httptrigger>(nullptr); }, sample,
            [](Tfrm_httptrigger& d) {
                choose(d.cmb_port, "07");
                choose(d.cmb_pocsag_check_intervall, "Deaktiviert");
            },
            typed);
    }
    {
        SCOPED_TRACE("mqtt");
        const TmqttData sample{.id = 5,
                               .bezeichnung = "Pegel",
                               .topic = "haus/pegel",
                               .typ = TMqttTyp[1].id,
                               .comparetyp = TMqttOperand[2].id,
                               .comparevalue = "100",
                               .regex = "x",
                               .aktiv = true,
                               .parameter = "p=1",
                               .check_interval = 7200,
                               .check_retrywait = 10800};
        TmqttData typed = sample;
        typed.topic = "haus/tor";
        typed.typ = TMqttTyp[0].id;
        typed.comparevalue = "200";
        check_record_dialog<Tfrm_mqtt, TmqttData>([] { return std::make_unique<Tfrm_mqtt>(nullptr); }, sample,
                                                  [](Tfrm_mqtt& d) {
                                                      d.edt_topic->setText("haus/tor");
                                                      // Index 0 of the type list is expected to give
                                                      // TMqttTyp[0].id, so the list follows the order of
                                                      // that table.
                                                      d.cmb_typ->setCurrentIndex(0);
                                                      d.edt_comparevalue->setText("200");
                                                  },
                                                  typed);
    }
}

} // namespace
