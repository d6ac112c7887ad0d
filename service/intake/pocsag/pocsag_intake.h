#pragma once
// The POCSAG intake, search and express-alarm memory of the pipeline. The intake runs in the
// thread that delivered the telegram; the search and the express-alarm memory run in the main
// thread (the dispatcher's POCSAG branch and the maintenance). Every time it takes is the
// pipeline's clock (TPipelineContext::now).

#include "common/constants/data_source.h"
#include "service/core/alarms/pocsag_koordinaten.h"
#include "service/core/queues/queue_objects.h"
#include "service/core/telegrams/pocsag_telegram.h"
#include "service/intake/pocsag/express_alarm.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

class TPipelineContext;

class TPocsagIntake {
public:
    // koordinaten: the coordinates list the search appends to (owned by the caller, read by the
    // forwarding).
    TPocsagIntake(TPipelineContext& ctx, TPocsagKoordinatenList& koordinaten);

    // The intake, in the delivering thread: clean-up, RIC filling, double test, POCSAG queue item.
    // `read`: the journal row of the read that handed the telegram on (none: no read row).
    void alarm_pocsag_add(const TPocsagTelegram& telegram, TJournalRef read = {});
    // True when the telegram is a double of an alarm recorded within [alarm] doppel_timeout
    // seconds before now (uhrzeit, the telegram's own time, is not used). Never waits.
    bool alarm_pocsag_is_double(const QString& ric, const QString& sub, const QString& text,
                                const QDateTime& uhrzeit);
    // Number of POCSAG alarms recorded within the double-alarm time before `at` that make this
    // telegram a double.
    int pocsag_double_hits(const QString& ric, const QString& sub, const QString& text, const QDateTime& at);

    // The search of one POCSAG queue item, in the main thread. False only when the rows could not
    // be read, so that the dispatcher tries the item again.
    bool alarm_pocsag_search(const TPOCSAG_QueueObject& telegram);
    // One active pocsag row of a search: its mode, coordinates, output and action-list items.
    // Returns true when the row handed an express text alarm over.
    bool alarm_pocsag_search_row(const QVariantMap& row, const TPOCSAG_QueueObject& telegram);

    // The express-alarm memory (main thread only).
    void alarm_pocsag_ea_add(int ricid, const QString& ric, const QString& sub, const QDateTime& uhrzeit,
                             TRequestApp requestapp);
    void ea_check_old_data();
    void EmptyExpressAlarmlist();
    // Queues one alarm-API item with the telegram's text per remembered group, each a follow-on item
    // of the telegram; false, with a "! " line, when none is left.
    bool alarm_pocsag_ea_to_api(const TPOCSAG_QueueObject& telegram);

    TExpressAlarmList ExpressAlarmList;

private:
    TPipelineContext& ctx_;
    TPocsagKoordinatenList& koordinaten_;
};
