#pragma once
// The telnet layer of the client connection (telnet_client.h): takes the commands out of the
// received byte stream and refuses every option the peer offers or asks for, so that only data
// bytes reach the reader. Commands split over two reads are completed by the next read.

#include <QByteArray>

class TTelnetOptionFilter {
public:
    struct Result {
        QByteArray data;  // the data bytes, in order
        QByteArray reply; // refusals to send back (IAC DONT / IAC WONT)
    };

    Result feed(const QByteArray& bytes);
    void reset() { m_state = State::Data; }

    // Data bytes as telnet sends them: each byte 255 doubled.
    static QByteArray escape(const QByteArray& data);

private:
    enum class State { Data, Command, Option, Sub, SubCommand };
    State m_state = State::Data;
    unsigned char m_verb = 0;
};
