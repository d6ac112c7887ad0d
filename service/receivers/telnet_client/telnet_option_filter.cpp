/*
 * Runs a byte-at-a-time state machine over the telnet stream. m_state survives between feeds, so a
 * command split across reads resumes where it stopped. Data bytes go to `data` and refusals of
 * negotiations to `reply`. escape() applies the doubled-255 rule for sending.
 */
#include "service/receivers/telnet_client/telnet_option_filter.h"

namespace {
constexpr unsigned char IAC = 255;
constexpr unsigned char DONT = 254;
constexpr unsigned char DO = 253;
constexpr unsigned char WONT = 252;
constexpr unsigned char WILL = 251;
constexpr unsigned char SB = 250;
constexpr unsigned char SE = 240;
} // namespace

TTelnetOptionFilter::Result TTelnetOptionFilter::feed(const QByteArray& bytes) {
    Result result;
    result.data.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        switch (m_state) {
        case State::Data:
            if (b == IAC)
                m_state = State::Command;
            else
                result.data.append(ch);
            break;
        case State::Command:
            if (b == IAC) { // doubled: one data byte 255
                result.data.append(ch);
                m_state = State::Data;
            } else if (b >= WILL && b <= DONT) {
                m_verb = b;
                m_state = State::Option;
            } else if (b == SB) {
                m_state = State::Sub;
            } else { // NOP, GA, AYT and the like carry no data
                m_state = State::Data;
            }
            break;
        case State::Option:
            // Only DO and WILL get an answer; WONT and DONT are already refusals and need none.
            if (m_verb == DO) // we do not take on any option
                result.reply.append(char(IAC)).append(char(WONT)).append(ch);
            else if (m_verb == WILL) // nor do we want the peer to
                result.reply.append(char(IAC)).append(char(DONT)).append(ch);
            m_state = State::Data;
            break;
        case State::Sub:
            // Every byte inside a subnegotiation is skipped until IAC SE.
            if (b == IAC)
                m_state = State::SubCommand;
            break;
        case State::SubCommand:
            // Any other byte after IAC inside a subnegotiation, a doubled IAC included, stays
            // inside it.
            m_state = b == SE ? State::Data : State::Sub;
            break;
        }
    }
    return result;
}

QByteArray TTelnetOptionFilter::escape(const QByteArray& data) {
    QByteArray out;
    out.reserve(data.size());
    for (const char ch : data) {
        out.append(ch);
        if (static_cast<unsigned char>(ch) == IAC)
            out.append(ch);
    }
    return out;
}
