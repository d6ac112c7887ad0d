// POCSAG intake: runs in the thread that delivered the telegram. It copies the raw telegram to
// the monitord-format proxy, cleans the text, fills the RIC to seven digits, tests for a double
// and queues the telegram for the search.
//
// The intake never waits for the POCSAG queue to drain: the decoder clients deliver in the main
// thread, which is also the only thread that drains it. A telegram whose twin is still queued
// passes here and is caught by the search, which repeats the double test when it takes the item
// (the twin's alarm is recorded by then).
#include "service/intake/pocsag/pocsag_intake.h"

#include "common/text/hex_text.h"
#include "service/core/alarms/alarm_list.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/core/reception_log/reception_log.h"
#include "service/intake/alarm_helpers.h"
#include "service/intake/pocsag/pocsag_text.h"
#include "service/intake/telegram_accept.h"

namespace {

QString ric_sub_text(const QString& ric, const QString& sub, const QString& text) {
    return QStringLiteral("[%1|%2][%3]").arg(ric, sub, text);
}

} // namespace

TPocsagIntake::TPocsagIntake(TPipelineContext& ctx, TPocsagKoordinatenList& koordinaten)
    : ExpressAlarmList([&ctx](const QString& line) { ctx.writelog(line); }), ctx_(ctx),
      koordinaten_(koordinaten) {}

void TPocsagIntake::alarm_pocsag_add(const TPocsagTelegram& telegram, TJournalRef read) {
    const auto& [ric, sub, text, uhrzeit, requestapp] = telegram;
    const auto s = ctx_.settings();
    const auto log = [this](const QString& line) { ctx_.writelog(line); };
    if (ctx_.debug_level() > 3)
        ctx_.writelog(QStringLiteral("RIC-Text orig:[%1][%2][%3]").arg(text, ric, sub));

    if (s->message_proxy_monitord.aktiv && ctx_.pipeline_open())
        ctx_.queues().PROXY_Queue.push({.FDataSource = dsPOCSAG,
                                        .Fpocsag_ric = ric,
                                        .Fpocsag_sub = sub,
                                        .Fpocsag_text = text_to_hex(text)});
    // The reception log keeps the telegram as received, before the clean-up.
    ctx_.reception_log().insert_pocsag(ric, sub, text, ctx_.now());

    const QString cleaned = pocsag_clean_text(text, TPocsagCleanFlags::from(*s));
    if (ctx_.debug_level() > 3)
        ctx_.writelog(QStringLiteral("RIC-Text neu:[%1]").arg(cleaned));

    const QString ric7 = pocsag_fill_ric(ric, log);

    if (alarm_pocsag_is_double(ric7, sub, cleaned, uhrzeit)) {
        ctx_.writelog(QStringLiteral("RIC Doppelalarm (ignoriert):") + ric_sub_text(ric7, sub, cleaned));
        return;
    }
    accept_telegram(
        ctx_,
        TPOCSAG_QueueObject{
            .Fric = ric7, .Fsub = sub, .Ftext = cleaned, .Fuhrzeit = ctx_.now(), .Frequestapp = requestapp},
        std::move(read), QStringLiteral("RIC Alarm ok:") + ric_sub_text(ric7, sub, cleaned),
        ctx_.queues().POCSAG_Queue);
}

bool TPocsagIntake::alarm_pocsag_is_double(const QString& ric, const QString& sub, const QString& text,
                                           const QDateTime& /*uhrzeit*/) {
    return pocsag_double_hits(ric, sub, text, ctx_.now()) > 0;
}

int TPocsagIntake::pocsag_double_hits(const QString& ric, const QString& sub, const QString& text,
                                      const QDateTime& at) {
    const auto s = ctx_.settings();
    TDoubleTest test;
    test.kind = TDoubleKind::POCSAG;
    test.timeout_seconds = s->alarm_doppel_timeout();
    test.ignore_text = s->alarm.doppel_ignore_text;
    TAlarmData probe;
    probe.POCSAG_RIC = ric;
    probe.POCSAG_SUB = sub;
    probe.POCSAG_TEXT = text;
    const int hits = ctx_.alarm_list().count_doubles(test, probe, at);
    if (test.ignore_text && ctx_.debug_level() > 0)
        for (int i = 0; i < hits; ++i)
            ctx_.writelog(QStringLiteral("! Doppelalarm-Check ohne Text"));
    return hits;
}
