#pragma once
// One alarm-API request as the request builders queue it and the alarm-API client sends it.

#include "common/constants/data_source.h"

#include <QString>

#include <chrono>

// Milliseconds on the monotonic clock (which no setting of the wall clock moves); within one run
// only, and the clock of the alarm-API client's pauses and age limit.
inline qint64 bvhttp_steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct TBVHTTP_QueueObject {
    TAPIaction Faction = apiTriggerGroupAlarm;
    QString Fapi_key;
    QString Fgruppenkuerzel;
    QString Fnachricht;
    QString Fversion;
    QString Fosversion;
    QString Fsendername;
    QString Finternal_ident;
    Tapplication Fapplication = appBVWINS;
    int Fdelay = 0; // seconds to wait before the first attempt
    QString Flat;
    QString Flong;
    QString Fland;
    QString Fstrasse;
    QString Fhsnr;
    QString Fplz;
    QString Fort;
    QString Fzusatz;
    QString Fstichwort;
    QString Fschlagwort;
    QString Fplannummer;
    QString Fmitteiler;
    QString Feinsatzmittel;
    QString Feinsatznummer;
    QString Fobjekt;
    QString Fbemerkung;
    QString Fraw;
    QString Faudiofile; // full path of the WAV file of a "setfile" request
    QString Feventid;
    QString Feventuid;
    QString Ffms_kennung;
    QString Ffms_opta;
    QString Ffms_issi;
    QString Ffms_status;
    QString Ffms_richtung;
    QString Ferror_title;
    QString Ferror_data;
    int Frequired_updates = 0;

    // Not sent in the body:
    QString Fsource;       // what raised the request (receiver, RIC, ...), for log lines
    QString Frequest_id;   // the X-Request-Id header, the same on every attempt of this request
    qint64 spool_id = 0;   // its row in the request spool; 0 while it is not spooled
    qint64 created_ms = 0; // UTC milliseconds of its first queuing (its spool row's); 0: not known
    // Its queuing on the monotonic clock (bvhttp_steady_ms; a request is made when it is queued):
    // the age limit counts from here plus its delay. A request of an earlier run, queued again at
    // the start with the rest of its delay, is set back by the age it had reached past its delay.
    qint64 queued_steady_ms = bvhttp_steady_ms();
    qint64 journal_id = 0; // the journal row of the telegram it was queued for; 0: none
};
