#include "admin/ui/base/wheel_focus.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr const char* kName = "bv_wheel_focus_rule";

// A scroll bar is a slider too, but it is what scrolls the page: it keeps the wheel.
bool takes_wheel_only_with_focus(const QObject* object) {
    if (qobject_cast<const QScrollBar*>(object))
        return false;
    return qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object) ||
           qobject_cast<const QAbstractSlider*>(object);
}

// Focus itself or in one of its children (an editable list's or a number field's text field).
bool has_focus_within(const QWidget& widget) {
    const QWidget* focus = QApplication::focusWidget();
    return widget.hasFocus() || (focus && widget.isAncestorOf(focus));
}

class TWheelFocusFilter : public QObject {
public:
    explicit TWheelFocusFilter(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kName)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Polish && event->type() != QEvent::Wheel)
            return false;
        if (!watched->isWidgetType() || !takes_wheel_only_with_focus(watched))
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Polish) {
            // A click or Tab still gives the focus; the wheel no longer does.
            if (widget->focusPolicy() == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (has_focus_within(*widget))
            return false;
        // Handed to the scroll bar of the page around the control; without one, left unaccepted
        // for the parent.
        for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
                auto* wheel = static_cast<QWheelEvent*>(event);
                QScrollBar* bar = wheel->angleDelta().x() != 0 && wheel->angleDelta().y() == 0
                                      ? area->horizontalScrollBar()
                                      : area->verticalScrollBar();
                QCoreApplication::sendEvent(bar, event);
                return true;
            }
        }
        event->ignore();
        return true;
    }
};

} // namespace

void install_wheel_focus_rule(QCoreApplication& app) {
    if (app.findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly))
        return;
    app.installEventFilter(new TWheelFocusFilter(&app));
}
