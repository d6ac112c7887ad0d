// The status dialog of the menus "Dienst" and "monitord" against a stand-in systemctl.
#include "admin/ui/service/service_status_dialog.h"

#include "tests/common/servicecontrol/systemctl_standin.h"
#include "tests/support/deadline.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TPhase {
    QString text;
    QColor colour;
};

// Short aliases for the dialog's panel colours, so that each case row lists its colours in one
// line beside its phases.
const QColor Y = Tfrm_service_status::kYellow;
const QColor R = Tfrm_service_status::kRed;
const QColor DG = Tfrm_service_status::kDarkGreen;
const QColor BG = Tfrm_service_status::kBrightGreen;

// One row of the job table: the unit's starting state, whether start is refused, and what the
// dialog must produce for it: the phase texts and colours, the systemctl verbs and the final panel
// text.
struct TJobCase {
    const char* name;
    // The value given to dialog.job; in the table 0 goes with a stop, 1 with a start and 2 with a
    // restart.
    int job;
    const char* initial; // ActiveState at the start; nullptr: no such unit
    bool start_refused;  // systemctl start fails and the unit stays as it is
    QStringList phases;  // panel texts in order ("Status: prüfe..." before the result)
    // Runs in step with phases: colours[i] is the colour sent with phases[i], and the last entry
    // must also be the colour of the status shape at the end.
    std::vector<QColor> colours;
    QStringList verbs; // systemctl verbs other than show, in order
    const char* final_text;
};

// Reduces each recorded call to its first word that is not an option and drops "show", so only the
// verbs that change the unit remain. For example, a call "--quiet stop X" yields "stop", and a
// call starting with "show" yields nothing.
QStringList verbs_of(const QStringList& calls) {
    QStringList verbs;
    for (const QString& call : calls) {
        const QStringList words = call.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& w : words)
            if (!w.startsWith(QLatin1Char('-'))) {
                if (w != QStringLiteral("show"))
                    verbs << w;
                // Only the first word that is not an option counts, so the unit name after the
                // verb is never taken for a verb.
                break;
            }
    }
    return verbs;
}

} // namespace

TEST(ServiceStatusDialog, EachJobShowsItsPhasesAndTheStateFoundAfterwards) {
    const TJobCase cases[] = {
        {"restart of a running service",
         2,
         "active",
         false,
         {"Status: prüfe aktuellen Status...", "Status: stoppe Dienst...", "Status: starte Dienst...",
          "Status: prüfe...", "Status: gestartet"},
         {Y, R, DG, DG, BG},
         {"stop", "start"},
         "Status: gestartet"},
        {"restart of a stopped service",
         2,
         "inactive",
         false,
         {"Status: prüfe aktuellen Status...", "Status: starte Dienst...", "Status: prüfe...",
          "Status: gestartet"},
         {Y, DG, DG, BG},
         {"start"},
         "Status: gestartet"},
        {"start refused",
         1,
         "inactive",
         true,
         {"Status: start Dienst...", "Status: prüfe...", "Status: beendet"},
         {Y, Y, R},
         {"start"},
         "Status: beendet"},
        {"stop of a running service",
         0,
         "active",
         false,
         {"Status: stoppe Dienst...", "Status: prüfe...", "Status: beendet"},
         {Y, Y, R},
         {"stop"},
         "Status: beendet"},
        {"stop of a service that is not installed",
         0,
         nullptr,
         false,
         {"Status: stoppe Dienst...", "Status: prüfe...", "Status: beendet"},
         {Y, Y, R},
         {},
         "Status: beendet"},
    };
    for (const TJobCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSystemctlStandIn standin;
        ASSERT_TRUE(standin.valid());
        QFile unit_file(standin.unit_dir() + QStringLiteral("/BVWinService.service"));
        // If the unit file cannot be created, the case stops here before any dialog runs.
        ASSERT_TRUE(unit_file.open(QIODevice::WriteOnly));
        unit_file.close();
        const QString unit = QStringLiteral("BVWinService.service");
        // With initial == nullptr no state is set for the unit. This is how the table expresses
        // "no such unit", and the last row then expects no verb at all.
        if (c.initial) {
            standin.set_states(unit, {QString::fromLatin1(c.initial)});
            // After a stop the unit reads inactive, and after a start it reads active. A refused
            // start sets no later state, so the unit keeps its starting state.
            standin.set_states_after(unit, QStringLiteral("stop"), {QStringLiteral("inactive")});
            if (!c.start_refused)
                standin.set_states_after(unit, QStringLiteral("start"), {QStringLiteral("active")});
        }
        // A return code of 1 for start makes the start fail; the refused row then expects a final
        // "beendet" in red.
        if (c.start_refused)
            standin.set_rc(QStringLiteral("start"), 1);

        Tfrm_service_status dialog;
        dialog.servicename = QStringLiteral("BVWinService");
        dialog.job = c.job;
        QStringList texts;
        std::vector<QColor> colours;
        // Every phase is captured in the order it is emitted; texts and colours grow together, so
        // their indices match.
        QObject::connect(&dialog, &Tfrm_service_status::phase,
                         [&](const QString& text, const QColor& colour) {
                             texts << text;
                             colours.push_back(colour);
                         });
        dialog.show();
        // The close button stays disabled while the job runs. Its enabling is the only point the
        // test waits on, bounded by a 30 s deadline.
        EXPECT_FALSE(dialog.btn_close->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.btn_close->isEnabled(); }, test_deadline(30000)));

        EXPECT_EQ(texts, c.phases);
        EXPECT_EQ(colours, c.colours);
        EXPECT_EQ(verbs_of(standin.calls()), c.verbs);
        EXPECT_EQ(dialog.pnl_status->text(), QString::fromUtf8(c.final_text));
        // The shape must end in the colour of the last phase, so the panel text and the shape
        // agree.
        EXPECT_EQ(dialog.shape_status->palette().color(QPalette::Window), c.colours.back());
        // The title is "Dienst: " followed by servicename.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dienst: BVWinService"));
        dialog.close();
    }
}

