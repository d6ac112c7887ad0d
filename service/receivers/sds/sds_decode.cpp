/*
 * Decodes one TETRA short data message, given as a header line and a line of hexadecimal user
 * data, and passes its text on through FReceivedData. decode() runs fixed steps on a fresh
 * Message: hex to bytes, header fields, vehicle status, protocol identifier from the first byte, a
 * decoder chosen by that identifier, and last deliver(). Only the parts of messages with a user
 * data header outlive a call: they are kept in FMessageList and joined into Fmessage_in_memory
 * until the part count or the end mark says the message is complete. Any read past the user data
 * throws sds_decode_error before delivery; set_input_data() logs it and the message is dropped.
 */
#include "service/receivers/sds/sds_decode.h"
#include "common/text/delphi_text.h"

#include "common/text/delimited_text.h"

#include <QRegularExpression>
#include <QStringList>
#include <stdexcept>

namespace {

// A read past the end of the user data, or any other malformed input that stops decoding.
class sds_decode_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Value of one hexadecimal digit of either case, or -1 for any other character, which callers
// treat as invalid.
int hex_digit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Eight binary digits, most significant first, so index 0 is bit 7: 0x05 gives "00000101".
QString bits_of(std::uint8_t b) {
    return QStringLiteral("%1").arg(static_cast<int>(b), 8, 2, QLatin1Char('0'));
}

// Reasons for sending a location report (location information protocol), by the value of the
// reason's first hexadecimal digit.
const char* const kLipReasons[16] = {
    "Subscriber unit is powered ON",
    "Subscriber unit is powered OFF",
    "Emergency condition is detected",
    "Push-to-talk condition is detected",
    "Status",
    "Transmit inhibit mode ON",
    "Transmit inhibit mode OFF",
    "System access (TMO ON)",
    "DMO ON",
    "Enter service (after being out of service)",
    "Service loss",
    "Cell reselection or change of serving cell",
    "Low battery",
    "Subscriber unit is connected to a car kit",
    "Subscriber unit is disconnected from a car kit",
    "Subscriber unit asks for transfer initialization configuration",
};

// One known vehicle status: the four hex characters of the user data, the status text delivered,
// and the index into Fini_tetra_status_fzg that allows sending it.
struct StatusCode {
    const char* data;
    const char* status;
    int flag;
};
// For example, data "8005" yields status text "3", which is sent only when
// Fini_tetra_status_fzg[3] is set.
const StatusCode kStatusCodes[] = {
    {"8003", "1", 1}, {"8004", "2", 2}, {"8005", "3", 3}, {"8006", "4", 4}, {"8007", "5", 5},
    {"8008", "6", 6}, {"8009", "7", 7}, {"800A", "8", 8}, {"800B", "9", 9},
};

// Compared with the first user-data byte: data beginning "8A" is byte 138, a message with a user
// data header.
constexpr int kProtocolSimpleText = 2;
constexpr int kProtocolLip = 10;
constexpr int kProtocolStatus = 128;
constexpr int kProtocolText = 130;
constexpr int kProtocolUdh = 138;
constexpr int kProtocolConcatenated = 140;

} // namespace

// The fields of the message being decoded.
struct TSDS_Decode::Message {
    QString header;
    QString data;
    // The user data as bytes, one per pair of hex characters of data.
    std::vector<std::uint8_t> bytes;

    QString ai_service;
    QString calling_identity;
    QString calling_identity_type;
    QString called_identity;
    QString called_identity_type;
    // From the header's length field; 0 when it is missing or not a number, which skips every
    // later read that tests it.
    int length = 0;

    bool is_status = false;
    QString status_text;
    bool status_allowed = false;

    QString protocol;
    // -1 until read_protocol() sets it from byte 0.
    int identifier = -1;
    QString text;
    int parts_total = 0;
    int parts_current = 0;

