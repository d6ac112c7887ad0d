#pragma once
// SMS-SUBMIT in PDU mode: a number and a text become the PDUs a modem takes after AT+CMGS.
//
// Each PDU starts with "00" (the modem's own service centre). The number goes as type 0x91
// (international) when it starts with "+", its digits without the "+", else as 0x81. The text
// goes in the GSM 7-bit default alphabet with its extension table when every character fits,
// else in UCS-2. A text longer than one SMS goes as a concatenated SMS: each part carries a user
// data header with the reference, the count and its sequence number; an escape pair (7-bit) and
// a surrogate pair (UCS-2) are never split between two parts. At most max_parts parts: the rest
// of a longer text is cut off (`cut`).

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

enum class TSmsCoding { Gsm7, Ucs2 };

struct TSmsSubmitPart {
    QByteArray pdu;      // upper-case hexadecimal, service centre included
    int tpdu_length = 0; // octets after the service centre: the length AT+CMGS takes
};

struct TSmsSubmit {
    TSmsCoding coding = TSmsCoding::Gsm7;
    QList<TSmsSubmitPart> parts;
    bool cut = false; // the text did not fit into max_parts parts
};

inline constexpr int kSmsMaxParts = 10;

// number: an optional "+" and digits (checked by the caller). reference: the concatenation
// reference, used only when the text needs more than one part.
TSmsSubmit sms_submit_pdus(const QString& number, const QString& text, std::uint8_t reference,
                           int max_parts = kSmsMaxParts);
