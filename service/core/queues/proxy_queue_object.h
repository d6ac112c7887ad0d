#pragma once
// A telegram copied to the monitord-format proxy. The short fields are fixed-capacity
// single-byte texts (`TShortText`): whatever they are set to is brought into the Windows-1252
// repertoire (a character outside it becomes "?") and cut to the field's capacity, so a 6-digit
// ZVEI code keeps its first 5 digits and a RIC its first 7 characters.

#include "common/constants/data_source.h"
#include "service/core/queues/handover.h"

#include <QString>

// `text` in the Windows-1252 repertoire, cut to `capacity` characters (one byte each there).
QString ansi_short_text(const QString& text, int capacity);

// A text of at most `Capacity` single-byte characters; it reads as the QString it holds.
template <int Capacity> class TShortText : public QString {
public:
    TShortText() = default;
    TShortText(const QString& text) : QString(ansi_short_text(text, Capacity)) {}
    TShortText(const char* text) : TShortText(QString::fromUtf8(text)) {}
};

struct TPROXY_QueueObject {
    TDataSource FDataSource = dsUnknown;
    TShortText<5> Fzvei{};
    TShortText<1> Fzvei_sirene{};
    TShortText<7> Fpocsag_ric{};
    TShortText<1> Fpocsag_sub{};
    QString Fpocsag_text{};
    TShortText<8> Ffms_kennung{};
    TShortText<1> Ffms_status{};
    TShortText<1> Ffms_baustufe{};
    TShortText<1> Ffms_richtung{};
    TShortText<1> Ffms_tki{};
    QString Ffms_text{};
};
BV_HANDOVER(TPROXY_QueueObject, TLockedQueue, PROXY_Queue, "PROXY", 16);
