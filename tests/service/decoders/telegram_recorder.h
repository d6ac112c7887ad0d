#pragma once
// A recorder of one decoder client's telegrams and log lines, with the pipeline context the client
// writes to.

#include "service/receivers/decoders/telnet_thread.h"
#include "tests/service/decoders/telegram_print.h"
#include "tests/support/fake_pipeline_context.h"

struct TelegramRecorder {
    FakePipelineContext context;
    QList<TDecoderTelegram> telegrams;
    QStringList log; // the client's own lines (ErrorData)

    void watch(TTelnetThread& client) {
        QObject::connect(&client, &TTelnetThread::ErrorData, [this](const QString& t) { log << t; });
        QObject::connect(&client, &TTelnetThread::ExportTelegram,
                         [this](const TDecoderTelegram& t) { telegrams << t; });
    }
    // The fields of each line handed on, from the lines its format logged that begin with `prefix`.
    QList<QStringList> fields(const QString& prefix) const {
        QList<QStringList> out;
        for (const QString& line : context.log())
            if (line.startsWith(prefix))
                out << line.mid(prefix.size()).split(u'|');
        return out;
    }
};
