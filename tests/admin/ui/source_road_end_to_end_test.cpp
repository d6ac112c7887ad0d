// End to end, for every kind of source: each source is made through its dialog and linked to a
// group of its own through the link dialog, in the program directory of the real alarm service;
// the service, fed by decoder stand-ins (POC32, monitord), a real MQTT broker and its telnet
// console, sends each telegram to the stand-in alarm API as its group's alarm. The POCSAG rows
// carry "*" and each sub-address "a" to "d", which the dialog stores as "0" to "3" while the
// decoder writes the letter.

#include "tests/admin/ui/editor_test_support.h"

#include "admin/db/dm1.h"
#include "admin/db/tree_data.h"
#include "admin/db/unit_db_api.h"
#include "admin/ui/editors/mqtt/frm_mqtt.h"
#include "admin/ui/editors/mqtt/mqtt_editor.h"
#include "admin/ui/editors/sds_fms/frm_fms.h"
#include "admin/ui/editors/sds_fms/frm_sds.h"
#include "admin/ui/editors/sds_fms/sds_fms_editor.h"
#include "admin/ui/editors/telnet_timer/frm_telnet.h"
#include "admin/ui/editors/telnet_timer/telnet_timer_editor.h"
#include "admin/ui/editors/zvei_pocsag/frm_pocsag.h"
#include "admin/ui/editors/zvei_pocsag/frm_zvei.h"
#include "admin/ui/editors/zvei_pocsag/zvei_pocsag_editor.h"
#include "admin/ui/links/frm_zuordnung.h"
#include "admin/ui/links/link_editor.h"
#include "admin/ui/settings/admin_settings.h"
#include "poc32_road.h"
#include "tests/common/alarmapi/alarm_api_standin.h"
#include "tests/peers/mosquitto_broker.h"
#include "tests/service/consoles/socket_helpers.h"
#include "tests/service/mqtt/mqtt_publisher.h"
#include "tests/support/free_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>
#include <list>

namespace {

using K = TInternDataSource;

// The API key the constructor stores in the data module; every group that add_source inserts is
// registered under this same key.
const QString kKey = QStringLiteral("KEYS123456-station");

// Turns text into its Latin-1 bytes and writes each byte as two upper-case hex digits, so "Ab"
// becomes "4162"; the FMS row sends its text in this form.
QString hex_of(const QString& text) {
    return QString::fromLatin1(text.toLatin1().toHex().toUpper());
}

// Selects in each list of a row of digit lists the digit of `code` at its place.
template <std::size_t N> void choose_digits(const std::array<QComboBox*, N>& lists, const QString& code) {
    // List i selects the i-th character of code. If code is shorter than N, mid yields an empty
    // string, findText returns -1 and that list is left with no selection. With "12345" and five
    // lists, the lists get 1, 2, 3, 4 and 5 in turn.
    for (std::size_t i = 0; i < N; ++i)
        lists[i]->setCurrentIndex(lists[i]->findText(code.mid(int(i), 1)));
}

// The administration program's side, the service and everything that feeds it.
class TRoad {
public:
    // Hands the settings to the context, then stores kKey with the value get_kdnr_from_apikey
    // returns for it; the groups that add_source inserts later go under this key.
    TRoad() {
        context.set_settings(&settings);
        insert_db_api_keys(context.dm(), kKey, get_kdnr_from_apikey(kKey));
    }

