// Service-control routines against a stand-in systemctl.
#include "systemctl_standin.h"

#include "common/servicecontrol/systemctl_runner.h"
#include "common/servicecontrol/unit_service.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QString kUnit = QStringLiteral("monitord.service");
// Short polls and a bound that a stand-in never reaches unless a test wants it to.
const TServiceWait kFastWait{10, 20000};

class ServiceControlTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(standin.valid()); }
    TSystemctlStandIn standin;
};

struct StateCase {
    const char* active_state; // nullptr: the unit is unknown
    int status;
};

TEST_F(ServiceControlTest, StatusAndRunningFollowTheUnitsState) {
    const StateCase cases[] = {
        {"active", SERVICE_STATE_RUNNING},           {"reloading", SERVICE_STATE_RUNNING},
        {"activating", SERVICE_STATE_START_PENDING}, {"deactivating", SERVICE_STATE_STOP_PENDING},
        {"inactive", SERVICE_STATE_STOPPED},         {"failed", SERVICE_STATE_STOPPED},
        {"something-new", SERVICE_STATE_UNKNOWN},    {nullptr, SERVICE_STATE_UNKNOWN},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.active_state ? c.active_state : "unknown unit");
        TSystemctlStandIn local;
        ASSERT_TRUE(local.valid());
        if (c.active_state) {
            // With only one state, every show answers it.
            local.set_states(kUnit, {QString::fromLatin1(c.active_state)});
        }
        // Without a states file the script prints LoadState=not-found, which maps to
        // SERVICE_STATE_UNKNOWN just like an ActiveState that is not known.
        EXPECT_EQ(service_get_status(QString(), QStringLiteral("monitord")), c.status);
        EXPECT_EQ(service_running(QString(), QStringLiteral("monitord")), c.status == SERVICE_STATE_RUNNING);
        // The show call names the unit with .service appended to the service name.
        EXPECT_TRUE(
            local.calls_of(QStringLiteral("show")).first().endsWith(QStringLiteral(" monitord.service")));
    }
}

TEST_F(ServiceControlTest, StatusIsZeroWhenSystemctlFailsOrCannotRun) {
    standin.set_states(kUnit, {QStringLiteral("active")});
    standin.set_rc(QStringLiteral("show"), 1);
    // show exits 1, so the status is 0 rather than the state in the file.
    EXPECT_EQ(service_get_status(QString(), QStringLiteral("monitord")), 0);

    qputenv("BVWINS_SYSTEMCTL", "/nonexistent/bvwins-test/systemctl");
    // The same 0 comes when systemctl cannot be started, and start and stop then return false.
    EXPECT_EQ(service_get_status(QString(), QStringLiteral("monitord")), 0);
    EXPECT_FALSE(service_start(QString(), QStringLiteral("monitord"), kFastWait));
    EXPECT_FALSE(service_stop(QString(), QStringLiteral("monitord"), kFastWait));
}

TEST_F(ServiceControlTest, AQueryTellsWhyTheStateCouldNotBeRead) {
    // systemd answered: a state, no reason, also for a unit it does not know.
    standin.set_states(kUnit, {QStringLiteral("active")});
    TServiceQuery found = service_query(QString(), QStringLiteral("monitord"));
    EXPECT_EQ(found.state, SERVICE_STATE_RUNNING);
    EXPECT_TRUE(found.error.isEmpty());
    found = service_query(QString(), QStringLiteral("gibtsnicht"));
    EXPECT_EQ(found.state, SERVICE_STATE_UNKNOWN);
    EXPECT_TRUE(found.error.isEmpty());

    // systemctl fails: its message on standard error is the reason.
    standin.set_rc(QStringLiteral("show"), 1);
    found = service_query(QString(), QStringLiteral("monitord"));
    EXPECT_EQ(found.state, SERVICE_STATE_UNKNOWN);
    // The script prints "refused" on standard error when an .rc file exists, and that text becomes
    // the reason.
    EXPECT_EQ(found.error, QStringLiteral("refused"));

    // systemctl cannot be started at all.
    qputenv("BVWINS_SYSTEMCTL", "/nonexistent/bvwins-test/systemctl");
    found = service_query(QString(), QStringLiteral("monitord"));
    EXPECT_EQ(found.state, SERVICE_STATE_UNKNOWN);
    EXPECT_TRUE(
        found.error.startsWith(QStringLiteral("/nonexistent/bvwins-test/systemctl lässt sich nicht starten")))
        << found.error.toStdString();

    // A name of another computer also yields UNKNOWN with a non-empty reason.
    found = service_query(QStringLiteral("leitstelle-pc"), QStringLiteral("monitord"));
    EXPECT_EQ(found.state, SERVICE_STATE_UNKNOWN);
    EXPECT_FALSE(found.error.isEmpty());
}