// Replaces systemctl with a script that always fails with a bus error. For every job the dialog
// must report the state as unknown, give the reason and show grey, and it must never report
// "beendet".
TEST(ServiceStatusDialog, AStateSystemdCannotTellIsUnknownWithTheReasonNeverBeendet) {
    TSystemctlStandIn standin; // its own unit directory; systemctl is the failing script below
    ASSERT_TRUE(standin.valid());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("systemctl"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The script writes its message to stderr and exits with 1. The expected panel text above
    // embeds exactly this message after "systemd nicht erreichbar: ".
    file.write("#!/bin/sh\necho 'Failed to connect to bus: No such file or directory' >&2\nexit 1\n");
    file.close();
    // Without the execute bit the script could not be run as systemctl; the owner bits are enough
    // for the process that runs the test.
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("BVWINS_SYSTEMCTL", QFile::encodeName(script));
    const QString unknown = QStringLiteral(
        "Status: unbekannt (systemd nicht erreichbar: Failed to connect to bus: No such file or "
        "directory)");
    // The same failure is checked for stop, start and restart.
    for (const int job : {0, 1, 2}) {
        SCOPED_TRACE(job);
        Tfrm_service_status dialog;
        dialog.job = job;
        QStringList texts;
        QObject::connect(&dialog, &Tfrm_service_status::phase,
                         [&](const QString& text, const QColor&) { texts << text; });
        dialog.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.btn_close->isEnabled(); }, test_deadline(30000)));
        EXPECT_EQ(dialog.pnl_status->text(), unknown);
        // The dialog has grown to its text: every line of the reason shows, inside the dialog.
        const QLabel& panel = *dialog.pnl_status;
        // Layout may settle after the text is set, so the geometry is polled. The panel must be at
        // least as tall as its text needs at its current width, and the panel and the close button
        // must both lie inside the dialog's rect. The values streamed after the check are printed
        // only on failure.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return panel.height() >= panel.heightForWidth(panel.width()) &&
                       dialog.rect().contains(panel.geometry()) &&
                       dialog.rect().contains(dialog.btn_close->geometry());
            },
            test_deadline(10000)))
            << dialog.width() << " x " << dialog.height() << ", panel " << panel.width() << " x "
            << panel.height() << " needs " << panel.heightForWidth(panel.width());
        // Grey marks the unknown state, unlike the red that the first test expects with "beendet".
        EXPECT_EQ(dialog.shape_status->palette().color(QPalette::Window), Tfrm_service_status::kGrey);
        EXPECT_FALSE(texts.contains(QStringLiteral("Status: beendet")));
        // The dialog's status field stays false when the state cannot be read.
        EXPECT_FALSE(dialog.status);
        dialog.close();
    }
}

// Job 9 runs nothing and only shows the result. With sec_max = 2 the button counts down to "OK (1
// Sek.)", and then the dialog closes itself as accepted. In the second block a click on OK closes
// the dialog before the countdown ends.
TEST(ServiceStatusDialog, CountsDownAndClosesItselfOrOnOk) {
    TSystemctlStandIn standin;
    ASSERT_TRUE(standin.valid());
    {
        Tfrm_service_status dialog;
        dialog.job = 9; // no job: only the result
        dialog.sec_max = 2;
        // No servicename is set, so the title is "BVWinS-Dienst"; it is checked before show().
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("BVWinS-Dienst"));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.btn_close->isEnabled(); }, test_deadline(10000)));
        // With sec_max = 2, one elapsed second leaves 1, which the button shows as "OK (1 Sek.)".
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.btn_close->text() == QStringLiteral("OK (1 Sek.)"); },
                                    test_deadline(10000)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, test_deadline(10000)));
        // The dialog closes itself once sec_elapsed reaches sec_max.
        EXPECT_EQ(dialog.sec_elapsed, 2);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    {
        Tfrm_service_status dialog;
        dialog.job = 9;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.btn_close->isEnabled(); }, test_deadline(10000)));
        dialog.btn_close->click();
        EXPECT_FALSE(dialog.isVisible());
        // sec_max keeps its default here; a click closes the dialog before that many seconds pass.
        EXPECT_LT(dialog.sec_elapsed, dialog.sec_max);
    }
}
