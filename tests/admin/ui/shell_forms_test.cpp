#include "admin/ui/base/autoclose_form.h"
#include "admin/ui/base/download_splash.h"
#include "admin/ui/shell/splash_form.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/support/deadline.h"

TEST(AutocloseForm, CountsDownAndClosesItself) {
    Tfrm_autoclose form;
    form.text = QStringLiteral("Backup erzeugt");
    form.subtext = QStringLiteral("/tmp/backup");
    form.seconds_to_close = 1;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Hinweis"));
    EXPECT_EQ(form.btn_close->text(), QStringLiteral("OK"));
    QSignalSpy finished(&form, &QDialog::finished);
    form.show();
    EXPECT_EQ(form.text1->text(), QStringLiteral("Backup erzeugt"));
    EXPECT_EQ(form.text_sub->text(), QStringLiteral("/tmp/backup"));
    // The first tick shows the seconds left; the notice then closes by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.btn_close->text() != QStringLiteral("OK"); },
                                test_deadline(30000)));
    const QRegularExpression countdown(QStringLiteral("^OK \\((\\d+)\\)$"));
    const auto match = countdown.match(form.btn_close->text());
    ASSERT_TRUE(match.hasMatch()) << form.btn_close->text().toStdString();
    EXPECT_LE(match.captured(1).toInt(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, test_deadline(30000)));
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.tmr_close->isActive());
}

TEST(AutocloseForm, DefaultCountdownStartsAtTenAndTheButtonCloses) {
    Tfrm_autoclose form;
    EXPECT_EQ(form.seconds_to_close, 10);
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.btn_close->text() != QStringLiteral("OK"); },
                                test_deadline(30000)));
    const int left = form.btn_close->text().mid(4).chopped(1).toInt();
    EXPECT_GE(left, 1);
    EXPECT_LE(left, 11);
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(form.btn_close, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.tmr_close->isActive());
}

TEST(SplashForms, SplashReportsEachPositionAndDownloadGaugesFollow) {
    TFormSplash splash;
    EXPECT_EQ(splash.static_progresstext->text(), QStringLiteral("initialisiere..."));
    EXPECT_EQ(splash.gauge_progress->value(), 1);
    EXPECT_EQ(splash.size(), QSize(265, 144));
    QSignalSpy spy(&splash, &TFormSplash::progress);
    splash.update(20, QStringLiteral("Datenbankprüfung"));
    EXPECT_EQ(splash.static_progresstext->text(), QStringLiteral("Datenbankprüfung"));
    EXPECT_EQ(splash.gauge_progress->value(), 20);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 20);

    TFormDownloadSplash download;
    EXPECT_EQ(download.windowTitle(), QStringLiteral("Brevant Download"));
    EXPECT_EQ(download.gauge_progress_detail->value(), 0);
    EXPECT_TRUE(download.lbl_master->text().isEmpty());
    download.update_detail(40, QStringLiteral("bvwins.zip"));
    download.update_master(50, QStringLiteral("1 von 2"));
    download.update_progress_detail(70);
    download.update_text_detail(QStringLiteral("bvupgrade.zip"));
    EXPECT_EQ(download.gauge_progress_detail->value(), 70);
    EXPECT_EQ(download.lbl_detail->text(), QStringLiteral("bvupgrade.zip"));
    EXPECT_EQ(download.gauge_progress_master->value(), 50);
    EXPECT_EQ(download.lbl_master->text(), QStringLiteral("1 von 2"));
    EXPECT_EQ(download.gauge_progress_detail->palette().color(QPalette::Highlight), QColor(0, 255, 0));
}
