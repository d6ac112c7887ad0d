/*
 * Converts between stored values and QVariant. db_bool tries an integer first and then a real, so
 * "2" and "0.5" read true, while "yes" or an empty text reads false. db_bind_value turns booleans
 * into 1/0 and null texts into '' before binding.
 */
#include "common/schema/db_values.h"

#include <QString>

bool db_bool(const QVariant& value) {
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (ok)
        return number != 0;
    const double real = value.toDouble(&ok);
    return ok && real != 0.0;
}

QVariant db_bind_value(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant(value.toBool() ? 1 : 0);
    case QMetaType::QString:
        return value.toString().isNull() ? QVariant(QStringLiteral("")) : value;
    default:
        return value;
    }
}
