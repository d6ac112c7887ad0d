#include "admin/db/tree_data.h"

#include <QVariant>

namespace {

constexpr qsizetype kShortStringLength = 255;

} // namespace

QString get_kdnr_from_apikey(const QString& apikey) {
    return apikey.mid(4, 6);
}

QString tree_short_string(const QVariant& value) {
    return value.toString().left(kShortStringLength);
}