    // Runs `run_new`, the "new" of a source kind on its folder with its dialog answered, then the
    // new group link of the source it added, to `group` with `message` through the link dialog.
    void add_source(K kind, const std::function<void()>& run_new, const QString& group,
                    const QString& message) {
        // The group is inserted before its link is made because the link dialog's lambda looks for
        // it in qry_api_kuerzel; a result of 0 or less counts as a failed insert.
        EXPECT_GT(insert_db_api_kuerzel(context.dm(), kKey, group, QStringLiteral("Gruppe ") + group), 0);
        // folders is a std::list, so the address handed to select stays valid when later calls
        // append more folders.
        TTreeDataClass& folder = folders.emplace_back();
        folder.Fisfolder = true;
        folder.Fsource = kind;
        context.tree().name(folder, QStringLiteral("folder"));
        // run_new acts on the current selection, so the folder made here becomes the place where
        // the kind's new source is added.
        context.tree().select(&folder);
        // The count of added tree entries before and after run_new shows whether the dialog's OK
        // created exactly one source.
        const size_t before = context.tree().added().size();
        run_new();
        ASSERT_EQ(context.tree().added().size(), before + 1) << group.toStdString();
        // The newest added entry is the source just made; link_new below works on this selection.
        context.tree().select(context.tree().added().back());
        TDM1& dm = context.dm();
        // The answer is registered before link_new opens the dialog; the returned flag is read
        // afterwards to prove the dialog was actually shown and answered.
        auto linked = answer_modal<Tfrm_zuordnung>([&dm, group, message](Tfrm_zuordnung& dialog) {
            // Makes the row whose GRUPPENKUERZEL equals group the grid's current row; if no row
            // matches, the grid's selection is left unchanged.
            for (int row = 0; row < dm.qry_api_kuerzel.rowCount(); ++row)
                if (dm.qry_api_kuerzel.value(row, QStringLiteral("GRUPPENKUERZEL")).toString() == group)
                    dialog.dbgrid_api_kuerzel->setCurrentIndex(
                        dialog.dbgrid_api_kuerzel->model()->index(row, 0));
            dialog.edt_nachricht->setText(message);
            dialog.btn_ok->click();
        });
        TLinkEditor(context).link_new();
        EXPECT_TRUE(*linked) << group.toStdString();
        // Two added entries in this call: the source and its link.
        ASSERT_EQ(context.tree().added().size(), before + 2) << group.toStdString();
        // The streamed message is only evaluated when the expectation fails, so back() is reached
        // only when at least one box is present.
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.back().text.toStdString();
    }

    // Starts the feeds and the service on the program directory; true once every one is taking
    // telegrams.
    ::testing::AssertionResult start() {
        // The broker starts first because its port, like the decoder ports, goes into the
        // service's configuration below.
        if (!broker.start())
            return ::testing::AssertionFailure() << broker.error().toStdString();
        // api only has to be running already; the two decoder processes are launched here,
        // differing by their --kind argument.
        if (!api.isRunning() || !poc32.start({"--kind", "poc32"}) || !monitord.start({"--kind", "monitord"}))
            return ::testing::AssertionFailure() << "a stand-in did not start";
        // A free port is picked now and written into the [telnet] section, so the console below
        // connects to the port the service listens on.
        telnet_port = free_port();
        // [db] dir points the service at the program directory where add_source stored every
        // source, and each feed section points at its running peer's port. The subscription haus/#
        // covers the MQ row's topic haus/melder.
        const bool started = svc.start(
            QStringLiteral("[db]\ndir=%1\n[debug]\nlevel=1\n[alarm]\ndoppel_timeout=60\n[traffic]\nurl=%2\n"
                           "[poc32]\naktiv=1\nhost=127.0.0.1\nport=%3\n"
                           "[monitord]\naktiv=1\nhost=127.0.0.1\nport=%4\n"
                           "[mqtt]\naktiv=1\nhost=127.0.0.1\nport=%5\nsubscribe=haus/#\n"
                           "[telnet]\naktiv=1\nshow=1\nport=%6\n")
                .arg(context.program_dir(), api.url())
                .arg(poc32.port())
                .arg(monitord.port())
                .arg(broker.port())
                .arg(telnet_port));
        // Each awaited log line marks one part of the service as ready, each with its own 30 s
        // limit; on any miss the service's stderr and log are returned.
        if (!started || !svc.waitForLog("ACTIONList aktiv", 30000) ||
            !svc.waitForLog("POCS32: OnConnect", 30000) || !svc.waitForLog("MONITORD: OnConnect", 30000) ||
            !svc.waitForLog("MQTT: MQTTClientSubscribe ", 30000))
            return ::testing::AssertionFailure() << svc.stderrText().toStdString() << "\n"
                                                 << svc.logLines().join('\n').toStdString();
        // The console is how the SDS and Telnet rows send their telegrams, through trigger.
        console = console_test::connect_to(telnet_port);
        if (!console)
            return ::testing::AssertionFailure() << "no telnet console";
        // The banner is read and dropped so that the first trigger compares only its own reply.
        console_test::read_reply(*console); // the banner
        // A connection alone is not enough for POC32; this waits until the service is actually
        // taking its telegrams.
        if (!poc32_wait_until_taken(poc32, svc))
            return ::testing::AssertionFailure() << "POC32 telegrams are not taken";
        // The publisher is made only after the subscribe line appeared in the log, so the MQ row
        // never publishes before the service has subscribed.
        publisher = std::make_unique<MqttPublisher>(broker.port());
        if (!publisher->ok)
            return ::testing::AssertionFailure() << "no MQTT publisher";
        return ::testing::AssertionSuccess();
    }