    // Checked access, so a field past the end of short user data stops decoding with an exception
    // instead of reading out of range.
    std::uint8_t byte_at(qsizetype index) const {
        if (index < 0 || index >= static_cast<qsizetype>(bytes.size()))
            throw sds_decode_error(QStringLiteral("byte %1 beyond the user data of %2 bytes")
                                       .arg(index)
                                       .arg(bytes.size())
                                       .toStdString());
        return bytes[static_cast<std::size_t>(index)];
    }
    // Same for the hex text; the message reports the position counted from 1.
    QChar char_at(qsizetype index) const {
        if (index < 0 || index >= data.size())
            throw sds_decode_error(QStringLiteral("character %1 beyond the user data of %2 characters")
                                       .arg(index + 1)
                                       .arg(data.size())
                                       .toStdString());
        return data.at(index);
    }
};

// The clock stamps held parts and judges their age; by default it is the local current time.
TSDS_Decode::TSDS_Decode() : Fclock([] { return QDateTime::currentDateTime(); }) {}

TSDS_Decode::~TSDS_Decode() = default;

void TSDS_Decode::set_ils(const QString& ils) {
    // Lowered here, so the variant names compared in decode_transport_layer() match in any case.
    Fils = ils.toLower();
}

void TSDS_Decode::writelog(const QString& text) const {
    if (FLoggingData)
        FLoggingData(text);
}

void TSDS_Decode::set_input_data(const QString& data1, const QString& data2) {
    Ftetra_workdata_1 = data1;
    Ftetra_workdata_2 = data2;
    try {
        // A fresh Message each call, so nothing but the held parts carries over from the previous
        // message.
        Message m;
        decode(m);
    } catch (const std::exception& e) {
        writelog(QStringLiteral("!!! Error CTSDSR_data [%1]").arg(QString::fromStdString(e.what())));
    } catch (...) {
        writelog(QStringLiteral("!!! Error CTSDSR_data [%1]").arg(QStringLiteral("unknown error")));
    }
}

void TSDS_Decode::decode(Message& m) {
    writelog(QStringLiteral("at_ctsdsr:"));
    m.header = delphi_trim(Ftetra_workdata_1);
    m.data = delphi_trim(Ftetra_workdata_2);
    writelog(QStringLiteral("1:[%1]").arg(m.header));
    writelog(QStringLiteral("2:[%1]").arg(m.data));
    // Removed after trimming and before the hex pairs are read, so a data line wrapped by CR LF
    // converts as one.
    m.data.remove(QStringLiteral("\r\n"));

    // The order matters: read_protocol() needs the bytes and the header's length, and
    // read_status() needs is_status from the header. Empty user data makes read_protocol() throw,
    // so such a message, status included, is never delivered.
    convert_data(m);
    read_header(m);
    read_status(m);
    read_protocol(m);

    switch (m.identifier) {
    case kProtocolSimpleText:
        decode_simple_text(m);
        break;
    case kProtocolText:
    case kProtocolUdh:
    case kProtocolConcatenated:
        decode_transport_layer(m);
        // Only parts with a user data header are held and joined; text and concatenated messages
        // carry their whole text.
        if (m.identifier == kProtocolUdh)
            hold_part(m.text);
        break;
    case kProtocolLip:
        decode_location(m);
        break;
    default:
        break;
    }
    deliver(m);
}

void TSDS_Decode::convert_data(Message& m) {
    // A trailing odd character is ignored: "8A0" gives the single byte 138. A pair that is not hex
    // becomes byte 0 and is logged, and decoding goes on.
    const qsizetype pairs = m.data.size() / 2;
    m.bytes.reserve(static_cast<std::size_t>(pairs));
    for (qsizetype i = 0; i < pairs; ++i) {
        const QString pair = m.data.mid(i * 2, 2);
        const int hi = hex_digit(pair.at(0));
        const int lo = hex_digit(pair.at(1));
        if (hi < 0 || lo < 0) {
            writelog(QStringLiteral("Hex2Int Error:[%1] Data:[%2]")
                         .arg(QStringLiteral("'%1' is not a hexadecimal number").arg(pair), pair));
            m.bytes.push_back(0);
        } else {
            m.bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        }
    }
    if (Fdebuglevel >= 1)
        writelog(QStringLiteral("data:[%1]").arg(m.data));
    if (Fdebuglevel >= 7) {
        for (std::size_t i = 0; i < m.bytes.size(); ++i)
            writelog(QStringLiteral("[%1]=>[%2]").arg(i).arg(static_cast<int>(m.bytes[i])));
    }
}

