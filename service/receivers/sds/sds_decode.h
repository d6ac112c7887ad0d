#pragma once
// Decoder of TETRA short data messages (SDS) as a radio reports them on its peripheral
// interface: a header line (air-interface service, calling and called identities, length) and a
// line of hexadecimal user data. One call of set_input_data() decodes one such pair and delivers
// at most one message through the ReceivedData callback, synchronously. Messages sent in several
// parts are held for up to Fpartmessage_ttl seconds and joined.
//
// The decoder is a plain object without a thread; its owner calls it from one thread at a time.

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One held part of a message sent in parts.
struct TPartMessage {
    QString AlarmText;   // the decoded text of the part
    QDateTime AlarmZeit; // arrival
};

using TSDS_DecodeLogging = std::function<void(const QString& text)>;
using TSDS_DecodeData =
    std::function<void(const QString& service, const QString& protocol, const QString& calling_identity,
                       const QString& calling_identity_type, const QString& called_identity,
                       const QString& called_identity_type, const QString& text)>;

class TSDS_Decode {
public:
    TSDS_Decode();
    virtual ~TSDS_Decode();
    TSDS_Decode(const TSDS_Decode&) = delete;
    TSDS_Decode& operator=(const TSDS_Decode&) = delete;

    // Control-centre variant; stored in lower case. "am", "la", "in", "selectric", "r", "n" and
    // "ed" change where the text of a transport-layer message starts.
    void set_ils(const QString& ils);
    QString ils() const { return Fils; }

    // Decodes one header line and its data line; every delivery happens inside this call.
    void set_input_data(const QString& data1, const QString& data2);

    void setLoggingData(TSDS_DecodeLogging logging) { FLoggingData = std::move(logging); }
    void setReceivedData(TSDS_DecodeData received) { FReceivedData = std::move(received); }

    // Settings the owner copies in before each message.
    std::array<bool, 16> Fini_tetra_status_fzg{}; // which vehicle status values (1 to 9) may be delivered
    int Fdebuglevel = 0;                          // detail of the log
    QString Fmessage_udh_end_string;              // end mark of a message sent in parts; empty: none
    int Fpartmessage_ttl = 60;                    // seconds a held part is kept

    // State between calls, for inspection.
    QString message_in_memory() const { return Fmessage_in_memory; }
    int part_count() const { return static_cast<int>(FMessageList.size()); }

    // Source of the current time for the part time-out; the system clock unless replaced.
    void set_clock(std::function<QDateTime()> clock) { Fclock = std::move(clock); }

private:
    struct Message;

    void writelog(const QString& text) const;
    void decode(Message& m);
    void convert_data(Message& m);
    void read_header(Message& m);
    void read_status(Message& m);
    void read_protocol(Message& m);
    void decode_simple_text(Message& m);
    void decode_transport_layer(Message& m);
    void decode_location(Message& m);
    void hold_part(const QString& text);
    void deliver(const Message& m);
    void deliver_text(const Message& m, const QString& text);
    void apply_end_mark_rule(const Message& m);
    bool is_last_pos(const QString& sub, const QString& s) const;
    QString right_trim_message(const QString& s) const;
    QString clean_joined_text(const QString& text) const;

    void Delete_Old_AlarmData();
    void Delete_All_AlarmData();
    int Find_Data_In_MiM(const QString& text) const;
    QString Get_Text_From_Parts() const;

    TSDS_DecodeLogging FLoggingData;
    QString Ftetra_workdata_1;
    QString Ftetra_workdata_2;
    QString Fmessage_in_memory;
    TSDS_DecodeData FReceivedData;
    QString Fils;
    std::vector<std::unique_ptr<TPartMessage>> FMessageList;
    std::function<QDateTime()> Fclock;
};
