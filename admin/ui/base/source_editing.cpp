#include "admin/ui/base/source_editing.h"

#include "admin/db/dm1.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/shared_boxes.h"

#include <QDialog>
#include <QScopeGuard>
#include <QSqlDatabase>

#include <memory>

QString delete_question_text(const TDeleteQuestion& question, const QString& key, int links) {
    if (links <= 0)
        return question.none_opening + key + QStringLiteral("] löschen?");
    if (links == 1)
        return question.one_opening + key + QStringLiteral("] vorhanden!") + kLineBreak +
               QStringLiteral("Diese Verknüpfung wird gelöscht!") + kLineBreak + question.closing;
    return QStringLiteral("Es sind ") + QString::number(links) + question.many_opening + key +
           QStringLiteral("] vorhanden!") + kLineBreak +
           QStringLiteral("Alle Verknüpfungen werden gelöscht!") + kLineBreak + question.closing;
}

TTreeDataClass* run_source_new(TAdminContext& context, TRecordDialogBase& dialog, TInternDataSource kind,
                               const std::function<int()>& insert,
                               const std::function<void(TTreeDataClass& node, int id)>& fill_node,
                               const std::function<void(QWidget* parent)>& failure_box) {
    // Without a database nothing typed could be stored: say so before anything is typed.
    if (!context.dm().connected()) {
        show_no_database_error(context.dialog_parent());
        return nullptr;
    }
    // Stored on "übernehmen" with the dialog still open: a refused row (a duplicate) keeps it open
    // with what was typed.
    int id = 0;
    dialog.set_store([&] {
        id = insert();
        if (id >= 1)
            return true;
        if (failure_box)
            failure_box(&dialog);
        else
            show_not_saved_error(&dialog);
        return false;
    });
    const bool accepted = dialog.exec() == QDialog::Accepted;
    dialog.set_store({});
    TOverviewTree& tree = context.overview_tree();
    if (!accepted || !tree.selected_node())
        return nullptr;
    auto node = std::make_unique<TTreeDataClass>();
    node->Fisfolder = true;
    node->Fsource = kind;
    fill_node(*node, id);
    return tree.add_child(nullptr, std::move(node));
}

bool run_source_edit(TAdminContext& context, TRecordDialogBase& dialog, TTreeDataClass& node,
                     const std::function<bool()>& update,
                     const std::function<void(TTreeDataClass& node)>& write_back,
                     const std::function<void(QWidget* parent)>& failure_box) {
    dialog.set_store([&] {
        if (update())
            return true;
        if (failure_box)
            failure_box(&dialog);
        else
            show_edit_error(&dialog);
        return false;
    });
    const bool accepted = dialog.exec() == QDialog::Accepted;
    dialog.set_store({});
    if (!accepted)
        return false;
    write_back(node);
    context.overview_tree().node_changed(&node);
    return true;
}

namespace {

// Runs delete_rows in one transaction on the data module's connection: a source's links and its
// row go together or not at all. True when it ran and was committed; a failure (or an exception,
// which goes on to the caller) rolls everything back.
bool delete_in_one_transaction(TDM1& dm, const std::function<bool()>& delete_rows) {
    QSqlDatabase db = QSqlDatabase::database(dm.connection_name(), false);
    if (!db.transaction())
        return false;
    bool committed = false;
    const auto rollback = qScopeGuard([&] {
        if (!committed)
            db.rollback();
    });
    committed = delete_rows() && db.commit();
    return committed;
}

} // namespace

bool run_source_delete(TAdminContext& context, TTreeDataClass& node, const TDeleteQuestion& question,
                       const QString& key, const std::function<int()>& count,
                       const std::function<bool()>& delete_rows) {
    const QString text = delete_question_text(question, key, count());
    if (!ask_question(context.dialog_parent(), TBoxKind::Warning, text))
        return false;
    if (!delete_in_one_transaction(context.dm(), delete_rows)) {
        show_nothing_saved_info(context.dialog_parent());
        return false;
    }
    context.overview_tree().remove_node(&node);
    return true;
}
