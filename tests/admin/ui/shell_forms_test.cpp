/*
 * Tests the auto-closing notice and the two splash forms. Tfrm_autoclose reads time from an
 * injected clock, and the tests move that clock and call tmr_closeTimer themselves, so the
 * countdown is checked without waiting for the real 500 ms timer. The splash tests check the
 * initial labels and gauges and that the update methods set texts and gauge values.
 */
#include "admin/ui/base/autoclose_form.h"
#include "admin/ui/base/download_splash.h"
#include "admin/ui/shell/splash_form.h"

#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Traced countdown: 500 ms and 1000 ms after showing give "OK (10)", 1500 ms gives "OK (9)", 10999
// ms gives "OK (0)", and at 11000 ms the form closes, emits finished once and stops its timer.
TEST(AutocloseForm, CountsDownFromTenAndClosesElevenSecondsAfterShowing) {
    Tfrm_autoclose form;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    const QDateTime shown = now;
    // The lambda captures now by reference, so assigning now moves the form's clock.
    form.clock = [&now] { return now; };
    form.text = QStringLiteral("Backup erzeugt");
    form.subtext = QStringLiteral("/tmp/backup");
    EXPECT_EQ(form.seconds_to_close, 10);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Hinweis"));
    EXPECT_EQ(form.btn_close->text(), QStringLiteral("OK"));
    QSignalSpy finished(&form, &QDialog::finished);
    form.show();
    EXPECT_EQ(form.text1->text(), QStringLiteral("Backup erzeugt"));
    EXPECT_EQ(form.text_sub->text(), QStringLiteral("/tmp/backup"));
    EXPECT_TRUE(form.tmr_close->isActive());
    EXPECT_EQ(form.tmr_close->interval(), 500);
    // The ticks, by the notice's clock.
    const struct {
        qint64 ms_after_showing;
        const char* button;
        bool open;
    } ticks[] = {{500, "OK (10)", true},
                 {1000, "OK (10)", true},
                 {1500, "OK (9)", true},
                 {10999, "OK (0)", true},
                 {11000, "OK (0)", false}};
    for (const auto& tick : ticks) {
        SCOPED_TRACE(tick.ms_after_showing);
        now = shown.addMSecs(tick.ms_after_showing);
        // The tick handler is called by hand right after the clock moves; the real timer firing
        // plays no part in the result.
        form.tmr_closeTimer();
        EXPECT_EQ(form.btn_close->text(), QString::fromLatin1(tick.button));
        EXPECT_EQ(form.isVisible(), tick.open);
        EXPECT_EQ(finished.count(), tick.open ? 0 : 1);
        EXPECT_EQ(form.tmr_close->isActive(), tick.open);
    }
}

// With seconds_to_close = 1, the button shows "OK (1)" 500 ms after showing. A click then closes
// the form at once and stops its timer.
TEST(AutocloseForm, ShorterCountdownAndTheButtonClosesAtOnce) {
    Tfrm_autoclose form;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    form.clock = [&now] { return now; };
    form.seconds_to_close = 1;
    form.show();
    now = now.addMSecs(500);
    form.tmr_closeTimer();
    EXPECT_EQ(form.btn_close->text(), QStringLiteral("OK (1)"));
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(form.btn_close, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.tmr_close->isActive());
}

TEST(SplashForms, SplashReportsEachPositionAndDownloadGaugesFollow) {
    TFormSplash splash;
    EXPECT_EQ(splash.static_progresstext->text(), QStringLiteral("initialisiere..."));
    // The gauge starts at 1, not 0.
    EXPECT_EQ(splash.gauge_progress->value(), 1);
    EXPECT_EQ(splash.size(), QSize(265, 144));
    QSignalSpy spy(&splash, &TFormSplash::progress);
    // One update sets the text and the gauge and emits progress once, carrying the position.
    splash.update(20, QStringLiteral("Datenbankprüfung"));
    EXPECT_EQ(splash.static_progresstext->text(), QStringLiteral("Datenbankprüfung"));
    EXPECT_EQ(splash.gauge_progress->value(), 20);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 20);

    TFormDownloadSplash download;
    EXPECT_EQ(download.windowTitle(), QStringLiteral("Brevant Download"));
    EXPECT_EQ(download.gauge_progress_detail->value(), 0);
    EXPECT_TRUE(download.lbl_master->text().isEmpty());
    // The later calls overwrite the earlier ones: update_progress_detail(70) replaces the 40, and
    // update_text_detail replaces "bvwins.zip". The master gauge and label keep 50 and "1 von 2".
    download.update_detail(40, QStringLiteral("bvwins.zip"));
    download.update_master(50, QStringLiteral("1 von 2"));
    download.update_progress_detail(70);
    download.update_text_detail(QStringLiteral("bvupgrade.zip"));
    EXPECT_EQ(download.gauge_progress_detail->value(), 70);
    EXPECT_EQ(download.lbl_detail->text(), QStringLiteral("bvupgrade.zip"));
    EXPECT_EQ(download.gauge_progress_master->value(), 50);
    EXPECT_EQ(download.lbl_master->text(), QStringLiteral("1 von 2"));
    // The detail gauge draws its bar in pure green.
    EXPECT_EQ(download.gauge_progress_detail->palette().color(QPalette::Highlight), QColor(0, 255, 0));
}
