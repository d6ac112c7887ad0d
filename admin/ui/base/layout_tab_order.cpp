/*
 * Derives a window's tab order from its layout. Controls are collected depth-first in reading
 * order through nested layouts and container widgets, then chained pairwise with setTabOrder.
 * follow_layout_tab_order installs a child filter object that redoes this on every show of the
 * window, so controls added after construction are still included.
 */
#include "admin/ui/base/layout_tab_order.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QList>
#include <QWidget>

#include <algorithm>
#include <tuple>

namespace {

// Declared ahead because collect_item and collect_layout call each other.
void collect_layout(QLayout* layout, QList<QWidget*>& out);

void collect_item(QLayoutItem* item, QList<QWidget*>& out) {
    if (!item)
        return;
    if (QWidget* widget = item->widget()) {
        // A child that is its own window keeps its own tab chain.
        if (widget->isWindow())
            return;
        // A widget without Tab focus is left out, yet its layout's controls are still visited
        // below.
        if (widget->focusPolicy() & Qt::TabFocus)
            out << widget;
        // A container (group box, frame) brings its own controls in their places.
        if (widget->layout())
            collect_layout(widget->layout(), out);
    } else if (QLayout* inner = item->layout()) {
        collect_layout(inner, out);
    }
}

// The items of a layout in reading order.
QList<QLayoutItem*> reading_order(QLayout* layout) {
    QList<QLayoutItem*> items;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        // Sorting grid items by row, then column, yields reading order; a spanning item counts at
        // its top-left cell.
        QList<std::tuple<int, int, QLayoutItem*>> placed;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            placed.append({row, column, grid->itemAt(i)});
        }
        // stable_sort keeps insertion order for items sharing a cell.
        std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
            return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
        });
        for (const auto& p : placed)
            items << std::get<2>(p);
        return items;
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        for (int row = 0; row < form->rowCount(); ++row)
            for (const auto role :
                 {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                if (QLayoutItem* item = form->itemAt(row, role))
                    items << item;
        return items;
    }
    for (int i = 0; i < layout->count(); ++i)
        items << layout->itemAt(i);
    // Reversed boxes are read in their visual order.
    if (auto* box = qobject_cast<QBoxLayout*>(layout);
        box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop))
        std::reverse(items.begin(), items.end());
    return items;
}

void collect_layout(QLayout* layout, QList<QWidget*>& out) {
    for (QLayoutItem* item : reading_order(layout))
        collect_item(item, out);
}

class TLayoutTabOrder : public QObject {
public:
    explicit TLayoutTabOrder(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only a Show of the watched window itself triggers the reorder; every event is passed on.
        if (event->type() == QEvent::Show && watched == parent())
            set_tab_order_from_layout(*static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void set_tab_order_from_layout(QWidget& window) {
    // A window without a layout keeps its existing tab order.
    if (!window.layout())
        return;
    QList<QWidget*> controls;
    collect_layout(window.layout(), controls);
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

void follow_layout_tab_order(QWidget& window) {
    // Parented to the window, so the filter is deleted with it.
    new TLayoutTabOrder(window);
}