void TSDS_Decode::read_header(Message& m) {
    // The field count picks the layout: 6 or 7 fields carry calling and called party, 2 only
    // service and length, and any other count service, called party and length. A field beyond the
    // list stays empty and is not logged.
    const QStringList f = split_delimited_text(m.header);
    writelog(QStringLiteral("split_1[%1]").arg(f.size()));
    auto field = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
    auto logged = [&](const char* label, int i, QString& target) {
        target = field(i);
        if (i < f.size())
            writelog(QString::fromUtf8(label) + target + QLatin1Char(']'));
    };
    QString length;
    if (f.size() == 6 || f.size() == 7) {
        logged("AI service:[", 0, m.ai_service);
        logged("calling party identity (Absender):[", 1, m.calling_identity);
        logged("calling party identity type:[", 2, m.calling_identity_type);
        logged("called party identity (Empfänger):[", 3, m.called_identity);
        logged("called party identity type:[", 4, m.called_identity_type);
        logged("length:[", 5, length);
    } else if (f.size() == 2) {
        logged("AI service:[", 0, m.ai_service);
        logged("length:[", 1, length);
    } else {
        logged("AI service:[", 0, m.ai_service);
        logged("called party identity (Empfänger):[", 1, m.called_identity);
        logged("called party identity type:[", 2, m.called_identity_type);
        logged("length:[", 3, length);
    }
    bool ok = false;
    m.length = length.toInt(&ok);
    if (!ok)
        m.length = 0;

    // Services 13 and 109 mark a status message; only 13 logs it.
    if (m.ai_service == QLatin1String("9"))
        writelog(QStringLiteral("SDS type 1"));
    else if (m.ai_service == QLatin1String("10"))
        writelog(QStringLiteral("SDS type 2"));
    else if (m.ai_service == QLatin1String("11"))
        writelog(QStringLiteral("SDS type 3"));
    else if (m.ai_service == QLatin1String("12"))
        writelog(QStringLiteral("SDS type 4"));
    else if (m.ai_service == QLatin1String("13")) {
        writelog(QStringLiteral("Status"));
        m.is_status = true;
    } else if (m.ai_service == QLatin1String("109"))
        m.is_status = true;
}

void TSDS_Decode::read_status(Message& m) {
    if (!m.is_status)
        return;
    if (Fdebuglevel >= 2)
        writelog(QStringLiteral("Fahrzeug-Status: [%1]").arg(m.data));
    if (Fdebuglevel >= 6)
        writelog(Fini_tetra_status_fzg[5] ? QStringLiteral("Fini_tetra_status_fzg[5] TRUE")
                                          : QStringLiteral("Fini_tetra_status_fzg[5] FALSE"));
    // Only exactly four hex characters can be a known status; otherwise status_text stays empty
    // and status_allowed false, and deliver() logs that sending is not allowed.
    if (m.data.size() != 4)
        return;
    bool known = false;
    // An unknown four-character code leaves the same empty, disallowed state after logging.
    for (const StatusCode& code : kStatusCodes) {
        if (m.data == QLatin1String(code.data)) {
            m.status_text = QString::fromLatin1(code.status);
            m.status_allowed = Fini_tetra_status_fzg[static_cast<std::size_t>(code.flag)];
            known = true;
            break;
        }
    }
    if (!known)
        writelog(QStringLiteral("!! unbekannt"));
    writelog(QStringLiteral("Fahrzeug-Status -> [%1]").arg(m.status_text));
}

