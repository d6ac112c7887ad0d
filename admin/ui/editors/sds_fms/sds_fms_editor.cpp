/*
 * Connects the overview tree's SDS and FMS entries to their dialogs and database calls.
 * register_kinds binds new, edit, delete and double-click for both kinds to the six handlers. Each
 * handler reads the selected tree node, builds a Tfrm_sds or Tfrm_fms, and passes it with an
 * insert, update or delete lambda to run_record_new, run_record_edit or run_source_delete. Both
 * delete lambdas remove the linked api rows before the row itself.
 */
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

// These are the four texts run_source_delete uses to ask about deleting an SDS row; the first
// three end in an opening bracket.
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
    // Passed to run_record_new for a failed insert; the message points at duplicate entries as the
    // likely cause.
    show_message_box(parent, TBoxKind::Error,
                     QStringLiteral("Der Eintrag konnte nicht gespeichert werden!") + kLineBreak +
                         QStringLiteral("Prüfen Sie auf doppelte Einträge."));
}

} // namespace

TSdsFmsEditor::TSdsFmsEditor(TAdminContext& context) : context_(context) {}

// A double-click on a row runs the same handler as the edit command.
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
    // Without a selected node no dialog opens.
    if (!context_.overview_tree().selected_node())
        return;
    Tfrm_sds dialog(context_.dm(), context_.dialog_parent());
    // A new row starts with all four code lists at "*" ("-alle-") and marked active; FormShow
    // selects these values in the lists.
    dialog.data.service = kStar;
    dialog.data.protocol = kStar;
    dialog.data.calling_identity_type = kStar;
    dialog.data.called_identity_type = kStar;
    dialog.data.aktiv = true;
    run_record_new<TSDSData>(
        context_, dialog, TInternDataSource::dsSDS,
        [&](const TSDSData& data) { return insert_db_sds(context_.dm(), data); }, show_sds_not_saved_error);
}

void TSdsFmsEditor::sds_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_sds dialog(context_.dm(), context_.dialog_parent());
    dialog.is_editmode = true;
    // The update counts as done only when update_db_sds returns more than zero.
    run_record_edit<TSDSData>(context_, dialog, *node,
                              [&](const TSDSData& data) { return update_db_sds(context_.dm(), data) > 0; });
}

void TSdsFmsEditor::sds_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    // The id and the called identity are read here; the called identity is the name the delete
    // question shows.
    const TSDSData& sds = node->record<TSDSData>();
    const int id = sds.id;
    TDM1& dm = context_.dm();
    run_source_delete(
        context_, *node, kSdsQuestion, sds.called_identity,
        [&] { return count_db_sds_api_with_sdsid(dm, id); },
        [&] { return delete_db_sds_api_with_sdsid(dm, id) && delete_db_sds(dm, id); });
}

void TSdsFmsEditor::fms_new() {
    if (!context_.overview_tree().selected_node())
        return;
    Tfrm_fms dialog(context_.dialog_parent());
    // A new FMS code starts as eight zeros, and its status starts as the wildcard "*".
    dialog.data.kennung = QStringLiteral("00000000");
    dialog.data.status = kStar;
    dialog.data.aktiv = true;
    run_record_new<TFmsData>(context_, dialog, TInternDataSource::dsFMS,
                             [&](const TFmsData& data) { return insert_db_fms(context_.dm(), data); });
}

void TSdsFmsEditor::fms_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_fms dialog(context_.dialog_parent());
    // Edit mode keeps the stored type unchanged.
    dialog.is_editmode = true;
    // A failed update (a code of another row with the same ISSI, type and status) shows the edit
    // error box and leaves the node as the database kept it.
    run_record_edit<TFmsData>(context_, dialog, *node,
                              [&](const TFmsData& data) { return update_db_fms(context_.dm(), data); });
}

void TSdsFmsEditor::fms_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    const TFmsData& fms = node->record<TFmsData>();
    const int id = fms.id;
    TDM1& dm = context_.dm();
    // The question shows the code; the api links are deleted first, and the row only if that
    // succeeded.
    run_source_delete(
        context_, *node, kFmsQuestion, fms.kennung, [&] { return count_db_fms_api_with_fmsid(dm, id); },
        [&] { return delete_db_fms_api_with_fmsid(dm, id) && delete_db_fms(dm, id); });
}
