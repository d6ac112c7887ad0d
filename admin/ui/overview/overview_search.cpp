// The overview page's search: the edit's colour and picture, and the filter over the tree.
#include "admin/db/tree_data.h"
#include "admin/ui/overview/ascii_text.h"
#include "admin/ui/overview/overview_page.h"
#include "admin/ui/overview/overview_proxy_model.h"
#include "common/text/delphi_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

namespace {

// What the search looks in: the node's name and its codes (a status link's ISSI is in its name).
QString haystack(const TTreeDataClass& node) {
    QStringList words{node.Fbezeichnung};
    if (const auto* pocsag = node.record_if<TPocsagData>())
        words << pocsag->ric;
    if (const auto* zvei = node.record_if<TZveiData>())
        words << zvei->zvei;
    if (const auto* fms = node.record_if<TFmsData>())
        words << fms->issi;
    if (const auto* sds = node.record_if<TSDSData>())
        words << sds->called_identity << sds->calling_identity;
    return ascii_lower(words.join(QLatin1Char(' ')));
}

} // namespace

void TOverviewPage::edt_searchChange() {
    const bool searching = !delphi_trim(edt_search->text()).isEmpty();
    QPalette palette = edt_search->parentWidget()->palette();
    if (searching)
        palette.setColor(QPalette::Base, Qt::yellow);
    edt_search->setPalette(palette);
    img_ubersicht_filtered->setVisible(searching);
    filter_nodes(edt_search->text());
}

void TOverviewPage::filter_nodes(const QString& text) {
    const QString term = ascii_lower(delphi_trim(text));
    // Every node below the folders, in tree order.
    QModelIndexList nodes = nodes_in_order(*proxy_);
    nodes.removeIf([](const QModelIndex& index) { return !index.parent().isValid(); });

    VT_uebersicht->setUpdatesEnabled(false);
    const auto show = [this](const QModelIndex& index, bool shown) {
        VT_uebersicht->setRowHidden(index.row(), index.parent(), !shown);
    };
    for (const QModelIndex& index : nodes)
        show(index, false);
    for (const QModelIndex& index : nodes) {
        if (!term.isEmpty() && !haystack(*proxy_->node_data(index)).contains(term))
            continue;
        show(index, true);
        if (term.isEmpty())
            continue;
        show(index.parent(), true);
        for (int row = 0; row < proxy_->rowCount(index); ++row)
            show(proxy_->index(row, 0, index), true);
    }
    VT_uebersicht->setUpdatesEnabled(true);
}