void TSDS_Decode::read_protocol(Message& m) {
    // The protocol text is kept only with a positive length, but the identifier is always read,
    // and that read throws on empty user data.
    if (m.length > 0) {
        m.protocol = m.data.left(2);
        writelog(QStringLiteral("Protocol Hex:[%1]").arg(m.protocol));
    }
    m.identifier = m.byte_at(0);
    switch (m.identifier) {
    case kProtocolSimpleText:
        writelog(QStringLiteral("Protocol Identifier: Simple Text Messaging"));
        break;
    case kProtocolLip:
        writelog(QStringLiteral("Protocol Identifier: LIP"));
        break;
    case kProtocolStatus:
        writelog(QStringLiteral("Protocol Identifier: Status"));
        // This marks a status even when the header did not, which routes the message to status
        // delivery.
        m.is_status = true;
        break;
    case kProtocolText:
        writelog(QStringLiteral("Protocol Identifier: Text message"));
        break;
    case kProtocolUdh:
        writelog(QStringLiteral("Protocol Identifier: Message with User Data Header"));
        break;
    case kProtocolConcatenated:
        writelog(QStringLiteral("Protocol Identifier: Concatenated SDS message"));
        break;
    default:
        writelog(QStringLiteral("Protocol Identifier: unsupported"));
        break;
    }
}

void TSDS_Decode::decode_simple_text(Message& m) {
    const std::size_t n = m.bytes.size();
    // Byte 0 is the identifier and byte 1 the coding; text starts at byte 2. With coding 0x1A each
    // character is two bytes and only the second is kept: bytes 02 1A 00 41 00 42 give "AB".
    // Otherwise every byte from 2 on is one Latin-1 character.
    if (n > 2 && m.bytes[1] == 0x1A) {
        writelog(QStringLiteral("UCS2 Nachricht"));
        // Each character is two bytes; the low byte is taken. A last byte without its partner is
        // dropped.
        for (std::size_t i = 2; i + 1 < n; i += 2)
            m.text += QChar(m.bytes[i + 1]);
    } else {
        for (std::size_t i = 2; i < n; ++i)
            m.text += QChar(m.bytes[i]);
    }
    writelog(QStringLiteral("data:[%1]").arg(m.text));
}

void TSDS_Decode::decode_transport_layer(Message& m) {
    const bool udh = m.identifier == kProtocolUdh;
    if (m.length > 1) {
        // Byte 1 holds the transfer flags, read as bit strings from the most significant bit: 0x02
        // gives "00000010", which logs SDS-Transfer, a received report, a group SDS and storage
        // not allowed.
        const QString flags = bits_of(m.byte_at(1));
        if (flags.left(4) == QLatin1String("0000"))
            writelog(QStringLiteral("SDS-Transfer"));
        const QString report = flags.mid(4, 2);
        if (report == QLatin1String("00"))
            writelog(QStringLiteral("Message received report"));
        else if (report == QLatin1String("01"))
            writelog(QStringLiteral("No delivery report requested (for Group)"));
        writelog(flags.at(6) == QLatin1Char('0') ? QStringLiteral("for SDS to individual")
                                                 : QStringLiteral("for SDS to Group"));
        if (flags.at(7) == QLatin1Char('0'))
            writelog(QStringLiteral("Storage not allowed"));
    }
    if (m.length > 2)
        writelog(QStringLiteral("Message reference:[%1]")
                     .arg(QStringLiteral("%1")
                              .arg(static_cast<int>(m.byte_at(2)), 2, 16, QLatin1Char('0'))
                              .toUpper()));

    // Text starts at byte 9 for a length over 8, else at byte 0; a matched variant below moves it.
    int start = m.length > 8 ? 9 : 0;
    if (m.length > 3) {
        const std::uint8_t b3 = m.byte_at(3);
        bool matched = false;
        bool reads_parts = false;
        auto log_byte5 = [&] {
            writelog(QStringLiteral("Byte 5 Länge:%1").arg(static_cast<int>(m.byte_at(4))));
        };
        // Stores the part total and the current part number from the given byte positions.
        auto read_parts = [&](int total_at, int current_at) {
            m.parts_total = m.byte_at(total_at);
            m.parts_current = m.byte_at(current_at);
            reads_parts = true;
        };
        // A control-centre variant: for a part, its own start and the part numbers at the given
        // positions; for the other identifiers the text starts at byte 4.
        auto variant = [&](const char* log, bool log_b5, int part_start, int total_at, int current_at) {
            matched = true;
            writelog(QString::fromLatin1(log));
            if (!udh) {
                start = 4;
                return;
            }
            if (log_b5)
                log_byte5();
            start = part_start;
            read_parts(total_at, current_at);
        };
        if (b3 == 0x0D) {
            if (Fils == QLatin1String("am")) {
                // For ILS AM the text start of a part follows byte 4: a value of 5 puts it at byte
                // 10.
                const int b4 = udh ? m.byte_at(4) : 0;
                variant("ILS AM", true, b4 + 5, 8, 9);
            } else if (Fils == QLatin1String("la")) {
                variant("ILS LA", true, 10, 8, 9);
            } else if (Fils == QLatin1String("in")) {
                variant("ILS IN", true, 10, 8, 9);
            } else if (Fils == QLatin1String("selectric")) {
                variant("SELECTRIC", true, 10, 8, 9);
            } else if (m.length >= 5) {
                matched = true;
                log_byte5();
                if (m.byte_at(4) == 5) {
                    start = 11;
                    read_parts(8, 9);
                }
            }
        } else if (b3 == 0x8D) {
            // For 0x8D only the named variants apply; any other setting keeps the default start
            // and logs no start position.
            if (Fils == QLatin1String("r"))
                variant("ILS R", true, 13, 11, 12);
            else if (Fils == QLatin1String("n"))
                variant("ILS N", false, 16, 11, 12);
            else if (Fils == QLatin1String("ed"))
                variant("ILS ED", false, 16, 11, 12);
            else if (Fils == QLatin1String("selectric"))
                variant("SELECTRIC", true, 13, 11, 12);
        }
        if (matched) {
            writelog(QStringLiteral("StartPosition:[%1]").arg(start));
            if (reads_parts)
                writelog(QStringLiteral("UDH parts aktuell:[%1] max:[%2]")
                             .arg(m.parts_current)
                             .arg(m.parts_total));
        }
    }
    // Each byte from start on becomes one character; a start past the end gives empty text.
    for (std::size_t i = static_cast<std::size_t>(start); i < m.bytes.size(); ++i)
        m.text += QChar(m.bytes[i]);
    writelog(QStringLiteral("data:[%1]").arg(m.text));
}

