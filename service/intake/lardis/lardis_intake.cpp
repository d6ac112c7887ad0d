/*
 * Splits the text into lines and each line into comma fields. The section name before the first
 * colon of field 0 picks a handler. Only RadioStatus, Mail and History reach a handler; other
 * known sections are ignored silently, and unknown names are logged above debug level 3. Each
 * handler first checks its own enable flag, then hands sds_ an FMS status with service "13" or a
 * text containing '|' with service "21". A failure in one line is logged and the following lines
 * are still processed.
 */
#include "service/intake/lardis/lardis_intake.h"

#include "common/text/delimited_text.h"
#include "common/text/delphi_text.h"
#include "common/text/log_safe.h"
#include "service/core/pipeline_context.h"
#include "service/intake/fms/tetra_status.h"

#include <exception>

namespace {

const QString kService13 = QStringLiteral("13");
const QString kService21 = QStringLiteral("21");

} // namespace

// Answers the index in kSections, case-insensitive: "mail" gives 3 and "HISTORY" gives 9; an empty
// or unknown name gives -1. The switch in work_line relies on these indices, so reordering the
// table changes which handler runs.
int lardis_section(const QString& name) {
    static const char* const kSections[] = {"RadioStatus", "SendMail", "MailState", "Mail",
                                            "SendStatus",  "Status",   "LIP",       "State",
                                            "Call",        "History",  "BOS"};
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < int(std::size(kSections)); ++i)
        if (name.compare(QLatin1String(kSections[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Strictly above: log_at(3, …) writes only at debug level 4 or higher.
void TLardisIntake::log_at(int above, const QString& text) {
    if (ctx_.debug_level() > above)
        ctx_.writelog(text);
}

void TLardisIntake::lardis_dataevent_n(int n, const QString& data) {
    const auto s = ctx_.settings();
    // n == 2 selects the second Lardis settings entry; any other n selects the first.
    lardis_dataevent(s->lardis[n == 2 ? 1 : 0], data);
}

void TLardisIntake::lardis_dataevent(const TLardisIniData& settings, const QString& data) {
    QStringList lines;
    // A failure while splitting into lines ends the whole event; later failures are caught per
    // line.
    try {
        log_at(6, QStringLiteral("Lardis: lardis_dataevent [%1]").arg(log_safe(data)));
        lines = delphi_lines(data);
        log_at(3, QStringLiteral("slist_lines.Count[%1]").arg(lines.size()));
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("!!! lardis_dataevent [%1]").arg(QString::fromUtf8(e.what())));
        return;
    }
    for (int i = 0; i < lines.size(); ++i) {
        try {
            work_line(settings, i, lines.at(i));
        } catch (const std::exception& e) {
            ctx_.writelog(QStringLiteral("!!! lardis_dataevent [%1]").arg(QString::fromUtf8(e.what())));
        }
    }
}

void TLardisIntake::work_line(const TLardisIniData& settings, int index, const QString& line) {
    log_at(3, QStringLiteral("work_line[%1] => [%2]").arg(index).arg(log_safe(line)));
    const QStringList parts = split_delimited_text(line, u',');
    log_at(3, QStringLiteral("slist_parts.Count[%1]").arg(parts.size()));
    if (ctx_.debug_level() > 6)
        for (int j = 0; j < parts.size(); ++j)
            ctx_.writelog(QStringLiteral("Block[%1]:[%2]").arg(j).arg(log_safe(parts.at(j))));
    const QString field0 = parts.value(0);
    const qsizetype colon = field0.indexOf(u':');
    // For "Mail:0815" the name is "Mail". Without a colon the name is empty, which maps to section
    // -1.
    const QString name = colon < 0 ? QString() : field0.left(colon);
    // Logs the colon position plus one, so a field without a colon logs 0.
    log_at(3, QStringLiteral("Section extrahiert [%1]:[%2] => [%3]")
                  .arg(colon + 1)
                  .arg(log_safe(field0), log_safe(name)));
    const int section = lardis_section(name);
    log_at(3, QStringLiteral("=> section [%1][%2]").arg(log_safe(name)).arg(section));
    switch (section) {
    case -1:
        log_at(3, QStringLiteral("section unbekannt [%1][%2]").arg(log_safe(name)).arg(section));
        break;
    case 0:
        radio_status(settings, parts);
        break;
    case 3:
        mail(settings, parts);
        break;
    case 9:
        history(settings, parts);
        break;
    default:
        break;
    }
}

QString TLardisIntake::fms_status(const QString& value) const {
    return tetrastatus2FMSstatus_logged(ctx_, value);
}

void TLardisIntake::radio_status(const TLardisIniData& settings, const QStringList& parts) {
    if (!settings.radiostatus_aktiv) {
        ctx_.writelog(QStringLiteral("inaktiv RadioStatus..."));
        return;
    }
    const QString marker = QStringLiteral("RadioStatus:");
    // The search is case-sensitive although the section matched case-insensitively, so
    // "radiostatus:…" reaches this handler and returns here without a log line.
    const qsizetype at = parts.value(0).indexOf(marker, 0, Qt::CaseSensitive);
    if (at < 0)
        return;
    // The text after the marker: "RadioStatus:1234567" gives "1234567".
    const QString issi = parts.value(0).mid(at + marker.size());
    ctx_.writelog(QStringLiteral("issi [%1]").arg(log_safe(issi)));
    if (parts.size() < 2)
        return;
    // Field 1 is converted to an FMS status and sent with service "13" and an empty third
    // argument.
    sds_(kService13, issi, QString(), fms_status(parts.at(1)));
}

void TLardisIntake::mail(const TLardisIniData& settings, const QStringList& parts) {
    if (!settings.mail_aktiv) {
        ctx_.writelog(QStringLiteral("inaktiv Mail..."));
        return;
    }
    if (parts.size() < 4)
        return;
    const QString& from = parts.at(1);
    const QString& text = parts.at(3);
    // Text without '|' is a status and is sent without the start-string check. Text with '|' is
    // alarm text and is sent only when it starts with no ignored prefix.
    if (!text.contains(u'|')) {
        const QString status = fms_status(text);
        ctx_.writelog(QStringLiteral("Mail Status [%1][%2]").arg(log_safe(from), status));
        sds_(kService13, from, QString(), status);
        return;
    }
    ctx_.writelog(QStringLiteral("Mail Alarm [%1][%2]").arg(log_safe(from), log_safe(text)));
    if (is_valid_lardis_startstring(settings, text))
        sds_(kService21, from, QString(), text);
    else
        ctx_.writelog(QStringLiteral("Keine Weiterverarbeitung wegen startstring"));
}

void TLardisIntake::history(const TLardisIniData& settings, const QStringList& parts) {
    if (!settings.history_aktiv) {
        ctx_.writelog(QStringLiteral("inaktiv History..."));
        return;
    }
    // Needs at least 8 fields: 2 is the sender, 5 the recipient, 7 the text. Unlike in mail(), the
    // start-string check here applies to statuses as well.
    if (parts.size() < 8)
        return;
    const QString& t = parts.at(7);
    if (!is_valid_lardis_startstring(settings, t)) {
        ctx_.writelog(QStringLiteral("Keine Weiterverarbeitung wegen startstring"));
        return;
    }
    if (!t.contains(u'|')) {
        const QString status = fms_status(t);
        ctx_.writelog(QStringLiteral("History Status [%1][%2]").arg(log_safe(parts.at(5)), status));
        // A status is sent with the recipient, field 5, first and the sender, field 2, third;
        // alarm text below uses the opposite order.
        sds_(kService13, parts.at(5), parts.at(2), status);
        return;
    }
    log_at(3, QString::fromUtf8("Absender:[%1] Empfänger:[%2] sds_text:[%3]")
                  .arg(log_safe(parts.at(2)), log_safe(parts.at(5)), log_safe(t)));
    sds_(kService21, parts.at(2), parts.at(5), t);
}

bool TLardisIntake::is_valid_lardis_startstring(const TLardisIniData& settings, const QString& text) {
    log_at(1, QStringLiteral("is_valid_lardis_startstring"));
    for (const QString& start : settings.ignore_line_startstring) {
        // Empty prefixes are skipped, and the comparison is case-sensitive; the first matching
        // prefix rejects the text.
        if (!start.isEmpty() && text.startsWith(start, Qt::CaseSensitive)) {
            ctx_.writelog(
                QStringLiteral("! is_valid_lardis_startstring Wert gefunden [%1]").arg(log_safe(start)));
            return false;
        }
    }
    return true;
}
