#pragma once
// The forwarding steps of every source but POCSAG: one alarm-API request per active link row of
// a matched source row, appended to BVHTTP_Queue. Each runs in its caller's thread.
//
// What the steps need beyond the pipeline context comes in through TForwardingHooks, so that
// the service decides what serves them (text processing and the coordinate reader live beside
// the searches, the recordings in the service). A hook left empty does nothing: no recording,
// an empty text-processing result, no coordinates.

#include "service/core/forwarding/alarm_forwarding.h"
#include "service/core/forwarding/textverarbeitung_result.h"

#include <QString>
#include <functional>

class TPipelineContext;
class TAudioFileList;
struct TBVHTTP_QueueObject;

// What a coordinate reader found in a text or a Gauss-Krüger pair.
struct TCoordinateFind {
    bool found = false;
    QString latitude{};
    QString longitude{};
};

struct TForwardingHooks {
    // Starts an on-demand recording under `name` on sound card `device`.
    std::function<void(const QString& name, int device)> start_recording_ondemand{};
    // Text processing of a message with the configuration of that id.
    std::function<Ttextverarbeitung_result(const QString& nachricht, int configid)>
        textverarbeitung_get_nachricht{};
    // A coordinate reader (made per use, logging at the service's level): searches a text, or
    // converts a Gauss-Krüger pair.
    std::function<TCoordinateFind(const QString& text)> coordinates_from_text{};
    std::function<TCoordinateFind(const QString& x, const QString& y)> coordinates_from_gk{};
    // The operating report's system version and pending-update count.
    std::function<QString()> osversion{};
    std::function<int()> required_updates{};
};

class TApiForwarding final : public TAlarmForwarding {
public:
    // audio_files: where the ZVEI step notes its recordings (owned by the caller).
    TApiForwarding(TPipelineContext& ctx, TAudioFileList& audio_files, TForwardingHooks hooks = {})
        : ctx_(ctx), audio_files_(audio_files), hooks_(std::move(hooks)) {}

    bool alarm_zvei_to_api(const TZVEI_API_QueueObject& item) override;
    bool alarm_fms_to_api(int fmsid, const QString& kennung, const QString& text,
                          const TJournalRef& journal) override;
    bool alarm_fms_status_to_api(int fmsid, const QString& kennung, const QString& status,
                                 const QString& richtung, const TJournalRef& journal) override;
    bool alarm_sds_status_to_api(int sdsid, const QString& status, const QString& richtung,
                                 TRequestApp requestapp, const TJournalRef& journal) override;
    // The status of a matched status row (`Ftyp` 1), as the dispatcher hands it over.
    bool alarm_sds_status_to_api(const TSDS_API_QueueObject& item);
    bool alarm_sds_to_api(const TSDS_API_QueueObject& item) override;
    bool alarm_telnet_to_api(int telnetid, const QString& text) override;
    bool alarm_melder_to_api(int melderid, const QString& alarmtext, bool ipmelder) override;
    bool alarm_mqtt_to_api(const TMQTT_API_QueueObject& item) override;
    bool alarm_httptrigger_to_api(int httptriggerid, const QString& port) override;
    bool alarm_iow_in_to_api(int iowid, const TJournalRef& journal) override;
    bool alarm_battery_to_api(int batteryid, const QString& alarmtext) override;
    bool qualify_to_api(int qualifyid) override;
    bool alarm_texterkennung_to_api(const QString& apikey, const QString& gruppenkuerzel,
                                    const QString& message, int textverarbeitungid, const QString& text,
                                    const TJournalRef& journal) override;

    // The ZVEI link filter: logs the vehicles' current status, then runs the stored statement
    // (read-only statements only) and answers whether it returned a row.
    void list_current_fms_status();
    bool alarm_filter_check(const QString& FilterSQL);

private:
    // The text processing and coordinates of one request of the SDS step or text recognition.
    void sds_text_and_coordinates(TBVHTTP_QueueObject& item, int textverarbeitungid, const QString& message,
                                  const QString& text);

    TPipelineContext& ctx_;
    TAudioFileList& audio_files_;
    TForwardingHooks hooks_;
};
