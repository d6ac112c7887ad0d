#include "admin/ui/editors/sds_fms/sds_fms_editor.h"

#include "admin/db/unit_db_fms.h"
#include "admin/db/unit_db_sds.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/shared_boxes.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/sds_fms/frm_fms.h"
#include "admin/ui/editors/sds_fms/frm_sds.h"

namespace {

const QString kStar = QStringLiteral("*");

const TDeleteQuestion kSdsQuestion{QStringLiteral("Wollen Sie diese SDS ["),
                                   QStringLiteral("Es ist eine Vernüpfung mit dieser SDS ["),
                                   QStringLiteral(" Vernüpfungen mit dieser SDS ["),
                                   QStringLiteral("Wollen Sie diese SDS wirklich löschen?")};

const TDeleteQuestion kFmsQuestion{QStringLiteral("Wollen Sie diese FMS ["),
                                   QStringLiteral("Es ist eine Vernüpfung mit dieser FMS ["),
                                   QStringLiteral(" Vernüpfungen mit dieser FMS ["),
                                   QStringLiteral("Wollen Sie diese FMS wirklich löschen?")};

// A new SDS row that could not be stored.
void show_sds_not_saved_error(QWidget* parent) {
    show_message_box(parent, TBoxKind::Error,
                     QStringLiteral("Der Eintrag konnte nicht gespeichert werden!") + kLineBreak +
                         QStringLiteral("Prüfen Sie auf doppelte Einträge."));
}

// The node fields of an SDS row, as its loader sets them.
void sds_to_node(const TSDSData& data, TTreeDataClass& node) {
    node.Fsds_service = data.service;
    node.Fsds_protocol = data.protocol;
    node.Fsds_calling_identity = data.calling_identity;
    node.Fsds_calling_identity_type = data.calling_identity_type;
    node.Fsds_called_identity = data.called_identity;
    node.Fsds_called_identity_type = data.called_identity_type;
    node.Fsds_typ = data.typ;
    node.Fsds_status = data.status;
    node.Fsds_se_id_reject = data.se_id_reject;
    node.Fsds_se_id_require = data.se_id_require;
    node.Fsds_se_id_replace = data.se_id_replace;
    node.Fsds_parameter = data.parameter;
    node.Fbezeichnung = data.bezeichnung;
    node.Fis_aktiv = data.aktiv;
}

TSDSData sds_from_node(const TTreeDataClass& node) {
    TSDSData data;
    data.sdsid = node.Fsdsid;
    data.service = node.Fsds_service;
    data.protocol = node.Fsds_protocol;
    data.calling_identity = node.Fsds_calling_identity;
    data.calling_identity_type = node.Fsds_calling_identity_type;
    data.called_identity = node.Fsds_called_identity;
    data.called_identity_type = node.Fsds_called_identity_type;
    data.typ = node.Fsds_typ;
    data.status = node.Fsds_status;
    data.aktiv = node.Fis_aktiv;
    data.bezeichnung = node.Fbezeichnung;
    data.se_id_reject = node.Fsds_se_id_reject;
    data.se_id_require = node.Fsds_se_id_require;
    data.se_id_replace = node.Fsds_se_id_replace;
    data.parameter = node.Fsds_parameter;
    return data;
}

TFmsData fms_of(const Tfrm_fms& dialog) {
    return {.fmsid = dialog.fmsid,
            .kennung = dialog.kennung,
            .issi = dialog.issi,
            .bezeichnung = dialog.bezeichnung,
            .regex = dialog.regex,
            .typ = dialog.typ,
            .status = dialog.status,
            .aktiv = dialog.aktiv,
            .check_interval = dialog.check_interval,
            .check_retrywait = dialog.check_retrywait};
}

// The node fields of an FMS row, as its loader sets them (besides the ID).
void fms_to_node(const Tfrm_fms& dialog, TTreeDataClass& node) {
    node.Ffms_kennung = dialog.kennung;
    node.Ffms_issi = dialog.issi;
    node.Ffms_typ = dialog.typ;
    node.Ffms_status = dialog.status;
    node.Fbezeichnung = dialog.bezeichnung;
    node.Fregex = dialog.regex;
    node.Fis_aktiv = dialog.aktiv;
    node.Fcheckinterval = dialog.check_interval;
    node.Fcheckretrywait = dialog.check_retrywait;
}

} // namespace

