// End to end: an MQTT action item written through the dialog "Aktion", put into a list on the page
// "Aktion" and linked to a POCSAG row from the overview tree, is published by the running alarm
// service when a telegram of that RIC arrives, its value whole (blanks, quotes and "|" included).

#include "admin/db/dm_action.h"
#include "admin/db/tree_data.h"
#include "admin/db/unit_db_pocsag.h"
#include "admin/ui/actions/action_page.h"
#include "admin/ui/actions/frm_actionitem.h"
#include "admin/ui/actions/frm_actionlist.h"
#include "admin/ui/actions/frm_actionlist2item.h"
#include "admin/ui/links/actionlist_link_editor.h"
#include "admin/ui/links/frm_actionlist_zuordnung.h"
#include "modal_answer.h"
#include "poc32_road.h"
#include "tests/peers/mosquitto_broker.h"
#include "tests/peers/mqtt_subscriber.h"
#include "tests/support/fake_admin_context.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Drives one path from the admin dialogs to a message on the broker. A local broker and a
// subscriber on "halle/#" start first. The page's popups then create an item, a list and one
// position, and the link editor links a new POCSAG row to that list. A decoder server and the
// alarm service then run as separate processes. The service is given the context's program
// directory as its database directory, so it reads the rows the dialogs wrote. kValue is the
// payload the item is given and must arrive unchanged.
const QString kValue = QStringLiteral("Tor \"auf\" | zu");

TEST(ActionListEndToEnd, AnMqttItemWrittenThroughTheDialogIsPublishedByTheServiceWithItsValueWhole) {
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    MqttSubscriber subscriber;
    ASSERT_TRUE(subscriber.start(broker.port(), "halle/#"));
    QSignalSpy& received = subscriber.received();

    FakeAdminContext ctx;
    ASSERT_TRUE(ctx.valid());
    {
        Tdm_action dm_action(ctx.dm());
        dm_action.open_queries();
        const QStringList no_devices;
        TActionPage page(dm_action, no_devices, ctx.dialog_parent());
        const quint16 port = broker.port();
        // Each answer is registered before the call that opens its dialog, because that call opens
        // the dialog and the answer has to be waiting for it.
        answer_next_modal<Tfrm_actionitem>([port](Tfrm_actionitem& d) {
            d.edt_bezeichnung->setText("Tor melden");
            // The type is picked by its item data, not by its row in the combo, and cmb_typChange
            // is then called directly after the index was set from code.
            d.cmb_typ->setCurrentIndex(d.cmb_typ->findData(6));
            d.cmb_typChange();
            d.edt_mqtt_host->setText("127.0.0.1");
            // The broker's port is copied into the lambda, so the item targets the broker started
            // above.
            d.edt_mqtt_port->setText(QString::number(port));
            d.edt_mqtt_topic->setText("halle/tor");
            d.edt_mqtt_value->setText(kValue);
            d.btn_ok->click();
        });
        page.mi_actionitem_newClick();
        answer_next_modal<Tfrm_actionlist>([](Tfrm_actionlist& d) {
            d.edt_bezeichnung->setText("Tor");
            d.btn_ok->click();
        });
        page.mi_actionlist_newClick();
        // The position dialog is accepted with whatever it preselects; the row count below
        // confirms that exactly one position was stored.
        answer_next_modal<Tfrm_actionlist2item>([](Tfrm_actionlist2item& d) { d.btn_ok->click(); });
        page.mi_actionlist2item_newClick();
        ASSERT_EQ(dm_action.qry_actionlist2item.rowCount(), 1);
        dm_action.close_queries();
    }
    const int ric = insert_db_pocsag(
        ctx.dm(), TPocsagData{.ric = "1234567", .sub = "a", .bezeichnung = "Halle", .aktiv = true});
    ASSERT_GT(ric, 0);
    TTreeDataClass input;
    input.Fsource = TInternDataSource::dsPOCSAG;
    // The selected node carries only the source kind and the row id; that is what
    // new_actionlist_link reads as the input to link.
    input.edit_record<TPocsagData>().id = ric;
    ctx.tree().select(&input);
    TActionListLinkEditor links(ctx);
    // Accepting with the preselection links the only list there is, "Tor".
    answer_next_modal<Tfrm_actionlist_zuordnung>([](Tfrm_actionlist_zuordnung& d) { d.btn_ok->click(); });
    links.new_actionlist_link();
    ASSERT_EQ(ctx.tree().added().size(), 1u);

    DecoderServerProcess poc32;
    ASSERT_TRUE(poc32.start({"--kind", "poc32"}));
    ServiceProcess svc;
    ASSERT_TRUE(svc.start(QStringLiteral("[db]\ndir=%1\n[poc32]\naktiv=1\nhost=127.0.0.1\nport=%2\n"
                                         "[alarm]\ndoppel_timeout=60\n[debug]\nlevel=1\n")
                              .arg(ctx.program_dir())
                              .arg(poc32.port())));
    // The telegram is sent only after the service has logged its connect and the decoder has taken
    // it.
    ASSERT_TRUE(svc.waitForLog("POCS32: OnConnect")) << svc.stderrText().toStdString();
    ASSERT_TRUE(poc32_wait_until_taken(poc32, svc));

    ASSERT_TRUE(poc32.command(poc32_send("1234567", "a", "Einsatz")));
    QDeadlineTimer deadline(test_deadline(30000));
    // Polls in 100 ms steps until something arrives or the deadline passes; the size check then
    // demands exactly one message, so a second publish also fails.
    while (received.isEmpty() && !deadline.hasExpired())
        received.wait(100);
    ASSERT_EQ(received.size(), 1) << svc.logLines().join('\n').toStdString();
    EXPECT_EQ(received[0].at(0).toString(), "halle/tor");
    // The payload is decoded as UTF-8 and compared with kValue in full, so any trimming, quoting
    // or split at "|" shows up as a mismatch.
    EXPECT_EQ(QString::fromUtf8(received[0].at(1).toByteArray()), kValue);
    EXPECT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    // The service must stop with exit code 0 and must have logged no line containing "!!!".
    EXPECT_EQ(lines.filter("!!!").size(), 0) << lines.filter("!!!").join('\n').toStdString();
}

} // namespace
