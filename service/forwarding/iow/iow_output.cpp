/*
 * Looks up the active api_iow_out rows for one source and id and reads each row's port text. For
 * each row it logs a line, adds a status-page entry, and hands serial, port, pin, hold time and
 * inversion to the output callback. Another thread sets the callback, so it is read under a mutex
 * and called after the lock is released. The database lock is held only for the query.
 */
#include "service/forwarding/iow/iow_output.h"

#include "service/core/database/tdm_service.h"
#include "service/core/pipeline_context.h"
#include "service/core/weblog/weblog.h"

#include <exception>
#include <stdexcept>

bool parse_iow_port(const QString& text, int& port, int& device) {
    // Only the first and third characters are checked. The code-point limit rejects non-ASCII
    // digits that isDigit accepts, whose value minus '0' would lie outside 0 to 9. Example: "2.5"
    // gives port 2 and device 5.
    if (text.size() < 3 || !text.at(0).isDigit() || !text.at(2).isDigit() || text.at(0).unicode() > 127 ||
        text.at(2).unicode() > 127)
        return false;
    port = text.at(0).unicode() - '0';
    device = text.at(2).unicode() - '0';
    return true;
}

void TIowOutput::set_output_event(TOutputEvent fn) {
    std::lock_guard lock(mutex_);
    output_event_ = std::move(fn);
}

bool TIowOutput::output_event(const QString& serialnumber, int port, int device, int holdtime,
                              bool inverted) {
    TOutputEvent fn;
    {
        // The callback is copied under the lock and called outside it, so the call never runs
        // while the mutex is held.
        std::lock_guard lock(mutex_);
        fn = output_event_;
    }
    // Without a running receiver the result is false; alarm_iow_out_to_api does not look at it.
    if (!fn)
        return false;
    fn(serialnumber, port, device, holdtime, inverted);
    return true;
}

bool TIowOutput::alarm_iow_out_to_api(const TIOW_Out_QueueObject& item) {
    const QString& alarmfrom = item.Falarmfrom;
    const int alarmfromid = item.Falarmfromid;
    ctx_.writelog(QStringLiteral("alarm_iow_out_to_api:[%1][%2]").arg(alarmfrom).arg(alarmfromid));
    try {
        QList<QVariantMap> rows;
        {
            TDM_service& dm = ctx_.database();
            QMutexLocker db(&dm.db_lock());
            rows = dm.query(QStringLiteral("SELECT * FROM api_iow_out\nWHERE [ALARMFROM]=:ALARMFROM\n"
                                           "AND [ALARMFROMID]=:ALARMFROMID\nAND AKTIV<>0"),
                            {{QStringLiteral("ALARMFROM"), alarmfrom},
                             {QStringLiteral("ALARMFROMID"), QString::number(alarmfromid)}});
        }
        for (const QVariantMap& row : std::as_const(rows)) {
            const QString serial = row.value(QStringLiteral("SERIALNUMBER")).toString();
            const QString port_text = row.value(QStringLiteral("PORT")).toString();
            const QString holdtime = row.value(QStringLiteral("HOLDTIME")).toString();
            int port = 0;
            int device = 0;
            // A link whose port cannot be read ends the request, as any other failure does.
            if (!parse_iow_port(port_text, port, device))
                throw std::runtime_error(
                    QStringLiteral("'%1' is not a valid port").arg(port_text).toStdString());
            ctx_.writelog(QStringLiteral("Alarm IOW senden: [%1][%2] [%3.%4] Dauer:[%5]")
                              .arg(serial, port_text)
                              .arg(port)
                              .arg(device)
                              .arg(holdtime));
            ctx_.web_log().insert_webdata(
                dsIOW, QStringLiteral("IOW OUT [%1] %2 Sek.").arg(port_text, holdtime), false, asUnknown);
            // The hold time is read again as a number here, so text that is not a number gives 0,
            // while the log lines use the stored text.
            output_event(serial, port, device, row.value(QStringLiteral("HOLDTIME")).toInt(),
                         row.value(QStringLiteral("INVERTIERT")).toBool());
        }
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("!!! alarm_iow_out_to_api [%1]").arg(QString::fromUtf8(e.what())));
    }
    // Success is reported even after a logged failure; such a failure shows up only as the "!!!"
    // line.
    return true;
}