    // Sends "trigger <argument>" on the console and succeeds only when the reply is exactly the
    // echo with a blank line after it. For example, trigger("tcptest") expects "OK Trigger
    // [tcptest]\r\n\r\n".
    bool trigger(const QString& argument) {
        console->write("trigger " + argument.toUtf8() + "\r\n");
        return console_test::read_reply(*console) ==
               QStringLiteral("OK Trigger [%1]\r\n\r\n").arg(argument).toUtf8();
    }

    // Holds the data module and the tree the editors work on; its program_dir is the [db] dir
    // handed to the service.
    FakeAdminContext context;
    TAdminSettings settings;
    TBoxRecorder boxes;
    std::list<TTreeDataClass> folders;
    MosquittoBroker broker;
    // group_alarms returns every group alarm that reached it, in the "<group> <text>" form the
    // rows expect.
    AlarmApiStandIn api{QStringLiteral("success")};
    DecoderServerProcess poc32;
    DecoderServerProcess monitord;
    ServiceProcess svc;
    // Zero until start picks a free port.
    quint16 telnet_port = 0;
    // Null until start connects; trigger dereferences it, so trigger needs start first.
    std::unique_ptr<QTcpSocket> console;
    // Null until start makes it; the MQ row's send dereferences it.
    std::unique_ptr<MqttPublisher> publisher;
};

// One row per source. The test runs make for every row first, then, once the service is started,
// send for each row in turn, waiting for alarm.
struct TRoadCase {
    QString group; // the group the source is linked to
    K kind;
    std::function<void(TRoad&)> make; // the kind's "new", its dialog answered
    QString message;                  // the link's message
    std::function<bool(TRoad&)> send; // the telegram
    QString alarm;                    // what the alarm API receives: "<group> <text>"
};

// sub_shown is the entry picked in the dialog's sub list and sub_sent is what the decoder puts
// into the telegram; the link message's [SUB] and [TEXT] must come out as sub_sent and "Einsatz
// <group>". For example, ("PS", "1000001", "*", "c") expects "PS POCSAG c Einsatz PS".
TRoadCase pocsag_case(const QString& group, const QString& ric, const QString& sub_shown,
                      const QString& sub_sent) {
    const QString text = QStringLiteral("Einsatz ") + group;
    return {
        group,
        K::dsPOCSAG,
        [ric, sub_shown](TRoad& road) {
            // The seven RIC digits fill the dialog's digit lists one by one, and the entry's
            // Bezeichnung is "Sub " followed by the shown sub.
            auto shown = answer_modal<Tfrm_pocsag>([ric, sub_shown](Tfrm_pocsag& d) {
                choose_digits(d.cmb_pocsag, ric);
                d.cmb_pocsag_sub->setCurrentIndex(d.cmb_pocsag_sub->findText(sub_shown));
                d.edt_bezeichnung->setText(QStringLiteral("Sub ") + sub_shown);
                d.btn_ok->click();
            });
            TZveiPocsagEditor(road.context).pocsag_new();
            EXPECT_TRUE(*shown);
        },
        QStringLiteral("POCSAG [SUB] [TEXT]"),
        [ric, sub_sent, text](TRoad& road) { return road.poc32.command(poc32_send(ric, sub_sent, text)); },
        QStringLiteral("%1 POCSAG %2 %3").arg(group, sub_sent, text)};
}

std::vector<TRoadCase> road_cases() {
    // The "*" row is sent with "c" and must still alarm PS.
    std::vector<TRoadCase> cases{pocsag_case("PS", "1000001", "*", "c")};
    // For sub a to d the RIC is 100000 followed by 2 to 5. For example, "c" gives group "PC", RIC
    // "1000004" and "c" both shown and sent. The distinct RICs keep the five POCSAG rows apart and
    // order them for the SUB check.
    for (const char* sub : {"a", "b", "c", "d"})
        cases.push_back(pocsag_case(QStringLiteral("P") + QString::fromLatin1(sub).toUpper(),
                                    QStringLiteral("100000%1").arg(2 + (sub[0] - 'a')),
                                    QString::fromLatin1(sub), QString::fromLatin1(sub)));
    cases.push_back(
        {"ZV", K::dsZVEI,
         [](TRoad& road) {
             auto shown = answer_modal<Tfrm_zvei>([](Tfrm_zvei& d) {
                 // The code 12345 is picked digit by digit; the monitord telegram below carries
                 // the same 12345.
                 choose_digits(d.cmb_zvei, "12345");
                 d.btn_ok->click();
             });
             TZveiPocsagEditor(road.context).zvei_new();
             EXPECT_TRUE(*shown);
         },
         "ZVEI Sirene Nord",
         [](TRoad& road) {
             // The doubled backslashes put the four characters \r\n into the command text rather
             // than a line end; the current time goes in as seconds since the epoch.
             return road.monitord.command(
                 QStringLiteral("SEND 300:%1:0:12345:1:\\r\\n").arg(QDateTime::currentSecsSinceEpoch()));
         },
         "ZV ZVEI Sirene Nord"});
    cases.push_back({"FM", K::dsFMS,
                     [](TRoad& road) {
                         auto shown = answer_modal<Tfrm_fms>([](Tfrm_fms& d) {
                             // The Kennung 40001111 is picked digit by digit together with status
                             // 3; the telegram below carries both.
                             choose_digits(d.cmb_kennung, "40001111");
                             d.cmb_fms_typ->setCurrentIndex(d.cmb_fms_typ->findData(2)); // status alarm
                             d.cmb_fms_status->setCurrentIndex(d.cmb_fms_status->findText("3"));
                             d.btn_ok->click();
                         });
                         TSdsFmsEditor(road.context).fms_new();
                         EXPECT_TRUE(*shown);
                     },
                     "FMS [KENNUNG]",
                     [](TRoad& road) {
                         // Carries the same Kennung and status as the dialog, with the text
                         // "Einsatz" sent hex-encoded by hex_of.
                         return road.monitord.command(
                             QStringLiteral("SEND 310:%1:0:40001111:3:0:0:0:%2\\r\\n")
                                 .arg(QDateTime::currentSecsSinceEpoch())
                                 .arg(hex_of("Einsatz")));
                     },
                     "FM FMS 40001111"});
    cases.push_back({"SD", K::dsSDS,
                     [](TRoad& road) {
                         auto shown = answer_modal<Tfrm_sds>([](Tfrm_sds& d) {
                             // Both identities are "*"; this row's telegram is the sample SDS sent
                             // by trigger("tcptest").
                             d.edt_bezeichnung->setText("alle");
                             d.edt_calling_identity->setText("*");
                             d.edt_called_identity->setText("*");
                             d.btn_ok->click();
                         });
                         TSdsFmsEditor(road.context).sds_new();
                         EXPECT_TRUE(*shown);
                     },
                     "SDS Leitstelle",
                     [](TRoad& road) { return road.trigger("tcptest"); }, // the built-in sample SDS
                     "SD SDS Leitstelle"});
    cases.push_back({"TN", K::dsTELNET,
                     [](TRoad& road) {
                         auto shown = answer_modal<Tfrm_telnet>([](Tfrm_telnet& d) {
                             // The identifier 123 is the first word of the triggered "123 Brand im
                             // Hof"; the expected alarm carries only "Brand im Hof" for [TEXT].
                             d.edt_identifier->setText("123");
                             d.btn_ok->click();
                         });
                         TTelnetTimerEditor(road.context).telnet_new();
                         EXPECT_TRUE(*shown);
                     },
                     "Telnet [TEXT]", [](TRoad& road) { return road.trigger("123 Brand im Hof"); },
                     "TN Telnet Brand im Hof"});
    cases.push_back({"MQ", K::dsMQTT,
                     [](TRoad& road) {
                         auto shown = answer_modal<Tfrm_mqtt>([](Tfrm_mqtt& d) {
                             d.edt_bezeichnung->setText("Melder");
                             // The topic lies under the service's haus/# subscription, and the
                             // String compare "=" against FEUER matches the payload this row
                             // publishes.
                             d.edt_topic->setText("haus/melder");
                             d.cmb_typ->setCurrentIndex(d.cmb_typ->findText("String"));
                             d.cmb_comparetyp->setCurrentIndex(d.cmb_comparetyp->findText("="));
                             d.edt_comparevalue->setText("FEUER");
                             d.btn_ok->click();
                         });
                         TMqttEditor(road.context).mqtt_new();
                         EXPECT_TRUE(*shown);
                     },
                     "MQTT [TEXT]", [](TRoad& road) { return road.publisher->send("haus/melder", "FEUER"); },
                     "MQ MQTT FEUER"});
    return cases;
}

TEST(SourceRoadEndToEnd, EverySourceKindMadeThroughItsDialogAlarmsItsGroupThroughTheRunningService) {
    TRoad road;
    // A context that failed to set up has no data module to store sources in, so the test stops
    // here.
    ASSERT_TRUE(road.context.valid());
    const std::vector<TRoadCase> cases = road_cases();
    // Every source is made before the service starts, so the service finds all of them in the
    // program directory when it reads it.
    for (const TRoadCase& c : cases) {
        road.add_source(
            c.kind, [&] { c.make(road); }, c.group, c.message);
        // A failed ASSERT inside add_source returns only from add_source; HasFatalFailure carries
        // that failure up, so no later row builds on a missing source.
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << c.group.toStdString();
    }
    // What the dialog stored for the sub-addresses.
    EXPECT_EQ(
        db_value(road.context, "SELECT group_concat(SUB, '') FROM (SELECT SUB FROM pocsag ORDER BY RIC)")
            .toString(),
        "*0123");

    ASSERT_TRUE(road.start());
    QStringList expected;
    // Telegrams go out one at a time, and each is awaited for up to 30 s before the next, so a
    // missing alarm is reported against its own row.
    for (const TRoadCase& c : cases) {
        ASSERT_TRUE(c.send(road)) << c.group.toStdString();
        const bool arrived =
            QTest::qWaitFor([&] { return road.api.group_alarms().contains(c.alarm); }, test_deadline(30000));
        // On a miss, prints the wanted alarm, every alarm that did arrive and the service log.
        EXPECT_TRUE(arrived) << c.alarm.toStdString() << "\n"
                             << road.api.group_alarms().join('\n').toStdString() << "\n"
                             << road.svc.logLines().join('\n').toStdString();
        expected << c.alarm;
    }
    // The service is stopped before the final count, so no alarm can arrive after the comparison.
    EXPECT_EQ(road.svc.stop(), 0);
    // Each telegram alarmed its own group once, and no other.
    QStringList alarms = road.api.group_alarms();
    // Sorting both lists makes the comparison ignore send order while a duplicate or extra alarm
    // still breaks the equality.
    alarms.sort();
    expected.sort();
    EXPECT_EQ(alarms, expected);
    const QStringList lines = road.svc.logLines();
    // Any log line containing "nicht im System gefunden" fails the test, except the probe lines
    // filtered out next.
    QStringList unknown = lines.filter("nicht im System gefunden");
    unknown.removeIf([](const QString& line) { return line.contains("[0000042|a]"); }); // the probes
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join('\n').toStdString();
    // A log line containing "!!!" anywhere fails the test; the offending lines are printed.
    EXPECT_EQ(lines.filter("!!!").size(), 0) << lines.filter("!!!").join('\n').toStdString();
}

} // namespace
