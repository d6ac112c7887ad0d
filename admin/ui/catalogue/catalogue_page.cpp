/*
 * Shows the search-and-replace catalogue as a two-level tree, with categories at the top and their
 * rules below. The tree is held in a tree model, and a proxy model formats it for the view. The
 * new-category button, the popup items and a double-click each open a record dialog. Except for a
 * new category, the dialog is filled from the selected node. On acceptance the page writes the row
 * through the database functions, then rebuilds the whole tree from the tables. Every handler that
 * works on a node first calls selected(), and returns without a current node.
 */
#include "admin/ui/catalogue/catalogue_page.h"

#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/shared_boxes.h"
#include "admin/ui/catalogue/catalogue_proxy_model.h"
#include "admin/ui/catalogue/frm_suchen_ersetzen.h"
#include "admin/ui/catalogue/frm_suchen_ersetzen_detail.h"
#include "common/schema/database_error.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Each item gets an object name because the captions "bearbeiten" and "löschen" appear twice each
// and cannot tell the items apart.
QAction* add_item(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    return item;
}

} // namespace

// proxy_ is built from *model_, and members start in declaration order, so model_ must stay
// declared before proxy_ in the class.
TCataloguePage::TCataloguePage(TAdminContext& context, QWidget* parent)
    : QWidget(parent), context_(context), model_(new TSuchenErsetzenTreeModel(this)),
      proxy_(new TCatalogueProxyModel(*model_, this)) {
    setObjectName(QStringLiteral("page_suchen_ersetzen"));
    auto* group = new QGroupBox(QStringLiteral("Suchen / Ersetzen"), this);
    vst_suchen_ersetzen = new QTreeView(group);
    vst_suchen_ersetzen->setObjectName(QStringLiteral("vst_suchen_ersetzen"));
    vst_suchen_ersetzen->setHeaderHidden(true);
    vst_suchen_ersetzen->setSelectionBehavior(QAbstractItemView::SelectRows);
    vst_suchen_ersetzen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double-click opens an editor instead of folding the node. With no edit triggers, names
    // cannot be changed in place.
    vst_suchen_ersetzen->setExpandsOnDoubleClick(false);
    // The view holds proxy indexes, so a view index reaches its node only through
    // proxy_->node_data.
    vst_suchen_ersetzen->setModel(proxy_);
    vst_suchen_ersetzen->setContextMenuPolicy(Qt::CustomContextMenu);
    btn_vst_se_new_master = new QPushButton(QStringLiteral("Neue Kategorie"), group);
    btn_vst_se_new_master->setObjectName(QStringLiteral("btn_vst_se_new_master"));
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(vst_suchen_ersetzen);
    inner->addWidget(btn_vst_se_new_master, 0, Qt::AlignLeft);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);

    popup_vst_suchen_ersetzen = new QMenu(this);
    popup_vst_suchen_ersetzen->setObjectName(QStringLiteral("popup_vst_suchen_ersetzen"));
    QMenu* menu = popup_vst_suchen_ersetzen;
    mi_vst_suchen_ersetzen_new = add_item(menu, "mi_vst_suchen_ersetzen_new", QStringLiteral("neu anlegen"));
    mi_vst_suchen_ersetzen_edit = add_item(menu, "mi_vst_suchen_ersetzen_edit", QStringLiteral("bearbeiten"));
    mi_vst_suchen_ersetzen_delete =
        add_item(menu, "mi_vst_suchen_ersetzen_delete", QStringLiteral("löschen"));
    menu->addSeparator();
    mi_vst_suchen_ersetzen_detail_new =
        add_item(menu, "mi_vst_suchen_ersetzen_detail_new", QStringLiteral("neu anlegen (Detail)"));
    mi_vst_suchen_ersetzen_detail_edit =
        add_item(menu, "mi_vst_suchen_ersetzen_detail_edit", QStringLiteral("bearbeiten"));
    mi_vst_suchen_ersetzen_detail_delete =
        add_item(menu, "mi_vst_suchen_ersetzen_detail_delete", QStringLiteral("löschen"));

    connect(btn_vst_se_new_master, &QPushButton::clicked, this, &TCataloguePage::btn_vst_se_new_masterClick);
    // aboutToShow fires before every opening. The visible items are therefore set from the node
    // made current by the right-click handler below.
    connect(menu, &QMenu::aboutToShow, this, &TCataloguePage::popup_vst_suchen_ersetzenPopup);
    connect(mi_vst_suchen_ersetzen_edit, &QAction::triggered, this,
            &TCataloguePage::mi_vst_suchen_ersetzen_editClick);
    connect(mi_vst_suchen_ersetzen_delete, &QAction::triggered, this,
            &TCataloguePage::mi_vst_suchen_ersetzen_deleteClick);
    connect(mi_vst_suchen_ersetzen_detail_new, &QAction::triggered, this,
            &TCataloguePage::mi_vst_suchen_ersetzen_detail_newClick);
    connect(mi_vst_suchen_ersetzen_detail_edit, &QAction::triggered, this,
            &TCataloguePage::mi_vst_suchen_ersetzen_detail_editClick);
    connect(mi_vst_suchen_ersetzen_detail_delete, &QAction::triggered, this,
            &TCataloguePage::mi_vst_suchen_ersetzen_detail_deleteClick);
    connect(vst_suchen_ersetzen, &QTreeView::doubleClicked, this,
            &TCataloguePage::vst_suchen_ersetzenDblClick);
    // A right click selects the node under the mouse before the popup opens.
    connect(vst_suchen_ersetzen, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const QModelIndex index = vst_suchen_ersetzen->indexAt(position);
        // A right click on empty space keeps the previous current node, and the popup then serves
        // that node.
        if (index.isValid())
            vst_suchen_ersetzen->setCurrentIndex(index);
        popup_vst_suchen_ersetzen->popup(vst_suchen_ersetzen->viewport()->mapToGlobal(position));
    });
}