TEST_F(ServiceControlTest, ServiceNamesMapToUnitFilesWithoutRegardToCase) {
    // An empty unit file in the unit directory is enough for the name lookup.
    QFile unit_file(standin.unit_dir() + QStringLiteral("/BVWinService.service"));
    ASSERT_TRUE(unit_file.open(QIODevice::WriteOnly));
    unit_file.close();
    standin.set_states(QStringLiteral("BVWinService.service"), {QStringLiteral("active")});

    // The lookup ignores case and an existing .service suffix, and returns the file's own
    // spelling.
    EXPECT_EQ(bv::systemd::unit_name_for_service(QStringLiteral("bvwinservice")),
              QStringLiteral("BVWinService.service"));
    EXPECT_EQ(bv::systemd::unit_name_for_service(QStringLiteral("BVWINSERVICE.service")),
              QStringLiteral("BVWinService.service"));
    // With no matching file, .service is appended to the name as given.
    EXPECT_EQ(bv::systemd::unit_name_for_service(QStringLiteral("monitord")),
              QStringLiteral("monitord.service"));
    EXPECT_TRUE(service_running(QString(), QStringLiteral("bvwinservice")));
    // localhost counts as this computer, and the name maps to the same unit as above.
    EXPECT_TRUE(service_running(QStringLiteral("localhost"), QStringLiteral("BVWinService")));
}

