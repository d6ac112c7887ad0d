// The overview page: its controls, the tree as pages and editors see it, and the rebuild.
#include "admin/ui/overview/overview_page.h"

#include "admin/db/dm1.h"
#include "admin/db/overview_tree_model.h"
#include "admin/db/source_kinds.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/overview/overview_proxy_model.h"
#include "admin/ui/settings/admin_settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The search's picture: a small funnel.
QPixmap filter_picture() {
    // The points lie on half pixels so that the one-pixel antialiased outline falls on pixel
    // centres instead of spreading over two rows.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(QColor(0x3a, 0x7b, 0xd5));
    const QPointF funnel[] = {{1.5, 2.5}, {14.5, 2.5}, {9.5, 8.5}, {9.5, 14.5}, {6.5, 12.5}, {6.5, 8.5}};
    painter.drawPolygon(funnel, int(std::size(funnel)));
    return pixmap;
}

} // namespace

// proxy_ is built from *model_ in the initialiser list, which works because model_ is declared
// before proxy_ in the class. Both have the page as parent and go with it.
TOverviewPage::TOverviewPage(TAdminContext& context, const TKindCommands& commands, QWidget* parent)
    : QWidget(parent), context_(context), commands_(commands), model_(new TOverviewTreeModel(this)),
      proxy_(new TOverviewProxyModel(*model_, this)) {
    setObjectName(QStringLiteral("page_view"));

    pnl_uebersicht = new QWidget(this);
    pnl_uebersicht->setObjectName(QStringLiteral("pnl_uebersicht"));
    edt_search = new QLineEdit(pnl_uebersicht);
    edt_search->setObjectName(QStringLiteral("edt_search"));
    edt_search->setPlaceholderText(QStringLiteral("Suche nach ..."));
    edt_search->setToolTip(QStringLiteral("Suche nach ..."));
    img_ubersicht_filtered = new QLabel(pnl_uebersicht);
    img_ubersicht_filtered->setObjectName(QStringLiteral("img_ubersicht_filtered"));
    img_ubersicht_filtered->setPixmap(filter_picture());
    // The funnel stays hidden until the search holds text; edt_searchChange shows it and hides it
    // again.
    img_ubersicht_filtered->hide();
    auto* panel = new QHBoxLayout(pnl_uebersicht);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(edt_search);
    panel->addWidget(img_ubersicht_filtered);
    // Every change of the text reruns the filter at once, so typing narrows the tree letter by
    // letter.
    connect(edt_search, &QLineEdit::textChanged, this, &TOverviewPage::edt_searchChange);

    VT_uebersicht = new QTreeView(this);
    VT_uebersicht->setObjectName(QStringLiteral("VT_uebersicht"));
    VT_uebersicht->setHeaderHidden(true);
    // Several rows may be selected; the commands then act on first_selected, the first of them in
    // tree order.
    VT_uebersicht->setSelectionMode(QAbstractItemView::ExtendedSelection);
    VT_uebersicht->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view shows the proxy, so its indexes are proxy indexes and must go through mapToSource
    // before model_ takes them.
    VT_uebersicht->setModel(proxy_);
    connect(VT_uebersicht, &QTreeView::doubleClicked, this, &TOverviewPage::VT_uebersichtNodeDblClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnl_uebersicht);
    layout->addWidget(VT_uebersicht);

    build_menu();
}

TOverviewPage::~TOverviewPage() = default;

bool TOverviewPage::folder_shown(const TSourceKind& kind) const {
    const TAdminSettings& s = context_.settings();
    if (kind.folder_jet_only && s.db.type == QStringLiteral("sqlite"))
        return false;
    switch (kind.folder_switch) {
    case TFolderSwitch::Always:
        return true;
    case TFolderSwitch::TexterkennungAktiv:
        return s.texterkennung.aktiv;
    case TFolderSwitch::QualifyShow:
        return s.qualify.show;
    case TFolderSwitch::IowShow:
        return s.iow.show;
    case TFolderSwitch::TelnetAktiv:
        return s.telnet.aktiv;
    case TFolderSwitch::TimerAktiv:
        return s.timer.aktiv;
    case TFolderSwitch::WebsocketAktiv:
        return s.websocket.aktiv;
    case TFolderSwitch::BatteryShow:
        return s.battery_show;
    }
    // Reached only for a switch value outside the cases above; such a folder stays hidden.
    return false;
}

