#pragma once
// A telegram copied to the monitord-format proxy. The short fields are fixed-capacity
// single-byte texts: each argument is brought into the Windows-1252 repertoire (a character
// outside it becomes "?") and cut to the field's capacity, so a 6-digit ZVEI code keeps its
// first 5 digits and a RIC its first 7 characters.

#include "common/constants/data_source.h"

#include <QString>

class TPROXY_QueueObject {
public:
    TPROXY_QueueObject(TDataSource ADataSource, const QString& Azvei, const QString& Azvei_sirene,
                       const QString& Apocsag_ric, const QString& Apocsag_sub, const QString& Apocsag_text,
                       const QString& Afms_kennung, const QString& Afms_status, const QString& Afms_baustufe,
                       const QString& Afms_richtung, const QString& Afms_tki, const QString& Afms_text);

    QString Fzvei;        // at most 5 characters
    QString Fzvei_sirene; // 1
    QString Fpocsag_ric;  // 7
    QString Fpocsag_sub;  // 1
    QString Fpocsag_text;
    QString Ffms_kennung;  // 8
    QString Ffms_status;   // 1
    QString Ffms_baustufe; // 1
    QString Ffms_richtung; // 1
    QString Ffms_tki;      // 1
    QString Ffms_text;
    TDataSource FDataSource = dsUnknown;
};

// `text` in the Windows-1252 repertoire, cut to `capacity` characters (one byte each there).
QString ansi_short_text(const QString& text, int capacity);
