#pragma once
// Cuts a modem's bytes into AT lines and tells them apart: final results (OK, ERROR, +CME ERROR,
// +CMS ERROR) end the command under way; unsolicited codes (+CMTI, +CMT and the PDU line after
// it, RING, +CRING, +CLIP, +CREG, +CUSD) arrive between commands or in the middle of one and never
// end it; every other line is an answer line of the command. The "> " prompt has no line end: it
// is recognised as soon as it stands alone in the unfinished tail, and then ends its line. An
// unfinished tail is kept across reads (bounded, 64 KiB). Empty lines are skipped.

#include "service/receivers/serial/line_collector.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

struct TAtLine {
    enum Kind { Ok, Error, Unsolicited, UnsolicitedData, Prompt, Answer };
    Kind kind = Answer;
    QByteArray text; // without the line end

    bool final() const { return kind == Ok || kind == Error; }
    bool operator==(const TAtLine&) const = default;
};

class TAtLineReader {
public:
    struct Result {
        QList<TAtLine> lines;
        qsizetype dropped = 0; // bytes of an over-long tail thrown away
    };
    Result feed(QByteArrayView bytes);
    void clear();

    // The kind of one whole line (without its line end), outside any +CMT.
    static TAtLine::Kind classify(const QByteArray& line);

private:
    TLineCollector collector_;
    bool cmt_pdu_next_ = false; // the line after "+CMT:" is its PDU
};