void TOverviewPage::nodes_einlesen() {
    // The flag is cleared first, so a queue_rebuild during or after this run posts a new rebuild
    // instead of being swallowed.
    rebuild_queued_ = false;
    const TAdminSettings& settings = context_.settings();
    std::vector<const TSourceKind*> folders;
    // Kinds with a folder_order of 0 or less never get a folder.
    for (const TSourceKind& kind : source_kinds())
        if (kind.folder_order > 0 && folder_shown(kind))
            folders.push_back(&kind);
    // folder_order sets the order in which folders enter the model; the view then orders them
    // through the proxy's sort.
    std::ranges::sort(folders, {}, &TSourceKind::folder_order);

    // Nothing opens a SQLite configuration database, and a database that could not be opened has
    // nothing to read: the folders stay empty then.
    TDM1& dm = context_.dm();
    // With load false the folders are still made, but none gets nodes.
    const bool load = settings.db.type != QStringLiteral("sqlite") && dm.connected();
    // Painting stays off while the tree is rebuilt. The catch lies inside, so updates are switched
    // back on even after a failing query.
    VT_uebersicht->setUpdatesEnabled(false);
    model_->clear();
    // A failing query ends the rebuild there; the nodes added until then stay.
    try {
        for (const TSourceKind* kind : folders) {
            auto data = std::make_unique<TTreeDataClass>();
            data->Fbezeichnung = QString::fromUtf8(kind->caption);
            data->Fisfolder = true;
            data->Fsource = kind->kind;
            // Folders go in at the top level, with Fisfolder set and Fsource naming their kind,
            // which the proxy uses for texts and sorting.
            const QModelIndex folder = model_->AddVSTStructure(QModelIndex(), std::move(data));
            // A kind without load_nodes keeps an empty folder.
            if (load && kind->load_nodes)
                kind->load_nodes(dm, *model_, folder, settings.iow.show);
        }
    } catch (const std::exception& e) {
        context_.admin_log(QStringLiteral("!!! nodes_einlesen [%1]").arg(QString::fromUtf8(e.what())));
    }
    // Only the top-level rows, the folders, are expanded; deeper nodes stay closed.
    for (int row = 0; row < proxy_->rowCount(); ++row)
        VT_uebersicht->expand(proxy_->index(row, 0));
    VT_uebersicht->setUpdatesEnabled(true);
}

void TOverviewPage::on_nodes_einlesen_message() {
    nodes_einlesen();
}

// Calls made before the event loop runs again share one rebuild: three calls in one handler set
// the flag once, post one invocation and rebuild once.
void TOverviewPage::queue_rebuild() {
    if (rebuild_queued_)
        return;
    rebuild_queued_ = true;
    // The queued connection posts the call to the event loop, so the rebuild runs after the
    // current handler has returned.
    QMetaObject::invokeMethod(this, &TOverviewPage::on_nodes_einlesen_message, Qt::QueuedConnection);
}

TTreeDataClass* TOverviewPage::selected_node() {
    // With nothing selected, first_selected is invalid and this gives nullptr.
    return proxy_->node_data(first_selected());
}

TTreeDataClass* TOverviewPage::add_child(TTreeDataClass* parent, std::unique_ptr<TTreeDataClass> data) {
    // Without a parent the child goes under the first selected node. With neither, the index is
    // invalid and the node is added at the top level through the same call nodes_einlesen uses for
    // folders.
    const QModelIndex owner = proxy_->mapToSource(parent ? index_of(parent) : first_selected());
    return model_->node_data(model_->AddVSTStructure(owner, std::move(data)));
}

void TOverviewPage::node_changed(TTreeDataClass* node) {
    // A node that is not in the tree gives an invalid index and is ignored.
    const QModelIndex index = proxy_->mapToSource(index_of(node));
    if (index.isValid())
        emit model_->dataChanged(index, index);
}

void TOverviewPage::remove_node(TTreeDataClass* node) {
    const QModelIndex index = proxy_->mapToSource(index_of(node));
    if (index.isValid())
        model_->removeRows(index.row(), 1, index.parent());
}

void TOverviewPage::select_node(const TTreeDataClass* node) {
    const QModelIndex index = index_of(node);
    if (!index.isValid()) {
        VT_uebersicht->selectionModel()->clearSelection();
        return;
    }
    // ClearAndSelect with Rows leaves this row as the only selection and makes it the current
    // index.
    VT_uebersicht->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
}

QModelIndexList TOverviewPage::nodes_in_order(const QAbstractItemModel& model) {
    QModelIndexList nodes;
    // std::function lets the lambda call itself. The walk is depth-first with each node before its
    // children: folder A with a1 and a2, then folder B, gives A, a1, a2, B.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            // A copy: appending may move the list's elements while the walk goes deeper.
            const QModelIndex child = model.index(row, 0, parent);
            nodes << child;
            walk(child);
        }
    };
    walk(QModelIndex());
    return nodes;
}

QModelIndex TOverviewPage::first_selected() const {
    // selectedRows comes in selection order, not tree order. For no or one row it is returned
    // directly, and value(0) on an empty list gives an invalid index.
    const QModelIndexList rows = VT_uebersicht->selectionModel()->selectedRows();
    if (rows.size() <= 1)
        return rows.value(0);
    // The first in tree order, as the view shows it.
    for (const QModelIndex& index : nodes_in_order(*proxy_))
        if (rows.contains(index))
            return index;
    return {};
}

QModelIndex TOverviewPage::index_of(const TTreeDataClass* node) const {
    if (!node)
        return {};
    // The search compares pointers over the whole source model in load order, so each call costs
    // one full walk of the tree.
    for (const QModelIndex& index : nodes_in_order(*model_))
        if (model_->node_data(index) == node)
            return proxy_->mapFromSource(index);
    return {};
}
