#pragma once
// SMS-DELIVER in PDU mode: the hexadecimal PDU a modem hands over with +CMGR or +CMT (service
// centre first) read into sender, time stamp, time zone and text. GSM 7-bit (with its extension
// table), UCS-2 and 8-bit data (read as Latin-1) are read; a concatenation header gives the
// reference, the count and the sequence number.

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <optional>

struct TSmsDeliver {
    QString dnr;  // the sender: "+" and digits for an international number, or its name
    QString scts; // the service centre time stamp as sent: "yy/MM/dd,hh:mm:ss+zz"
    QDateTime ts; // that time, in the sender's zone
    int tz = 0;   // the zone in quarter hours east of UTC
    QString text;
    QString ref, max, sec; // concatenation reference, count, sequence number (empty when none)
};

// Nothing when the PDU is malformed or not an SMS-DELIVER.
std::optional<TSmsDeliver> sms_deliver_decode(QByteArrayView hex);
