#include "service/intake/fms/tetra_status.h"

#include "common/text/log_safe.h"
#include "service/core/pipeline_context.h"
#include "service/intake/fms/fms_intake.h"

namespace {

QString digit_if_set(int digit, const std::array<bool, 16>& fzg) {
    return fzg[static_cast<size_t>(digit)] ? QString::number(digit) : QString();
}

} // namespace

QString tetrastatus2FMSstatus(const QString& value, const std::array<bool, 16>& fzg) {
    // Hex codes of the status keys 1 … 9.
    static const char* const hex_codes[] = {"8003", "8004", "8005", "8006", "8007",
                                            "8008", "8009", "800A", "800B"};
    for (int i = 0; i < 9; ++i) {
        if (value == QLatin1String(hex_codes[i]))
            return digit_if_set(i + 1, fzg);
    }
    // Decimal codes 32770 … 32779 for the digits 0 … 9.
    for (int digit = 0; digit <= 9; ++digit) {
        if (value == QString::number(32770 + digit))
            return digit_if_set(digit, fzg);
    }
    // A text: the last "Status <digit>" it contains whose switch is set.
    QString result;
    for (int digit = 0; digit <= 9; ++digit) {
        if (fzg[static_cast<size_t>(digit)] && value.contains(QStringLiteral("Status %1").arg(digit)))
            result = QString::number(digit);
    }
    return result;
}

QString tetrastatus2FMSstatus_logged(TPipelineContext& ctx, const QString& value) {
    const QString result = ::tetrastatus2FMSstatus(value, ctx.settings()->tetra.radios[0].status_fzg);
    // The TETRA channel of the service log; the value comes from outside.
    ctx.writelog(QStringLiteral("TETRA: tetrastatus2FMSstatus [%1]=>[%2]").arg(log_safe(value), result));
    return result;
}

QString TFmsIntake::tetrastatus2FMSstatus(const QString& value) {
    return tetrastatus2FMSstatus_logged(ctx_, value);
}
