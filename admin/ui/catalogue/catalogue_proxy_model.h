#pragma once

#include <QColor>
#include <QIdentityProxyModel>

#include "admin/db/unit_db_suchen_ersetzen.h"

// The catalogue tree as the page shows it: a category by its name, a rule by its rule text
// ("DEAKTIVIERT " for an inactive one, search text and regular expression, " => ", name), and an
// inactive entry on orange.
class TCatalogueProxyModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    static inline const QColor kInactiveColor{255, 191, 0};

    TCatalogueProxyModel(TSuchenErsetzenTreeModel& tree, QObject* parent);

    // The node behind a view's index; nullptr for none.
    TTreeDataSEClass* node_data(const QModelIndex& index) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    TSuchenErsetzenTreeModel& tree_;
};

// The text of a rule: "DEAKTIVIERT " when inactive, the search text and the regular expression
// run together, " => " and the rule's name.
QString catalogue_rule_text(const TTreeDataSEClass& rule);