TEST_F(ServiceControlTest, OtherComputersAndUnusableNamesAreNeverAsked) {
    standin.set_states(kUnit, {QStringLiteral("active")});
    EXPECT_EQ(service_get_status(QStringLiteral("leitstelle-pc"), QStringLiteral("monitord")), 0);
    EXPECT_FALSE(service_stop(QStringLiteral("leitstelle-pc"), QStringLiteral("monitord"), kFastWait));
    // Empty names, names starting with a dash, and names holding a slash, space or newline are
    // refused. The check after the loop shows that systemctl never ran for any of them.
    for (const char* name : {"", "-H", "--all", "a/b", "two words", "line\nbreak"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(service_get_status(QString(), QString::fromLatin1(name)), 0);
        EXPECT_FALSE(service_start(QString(), QString::fromLatin1(name), kFastWait));
    }
    EXPECT_TRUE(standin.calls().isEmpty());
}

TEST_F(ServiceControlTest, StartWaitsWhileTheUnitIsActivating) {
    // The first show answers inactive, and start then copies the four states over. Polls answer
    // activating three times and then active, so service_start returns true.
    standin.set_states(kUnit, {QStringLiteral("inactive")});
    standin.set_states_after(kUnit, QStringLiteral("start"),
                             {QStringLiteral("activating"), QStringLiteral("activating"),
                              QStringLiteral("activating"), QStringLiteral("active")});
    EXPECT_TRUE(service_start(QString(), QStringLiteral("monitord"), kFastWait));
    ASSERT_EQ(standin.calls_of(QStringLiteral("start")).size(), 1);
    EXPECT_TRUE(
        standin.calls_of(QStringLiteral("start")).first().endsWith(QStringLiteral("start monitord.service")));
    // The last state, active, stays for every later show.
    EXPECT_TRUE(service_running(QString(), QStringLiteral("monitord")));
}

struct StartCase {
    const char* name;
    QStringList before;
    QStringList after_start; // empty: the start leaves the states as they are
    int start_rc;
    bool expect_start_call;
};

TEST_F(ServiceControlTest, StartFailures) {
    const StartCase cases[] = {
        // A running service refuses a second start: false although it runs.
        {"already running", {QStringLiteral("active")}, {}, 0, false},
        {"unknown unit", {}, {}, 0, false},
        {"start refused", {QStringLiteral("inactive")}, {}, 1, true},
        {"start fails while activating",
         {QStringLiteral("inactive")},
         {QStringLiteral("activating"), QStringLiteral("activating"), QStringLiteral("failed")},
         0,
         true},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSystemctlStandIn local;
        ASSERT_TRUE(local.valid());
        // An empty before list leaves no states file, so the unit is unknown.
        if (!c.before.isEmpty()) {
            local.set_states(kUnit, c.before);
        }
        if (!c.after_start.isEmpty()) {
            local.set_states_after(kUnit, QStringLiteral("start"), c.after_start);
        }
        if (c.start_rc != 0) {
            // The refused start is still recorded, because the script logs before checking its .rc
            // file.
            local.set_rc(QStringLiteral("start"), c.start_rc);
        }
        EXPECT_FALSE(service_start(QString(), QStringLiteral("monitord"), kFastWait));
        // In the already-running and unknown cases, the state read before starting ends the
        // routine without a start call.
        EXPECT_EQ(local.calls_of(QStringLiteral("start")).size(), c.expect_start_call ? 1 : 0);
    }
}

TEST_F(ServiceControlTest, StartGivesUpAtItsBoundWhenTheUnitStaysActivating) {
    standin.set_states(kUnit, {QStringLiteral("inactive")});
    // A single line never pops, so every poll answers activating until the bound is reached.
    standin.set_states_after(kUnit, QStringLiteral("start"), {QStringLiteral("activating")});
    // The second value is a tenth of kFastWait's, so this wait ends sooner.
    EXPECT_FALSE(service_start(QString(), QStringLiteral("monitord"), TServiceWait{10, 2000}));
    // After giving up, the unit is still reported as starting.
    EXPECT_EQ(service_get_status(QString(), QStringLiteral("monitord")), SERVICE_STATE_START_PENDING);
}

struct StopCase {
    const char* name;
    QStringList before;
    QStringList after_stop;
    int stop_rc;
    bool expected;
};

TEST_F(ServiceControlTest, StopWaitsWhileTheUnitIsDeactivating) {
    const StopCase cases[] = {
        {"stops after some polls",
         {QStringLiteral("active")},
         {QStringLiteral("deactivating"), QStringLiteral("deactivating"), QStringLiteral("deactivating"),
          QStringLiteral("inactive")},
         0,
         true},
        {"ends as failed",
         {QStringLiteral("active")},
         {QStringLiteral("deactivating"), QStringLiteral("failed")},
         0,
         true},
        {"was not running", {QStringLiteral("inactive")}, {}, 0, true},
        {"started again at once", {QStringLiteral("active")}, {QStringLiteral("active")}, 0, false},
        {"unknown unit", {}, {}, 0, false},
        {"stop refused", {QStringLiteral("active")}, {}, 1, false},
        {"stop refused but stopped", {QStringLiteral("inactive")}, {}, 1, true},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSystemctlStandIn local;
        ASSERT_TRUE(local.valid());
        if (!c.before.isEmpty()) {
            local.set_states(kUnit, c.before);
        }
        if (!c.after_stop.isEmpty()) {
            local.set_states_after(kUnit, QStringLiteral("stop"), c.after_stop);
        }
        if (c.stop_rc != 0) {
            local.set_rc(QStringLiteral("stop"), c.stop_rc);
        }
        EXPECT_EQ(service_stop(QString(), QStringLiteral("monitord"), kFastWait), c.expected);
        // Only cases with states after stop have a final state to check; in the others the before
        // state remains.
        if (c.expected && !c.after_stop.isEmpty()) {
            EXPECT_EQ(service_get_status(QString(), QStringLiteral("monitord")), SERVICE_STATE_STOPPED);
        }
    }
}

TEST_F(ServiceControlTest, StopGivesUpAtItsBoundWhenTheUnitStaysDeactivating) {
    standin.set_states(kUnit, {QStringLiteral("active")});
    // The one deactivating line stays for every poll, so only the bound ends the wait.
    standin.set_states_after(kUnit, QStringLiteral("stop"), {QStringLiteral("deactivating")});
    EXPECT_FALSE(service_stop(QString(), QStringLiteral("monitord"), TServiceWait{10, 2000}));
}

TEST_F(ServiceControlTest, RoutinesWorkFromAnotherThread) {
    standin.set_states(kUnit, {QStringLiteral("active")});
    bool running = false;
    // The lambda writes running by reference. wait returns true only once the thread has finished,
    // so reading running afterwards sees the write.
    QThread* thread =
        QThread::create([&running] { running = service_running(QString(), QStringLiteral("monitord")); });
    thread->start();
    ASSERT_TRUE(thread->wait(30000));
    delete thread;
    EXPECT_TRUE(running);
}

} // namespace
