/*
 * Registers new, edit and delete for MQTT rows; there is no double-click. Edit first re-reads the
 * stored row so that REGEX and PARAMETER, which the dialog does not show, go back into the update
 * unchanged. Delete removes the row's group links and then the row.
 */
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

TMqttEditor::TMqttEditor(TAdminContext& context) : context_(context) {}

void TMqttEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& mqtt = commands.entry(TInternDataSource::dsMQTT);
    mqtt.new_item = [this] { mqtt_new(); };
    mqtt.edit_item = [this] { mqtt_edit(); };
    mqtt.delete_item = [this] { mqtt_delete(); };
}

void TMqttEditor::mqtt_new() {
    Tfrm_mqtt dialog(context_.dialog_parent());
    // A new MQTT input starts switched on; REGEX and PARAMETER keep the defaults of TmqttData.
    dialog.data.aktiv = true;
    run_record_new<TmqttData>(context_, dialog, TInternDataSource::dsMQTT,
                              [&](const TmqttData& data) { return insert_db_mqtt(context_.dm(), data); });
}

void TMqttEditor::mqtt_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    // With no node selected the command does nothing.
    if (!node)
        return;
    // The row as stored keeps what the dialog does not show; without it nothing is written.
    std::optional<TmqttData> stored;
    // get_db_mqtt can throw TDatabaseError. That error is logged, `stored` stays empty, and the
    // branch below shows the edit error.
    try {
        stored = get_db_mqtt(context_.dm(), node->record<TmqttData>().id);
    } catch (const TDatabaseError& error) {
        log_db_error(error.message());
    }
    if (!stored) {
        show_edit_error(context_.dialog_parent());
        return;
    }
    // The two hidden fields are copied into the node's held record before run_record_edit, so the
    // record the edit starts from carries the stored values and update_db_mqtt writes them back.
    TmqttData& held = node->edit_record<TmqttData>();
    held.regex = stored->regex;
    held.parameter = stored->parameter;
    Tfrm_mqtt dialog(context_.dialog_parent());
    run_record_edit<TmqttData>(context_, dialog, *node,
                               [&](const TmqttData& data) { return update_db_mqtt(context_.dm(), data); });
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
    const TmqttData& row = node->record<TmqttData>();
    const int id = row.id;
    // The question names the row by its topic.
    run_source_delete(
        context_, *node, question, row.topic,
        [&] { return count_db_mqtt_api_with_mqttid(context_.dm(), id); },
        [&] {
            // Links go first and the row second; `&&` skips the row delete if deleting the links
            // fails.
            return delete_db_mqtt_api_with_mqttid(context_.dm(), id) && delete_db_mqtt(context_.dm(), id);
        });
}