TSdsFmsEditor::TSdsFmsEditor(TAdminContext& context) : context_(context) {}

void TSdsFmsEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& sds = commands.entry(TInternDataSource::dsSDS);
    sds.new_item = [this] { sds_new(); };
    sds.edit_item = [this] { sds_edit(); };
    sds.delete_item = [this] { sds_delete(); };
    sds.double_click = [this] { sds_edit(); };
    TKindCommands::TCommands& fms = commands.entry(TInternDataSource::dsFMS);
    fms.new_item = [this] { fms_new(); };
    fms.edit_item = [this] { fms_edit(); };
    fms.delete_item = [this] { fms_delete(); };
    fms.double_click = [this] { fms_edit(); };
}

void TSdsFmsEditor::sds_new() {
    if (!context_.overview_tree().selected_node())
        return;
    Tfrm_sds dialog(context_.dm(), context_.dialog_parent());
    dialog.data_record.service = kStar;
    dialog.data_record.protocol = kStar;
    dialog.data_record.calling_identity_type = kStar;
    dialog.data_record.called_identity_type = kStar;
    dialog.data_record.aktiv = true;
    run_source_new(
        context_, dialog, TInternDataSource::dsSDS,
        [&] { return insert_db_sds(context_.dm(), dialog.data_record); },
        [&](TTreeDataClass& node, int id) {
            node.Fsdsid = id;
            sds_to_node(dialog.data_record, node);
        },
        show_sds_not_saved_error);
}

void TSdsFmsEditor::sds_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_sds dialog(context_.dm(), context_.dialog_parent());
    dialog.data_record = sds_from_node(*node);
    dialog.is_editmode = true;
    run_source_edit(
        context_, dialog, *node, [&] { return update_db_sds(context_.dm(), dialog.data_record) > 0; },
        [&](TTreeDataClass& changed) { sds_to_node(dialog.data_record, changed); });
}

void TSdsFmsEditor::sds_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    const int id = node->Fsdsid;
    TDM1& dm = context_.dm();
    run_source_delete(
        context_, *node, kSdsQuestion, node->Fsds_called_identity,
        [&] { return count_db_sds_api_with_sdsid(dm, id); },
        [&] { return delete_db_sds_api_with_sdsid(dm, id) && delete_db_sds(dm, id); });
}

void TSdsFmsEditor::fms_new() {
    if (!context_.overview_tree().selected_node())
        return;
    Tfrm_fms dialog(context_.dialog_parent());
    dialog.kennung = QStringLiteral("00000000");
    dialog.status = kStar;
    dialog.aktiv = true;
    run_source_new(
        context_, dialog, TInternDataSource::dsFMS,
        [&] { return insert_db_fms(context_.dm(), fms_of(dialog)); },
        [&](TTreeDataClass& node, int id) {
            node.Ffms_id = id;
            fms_to_node(dialog, node);
        });
}

void TSdsFmsEditor::fms_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_fms dialog(context_.dialog_parent());
    dialog.fmsid = node->Ffms_id;
    dialog.kennung = node->Ffms_kennung.left(8);
    dialog.issi = node->Ffms_issi.left(8);
    dialog.typ = node->Ffms_typ;
    dialog.aktiv = node->Fis_aktiv;
    dialog.status = node->Ffms_status;
    dialog.bezeichnung = node->Fbezeichnung;
    dialog.regex = node->Fregex;
    dialog.check_interval = node->Fcheckinterval;
    dialog.check_retrywait = node->Fcheckretrywait;
    dialog.is_editmode = true;
    // A failed update (a code of another row with the same ISSI, type and status) shows the edit
    // error box and leaves the node as the database kept it.
    run_source_edit(
        context_, dialog, *node, [&] { return update_db_fms(context_.dm(), fms_of(dialog)); },
        [&](TTreeDataClass& changed) { fms_to_node(dialog, changed); });
}

void TSdsFmsEditor::fms_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    const int id = node->Ffms_id;
    TDM1& dm = context_.dm();
    run_source_delete(
        context_, *node, kFmsQuestion, node->Ffms_kennung,
        [&] { return count_db_fms_api_with_fmsid(dm, id); },
        [&] { return delete_db_fms_api_with_fmsid(dm, id) && delete_db_fms(dm, id); });
}
