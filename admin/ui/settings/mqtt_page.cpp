/*
 * Builds the broker page with connection fields, three subscribe topics and three
 * quality-of-service lists, each bound to a field of the settings' mqtt section. The lists are
 * created empty and filled by fill_mqtt_qos_lists before any load. They are bound by attached
 * value, so the stored numbers pick the entries, not the entry texts or positions.
 */
#include "admin/ui/settings/mqtt_page.h"

#include "admin/ui/settings/admin_settings.h"

#include <QComboBox>

TMqttPage::TMqttPage(TAdminContext& context, QWidget* parent) : TSettingsPage(context, parent) {
    setObjectName(QStringLiteral("tab_in_mqtt"));
    QGroupBox* g = group(QStringLiteral("MQTT"));
    edit(g, QStringLiteral("edt_mqtt_host"), QStringLiteral("Host"));
    port_edit(g, QStringLiteral("edt_mqtt_port"));
    check(g, QStringLiteral("chb_mqtt_aktiv"));
    edit(g, QStringLiteral("edt_mqtt_user"), QStringLiteral("Benutzer"));
    edit(g, QStringLiteral("edt_mqtt_password"), QStringLiteral("Passwort"));
    check(g, QStringLiteral("chb_mqtt_keepalive_aktiv"), QStringLiteral("keep alive"));
    for (int n = 0; n < 3; ++n)
        edit(g, QStringLiteral("edt_mqtt_subscribe") + instance_suffix(n),
             QStringLiteral("Subscribe (%1)").arg(n + 1));
    // These lists start empty; fill_mqtt_qos_lists adds the entries and their attached values, and
    // a load needs those values to find the stored number.
    list(g, QStringLiteral("cb_mqtt_qos_level"), QStringLiteral("QoS"), {});
    list(g, QStringLiteral("cb_mqtt_qos_interval"), QStringLiteral("Intervall"), {});
    list(g, QStringLiteral("cb_mqtt_qos_timeout"), QStringLiteral("Timeout"), {});
    fill_mqtt_qos_lists();

    bind_text(QStringLiteral("edt_mqtt_host"), [](TAdminSettings& s) -> QString& { return s.mqtt.host; });
    bind_int(
        QStringLiteral("edt_mqtt_port"), [](TAdminSettings& s) -> int& { return s.mqtt.port; }, 1883);
    bind_bool(QStringLiteral("chb_mqtt_aktiv"), [](TAdminSettings& s) -> bool& { return s.mqtt.aktiv; });
    bind_text(QStringLiteral("edt_mqtt_user"), [](TAdminSettings& s) -> QString& { return s.mqtt.user; });
    bind_text(QStringLiteral("edt_mqtt_password"),
              [](TAdminSettings& s) -> QString& { return s.mqtt.password; });
    bind_bool(QStringLiteral("chb_mqtt_keepalive_aktiv"),
              [](TAdminSettings& s) -> bool& { return s.mqtt.keepalive_aktiv; });
    for (int n = 0; n < 3; ++n)
        bind_text(QStringLiteral("edt_mqtt_subscribe") + instance_suffix(n),
                  [n](TAdminSettings& s) -> QString& { return s.mqtt.subscribe[n]; });
    // A stored number with no matching entry leaves the current selection. A save with no valid
    // attached value stores the fall-back, here 0.
    bind_int(
        QStringLiteral("cb_mqtt_qos_level"), [](TAdminSettings& s) -> int& { return s.mqtt.qos_level; }, 0,
        TListRule::Value);
    bind_int(
        QStringLiteral("cb_mqtt_qos_interval"), [](TAdminSettings& s) -> int& { return s.mqtt.qos_interval; },
        60, TListRule::Value);
    bind_int(
        QStringLiteral("cb_mqtt_qos_timeout"), [](TAdminSettings& s) -> int& { return s.mqtt.qos_timeout; },
        60, TListRule::Value);
}

void TMqttPage::fill_mqtt_qos_lists() {
    auto* level = findChild<QComboBox*>(QStringLiteral("cb_mqtt_qos_level"));
    level->clear();
    level->addItem(QStringLiteral("(0) At most once"), 0);
    level->addItem(QStringLiteral("(1) At least once "), 1);
    level->addItem(QStringLiteral("(2) Exactly once"), 2);
    level->setCurrentIndex(0);
    // Each list runs from `from` to `to` in steps of `step` and preselects its last, largest
    // entry. The interval gets 5, 10 … 60 (12 entries) and the time-out gets 10, 20 … 60 (6
    // entries), so both preselect 60.
    const auto seconds = [](QComboBox* box, int from, int to, int step) {
        box->clear();
        for (int s = from; s <= to; s += step)
            box->addItem(QStringLiteral("%1 Sekunden").arg(s), s);
        box->setCurrentIndex(box->count() - 1);
    };
    seconds(findChild<QComboBox*>(QStringLiteral("cb_mqtt_qos_interval")), 5, 60, 5);
    seconds(findChild<QComboBox*>(QStringLiteral("cb_mqtt_qos_timeout")), 10, 60, 10);
}
