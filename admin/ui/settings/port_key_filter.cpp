/*
 * Returns true to drop a key press on the watched field and false to pass it on; events other than
 * key presses go to the base filter.
 */
#include "admin/ui/settings/port_key_filter.h"

#include <QKeyEvent>
#include <QKeySequence>

bool TPortKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste))
        return false;
    const QString text = key->text();
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Backspace and non-printing characters pass. Any printing non-digit, such as "a" or "-",
        // drops the whole key press.
        if (c == QLatin1Char('\b') || !c.isPrint())
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return true;
    }
    return false;
}
