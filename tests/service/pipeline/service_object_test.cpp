// The service object in this process: maintenance, thread start-up and the stop's bookkeeping.
// ServiceStart and ServiceStop run in the test's main thread here (where the timers live).

#include "service/host/bvwinservice.h"
#include "service/host/maintenance/maintenance_schedule.h"
#include "service/host/maintenance/timer_handlers.h"
#include "service/host/service_application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A service in a temporary program directory, its log in <dir>/logs.
class Service {
public:
    // The temporary directory holds konfig.ini, whose [logging] dir line points into it, followed
    // by the test's own sections. The file is closed before the service object is made, and that
    // object gets the directory path ending in "/".
    explicit Service(const QByteArray& konfig) {
        EXPECT_TRUE(dir_.isValid());
        QFile f(dir_.filePath("konfig.ini"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[logging]\ndir=" + dir_.filePath("logs").toUtf8() + "/\n" + konfig);
        f.close();
        service_ = std::make_unique<TBVWinService>(dir_.path() + "/");
    }
    // The destructor stops the service, so a test that never calls stop() still gets exactly one
    // ServiceStop.
    ~Service() { stop(); }

    TBVWinService& operator*() { return *service_; }
    TBVWinService* operator->() { return service_.get(); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // stopped_ makes ServiceStop run only once, however often stop(), texts() and the destructor
    // reach this point.
    void stop() {
        if (!stopped_)
            service_->ServiceStop();
        stopped_ = true;
    }

    // The texts of today's log lines (after the stop, when everything is written).
    QStringList texts() {
        stop();
        QFile f(dir_.filePath("logs/BVWinS-" + QDate::currentDate().toString("yyyy-MM-dd") + ".log"));
        QStringList out;
        // If today's log cannot be opened, the result is an empty list.
        if (f.open(QIODevice::ReadOnly))
            for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts))
                out << line.mid(13); // after "hh:nn:ss:zzz "
        return out;
    }

private:
    // dir_ is declared before service_, so service_ is destroyed first and the directory stays in
    // place while the service object goes away.
    QTemporaryDir dir_;
    std::unique_ptr<TBVWinService> service_;
    bool stopped_ = false;
};

// This builds a POCSAG alarm record with only its time and RIC set.
PAlarmData record_at(const QDateTime& time, const QString& ric) {
    auto r = std::make_shared<TAlarmData>();
    r->DataSource = dsPOCSAG;
    r->POCSAG_RIC = ric;
    r->AlarmZeit = time;
    return r;
}

// Due means last + period <= now. With now−60 and a period of 60 the sum is exactly now, so it is
// due; with now−59 the sum is now+1, so it is not. An invalid stamp always counts as due.
TEST(MaintenanceSchedule, DueOnceLastRunPlusPeriodIsNotAfterNow) {
    const QDateTime now(QDate(2024, 3, 1), QTime(10, 0));
    struct Case {
        QDateTime last;
        qint64 period;
        bool due;
    };
    const Case cases[] = {
        {now.addSecs(-60), 60, true},        // exactly at the end of the period
        {now.addSecs(-59), 60, false},       // one second early
        {now, 0, true},                      // period 0: every tick
        {maintenance_zero_time(), 60, true}, // never ran
        {QDateTime(), 3600, true},           // no stamp at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(maintenance_due(c.last, c.period, now), c.due) << c.last.toString().toStdString();
}

// The ticks are driven by hand with explicit times rather than by tmr_wartung. With
// alarmdata_ttl=60, at start+61 min the record made at the start (3660 s old) goes and the one 30
// s old stays. With logging_hours=1, the entry written at real time near the start goes and the
// entry 10 minutes old stays.
TEST(Maintenance, EachTaskRunsWhenItsPeriodHasPassedAndRemovesWhatIsTooOld) {
    Service svc("[debug]\nlevel=3\n[wartung]\nalarmdata_ttl=60\n[httpserver]\nlogging_hours=1\n"
                "[qualify]\naktiv=1\nrepeat=60\n");
    svc->ServiceStart();
    ASSERT_TRUE(svc->tmr_wartung.isActive());
    const QDateTime start = svc->Maintenance.last_logfile_check;
    ASSERT_TRUE(start.isValid());

    // At the start time only the status report is due.
    svc->Maintenance.maintenance_tick(start);
    EXPECT_EQ(svc->Maintenance.last_qualify_send, start);
    EXPECT_EQ(svc->Maintenance.last_weblogdata_check, start);

    // 61 minutes on: every task is due. Records and entries older than their limit go.
    const QDateTime later = start.addSecs(61 * 60);
    svc->AlarmList.add(record_at(start, "old"));
    svc->AlarmList.add(record_at(later.addSecs(-30), "young"));
    svc->WebLog.insert_webdata(dsPOCSAG, "entry of the start", false, asUnknown); // made now
    auto young = std::make_unique<TWebLogData>();
    young->Text = "young entry";
    young->Time = later.addSecs(-10 * 60);
    svc->WebLog.WebLogList().append(std::move(young));
    const int entries_before = svc->WebLog.WebLogList().count(); // with the start's own entry
    // Coordinates: 10 minutes and one second old goes, exactly 10 minutes old stays.
    for (const int age : {10 * 60 + 1, 10 * 60, 30}) {
        TPocsagKoordinaten k;
        k.KoordinatenRIC = QString::number(age);
        k.AlarmZeit = later.addSecs(-age);
        svc->Steps.PocsagKoordinatenList.append(k);
    }

    svc->Maintenance.maintenance_tick(later);
    ASSERT_EQ(svc->Steps.PocsagKoordinatenList.size(), 2);
    EXPECT_EQ(svc->Steps.PocsagKoordinatenList[0].KoordinatenRIC, "600");
    EXPECT_EQ(svc->Steps.PocsagKoordinatenList[1].KoordinatenRIC, "30");
    const std::vector<PAlarmData> records = svc->AlarmList.snapshot();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->POCSAG_RIC, "young");
    const QList<TWebLogData> entries = svc->WebLog.WebLogList().snapshot();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].Text, "young entry");
    // More than two entries shows that the start wrote entries of its own besides the two added
    // here.
    EXPECT_GT(entries_before, 2);
    for (const QDateTime* stamp :
         {&svc->Maintenance.last_logfile_check, &svc->Maintenance.last_weblogdata_check,
          &svc->Maintenance.last_alarmdata_check, &svc->Maintenance.last_recordings_check,
          &svc->Maintenance.last_koordinaten_check, &svc->Maintenance.last_te_double_check,
          &svc->Maintenance.last_qualify_send})
        EXPECT_EQ(*stamp, later);

    const QStringList texts = svc.texts();
    // There is one Qualify-Check per tick. The other checks follow the second one in the tick's
    // own order, and indexOf returning -1 for a missing line fails the ordering check.
    EXPECT_EQ(texts.count("Qualify-Check"), 2);
    const QStringList checks{"LogFile-Check",   "WebLog-Data-Check", "AlarmData-Check",
                             "Aufnahmen-Check", "Koordinaten-Check", "Texterkennung-Check"};
    int last_index = texts.indexOf("Qualify-Check", texts.indexOf("Qualify-Check") + 1);
    for (const QString& check : checks) {
        EXPECT_EQ(texts.count(check), 1) << check.toStdString();
        const int index = texts.indexOf(check);
        EXPECT_GT(index, last_index) << check.toStdString(); // in the order of the tick
        last_index = index;
    }
    // Only the record at index 0 is deleted, and only coordinate entry 0 (601 s old) goes.
    EXPECT_TRUE(texts.contains("lösche AlarmData [0]"));
    EXPECT_FALSE(texts.contains("lösche AlarmData [1]"));
    EXPECT_TRUE(texts.contains("Delete_Old_AlarmData"));
    EXPECT_TRUE(texts.contains("Delete_Old_WebLogData"));
    EXPECT_TRUE(texts.contains("Delete_Old_Koordinaten"));
    EXPECT_TRUE(texts.contains("lösche Koordinaten [0]"));
    EXPECT_FALSE(texts.contains("lösche Koordinaten [1]"));
}

