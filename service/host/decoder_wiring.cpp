// The decoder telnet clients (FMS32, POC32, monitord): their rows of the thread start-up, their stop
// steps, and the wiring of their telegrams to the intakes. The clients are created, started,
// stopped and freed in the main thread, where their telegrams are handled.
#include "service/host/bvwinservice.h"
#include "service/intake/status_filter.h"
#include "service/receivers/decoders/monitord_format.h"

// Routes a telegram to the intake of its kind, passing its fields one by one. It applies the same
// vehicle-status filter as TDecoderRouter but fires no signal hook. Exceptions are caught and
// written as an error line naming the event, so they never reach the Qt signal or the dataevent
// that called it.
void TBVWinService::decoder_intake(const TDecoderTelegram& telegram, const char* event) {
    try {
        if (const auto* t = std::get_if<TPocsagTelegram>(&telegram)) {
            pocsag_intake().alarm_pocsag_add(t->ric, t->sub, t->text, t->uhrzeit, t->requestapp);
        } else if (const auto* t = std::get_if<TZveiTelegram>(&telegram)) {
            zvei_intake().alarm_zvei_add(t->zvei, t->sirene, t->channel, t->requestapp);
        } else if (const auto* t = std::get_if<TFmsTelegram>(&telegram)) {
            // A vehicle status (richtung "0") that fails [fms] status_fzg is dropped without a log
            // line.
            if (t->richtung == u"0" && !status_passes(t->status, settings()->fms.status_fzg))
                return;
            fms_intake().alarm_fms_add(t->kennung, t->status, t->text, t->richtung);
        }
    } catch (const std::exception& e) {
        writelog(decoder_error_line(event, &e));
    } catch (...) {
        writelog(decoder_error_line(event, nullptr));
    }
}

// The format's log lines are written before the intake runs, so they come before anything the
// intake logs.
void TBVWinService::decoder_line(const TDecoderResult& result, const char* event) {
    for (const QString& line : result.log)
        writelog(line);
    decoder_intake(result.telegram, event);
}

// Each dataevent parses the client's field list with that client's format and passes the event
// name on for error lines.
void TBVWinService::fms32_dataevent(TFMS32Kommando Kommando, const QStringList& Feld) {
    decoder_line(TFMS32TelnetThread::telegram(*this, Kommando, Feld), "fms32_dataevent");
}

void TBVWinService::poc32_dataevent(const QStringList& Feld) {
    decoder_line(TPOC32TelnetThread::telegram(*this, Feld), "poc32_dataevent");
}

void TBVWinService::monitord_dataevent(const QStringList& Feld) {
    decoder_line(monitord_telegram(Feld), "monitord_dataevent");
}

// The settings snapshot is taken in the calling thread and captured by value. The client is
// therefore built from the settings current at this call, even if a reload happens before the main
// thread runs the lambda.
void TBVWinService::start_decoder_client(TTelnetSender which) {
    const auto s = settings();
    run_in_main_thread([this, s, which] {
        // Connects the three export signals with this as the context object. Qt then runs the
        // lambdas in the service's thread and removes the connections when either object is
        // destroyed. The event string must outlive the connection; string literals do.
        const auto wire = [this](TTelnetThread& client, const char* event) {
            connect(&client, &TTelnetThread::ExportPocsag, this,
                    [this, event](const TPocsagTelegram& t) { decoder_intake(t, event); });
            connect(&client, &TTelnetThread::ExportZvei, this,
                    [this, event](const TZveiTelegram& t) { decoder_intake(t, event); });
            connect(&client, &TTelnetThread::ExportFms, this,
                    [this, event](const TFmsTelegram& t) { decoder_intake(t, event); });
        };
        switch (which) {
        case FMS32:
            FMS32Thread = std::make_unique<TFMS32TelnetThread>(*this, s->fms32.host, s->fms32_port(), 0);
            connect(FMS32Thread.get(), &TTelnetThread::ErrorData, this,
                    &TBVWinService::workData_FMS32_logging);
            wire(*FMS32Thread, "fms32_dataevent");
            FMS32Thread->setStart_wait_time(3);
            FMS32Thread->Start();
            break;
        case MONITORD:
            MONITORDThread = std::make_unique<TMonitordTelnetThread>(
                *this, s->monitord.host, s->monitord_port(), 0, QString(), QString());
            connect(MONITORDThread.get(), &TTelnetThread::ErrorData, this,
                    &TBVWinService::workData_MONITORD_logging);
            wire(*MONITORDThread, "monitord_dataevent");
            MONITORDThread->setStart_wait_time(0);
            MONITORDThread->Start();
            break;
        case POC32:
            POC32Thread = std::make_unique<TPOC32TelnetThread>(*this, s->poc32.host, s->poc32_port(), 0,
                                                               s->poc32.passwort);
            connect(POC32Thread.get(), &TTelnetThread::ErrorData, this,
                    &TBVWinService::workData_POC32_logging);
            wire(*POC32Thread, "poc32_dataevent");
            POC32Thread->setStart_wait_time(1);
            POC32Thread->Start();
            break;
        }
        // The status page's handler joins the client's StatusChange here once the page runs.
    });
}

void TBVWinService::stop_decoder_client(TTelnetSender which) {
    run_in_main_thread([this, which] {
        // Works for each client field. An absent client is skipped without a log line, so a
        // repeated stop does nothing. Terminate runs before reset, so the client has ended before
        // its object is freed. The empty field lets a later start build a fresh client.
        const auto stop = [this](auto& field, const QString& line) {
            if (!field)
                return;
            writelog(line);
            field->Terminate();
            field.reset();
        };
        switch (which) {
        case FMS32:
            stop(FMS32Thread, QStringLiteral("beende FMS32Thread"));
            break;
        case MONITORD:
            stop(MONITORDThread, QStringLiteral("beende MONITORDThread"));
            break;
        case POC32:
            stop(POC32Thread, QStringLiteral("beende POC32Thread"));
            break;
        }
    });
}
