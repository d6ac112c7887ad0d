#pragma once
// The message of a caught failure, for a "!!! ... [%s]" line: what() of a standard exception,
// "unbekannter Fehler" for anything else.

#include <QString>
#include <exception>

inline QString exception_text(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unbekannter Fehler");
    }
}