// logfile_check_intervall=0 makes the file check due at this tick. Non-empty files older than
// [logging] days=30 in logs, whatever their name, and older than [soundcards] days=10 in aufnahme
// are removed. Empty files and files a day inside the limit stay.
TEST(Maintenance, OldNonEmptyLogFilesAndRecordingsGoEmptyOnesStay) {
    Service svc("[wartung]\nlogfile_check_intervall=0\n[logging]\ndays=30\n[soundcards]\ndays=10\n");
    svc->ServiceStart();
    EXPECT_TRUE(QDir(svc.path("aufnahme")).exists()); // the start creates the recordings' folder
    ASSERT_TRUE(QDir().mkpath(svc.path("aufnahme")));
    ASSERT_TRUE(QDir().mkpath(svc.path("logs")));
    const QDateTime now = QDateTime::currentDateTime();
    struct File {
        QString name;
        int age_days;
        bool empty;
        bool gone;
    };
    const File files[] = {
        {"logs/other-program.log", 31, false, true}, {"logs/empty.log", 31, true, false},
        {"logs/recent.log", 29, false, false},       {"aufnahme/old.wav", 11, false, true},
        {"aufnahme/empty.wav", 11, true, false},     {"aufnahme/recent.wav", 9, false, false},
    };
    for (const File& f : files) {
        QFile file(svc.path(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << f.name.toStdString();
        if (!f.empty)
            file.write("x");
        // Without the flush, the buffered byte would be written at close and reset the
        // modification time set below.
        ASSERT_TRUE(file.flush()); // written before the time is set
        ASSERT_TRUE(file.setFileTime(now.addDays(-f.age_days), QFileDevice::FileModificationTime));
    }
    svc->Maintenance.maintenance_tick(now);
    for (const File& f : files)
        EXPECT_EQ(!QFile::exists(svc.path(f.name)), f.gone) << f.name.toStdString();
}

// Level 6 with the timer, event-check and vehicle-5 switches gives these lines in this order. A
// missing line has index -1 and so fails the EXPECT_GT. The supervision timer runs every 5000 ms.
TEST(ThreadStartUp, LinesInTheirOrderAndSupervisionTimer) {
    Service svc("[debug]\nlevel=6\n[timer]\naktiv=1\n[eventqualify]\naktiv=1\n[tetra]\nfzg_5=1\n");
    svc->ServiceStart();
    EXPECT_FALSE(svc->start_failed());
    EXPECT_TRUE(svc->tmr_checkevent.isActive());
    EXPECT_EQ(svc->tmr_checkevent.interval(), 5000);
    for (const QTimer* t :
         {&svc->tmr_wartung, &svc->tmr_audio_files_push, &svc->tmr_queue, &svc->ApiLink.tmr_queue_http})
        EXPECT_TRUE(t->isActive());
    const QStringList texts = svc.texts();
    const QStringList expected{"Debug-Level [6]",   "sstatus_fzg[5] TRUE", "Timer aktiv",
                               "Event-Check aktiv", "ACTIONList aktiv",    "WindowsUpdateSearch deaktiviert"};
    int last_index = -1;
    for (const QString& line : expected) {
        const int index = texts.indexOf(line);
        EXPECT_GT(index, last_index) << line.toStdString();
        last_index = index;
    }
}

// Runs the main thread's events until cond holds (false when a generous deadline passed first).
template <class Cond> bool events_until(Cond cond) {
    // Events are processed in slices of up to 50 ms. cond is checked once more after the loop, so
    // a condition that turns true just at the deadline still counts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!cond() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return cond();
}

// The dispatcher's and the send timer rest while their queues are empty; an item that waits for
// the dispatcher's timer (an IPC line) switches it on, and it rests again once the item is done.
// The other timers keep their pace.
TEST(Timers, QueueTimersRestWhileTheirQueuesAreEmpty) {
    Service svc("");
    svc->ServiceStart();
    ASSERT_FALSE(svc->start_failed());
    EXPECT_TRUE(
        events_until([&] { return !svc->tmr_queue.isActive() && !svc->ApiLink.tmr_queue_http.isActive(); }));
    EXPECT_TRUE(svc->tmr_wartung.isActive());
    EXPECT_TRUE(svc->tmr_audio_files_push.isActive());

    // The pushed IPC item waits for the dispatcher's timer, so arm_dispatch_timer switches it on
    // at 100 ms. Once the queue is empty the timer rests again, and the item leaves its "queue
    // IPC" line.
    svc->queues().IPC_Queue.push({.Fdata = QStringLiteral("ruhig")}); // as the IPC server does
    svc->arm_dispatch_timer();
    EXPECT_TRUE(events_until([&] { return svc->tmr_queue.isActive(); }));
    EXPECT_EQ(svc->tmr_queue.interval(), 100);
    EXPECT_TRUE(
        events_until([&] { return svc->queues().IPC_Queue.count() == 0 && !svc->tmr_queue.isActive(); }));
    EXPECT_TRUE(svc.texts().contains(QStringLiteral("queue IPC [ruhig]")));
}

// Without [timer], [eventqualify] and [tetra] switches, the start still reaches the action list.
TEST(ThreadStartUp, WithoutItsSwitchesNoSupervisionAndNoFlagLine) {
    Service svc("[debug]\nlevel=5\n");
    svc->ServiceStart();
    EXPECT_FALSE(svc->tmr_checkevent.isActive());
    const QStringList texts = svc.texts();
    EXPECT_TRUE(texts.filter("sstatus_fzg").isEmpty());
    EXPECT_FALSE(texts.contains("Timer aktiv"));
    EXPECT_FALSE(texts.contains("Event-Check aktiv"));
    EXPECT_TRUE(texts.contains("ACTIONList aktiv"));
}

// An unopenable database directory makes start_failed() true and leaves every timer off.
// pipeline_open() is still true, and the log still ends with the stop's lines.
TEST(ThreadStartUp, DatabaseThatCannotBeOpenedEndsTheStretchAndLeavesTheTimersOff) {
    Service svc("[db]\ndir=/nonexistent-bvwins-dir/\n[timer]\naktiv=1\n");
    svc->ServiceStart();
    EXPECT_TRUE(svc->start_failed()); // the program stops and exits non-zero
    for (const QTimer* t : {&svc->tmr_checkevent, &svc->tmr_wartung, &svc->tmr_audio_files_push,
                            &svc->tmr_queue, &svc->ApiLink.tmr_queue_http})
        EXPECT_FALSE(t->isActive());
    EXPECT_TRUE(svc->pipeline_open()); // the first stretch ran: what arrives waits in its queue
    const QStringList texts = svc.texts();
    EXPECT_FALSE(texts.filter(QRegularExpression(R"(^!!! start Fehler 2 \[.+\]$)")).isEmpty());
    EXPECT_FALSE(texts.contains("Timer aktiv"));
    EXPECT_FALSE(texts.contains("ACTIONList aktiv"));
    EXPECT_TRUE(texts.contains("beende BVHTTPThread"));
    EXPECT_EQ(texts.last(), "alles beendet");
}

// After stop the lists are empty and the HTTP thread is gone. The late calls below pass the test
// simply by returning.
TEST(Stop, ClosesThePipelineEmptiesTheListsAndIsSafeAgainstLateEvents) {
    Service svc("");
    svc->ServiceStart();
    svc->AlarmList.add(record_at(QDateTime::currentDateTime(), "1234"));
    svc.stop();
    EXPECT_FALSE(svc->pipeline_open());
    EXPECT_EQ(svc->AlarmList.size(), 0);
    EXPECT_EQ(svc->WebLog.WebLogList().count(), 0);
    EXPECT_FALSE(svc->tmr_wartung.isActive());
    EXPECT_FALSE(svc->ApiLink.BVHTTPThread);
    // A late event of a thread still ending finds the containers there.
    svc->WebLog.insert_webdata(dsUnknown, "late", false, asUnknown);
    svc->writelog("late line");
    svc->Maintenance.maintenance_tick(QDateTime::currentDateTime().addDays(1));
}

// A Scope held on another thread raises running() to 1. wait_idle calls its step function
// repeatedly while a handler runs; here the third step releases the handler, and running() then
// falls to 0. A second wait_idle with nothing running must never call its step.
TEST(TimerHandlers, WaitIdleWaitsForARunningHandlerReportingEachStep) {
    TTimerHandlers handlers;
    std::atomic<bool> release{false};
    std::atomic<bool> entered{false};
    std::thread handler([&] {
        TTimerHandlers::Scope running(handlers);
        entered = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    // The test waits until the thread is inside the Scope, so the check of running() == 1 does not
    // race the thread's start.
    while (!entered)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(handlers.running(), 1);
    int steps = 0;
    handlers.wait_idle(10, [&] {
        if (++steps == 3)
            release = true;
    });
    EXPECT_GE(steps, 3);
    EXPECT_EQ(handlers.running(), 0);
    handler.join();
    handlers.wait_idle(10, [&] { ADD_FAILURE() << "no handler runs"; });
}

} // namespace

// The application object is created before any test, so the service objects' timers and event
// processing have one.
int main(int argc, char** argv) {
    TServiceApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// writelog escapes CR, LF and ESC as \x0D, \x0A and \x1B but keeps the tab, so the forged time
// stamp stays inside the one line. The second check makes sure no split-off tail appears as a line
// of its own.
TEST(ServiceLog, ControlCharactersOfOutsideTextCannotStartALineOfTheirOwn) {
    Service svc("");
    svc->ServiceStart();
    svc->writelog(QStringLiteral("RIC Alarm ok:[1234567|a][Feuer\r\n12:00:00:000 forged\x1b[0m]\tend"));
    const QStringList texts = svc.texts();
    EXPECT_TRUE(texts.contains("RIC Alarm ok:[1234567|a][Feuer\\x0D\\x0A12:00:00:000 forged\\x1B[0m]\tend"))
        << texts.join('\n').toStdString();
    EXPECT_FALSE(texts.contains("00:000 forged\\x1B[0m]\tend"));
}
