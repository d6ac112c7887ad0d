/*
 * Tests the battery watcher by feeding it a scripted power status through its status-reading
 * callback and running one check at a time, while the log lines and the raised events are
 * collected. Covered are the flag descriptions, the first check recording the supply, later
 * changes being reported once, failing reads and handlers that throw.
 */
#include "service/receivers/power/on_battery_thread.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The watcher against a scripted status, one check at a time.
struct Watch {
    TSystemPowerStatus st;
    bool fail = false;
    QStringList log;
    QStringList events;
    // The reader callback fails with an error text while fail is set; otherwise it hands back the
    // scripted status st.
    TOnBatteryThread w{0, [this](TSystemPowerStatus& out, QString& error) {
                           if (fail) {
                               error = "Input/output error";
                               return false;
                           }
                           out = st;
                           return true;
                       }};
    Watch() {
        w.LoggingData = [this](const QString& s) { log << s; };
        w.OnBattery = [this] { events << "battery"; };
        w.OnPower = [this] { events << "power"; };
        w.OnCharge = [this](int c) { events << QString("charge %1").arg(c); };
        w.OnDischarge = [this](int c) { events << QString("discharge %1").arg(c); };
    }
    void check(int ac, int flag, int percent) {
        // The status is set before check_step so that the callback returns exactly these three
        // values.
        st = {ac, flag, percent};
        w.check_step();
    }
};

TEST(OnBattery, DescriptionsOfTheFlag) {
    EXPECT_EQ(battery_flag_description(255), "Unbekannter Status");
    EXPECT_EQ(battery_flag_description(128), "Es existiert keine Batterie");
    // Flag 9 combines the texts for 1 and 8, joined without a separator.
    EXPECT_EQ(battery_flag_description(9), "Hoher LadezustandBatterie wird geladen");
    EXPECT_EQ(battery_flag_description(2), "Niedriger Ladezustand");
    EXPECT_EQ(battery_flag_description(4), "Kritischer Ladezustand");
    EXPECT_EQ(battery_flag_description(0), "Unbekannter Ladezustand");
}

TEST(OnBattery, FirstCheckRecordsSupplyLaterChangesReportOnce) {
    Watch w;
    w.check(1, 9, 80);
    EXPECT_EQ(w.events, QStringList({"charge 80"}));
    EXPECT_TRUE(w.log.contains("OnPower"));
    EXPECT_TRUE(
        w.log.contains("Data laden [Stromversorgung: Wechselstrom Ladestatus:Hoher LadezustandBatterie wird "
                       "geladen  Ladestatus in Prozent:80]"));
    w.events.clear();
    w.check(0, 1, 80); // unplugged
    w.check(0, 1, 79);
    w.check(1, 9, 79); // back on mains
    // Unplugging at 80 raises only battery, the drop to 79 on battery raises discharge, and mains
    // back at 79 raises power without a charge.
    EXPECT_EQ(w.events, QStringList({"battery", "discharge 79", "power"}));
}

TEST(OnBattery, NoBatteryNeverChargesAndFailuresKeepState) {
    Watch w;
    w.check(1, 128, 255);
    w.check(1, 128, 255);
    EXPECT_TRUE(w.events.isEmpty());
    w.fail = true;
    // A failed read is logged and keeps the recorded supply, so the next check on battery still
    // raises battery once.
    w.w.check_step();
    EXPECT_TRUE(w.log.contains("Error [Input/output error]"));
    w.fail = false;
    w.check(0, 128, 255);
    EXPECT_EQ(w.events, QStringList({"battery"}));
}

TEST(OnBattery, FailingHandlerIsLoggedAndTheWatchGoesOn) {
    Watch w;
    // The thrown exception is caught and logged, and the following check still reports the switch
    // to battery.
    w.w.OnCharge = [](int) { throw std::runtime_error("handler broke"); };
    w.check(1, 1, 90);
    EXPECT_TRUE(w.log.contains("!!! check [handler broke]"));
    w.check(0, 1, 90);
    EXPECT_EQ(w.events, QStringList({"battery"}));
}

} // namespace
