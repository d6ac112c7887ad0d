#pragma once
// The FMS steps of the alarm pipeline: the intakes by vehicle code and by ISSI in the delivering
// thread, the dispatcher's searches of one FMS queue item, the learning of vehicle codes and the
// stored current status. The object keeps no state of its own; every call may come from any
// thread.

#include "service/core/forwarding/alarm_forwarding.h"
#include "service/core/telegrams/fms_telegram.h"

#include <QString>

class TPipelineContext;

class TFmsIntake {
public:
    // forwarding: the steps that turn a matched row into alarm-API requests.
    TFmsIntake(TPipelineContext& ctx, TAlarmForwarding& forwarding) : ctx_(ctx), forwarding_(forwarding) {}

    // Intakes in the delivering thread: double test and alarm record under one lock, code
    // learning ([fms] autolearn), the FMS queue item (and the proxy copy while the proxy runs).
    // `read`: the journal row of the read that handed the telegram on (none: no read row).
    void alarm_fms_add(const TFmsTelegram& telegram, TJournalRef read = {});
    void alarm_fms_issi_add(const QString& issi, const QString& status);
    // The dispatcher's steps for one FMS item (main thread). False when the rows could not be
    // read (the dispatcher retries); a failing row is logged and the other rows still run.
    bool alarm_fms_search_kennung(const TFMS_QueueObject& item);
    bool alarm_fms_search_issi(const TFMS_QueueObject& item);

    // Statements on the calling thread's connection under the database lock. The check answers
    // true when at least one `fms` row carries the code; the insert adds a row with only the
    // code; the status storage writes CURRENTSTATUS of the vehicle's rows (by ISSI: the rows of
    // that ISSI, and rows whose code is that ISSI). A failure is logged and answers false.
    bool alarm_fms_kennung_check(const QString& kennung);
    // Learning of one code: check and insert under one hold of the database lock, so two
    // deliveries of a new code add one row; a code whose check failed is not inserted.
    void alarm_fms_kennung_learn(const QString& kennung);
    bool alarm_fms_kennung_insert(const QString& kennung);
    bool alarm_fms_status_set(const QString& kennung, const QString& status, bool by_issi = false);

    // Forwarding of a matched row to the alarm API: the group alarm and the vehicle status, for the
    // telegram of `journal`.
    bool alarm_fms_to_api(int fmsid, const QString& kennung, const QString& text,
                          const TJournalRef& journal) {
        return forwarding_.alarm_fms_to_api(fmsid, kennung, text, journal);
    }
    bool alarm_fms_status_to_api(int fmsid, const QString& kennung, const QString& status,
                                 const QString& richtung, const TJournalRef& journal) {
        return forwarding_.alarm_fms_status_to_api(fmsid, kennung, status, richtung, journal);
    }

    // A TETRA status value as an FMS status digit by the switches of [tetra]; empty when none.
    // Logged to the TETRA channel.
    QString tetrastatus2FMSstatus(const QString& value);

private:
    TPipelineContext& ctx_;
    TAlarmForwarding& forwarding_;
};
