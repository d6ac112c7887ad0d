#pragma once
// The pieces of a POCSAG alarm-API request: the filled message template and the line assignment
// of street and town (the delay rule is every step's, request_parts.h).

#include "service/core/log_callback.h"
#include "service/forwarding/request_parts.h"

#include <QString>

// Replaces "[RIC]", then "[SUB]", then "[TEXT]" (each every time, ignoring letter case). Text
// put in by "[RIC]" is scanned by the later two; the received text is scanned by none.
QString fill_pocsag_message(const QString& nachricht, const QString& ric, const QString& sub,
                            const QString& text);

// What the line assignment needs of the [pocsag] settings.
struct TZeilenzuweisung {
    QString trenner; // [pocsag] zeilentrenner_bezeichnung
    int zeile_strasse = 0;
    int zeile_ort = 0;
    int debug_level = 0;
};

// Splits the text into lines when the separator setting is "drei Leerzeichen" and takes street
// and town from the configured line numbers (0 switches a field off). Always true.
bool check_POCSAG_Zeilenzuweisung(QString& ort, QString& strasse, const QString& text,
                                  const TZeilenzuweisung& settings, const TLogCallback& log);
