/*
 * Wraps Qt's event delivery in try/catch. A caught exception goes to the handler, if one is set,
 * and the event is reported as not handled.
 */
#include "service/host/service_application.h"

bool TServiceApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QCoreApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (handler_)
            handler_(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        if (handler_)
            handler_(QStringLiteral("unbekannter Fehler"));
    }
    return false;
}
