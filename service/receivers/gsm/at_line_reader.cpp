/*
 * Turns raw modem bytes into classified AT lines. The collector yields complete lines; each loses
 * its last two bytes and surrounding blanks and is labelled by classify. A lone ">" left over
 * becomes a Prompt. Between feeds, besides the collector's buffer, only the flag that the next
 * line is a +CMT: header's data is kept.
 */
#include "service/receivers/gsm/at_line_reader.h"

namespace {

bool starts(const QByteArray& line, const char* prefix) {
    return line.startsWith(prefix);
}

} // namespace

TAtLine::Kind TAtLineReader::classify(const QByteArray& line) {
    if (line == "OK")
        return TAtLine::Ok;
    if (line == "ERROR" || starts(line, "+CME ERROR") || starts(line, "+CMS ERROR"))
        return TAtLine::Error;
    for (const char* code : {"+CMTI:", "+CMT:", "+CDSI:", "+CRING:", "+CLIP:", "+CREG:", "+CUSD:"})
        if (starts(line, code))
            return TAtLine::Unsolicited;
    if (line == "RING")
        return TAtLine::Unsolicited;
    return TAtLine::Answer;
}

TAtLineReader::Result TAtLineReader::feed(QByteArrayView bytes) {
    Result result;
    auto collected = collector_.feed(bytes);
    result.dropped = collected.dropped;
    for (QByteArray& raw : collected.lines) {
        raw.chop(2);
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (cmt_pdu_next_) {
            // The line after +CMT: is data whatever it reads, so it is never classified as OK,
            // ERROR, an answer or another event.
            cmt_pdu_next_ = false;
            result.lines.append({TAtLine::UnsolicitedData, line});
            continue;
        }
        const TAtLine::Kind kind = classify(line);
        if (kind == TAtLine::Unsolicited && starts(line, "+CMT:"))
            cmt_pdu_next_ = true;
        result.lines.append({kind, line});
    }
    // The prompt: ">" with nothing but blanks after it, and no line end.
    if (collector_.tail().trimmed() == ">") {
        collector_.take_tail();
        result.lines.append({TAtLine::Prompt, QByteArrayLiteral(">")});
    }
    return result;
}

void TAtLineReader::clear() {
    collector_.clear();
    cmt_pdu_next_ = false;
}
