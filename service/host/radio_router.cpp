/*
 * Routes one radio telegram to the intake of its kind by testing the variant's alternatives in
 * turn, and builds the status rules that receivers are constructed with. Both use the shared
 * pipeline context for logging and settings.
 */
#include "service/host/radio_router.h"

#include "service/core/pipeline_context.h"
#include "service/intake/fms/fms_intake.h"
#include "service/intake/status_filter.h"
#include "service/intake/zvei/zvei_intake.h"

void TRadioRouter::deliver(const TRadioTelegram& telegram, const QString& failure) {
    try {
        // A telegram of none of the four tested kinds falls through with no call. Any exception
        // from an intake or the SDS hand-over is caught here, so it never reaches the receiver's
        // thread.
        if (const auto* t = std::get_if<TZveiTelegram>(&telegram))
            zvei_.alarm_zvei_add(*t);
        else if (const auto* t = std::get_if<TFmsTelegram>(&telegram))
            fms_.alarm_fms_add(*t);
        else if (const auto* t = std::get_if<TFmsIssiTelegram>(&telegram))
            fms_.alarm_fms_issi_add(t->issi, t->status);
        else if (const auto* t = std::get_if<TSdsTelegram>(&telegram))
            sds_(*t);
    } catch (const std::exception& e) {
        ctx_.writelog(failure.arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        ctx_.writelog(failure.arg(QStringLiteral("unbekannter Fehler")));
    }
}

TRadioStatusRules TRadioRouter::status_rules() {
    // The lambdas capture this, so the rules hold only while the router lives. The filter reads
    // the settings at each call, so a changed status_fzg applies to later telegrams.
    return {[this](const QString& status) { return status_passes(status, ctx_.settings()->fms.status_fzg); },
            [this](const QString& value) { return fms_.tetrastatus2FMSstatus(value); }};
}