void TSDS_Decode::decode_location(Message& m) {
    // The PDU type is the top two bits of byte 1.
    const QString pdu = bits_of(m.byte_at(1)).left(2);
    if (pdu == QLatin1String("00"))
        writelog(QStringLiteral("PDU Type Short Location message"));
    else if (pdu == QLatin1String("01"))
        writelog(QStringLiteral("PDU Type Long Location message"));
    if (m.length > 20) {
        // The reason and user data are read from the hex text, not the bytes: the characters at
        // index 19 and 20. This needs a length over 20 and throws when the text is shorter. The
        // reason digit picks one of the 16 entries; a non-hex character gives an empty reason.
        const int reason = hex_digit(m.char_at(19));
        const QString reason_text = reason < 0 ? QString() : QString::fromLatin1(kLipReasons[reason]);
        writelog(QStringLiteral("Reason for sending:[%1]").arg(reason_text));
        writelog(QStringLiteral("User defined data:") + m.char_at(20));
    }
}

void TSDS_Decode::hold_part(const QString& text) {
    // Expired parts go first, so a repeat of one that has aged out is held again instead of
    // ignored.
    Delete_Old_AlarmData();
    // A text equal to one held already is taken as a repeat and dropped.
    const int same = Find_Data_In_MiM(text);
    if (same >= 0) {
        writelog(QStringLiteral("=> identisch PartMessage [%1]").arg(same));
        writelog(QStringLiteral("=> ignorieren"));
    } else {
        auto part = std::make_unique<TPartMessage>();
        part->AlarmText = text;
        part->AlarmZeit = Fclock();
        FMessageList.push_back(std::move(part));
    }
    writelog(QStringLiteral("Anzahl mim:[%1]").arg(FMessageList.size()));
    // Rebuilt from every held part in arrival order, so parts "AB" and "CD" give "ABCD".
    Fmessage_in_memory = Get_Text_From_Parts();
}