TCataloguePage::~TCataloguePage() = default;

// Clearing first keeps a reload from adding the nodes a second time. expandAll acts only on rows
// that already exist, so it must come after the load.
void TCataloguePage::suchen_ersetzen_nodes_einlesen() {
    model_->clear();
    load_db_suchen_ersetzen_nodes(context_.dm(), *model_, QModelIndex());
    vst_suchen_ersetzen->expandAll();
}

void TCataloguePage::rebuild() {
    try {
        suchen_ersetzen_nodes_einlesen();
    } catch (const TDatabaseError& e) {
        // Only TDatabaseError is caught here; any other exception passes on to the caller of the
        // handler.
        context_.admin_log(QString::fromUtf8(e.what()));
    }
}

// The level comes from the view index: a node whose parent index is invalid is a category. With no
// current index, the proxy's node_data gets an invalid index.
TTreeDataSEClass* TCataloguePage::selected(bool* category) const {
    const QModelIndex index = vst_suchen_ersetzen->currentIndex();
    if (category)
        *category = !index.parent().isValid();
    return proxy_->node_data(index);
}

void TCataloguePage::show_not_saved() {
    show_message_box(context_.dialog_parent(), TBoxKind::Information,
                     QStringLiteral("Daten konnten nicht gespeichert werden!"));
}

// A new category starts with id 0 and active. The insert must return a positive result; 0 or less
// counts as not saved.
void TCataloguePage::btn_vst_se_new_masterClick() {
    Tfrm_suchen_ersetzen dialog(context_.dialog_parent());
    dialog.data = {.id = 0, .bezeichnung = QString(), .aktiv = true};
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (insert_db_suchen_ersetzen(context_.dm(), dialog.data) <= 0)
        show_not_saved();
    else
        rebuild();
}

