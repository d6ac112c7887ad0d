#include "admin/ui/overview/overview_page.h"

#include "admin/db/overview_tree_model.h"

#include <QLineEdit>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

TOverviewPage::TOverviewPage(QWidget* parent) : QWidget(parent), model_(new TOverviewTreeModel(this)) {
    setObjectName(QStringLiteral("page_view"));
    edt_search = new QLineEdit(this);
    edt_search->setObjectName(QStringLiteral("edt_search"));
    VT_uebersicht = new QTreeView(this);
    VT_uebersicht->setObjectName(QStringLiteral("VT_uebersicht"));
    VT_uebersicht->setHeaderHidden(true);
    VT_uebersicht->setModel(model_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edt_search);
    layout->addWidget(VT_uebersicht);
}

TOverviewPage::~TOverviewPage() = default;

void TOverviewPage::nodes_einlesen() {
    rebuild_queued_ = false;
    model_->clear();
    if (loader_)
        loader_(*model_);
}

TTreeDataClass* TOverviewPage::selected_node() {
    return model_->node_data(VT_uebersicht->currentIndex());
}

TTreeDataClass* TOverviewPage::add_child(TTreeDataClass* parent, std::unique_ptr<TTreeDataClass> data) {
    const QModelIndex owner = parent ? index_of(parent) : VT_uebersicht->currentIndex();
    return model_->node_data(model_->AddVSTStructure(owner, std::move(data)));
}

void TOverviewPage::node_changed(TTreeDataClass* node) {
    const QModelIndex index = index_of(node);
    if (index.isValid())
        emit model_->dataChanged(index, index);
}

void TOverviewPage::remove_node(TTreeDataClass* node) {
    const QModelIndex index = index_of(node);
    if (index.isValid())
        model_->removeRows(index.row(), 1, index.parent());
}

void TOverviewPage::queue_rebuild() {
    if (rebuild_queued_)
        return;
    rebuild_queued_ = true;
    QTimer::singleShot(0, this, &TOverviewPage::nodes_einlesen);
}

QModelIndex TOverviewPage::index_of(const TTreeDataClass* node) const {
    if (!node)
        return {};
    std::function<QModelIndex(const QModelIndex&)> search = [&](const QModelIndex& parent) -> QModelIndex {
        for (int row = 0; row < model_->rowCount(parent); ++row) {
            const QModelIndex child = model_->index(row, 0, parent);
            if (model_->node_data(child) == node)
                return child;
            if (const QModelIndex found = search(child); found.isValid())
                return found;
        }
        return {};
    };
    return search(QModelIndex());
}
