/*
 * Watches the power supply through a status reader, by default GetSystemPowerStatus on
 * power_supply_root. A single-shot timer runs check_step every kCheckMs ms. check_step re-arms the
 * timer at its end, so a slow read delays the next check instead of overlapping it. Each check
 * compares the AC line status and the charge percent with those of the previous check and calls
 * whichever callbacks are set. battery_flag_description builds the charge-state text for the log.
 */
#include "service/receivers/power/on_battery_thread.h"

#include <exception>

namespace {
constexpr int kCheckMs = 5000;
}

QString battery_flag_description(int flag) {
    // 255 is tested before any bit, because all its bits are set.
    if (flag == 255)
        return QStringLiteral("Unbekannter Status");
    if (flag & 128)
        return QStringLiteral("Es existiert keine Batterie");
    QString text;
    // Only a single set low bit matches: flag 6 (2|4) or 0 gives "Unbekannter Ladezustand".
    switch (flag & 7) {
    case 1:
        text = QStringLiteral("Hoher Ladezustand");
        break;
    case 2:
        text = QStringLiteral("Niedriger Ladezustand");
        break;
    case 4:
        text = QStringLiteral("Kritischer Ladezustand");
        break;
    default:
        text = QStringLiteral("Unbekannter Ladezustand");
        break;
    }
    // Bit 8 appends the charging text directly, so flag 9 gives "Hoher LadezustandBatterie wird
    // geladen".
    if (flag & 8)
        text += QStringLiteral("Batterie wird geladen");
    return text;
}

TOnBatteryThread::TOnBatteryThread(int debuglevel, TStatusReader reader, QObject* parent)
    : QObject(parent), Fdebuglevel(debuglevel), reader_(std::move(reader)), Ftmr_check(this) {
    // An empty reader is replaced by one bound to the power-supply root looked up at construction.
    if (!reader_) {
        reader_ = [root = power_supply_root()](TSystemPowerStatus& st, QString& error) {
            return GetSystemPowerStatus(root, st, error);
        };
    }
    Ftmr_check.setInterval(kCheckMs);
    // Single-shot: check_step restarts it, so checks never queue up.
    Ftmr_check.setSingleShot(true);
    connect(&Ftmr_check, &QTimer::timeout, this, &TOnBatteryThread::check_step);
}

TOnBatteryThread::~TOnBatteryThread() {
    if (Fdebuglevel > 0)
        log(QStringLiteral("Destroy start"));
}

void TOnBatteryThread::log(const QString& text) const {
    if (LoggingData)
        LoggingData(text);
}

void TOnBatteryThread::start() {
    Ftmr_check.start();
}

void TOnBatteryThread::stop() {
    if (Fdebuglevel > 0)
        log(QStringLiteral("Terminate start"));
    // Only the timer stops; the remembered supply and percent stay, so a restart compares with
    // them.
    Ftmr_check.stop();
}

void TOnBatteryThread::check_step() {
    try {
        TSystemPowerStatus st;
        QString error;
        if (!reader_(st, error)) {
            log(QStringLiteral("Error [%1]").arg(error));
        } else {
            // Only ACLineStatus 0 counts as battery; every other value counts as mains.
            const bool on_battery = st.ACLineStatus == 0;
            // A percent of 255 becomes -1, which never raises a charge event.
            const int charge = st.BatteryLifePercent == 255 ? -1 : st.BatteryLifePercent;
            const QString text = (on_battery ? QStringLiteral("Stromversorgung: Batterie")
                                             : QStringLiteral("Stromversorgung: Wechselstrom")) +
                                 QStringLiteral(" Ladestatus:%1  Ladestatus in Prozent:%2")
                                     .arg(battery_flag_description(st.BatteryFlag))
                                     .arg(charge);
            if (Fdebuglevel > 50)
                log(QStringLiteral("check: %1").arg(text));
            if (on_battery && Fbatterystatus_old != tbsOnBattery) {
                log(QStringLiteral("OnBattery"));
                // The first check finds tbsUnknown, so it records the supply without calling
                // OnBattery or OnPower; only later changes are reported.
                const bool report = Fis_regular_data && Fbatterystatus_old != tbsUnknown;
                Fbatterystatus_old = tbsOnBattery;
                if (report && OnBattery)
                    OnBattery();
            } else if (!on_battery && Fbatterystatus_old != tbsOnPower) {
                log(QStringLiteral("OnPower"));
                const bool report = Fis_regular_data && Fbatterystatus_old != tbsUnknown;
                Fbatterystatus_old = tbsOnPower;
                if (report && OnPower)
                    OnPower();
            }
            Fis_regular_data = true;
            // Fbatterypercent_old starts at 0, so the first known percent other than 0 is reported
            // at once: 80% on mains calls OnCharge(80).
            if (charge != Fbatterypercent_old && charge != -1) {
                Fbatterypercent_old = charge;
                // The event follows the current supply, not whether the percent rose or fell.
                if (on_battery) {
                    log(QStringLiteral("Data entladen [%1]").arg(text));
                    if (OnDischarge)
                        OnDischarge(charge);
                } else {
                    log(QStringLiteral("Data laden [%1]").arg(text));
                    if (OnCharge)
                        OnCharge(charge);
                }
            }
        }
    } catch (const std::exception& e) {
        // Exceptions from the reader or a callback are logged and go no further.
        log(QStringLiteral("!!! check [%1]").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        log(QStringLiteral("!!! check [unknown]"));
    }
    // Re-armed whatever happened: one failure never ends the watch.
    Ftmr_check.start();
}
