#pragma once
// The HTTP trigger's token search: every "port" followed by two digits in the path, left to
// right and without overlap, as the expression "port[0-9]{2}" finds them; case-sensitive, on the
// bytes as sent (never decoded).

#include <QByteArrayView>
#include <QStringList>

QStringList http_trigger_tokens(QByteArrayView path);
