#pragma once
// What a radio-network receiver (telegram server, multicast group, radio control program) hands
// to the intakes: a five-tone code, an FMS status by vehicle code, a vehicle status by ISSI, or a
// short data message, together with the lines its data event writes to the service log, in order.
// A telegram that is dropped, malformed or of a kind that is not used carries no telegram; its
// lines say why.

#include "common/constants/data_source.h"
#include "service/core/telegrams/fms_telegram.h"
#include "service/core/telegrams/sds_fields.h"
#include "service/core/telegrams/zvei_telegram.h"

#include <QStringList>
#include <functional>
#include <variant>

// A vehicle status reported by the radio's ISSI.
struct TFmsIssiTelegram {
    QString issi;
    QString status; // one FMS status digit

    bool operator==(const TFmsIssiTelegram&) const = default;
};

// One short data message with the fields of the radio's report.
struct TSdsTelegram : TSdsFields {
    TRequestApp requestapp = asUnknown;

    bool operator==(const TSdsTelegram&) const = default;
};

using TRadioTelegram =
    std::variant<std::monostate, TZveiTelegram, TFmsTelegram, TFmsIssiTelegram, TSdsTelegram>;

struct TRadioResult {
    QStringList log;
    TRadioTelegram telegram;

    bool hasTelegram() const { return !std::holds_alternative<std::monostate>(telegram); }
};

// The status rules of the intakes that a radio data event applies: the [fms] status filter, and
// the mapping of a TETRA status value to an FMS status digit by the [tetra] switches (empty when
// it maps to none; it writes its own line).
struct TRadioStatusRules {
    std::function<bool(const QString& status)> fms_status_passes;
    std::function<QString(const QString& value)> tetrastatus2FMSstatus;
};

// Writes the lines of a data event's result to the service log of `ctx` (the pipeline context), in
// order; true when the result carries a telegram to hand on.
template <class TContext> bool log_radio_result(TContext& ctx, const TRadioResult& result) {
    for (const QString& line : result.log)
        ctx.writelog(line);
    return result.hasTelegram();
}
