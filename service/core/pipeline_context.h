#pragma once
// What a pipeline step (intake, search, forwarding) may use of the service. The service
// implements it; tests give a fake with a clock of their own (tests/support). A step holds a
// reference to the context and nothing else of the service.
//
// Every member may be called from any thread that delivers telegrams or runs a step; the
// objects it hands out guard themselves (locks of their own, the database lock).

#include "service/core/queues/journal_ticket.h"
#include "service/core/settings/service_settings.h"

#include <QDateTime>
#include <QString>
#include <memory>

class TAlarmList;
class TCheckEventList;
class TReceptionLog;
class TDM_service;
class TJournal;
class TWebLog;
template <class TBVHTTPItem> struct TServiceQueuesT;
struct TBVHTTP_QueueObject;
using TServiceQueues = TServiceQueuesT<TBVHTTP_QueueObject>;

class TPipelineContext {
public:
    virtual ~TPipelineContext() = default;

    // The current settings; a snapshot that a later reload does not change.
    virtual std::shared_ptr<const TServiceSettings> settings() const = 0;
    // [debug] level, changed at run time by the console's "debug set".
    virtual int debug_level() const = 0;
    // Writes one line to the service log.
    virtual void writelog(const QString& text) = 0;
    // The pipeline's one clock: arrival times, double windows, ages.
    virtual QDateTime now() const = 0;

    // False before the start has created the queues and once the stop has begun: producers
    // drop what they would queue.
    virtual bool pipeline_open() const = 0;
    virtual TServiceQueues& queues() = 0;

    virtual TDM_service& database() = 0;
    virtual TAlarmList& alarm_list() = 0;
    // The test-alarm supervision's entries, which the searches refresh for their test rows.
    virtual TCheckEventList& checkevent_list() = 0;
    virtual TWebLog& web_log() = 0;

    // The service's version text, sent with every alarm-API request.
    virtual QString file_version() const = 0;

    // The reception log of the raw telegrams; it drops what it gets while no logger runs.
    virtual TReceptionLog& reception_log() = 0;

    // The journal of accepted telegrams (journal.h): the intakes' accept point (`journaled`) and the
    // receivers' reads go through it, and through nothing else.
    virtual TJournal& journal() = 0;
};
