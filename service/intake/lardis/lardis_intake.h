#pragma once
// The LARDIS intake: a block of a LARDIS client is cut into lines and each line into fields; radio
// status, mail and history lines become SDS telegrams ("13" for status values, "21" for texts,
// request app asLARDIS) for the SDS intake. The switches and ignore texts come from the settings
// snapshot of each call ([lardis] or [lardis2]), so a reload changes them at once.

#include <QString>
#include <QStringList>
#include <functional>

class TPipelineContext;
struct TLardisIniData;

// The section number of a name, looked up without regard to case: "RadioStatus" 0, "SendMail" 1,
// "MailState" 2, "Mail" 3, "SendStatus" 4, "Status" 5, "LIP" 6, "State" 7, "Call" 8, "History" 9,
// "BOS" 10; -1 for any other name and for the empty one.
int lardis_section(const QString& name);

class TLardisIntake {
public:
    // One telegram for the SDS intake: service, calling identity, called identity, text (protocol
    // and identity types are always empty).
    using SdsSink = std::function<void(const QString& service, const QString& calling_identity,
                                       const QString& called_identity, const QString& text)>;

    TLardisIntake(TPipelineContext& ctx, SdsSink sds) : ctx_(ctx), sds_(std::move(sds)) {}

    // lardis_dataevent_1 / lardis_dataevent_2: n is 1 or 2.
    void lardis_dataevent_n(int n, const QString& data);
    // Every line of data in order. A failure in one line logs "!!! lardis_dataevent [%s]" and
    // the next line follows.
    void lardis_dataevent(const TLardisIniData& settings, const QString& data);
    bool is_valid_lardis_startstring(const TLardisIniData& settings, const QString& text);

private:
    void work_line(const TLardisIniData& settings, int index, const QString& line);
    void radio_status(const TLardisIniData& settings, const QStringList& parts);
    void mail(const TLardisIniData& settings, const QStringList& parts);
    void history(const TLardisIniData& settings, const QStringList& parts);
    QString fms_status(const QString& value) const;
    void log_at(int above, const QString& text);

    TPipelineContext& ctx_;
    SdsSink sds_;
};
