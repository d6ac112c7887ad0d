#pragma once
// Origins of alarms and log lines, receivers that deliver them, and alarm-API request kinds.
// The order of each enumeration is fixed: stored values and peers rely on it.

#include <QString>
#include <cstddef>

enum TDataSource {
    dsZVEI,
    dsPOCSAG,
    dsSDS,
    dsQUALIFY,
    dsTELNET,
    dsFMS,
    dsTIMER,
    dsWEBSOCKET,
    dsMELDER,
    dsMELDERIP,
    dsBATTERY,
    dsIOW,
    dsACTIONLIST,
    dsCDW,
    dsBVRequest,
    dsHTTPTRIGGER,
    dsMQTT,
    dsUnknown
};
// The number of sources: dsUnknown stays the last, so tables indexed by a source (its name in the
// log) check their size against this.
inline constexpr std::size_t kDataSourceCount = std::size_t(dsUnknown) + 1;

enum TRequestApp {
    asFMS32,
    asMONITORD,
    asPOC32,
    asCULT,
    asTETRACONTROL,
    asIOW,
    asTELNET,
    asTIMER,
    asWEBSOCKET,
    asTETRA,
    asMELDER,
    asMELDERIP,
    asLARDIS,
    asACTIONLIST,
    asTEXTERKENNUNG,
    asMULTICAST,
    asHTTPTRIGGER,
    asMQTT,
    asUnknown
};

enum TAPIaction {
    apiTriggerGroupAlarm,
    apiFMS,
    apiQualify,
    apiPushAudioFile,
    apiEventFiles,
    apiGetGroups,
    apiUpdate,
    apiErrorReport
};

// The action word sent to the alarm API for a request kind.
inline QString api_action_word(TAPIaction action) {
    switch (action) {
    case apiTriggerGroupAlarm:
        return QStringLiteral("triggergroupalarm");
    case apiFMS:
        return QStringLiteral("setfms");
    case apiQualify:
        return QStringLiteral("qualify");
    case apiPushAudioFile:
        return QStringLiteral("setfile");
    case apiEventFiles:
        return QStringLiteral("geteventfiles");
    case apiGetGroups:
        return QStringLiteral("getgroups");
    case apiUpdate:
        return QStringLiteral("update");
    case apiErrorReport:
        return QStringLiteral("errorreport");
    }
    return {};
}

enum Tapplication { appBVWINS, appALARMIERUNG };
