#include "admin/ui/editors/mqtt/mqtt_editor.h"

#include "admin/db/db_routine.h"
#include "admin/db/unit_db_mqtt.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/shared_boxes.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/mqtt/frm_mqtt.h"
#include "common/schema/database_error.h"

#include <optional>

namespace {

void mqtt_to_node(const TmqttData& data, TTreeDataClass& node) {
    node.Fmqtt_topic = data.topic;
    node.Fmqtt_typ = data.typ;
    node.Fmqtt_comparetyp = data.comparetyp;
    node.Fmqtt_comparevalue = data.comparevalue;
    node.Fis_aktiv = data.aktiv;
    node.Fbezeichnung = data.bezeichnung;
    node.Fcheckinterval = data.check_interval;
    node.Fcheckretrywait = data.check_retrywait;
}

} // namespace

TMqttEditor::TMqttEditor(TAdminContext& context) : context_(context) {}

void TMqttEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& mqtt = commands.entry(TInternDataSource::dsMQTT);
    mqtt.new_item = [this] { mqtt_new(); };
    mqtt.edit_item = [this] { mqtt_edit(); };
    mqtt.delete_item = [this] { mqtt_delete(); };
}

void TMqttEditor::mqtt_new() {
    Tfrm_mqtt dialog(context_.dialog_parent());
    dialog.data.aktiv = true;
    run_source_new(
        context_, dialog, TInternDataSource::dsMQTT,
        [&] { return insert_db_mqtt(context_.dm(), dialog.data); },
        [&](TTreeDataClass& node, int id) {
            node.Fmqtt_id = id;
            node.Fregex = dialog.data.regex;
            mqtt_to_node(dialog.data, node);
        });
}

void TMqttEditor::mqtt_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_mqtt dialog(context_.dialog_parent());
    TmqttData& data = dialog.data;
    data.mqttid = node->Fmqtt_id;
    // The row as stored keeps what the dialog does not show; without it nothing is written.
    std::optional<TmqttData> stored;
    try {
        stored = get_db_mqtt(context_.dm(), data.mqttid);
    } catch (const TDatabaseError& error) {
        log_db_error(error.message());
    }
    if (!stored) {
        show_edit_error(context_.dialog_parent());
        return;
    }
    data.regex = stored->regex;
    data.parameter = stored->parameter;
    data.topic = node->Fmqtt_topic;
    data.typ = node->Fmqtt_typ;
    data.comparetyp = node->Fmqtt_comparetyp;
    data.comparevalue = node->Fmqtt_comparevalue;
    data.aktiv = node->Fis_aktiv;
    data.bezeichnung = node->Fbezeichnung;
    data.check_interval = node->Fcheckinterval;
    data.check_retrywait = node->Fcheckretrywait;
    run_source_edit(
        context_, dialog, *node, [&] { return update_db_mqtt(context_.dm(), data); },
        [&](TTreeDataClass& changed) { mqtt_to_node(data, changed); });
}

void TMqttEditor::mqtt_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    static const TDeleteQuestion question{
        QStringLiteral("Wollen Sie das Topic ["),
        QStringLiteral("Es ist eine Vernüpfung mit diesem Topic ["),
        QStringLiteral(" Vernüpfungen mit diesem Topic ["),
        QStringLiteral("Wollen Sie das Topic wirklich löschen?"),
    };
    const int id = node->Fmqtt_id;
    run_source_delete(
        context_, *node, question, node->Fmqtt_topic,
        [&] { return count_db_mqtt_api_with_mqttid(context_.dm(), id); },
        [&] {
            return delete_db_mqtt_api_with_mqttid(context_.dm(), id) && delete_db_mqtt(context_.dm(), id);
        });
}
