#pragma once
// The message of a failure caught by an FMS step, for its "!!! " line.

#include <QString>
#include <exception>

inline QString fms_error_text(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unbekannter Fehler");
    }
}
