#pragma once
// The pieces every forwarding step shares: the filled message template and the delay rule.

#include "service/core/log_callback.h"

#include <QString>
#include <initializer_list>
#include <utility>

// Replaces each placeholder in the given order, every occurrence, ignoring letter case. Text put
// in by an earlier placeholder is scanned by the later ones; the last one's text by none.
QString fill_placeholders(const QString& nachricht,
                          std::initializer_list<std::pair<QLatin1String, QString>> placeholders);

// The delay of a request: the link row's DELAY when it is positive and not below the station's
// [traffic] delay, else 0. Logs the decision as the forwarding steps do.
int request_delay(int row_delay, int traffic_delay, const TLogCallback& log);
