/*
 * Passes the catalogue tree model through one-to-one and changes only two roles: the display text
 * of rules and the background of inactive entries.
 */
#include "admin/ui/catalogue/catalogue_proxy_model.h"

#include <QBrush>

TCatalogueProxyModel::TCatalogueProxyModel(TSuchenErsetzenTreeModel& tree, QObject* parent)
    : QIdentityProxyModel(parent), tree_(tree) {
    setSourceModel(&tree);
}

TTreeDataSEClass* TCatalogueProxyModel::node_data(const QModelIndex& index) const {
    return tree_.node_data(mapToSource(index));
}

QVariant TCatalogueProxyModel::data(const QModelIndex& index, int role) const {
    // An index without a node falls through to the source model's data unchanged.
    const TTreeDataSEClass* node = node_data(index);
    if (!node)
        return QIdentityProxyModel::data(index, role);
    // A valid parent marks a rule; categories keep the display text of the source model.
    if (role == Qt::DisplayRole && index.parent().isValid())
        return catalogue_rule_text(*node);
    if (role == Qt::BackgroundRole && !node->Faktiv)
        return QBrush(kInactiveColor);
    return QIdentityProxyModel::data(index, role);
}

QString catalogue_rule_text(const TTreeDataSEClass& rule) {
    QString text;
    if (!rule.Faktiv)
        text = QStringLiteral("DEAKTIVIERT ");
    // For example, an inactive rule with search text "abc", an empty regex and the name "X" gives
    // "DEAKTIVIERT abc => X".
    return text + rule.Fsearchtext + rule.Fregex + QStringLiteral(" => ") + rule.Fbezeichnung;
}
