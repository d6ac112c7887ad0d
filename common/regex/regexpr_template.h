#pragma once
// Replacement templates of stored expressions: "$0" and "$&" the whole match, "$1" … "$9" a group
// (one digit), "${n}" any group number; "\$" and "\\" stand for "$" and "\". A group that did not
// take part, or does not exist, gives the empty text; a "$" that starts none of these stays as it is.

#include <QRegularExpressionMatch>
#include <QString>

QString expand_template(const QRegularExpressionMatch& match, const QString& templ);