void TCataloguePage::popup_vst_suchen_ersetzenPopup() {
    // Every item is hidden first, so with no node selected only the separator stays visible.
    for (QAction* item : popup_vst_suchen_ersetzen->actions())
        if (!item->isSeparator())
            item->setVisible(false);
    bool category = false;
    if (!selected(&category))
        return;
    // A category offers a new rule plus editing and deleting itself. A rule offers only editing
    // and deleting itself.
    mi_vst_suchen_ersetzen_detail_new->setVisible(category);
    mi_vst_suchen_ersetzen_edit->setVisible(category);
    mi_vst_suchen_ersetzen_delete->setVisible(category);
    mi_vst_suchen_ersetzen_detail_edit->setVisible(!category);
    mi_vst_suchen_ersetzen_detail_delete->setVisible(!category);
}

void TCataloguePage::vst_suchen_ersetzenDblClick() {
    bool category = false;
    if (!selected(&category))
        return;
    // A double-click runs the same edit handler that the popup offers for the node's level.
    if (category)
        mi_vst_suchen_ersetzen_editClick();
    else
        mi_vst_suchen_ersetzen_detail_editClick();
}

void TCataloguePage::mi_vst_suchen_ersetzen_editClick() {
    const TTreeDataSEClass* node = selected();
    if (!node)
        return;
    Tfrm_suchen_ersetzen dialog(context_.dialog_parent());
    dialog.data = {.id = node->Fid, .bezeichnung = node->Fbezeichnung, .aktiv = node->Faktiv};
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Exactly one updated row counts as success. 0 rows, for instance for a row that no longer
    // exists, or more than one row counts as not saved.
    if (update_db_suchen_ersetzen(context_.dm(), dialog.data) == 1)
        rebuild();
    else
        show_not_saved();
}

void TCataloguePage::mi_vst_suchen_ersetzen_deleteClick() {
    const TTreeDataSEClass* node = selected();
    if (!node)
        return;
    // The category's name stands on its own line between the two halves of the question.
    const QString question = QStringLiteral("Wollen Sie wirklich diesen Eintrag") + kLineBreak +
                             node->Fbezeichnung + kLineBreak + QStringLiteral("löschen?");
    if (!ask_question(context_.dialog_parent(), TBoxKind::Question, question))
        return;
    // The id is copied before any delete. The category's rules are removed by that id first, and
    // the category row after them.
    const int id = node->Fid;
    delete_db_suchen_ersetzen_detail_with_typid(context_.dm(), id);
    delete_db_suchen_ersetzen(context_.dm(), id);
    rebuild();
}

void TCataloguePage::mi_vst_suchen_ersetzen_detail_newClick() {
    const TTreeDataSEClass* node = selected();
    if (!node)
        return;
    Tfrm_suchen_ersetzen_detail dialog(context_.dialog_parent());
    // typid links the new rule to the selected node's id; the popup offers this item only on a
    // category.
    dialog.data = {.id = 0,
                   .typid = node->Fid,
                   .bezeichnung = QString(),
                   .searchtext = QString(),
                   .regex = QString(),
                   .ersetzen = true,
                   .aktiv = true};
    // A rejected dialog writes nothing and leaves the tree as it is.
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (insert_db_suchen_ersetzen_detail(context_.dm(), dialog.data) <= 0)
        show_not_saved();
    else
        rebuild();
}

void TCataloguePage::mi_vst_suchen_ersetzen_detail_editClick() {
    const TTreeDataSEClass* node = selected();
    if (!node)
        return;
    Tfrm_suchen_ersetzen_detail dialog(context_.dialog_parent());
    // The rule's id and all edited fields come from the node; typid is not taken from it.
    dialog.data = {.id = node->Fid,
                   .typid = 0,
                   .bezeichnung = node->Fbezeichnung,
                   .searchtext = node->Fsearchtext,
                   .regex = node->Fregex,
                   .ersetzen = node->Fersetzen,
                   .aktiv = node->Faktiv};
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (update_db_suchen_ersetzen_detail(context_.dm(), dialog.data) == 1)
        rebuild();
    else
        show_not_saved();
}

void TCataloguePage::mi_vst_suchen_ersetzen_detail_deleteClick() {
    const TTreeDataSEClass* node = selected();
    if (!node)
        return;
    // A rule is deleted without a question, unlike a category.
    delete_db_suchen_ersetzen_detail(context_.dm(), node->Fid);
    rebuild();
}
