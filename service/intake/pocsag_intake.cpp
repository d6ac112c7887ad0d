// POCSAG intake: runs in the thread that delivered the telegram. It copies the raw telegram to
// the monitord-format proxy, cleans the text, fills the RIC to seven digits, tests for a double
// and queues the telegram for the search.
//
// The intake never waits for the POCSAG queue to drain: the decoder clients deliver in the main
// thread, which is also the only thread that drains it. A telegram whose twin is still queued
// passes here and is caught by the search, which repeats the double test when it takes the item
// (the twin's alarm is recorded by then).
#include "service/host/bvwinservice.h"
#include "service/intake/alarm_helpers.h"
#include "service/intake/pocsag_text.h"

namespace {

QString ric_sub_text(const QString& ric, const QString& sub, const QString& text) {
    return QStringLiteral("[%1|%2][%3]").arg(ric, sub, text);
}

} // namespace

void TBVWinService::alarm_pocsag_add(const QString& ric, const QString& sub, const QString& text,
                                     const QDateTime& uhrzeit, TRequestApp requestapp) {
    const auto s = settings();
    const auto log = [this](const QString& line) { writelog(line); };
    if (debug_level() > 3)
        writelog(QStringLiteral("RIC-Text orig:[%1][%2][%3]").arg(text, ric, sub));

    if (s->ini_message_proxy_monitord_aktiv && pipeline_open())
        queues().PROXY_Queue.push({.FDataSource = dsPOCSAG,
                                   .Fpocsag_ric = ric,
                                   .Fpocsag_sub = sub,
                                   .Fpocsag_text = text_to_hex(text)});

    const QString cleaned = pocsag_clean_text(text, TPocsagCleanFlags::from(*s));
    if (debug_level() > 3)
        writelog(QStringLiteral("RIC-Text neu:[%1]").arg(cleaned));

    const QString ric7 = pocsag_fill_ric(ric, log);

    if (alarm_pocsag_is_double(ric7, sub, cleaned, uhrzeit)) {
        writelog(QStringLiteral("RIC Doppelalarm (ignoriert):") + ric_sub_text(ric7, sub, cleaned));
        return;
    }
    writelog(QStringLiteral("RIC Alarm ok:") + ric_sub_text(ric7, sub, cleaned));
    if (pipeline_open())
        queues().POCSAG_Queue.push({.Fric = ric7,
                                    .Fsub = sub,
                                    .Ftext = cleaned,
                                    .Fuhrzeit = QDateTime::currentDateTime(),
                                    .Frequestapp = requestapp});
}

bool TBVWinService::alarm_pocsag_is_double(const QString& ric, const QString& sub, const QString& text,
                                           const QDateTime& /*uhrzeit*/) {
    return pocsag_double_hits(ric, sub, text, QDateTime::currentDateTime()) > 0;
}

int TBVWinService::pocsag_double_hits(const QString& ric, const QString& sub, const QString& text,
                                      const QDateTime& at) {
    const auto s = settings();
    TDoubleTest test;
    test.kind = TDoubleKind::POCSAG;
    test.timeout_seconds = s->alarm_doppel_timeout();
    test.ignore_text = s->ini_alarm_doppel_poc_ignore_text;
    TAlarmData probe;
    probe.POCSAG_RIC = ric;
    probe.POCSAG_SUB = sub;
    probe.POCSAG_TEXT = text;
    const int hits = AlarmList.count_doubles(test, probe, at);
    if (test.ignore_text && debug_level() > 0)
        for (int i = 0; i < hits; ++i)
            writelog(QStringLiteral("! Doppelalarm-Check ohne Text"));
    return hits;
}