void TSDS_Decode::Delete_Old_AlarmData() {
    try {
        if (Fdebuglevel >= 3)
            writelog(QStringLiteral("Delete_Old_AlarmData max Sek.[%1]").arg(Fpartmessage_ttl));
        const QDateTime now = Fclock();
        // Walks backwards so that erasing an entry does not shift the ones still to be checked. A
        // part stamped at t is kept while now is at most t plus Fpartmessage_ttl seconds.
        for (std::size_t i = FMessageList.size(); i-- > 0;) {
            if (now > FMessageList[i]->AlarmZeit.addSecs(Fpartmessage_ttl)) {
                if (Fdebuglevel >= 2)
                    writelog(QStringLiteral("lösche PartMessage [%1]").arg(i));
                FMessageList.erase(FMessageList.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    } catch (const std::exception& e) {
        writelog(
            QStringLiteral("!!! Error Delete_Old_AlarmData: [%1]").arg(QString::fromStdString(e.what())));
    }
}

void TSDS_Decode::Delete_All_AlarmData() {
    try {
        if (Fdebuglevel >= 2)
            writelog(QStringLiteral("Delete_All_AlarmData"));
        FMessageList.clear();
    } catch (const std::exception& e) {
        writelog(
            QStringLiteral("!!! Error Delete_All_AlarmData: [%1]").arg(QString::fromStdString(e.what())));
    }
}

int TSDS_Decode::Find_Data_In_MiM(const QString& text) const {
    try {
        // Index of the first held part with the same text, or -1.
        for (std::size_t i = 0; i < FMessageList.size(); ++i) {
            if (FMessageList[i]->AlarmText == text)
                return static_cast<int>(i);
        }
    } catch (const std::exception& e) {
        writelog(QStringLiteral("!!! Error Find_Data_In_MiM: [%1]").arg(QString::fromStdString(e.what())));
    }
    return -1;
}

QString TSDS_Decode::Get_Text_From_Parts() const {
    if (Fdebuglevel >= 3)
        writelog(QStringLiteral("Get_Text_From_Parts Parts:[%1]").arg(FMessageList.size()));
    QString joined;
    for (const auto& part : FMessageList)
        joined += part->AlarmText;
    return joined;
}

void TSDS_Decode::deliver(const Message& m) {
    // A status message is delivered only as its status text, and only when allowed.
    if (m.is_status) {
        if (!m.status_allowed)
            writelog(QStringLiteral("Status senden nicht erlaubt"));
        else if (m.status_text.isEmpty())
            writelog(QStringLiteral("kein Versand, da text leer"));
        else
            deliver_text(m, m.status_text);
        return;
    }
    if (m.identifier != kProtocolUdh) {
        // A whole message carries its own text; the end mark only concerns messages in parts.
        if (m.text.isEmpty())
            writelog(QStringLiteral("kein Versand, da text leer"));
        else
            deliver_text(m, m.text);
        return;
    }
    // With an end mark set, the mark alone decides completion and the part count is not looked at.
    if (!Fmessage_udh_end_string.isEmpty()) {
        apply_end_mark_rule(m);
        return;
    }
    // Without an end mark, the message is complete on the part whose current number equals the
    // total, whatever arrived before it. With no part total nothing is delivered and the parts
    // stay held.
    if (m.parts_total > 0) {
        writelog(QStringLiteral("UDH, prüfe parts_max"));
        if (m.parts_current == m.parts_total) {
            writelog(QStringLiteral("UDH, parts_max erreicht, verarbeite Nachricht"));
            // Copied before the joined text and the held parts are cleared, so the next message
            // starts from nothing.
            const QString joined = Fmessage_in_memory;
            Fmessage_in_memory.clear();
            Delete_All_AlarmData();
            deliver_text(m, joined);
        } else {
            writelog(QStringLiteral("UDH, parts_max NICHT erreicht, warte auf weitere SDS"));
        }
    }
}

void TSDS_Decode::apply_end_mark_rule(const Message& m) {
    if (Fmessage_udh_end_string == QLatin1String("\n"))
        writelog(QStringLiteral("SDS Enderkennung String:[#10]"));
    else
        writelog(QStringLiteral("SDS Enderkennung String:[%1]").arg(Fmessage_udh_end_string));
    // Complete when the mark ends the joined text, either as it is or after trailing spaces are
    // stripped: with mark "#", "Alarm# " counts.
    const bool complete = is_last_pos(Fmessage_udh_end_string, Fmessage_in_memory) ||
                          is_last_pos(Fmessage_udh_end_string, right_trim_message(Fmessage_in_memory));
    // Incomplete text stays held for the next part.
    if (!complete)
        return;
    writelog(QStringLiteral("UDH, letzte Pos ok, verarbeite Nachricht"));
    const QString text = clean_joined_text(Fmessage_in_memory);
    Fmessage_in_memory.clear();
    Delete_All_AlarmData();
    deliver_text(m, text);
}

bool TSDS_Decode::is_last_pos(const QString& sub, const QString& s) const {
    // The mark ends s exactly when its last occurrence, counted from 1, starts at length(s) minus
    // length(sub) plus 1. Mark "#" in "abc#" is at 4, and 4 - 1 + 1 = 4, so the result is true; in
    // "a#bc" it is at 2, so false.
    const qsizetype pos = s.lastIndexOf(sub) + 1; // from 1; 0 when the mark is missing
    if (Fdebuglevel >= 2)
        writelog(
            QStringLiteral("IsLastPos:[%1] LenSub:[%2] Len:[%3] Sub:[%4] s:[%5]")
                .arg(QString::number(pos), QString::number(sub.size()), QString::number(s.size()), sub, s));
    const bool at_end = pos > 0 && pos == s.size() - sub.size() + 1;
    if (at_end)
        writelog(QStringLiteral("IsLastPos:[%1] Len:[%2] TRUE").arg(pos).arg(s.size()));
    return at_end;
}

QString TSDS_Decode::right_trim_message(const QString& s) const {
    if (Fdebuglevel >= 2)
        writelog(QStringLiteral("right_trim_message (in):[%1]").arg(s));
    qsizetype end = s.size();
    // Only spaces are stripped; tabs and line breaks stay.
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    const QString out = s.left(end);
    if (Fdebuglevel >= 2)
        writelog(QStringLiteral("right_trim_message (out):[%1]").arg(out));
    return out;
}

QString TSDS_Decode::clean_joined_text(const QString& text) const {
    // Runs of SOH or STX, two characters, ENQ, one character, ETX (no line breaks inside) are
    // device framing, not message text.
    static const QRegularExpression stx_run(QStringLiteral("\\x{0002}..\\x{0005}.\\x{0003}"));
    static const QRegularExpression soh_run(QStringLiteral("\\x{0001}..\\x{0005}.\\x{0003}"));
    QString s = text;
    // STX runs are removed before SOH runs, and each pass is logged only when it changed
    // something: STX, A, B, ENQ, C, ETX followed by Hello leaves Hello.
    QString replaced = QString(s).replace(stx_run, QString());
    if (replaced != s) {
        s = replaced;
        writelog(QStringLiteral("replaceTextBetweenControlCodes (1):[%1]").arg(s));
    }
    replaced = QString(s).replace(soh_run, QString());
    if (replaced != s) {
        s = replaced;
        writelog(QStringLiteral("replaceTextBetweenControlCodes (2):[%1]").arg(s));
    }
    QString filtered;
    filtered.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        // Then only CR, LF and characters from 0x20 to 0xFF are kept; the log shows the text
        // before this filter.
        if (u == '\n' || u == '\r' || (u >= 0x20 && u <= 0xFF))
            filtered += c;
    }
    if (filtered != s)
        writelog(QStringLiteral("filterNonValidCharacters:[%1]").arg(s));
    return filtered;
}

void TSDS_Decode::deliver_text(const Message& m, const QString& text) {
    if (Fdebuglevel >= 1)
        writelog(QStringLiteral("=> verarbeite:[%1]").arg(text));
    // The callback gets the header fields with the text; without one the text is only logged.
    if (FReceivedData)
        FReceivedData(m.ai_service, m.protocol, m.calling_identity, m.calling_identity_type,
                      m.called_identity, m.called_identity_type, text);
    // The split only feeds the log; the text was delivered whole.
    const QStringList items = split_delimited_text(text);
    if (items.size() > 1) {
        writelog(QStringLiteral("Nachricht zeilenbasiert:"));
        for (qsizetype i = 0; i < items.size(); ++i)
            writelog(QStringLiteral("Zeile [%1]:[%2]").arg(QString::number(i), items.at(i)));
    }
}
