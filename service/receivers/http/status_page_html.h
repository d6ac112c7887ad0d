#pragma once
// The status page's text: the page itself, the receiver list, the pager list and the event
// table, each line ended by CR LF, and the push messages that replace the list or the table in
// an open page. Every text from outside (web-log texts, the refresh value) is HTML-escaped; a
// Host header that is no host name or address with an optional port is left out of the script.

#include "common/constants/service_status.h"
#include "service/core/weblog/weblog_data.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstddef>

// The signal quality that the GSM modem reports with its state.
enum TGSMQualityStatus {
    gsmqualERROR,
    gsmqualNONE,
    gsmqualPOOR,
    gsmqualOK,
    gsmqualGOOD,
    gsmqualBETTER,
    gsmqualPERFECT
};
// The number of qualities: gsmqualPERFECT stays the last (the page's words check their size).
inline constexpr std::size_t kGsmQualityCount = std::size_t(gsmqualPERFECT) + 1;

// The page's entries, in the order of their fields; the last three have a flag and no state. A new
// entry goes before `count`, which sizes the page's tables.
enum class TPageEntry {
    iow,
    fms32,
    monitord,
    poc32,
    cult1,
    cult2,
    cult3,
    tetra1,
    tetra2,
    tetra3,
    tetra4,
    tetra5,
    tetra6,
    melder1,
    melder2,
    melder3,
    melder4,
    melder5,
    melder6,
    melderip1,
    melderip2,
    melderip3,
    melderip4,
    melderip5,
    melderip6,
    tetracontrol,
    mqtt,
    telnet,
    gsm_modem,
    soundcard_record0,
    soundcard_record1,
    soundcard_record2,
    soundcard_record3,
    dcw,
    rts,
    proxy,
    count // the number of entries: stays last
};
constexpr std::size_t kPageEntries = std::size_t(TPageEntry::count);

// The flags and states the page shows, with their start values.
struct TStatusPageState {
    TStatusPageState();
    std::array<bool, kPageEntries> flag{};
    std::array<TServiceStatus, kPageEntries> status{};
    TGSMQualityStatus gsm_quality = gsmqualNONE;

    bool& shown(TPageEntry e) { return flag[size_t(e)]; }
    TServiceStatus& state(TPageEntry e) { return status[size_t(e)]; }
    bool shown(TPageEntry e) const { return flag[size_t(e)]; }
    TServiceStatus state(TPageEntry e) const { return status[size_t(e)]; }
};

QString html_escape(const QString& text);

// "ws://" and the Host header when it is a host name, an IPv4 address or a bracketed IPv6
// address, each with an optional port; "ws://" alone otherwise.
QString websocket_address(const QByteArray& host_header);
// The text after the first "refresh=" of the first query parameter that has a non-empty one.
QString refresh_value(const QByteArray& query);

QString service_item(const QString& label, TServiceStatus status);
QString gsm_item(const QString& label, TServiceStatus status, TGSMQualityStatus quality);
QString services_html(const TStatusPageState& state);
QString melder_html(const TStatusPageState& state);
// Entries oldest first, as the web-log keeps them; the table shows them newest first.
QString table_html(const QList<TWebLogData>& entries);
QString data_source_word(TDataSource ds, int ds_sub);
QString request_app_word(TRequestApp app);

QString create_html(const TStatusPageState& state, const QList<TWebLogData>& entries, const QString& refresh,
                    const QString& ws_address, int debuglevel);

// {"<member>":"<html>"} as compact JSON, non-ASCII letters unescaped.
QByteArray push_message(const char* member, const QString& html);
