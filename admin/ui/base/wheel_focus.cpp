#include "admin/ui/base/wheel_focus.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QObject>

namespace {

constexpr const char* kName = "bv_wheel_focus_rule";

bool takes_wheel_only_with_focus(const QObject* object) {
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
        // Handled here and left unaccepted: the application hands the wheel on to the parent,
        // up to the scroll area of the page.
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
