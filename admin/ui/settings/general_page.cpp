/*
 * Builds the "Allgemein" page from groups of controls, each bound by object name to one
 * TAdminSettings field through a lambda that returns a reference. The two decoder links share one
 * loop that reaches their record through a pointer to member. The four feature switches share a
 * table-driven loop, and their groups start hidden. The SMS controls are not bound to settings but
 * kept as public members. load shows or hides both GSM groups from gsm.show.
 */
#include "admin/ui/settings/general_page.h"

#include "admin/ui/settings/admin_settings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TGeneralPage::TGeneralPage(TAdminContext& context, QWidget* parent) : TSettingsPage(context, parent) {
    setObjectName(QStringLiteral("tab_in_allgemein"));
    // The pointer to member lets one loop body serve both fms32 and monitord.
    const struct {
        const char* caption;
        const char* word;
        TDecoderLinkSettings TAdminSettings::*link;
    } decoders[] = {{"FMS32-Netzwerk-Verbindung", "fms32", &TAdminSettings::fms32},
                    {"monitord-Netzwerk-Verbindung", "monitord", &TAdminSettings::monitord}};
    for (const auto& d : decoders) {
        // Example names: word "fms32" gives "edt_fms32_host", "edt_fms32_port" and
        // "chb_fms32_aktiv".
        QGroupBox* g = group(QLatin1String(d.caption));
        const QString word = QLatin1String(d.word);
        edit(g, QStringLiteral("edt_%1_host").arg(word), QStringLiteral("Host"));
        port_edit(g, QStringLiteral("edt_%1_port").arg(word));
        check(g, QStringLiteral("chb_%1_aktiv").arg(word));
        // The pointer is copied out so each lambda captures it by value; the table is local to the
        // constructor and is gone when the bindings run.
        const auto link = d.link;
        bind_text(QStringLiteral("edt_%1_host").arg(word),
                  [link](TAdminSettings& s) -> QString& { return (s.*link).host; });
        bind_text(QStringLiteral("edt_%1_port").arg(word),
                  [link](TAdminSettings& s) -> QString& { return (s.*link).port; });
        bind_bool(QStringLiteral("chb_%1_aktiv").arg(word),
                  [link](TAdminSettings& s) -> bool& { return (s.*link).aktiv; });
    }

    QGroupBox* poc32 = group(QStringLiteral("POC32-Netzwerk-Verbindung"));
    edit(poc32, QStringLiteral("edt_poc32_host"), QStringLiteral("Host"));
    port_edit(poc32, QStringLiteral("edt_poc32_port"));
    check(poc32, QStringLiteral("chb_poc32_aktiv"));
    edit(poc32, QStringLiteral("edt_poc32_passwort"), QStringLiteral("Passwort"));
    bind_text(QStringLiteral("edt_poc32_host"), [](TAdminSettings& s) -> QString& { return s.poc32.host; });
    bind_text(QStringLiteral("edt_poc32_port"), [](TAdminSettings& s) -> QString& { return s.poc32.port; });
    bind_bool(QStringLiteral("chb_poc32_aktiv"), [](TAdminSettings& s) -> bool& { return s.poc32.aktiv; });
    bind_text(QStringLiteral("edt_poc32_passwort"),
              [](TAdminSettings& s) -> QString& { return s.poc32.passwort; });

    // Groups given an object name can be looked up by that name later.
    QGroupBox* telnet = group(QStringLiteral("Telnetserver"), "grpb_telnet");
    check(telnet, QStringLiteral("chb_telnetserver_aktiv"));
    port_edit(telnet, QStringLiteral("edt_telnetserver_port"));
    bind_bool(QStringLiteral("chb_telnetserver_aktiv"),
              [](TAdminSettings& s) -> bool& { return s.telnet.aktiv; });
    bind_text(QStringLiteral("edt_telnetserver_port"),
              [](TAdminSettings& s) -> QString& { return s.telnet.port; });

    // Feature switches; the start-up shows each group when its page switch is set.
    const struct {
        const char* caption;
        const char* group;
        const char* control;
        // The captureless lambdas in the table convert to this plain function pointer.
        bool& (*field)(TAdminSettings&);
    } switches[] = {
        {"WebSocket-Verbindung", "grpb_websocket", "chb_websocket_aktiv",
         [](TAdminSettings& s) -> bool& { return s.websocket.aktiv; }},
        {"System-Überwachung", "grpb_qualify", "chb_qualify_aktiv",
         [](TAdminSettings& s) -> bool& { return s.qualify.aktiv; }},
        {"IO-Warrior", "grpb_iow", "chb_iow_aktiv", [](TAdminSettings& s) -> bool& { return s.iow.aktiv; }},
        {"Ereignis-Überwachung", "grpb_event_qualify", "chb_event_qualify_aktiv",
         [](TAdminSettings& s) -> bool& { return s.eventqualify.aktiv; }},
    };
    for (const auto& sw : switches) {
        // These captions contain non-ASCII letters such as "Ü", so they are decoded as UTF-8
        // rather than Latin-1.
        QGroupBox* g = group(QString::fromUtf8(sw.caption), sw.group);
        check(g, QLatin1String(sw.control));
        g->hide();
        bind_bool(QLatin1String(sw.control), sw.field);
    }

    QGroupBox* gsm = group(QStringLiteral("SMS-Backup"), "group_gsm_modem");
    check(gsm, QStringLiteral("chb_gsm_modem_aktiv"));
    list(gsm, QStringLiteral("cmb_gsm_modem_port"), QStringLiteral("Schnittstelle"), com_ports());
    list(gsm, QStringLiteral("cmb_gsm_modem_speed"), QStringLiteral("Geschwindigkeit"), serial_speeds());
    list(gsm, QStringLiteral("cmb_gsm_modem_chip"), QStringLiteral("Modemtyp"),
         {QStringLiteral("egs3"), QStringLiteral("bgs5"), QStringLiteral("pls8")});
    bind_bool(QStringLiteral("chb_gsm_modem_aktiv"), [](TAdminSettings& s) -> bool& { return s.gsm.aktiv; });
    bind_text(QStringLiteral("cmb_gsm_modem_port"), [](TAdminSettings& s) -> QString& { return s.gsm.port; });
    bind_int(
        QStringLiteral("cmb_gsm_modem_speed"), [](TAdminSettings& s) -> int& { return s.gsm.speed; }, 38400);
    bind_text(QStringLiteral("cmb_gsm_modem_chip"), [](TAdminSettings& s) -> QString& { return s.gsm.chip; });

    QGroupBox* sms = group(QStringLiteral("SMS-Versand über GSM-Modem"), "group_gsm_versand");
    edt_gsm_number = edit(sms, QStringLiteral("edt_gsm_number"), QStringLiteral("Telefon"));
    // The SMS number, memo and button get no binding, so their contents are never loaded from or
    // saved to settings.
    memo_gsm_text = new QPlainTextEdit(sms);
    memo_gsm_text->setObjectName(QStringLiteral("memo_gsm_text"));
    // The cast relies on group() having given the box a QFormLayout.
    static_cast<QFormLayout*>(sms->layout())->addRow(QStringLiteral("Text"), memo_gsm_text);
    btn_gsm_send = new QPushButton(QStringLiteral("senden"), sms);
    btn_gsm_send->setObjectName(QStringLiteral("btn_gsm_send"));
    // addRow with a single widget spans both columns of the form.
    static_cast<QFormLayout*>(sms->layout())->addRow(btn_gsm_send);

    QGroupBox* trigger = group(QStringLiteral("HTTP-Triggerserver"));
    check(trigger, QStringLiteral("chb_httptrigger_aktiv"));
    port_edit(trigger, QStringLiteral("edt_httptrigger_port"));
    bind_bool(QStringLiteral("chb_httptrigger_aktiv"),
              [](TAdminSettings& s) -> bool& { return s.httptrigger.aktiv; });
    bind_int(
        QStringLiteral("edt_httptrigger_port"), [](TAdminSettings& s) -> int& { return s.httptrigger.port; },
        83);
}

void TGeneralPage::load(const TAdminSettings& settings) {
    // The base load fills the bound controls first; only then are the GSM groups shown or hidden.
    TSettingsPage::load(settings);
    // These names must match the ones given to the two GSM groups above, or findChild finds no
    // group.
    for (const char* name : {"group_gsm_modem", "group_gsm_versand"})
        findChild<QGroupBox*>(QLatin1String(name))->setVisible(settings.gsm.show);
}
