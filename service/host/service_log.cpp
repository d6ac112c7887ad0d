// The service's way into its log and its global exception handler.
#include "common/text/log_safe.h"
#include "service/host/bvwinservice.h"
#include "service/host/service_application.h"

// Every line is one line: control characters that a telegram, a console line or a peer's reply
// carried into it are written as \xNN.
void TBVWinService::writelog(const QString& text) {
    try {
        if (TLoggingThread* l = logger_live_.load())
            l->insert(log_safe(text));
    } catch (...) {
        // a line that cannot be written is lost; the writer goes on
    }
}

void TBVWinService::ServiceCreate(TServiceApplication& app) {
    app.set_exception_handler([this](const QString& message) { GlobalExceptionHandler(message); });
}

void TBVWinService::GlobalExceptionHandler(const QString& message) {
    writelog(QStringLiteral("!!! Global Error [%1]").arg(message));
}

void TBVWinService::guarded(const QString& format, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        writelog(format.arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        writelog(format.arg(QStringLiteral("unbekannter Fehler")));
    }
}
