/*
 * Checks GetSystemPowerStatus, which reads a folder laid out like sysfs power supplies and fills
 * the line status, battery flag and battery percent of a TSystemPowerStatus. Each supply is a
 * subfolder holding one-value attribute files. Each table case builds its supplies in a fresh
 * temporary folder and compares the three fields. 255 is expected for an unknown line status or
 * percent, and 128 as the flag when no battery is found. A missing root counts as success, while
 * an unreadable entry or a supply without a type makes the call return false with an error.
 */
#include "common/platform/power_status.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <string>

namespace {

using Attrs = std::map<std::string, std::string>;

// Each value gets a trailing newline, as sysfs attribute files have. An ASSERT failure returns
// from this helper only.
void supply(const QString& root, const QString& name, const Attrs& attrs) {
    ASSERT_TRUE(QDir(root).mkpath(name));
    for (const auto& [k, v] : attrs) {
        QFile f(root + "/" + name + "/" + QString::fromStdString(k));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(v + "\n"));
    }
}

// ac, flag and percent are the expected ACLineStatus, BatteryFlag and BatteryLifePercent.
struct Case {
    const char* what;
    std::map<std::string, Attrs> supplies;
    int ac;
    int flag;
    int percent;
};

TEST(PowerStatus, SysfsMapsToLineBatteryAndPercent) {
    // Flags add up: 67 alone gives 1, and charging at 80 gives 9, that is 1 plus 8 for charging.
    // The cases at 4, 5, 33 and 67 fix the edges between 4, 2, 0 and 1. With no line supply, a
    // discharging battery sets the line to 0 and a full one leaves it at 255. An online USB supply
    // counts as line power even with mains offline. capacity_level alone sets the flag but leaves
    // the percent at 255. BAT0 with present 0 is skipped, and BAT1 wins over BAT2 by name.
    const Case cases[] = {
        {"no supplies", {}, 255, 128, 255},
        {"mains online, no battery", {{"AC", {{"type", "Mains"}, {"online", "1"}}}}, 1, 128, 255},
        {"mains offline", {{"AC", {{"type", "Mains"}, {"online", "0"}}}}, 0, 128, 255},
        {"usb supply online",
         {{"ucsi", {{"type", "USB_C"}, {"online", "1"}}}, {"AC", {{"type", "Mains"}, {"online", "0"}}}},
         1,
         128,
         255},
        {"battery charging high",
         {{"AC", {{"type", "Mains"}, {"online", "1"}}},
          {"BAT0", {{"type", "Battery"}, {"capacity", "80"}, {"status", "Charging"}}}},
         1,
         9,
         80},
        {"no line supply, discharging battery",
         {{"BAT0", {{"type", "Battery"}, {"capacity", "50"}, {"status", "Discharging"}}}},
         0,
         0,
         50},
        {"no line supply, full battery",
         {{"BAT0", {{"type", "Battery"}, {"capacity", "100"}, {"status", "Full"}}}},
         255,
         1,
         100},
        {"levels at the edges: 4 is critical",
         {{"BAT0", {{"type", "Battery"}, {"capacity", "4"}}}},
         255,
         4,
         4},
        {"5 is low, not critical", {{"BAT0", {{"type", "Battery"}, {"capacity", "5"}}}}, 255, 2, 5},
        {"33 is neither low nor high", {{"BAT0", {{"type", "Battery"}, {"capacity", "33"}}}}, 255, 0, 33},
        {"67 is high", {{"BAT0", {{"type", "Battery"}, {"capacity", "67"}}}}, 255, 1, 67},
        {"capacity_level without capacity",
         {{"BAT0", {{"type", "Battery"}, {"capacity_level", "Critical"}}}},
         255,
         4,
         255},
        {"absent battery skipped, first present by name",
         {{"BAT0", {{"type", "Battery"}, {"present", "0"}, {"capacity", "10"}}},
          {"BAT1", {{"type", "Battery"}, {"capacity", "70"}}},
          {"BAT2", {{"type", "Battery"}, {"capacity", "20"}}}},
         255,
         1,
         70},
    };
    // A new temporary folder per case keeps one case's supplies out of the next, and it is deleted
    // at the end of each pass.
    for (const auto& c : cases) {
        QTemporaryDir tmp;
        for (const auto& [name, attrs] : c.supplies)
            supply(tmp.path(), QString::fromStdString(name), attrs);
        TSystemPowerStatus st;
        QString error;
        // If the read fails, the case name and the error text are printed.
        ASSERT_TRUE(GetSystemPowerStatus(tmp.path(), st, error)) << c.what << error.toStdString();
        EXPECT_EQ(st.ACLineStatus, c.ac) << c.what;
        EXPECT_EQ(st.BatteryFlag, c.flag) << c.what;
        EXPECT_EQ(st.BatteryLifePercent, c.percent) << c.what;
    }
}

// A root that does not exist reads as a machine with no supplies: success, flag 128, and a line
// status other than 0.
TEST(PowerStatus, MissingRootIsAMachineWithoutSupplies) {
    TSystemPowerStatus st;
    QString error;
    ASSERT_TRUE(GetSystemPowerStatus("/nonexistent/power", st, error));
    EXPECT_EQ(st.BatteryFlag, 128);
    EXPECT_NE(st.ACLineStatus, 0);
}

TEST(PowerStatus, UnreadableEntryIsAFailedRead) {
    QTemporaryDir tmp;
    // BAT9 is a link to a path that does not exist, so the entry is listed but cannot be read. The
    // error must name it.
    ASSERT_TRUE(QFile::link(tmp.path() + "/gone", tmp.path() + "/BAT9"));
    TSystemPowerStatus st;
    QString error;
    EXPECT_FALSE(GetSystemPowerStatus(tmp.path(), st, error));
    EXPECT_TRUE(error.contains("BAT9")) << error.toStdString();

    QTemporaryDir tmp2;
    // A supply folder without its type file also fails the read.
    ASSERT_TRUE(QDir(tmp2.path()).mkpath("AC")); // no "type"
    EXPECT_FALSE(GetSystemPowerStatus(tmp2.path(), st, error));
}

} // namespace
