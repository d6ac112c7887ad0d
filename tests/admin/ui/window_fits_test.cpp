// The main window fits the screen: it opens at 657 × 542 centred, asks for no minimum size above
// 640 × 480, keeps its status bar in view, and the last control of every page (and of every inner
// page of "Eingänge") can be scrolled into view. With every optional group shown, so that the pages
// are as tall as they get. window_smoke.py runs this test once more on the xcb platform under Xvfb
// at 1024 × 768 with BVWINS_WINDOW_SHOTS naming a directory: a screenshot of the screen per page
// goes there.
#include "admin/ui/shell/frm_admin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// The nearest scroll area that holds w.
const QScrollArea* scroll_area_of(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (const auto* area = qobject_cast<const QScrollArea*>(p))
            return area;
    return nullptr;
}

// The control of the area's content that lies lowest (then rightmost) among those shown and able to
// take the focus; controls of a nested scroll area belong to that one.
QWidget* last_control(const QScrollArea* area) {
    QWidget* content = area->widget();
    QWidget* last = nullptr;
    QPoint last_corner;
    for (QWidget* w : content->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(content) || w->focusPolicy() == Qt::NoFocus || scroll_area_of(w) != area)
            continue;
        const QPoint corner = w->mapTo(content, QPoint(w->width(), w->height()));
        if (!last || corner.y() > last_corner.y() ||
            (corner.y() == last_corner.y() && corner.x() > last_corner.x())) {
            last = w;
            last_corner = corner;
        }
    }
    return last;
}

QRect in_window(const QWidget* w, const QWidget* window) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

QString file_name(int n, const QString& caption) {
    QString name = caption.toLower();
    name.replace(QStringLiteral("ä"), QStringLiteral("ae"))
        .replace(QStringLiteral("ü"), QStringLiteral("ue"));
    for (QChar& c : name)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('-');
    return QStringLiteral("page-%1-%2.png").arg(n, 2, 10, QLatin1Char('0')).arg(name);
}

class WindowOnScreen {
public:
    WindowOnScreen(Tfrm_admin& window, const QString& shots) : window_(window), shots_(shots) {}

    // Shows the page whose scroll area is given, scrolls its last control into view and checks that
    // it, the page and the status bar are on the screen.
    void check_page(const QScrollArea* area, const QString& caption) {
        SCOPED_TRACE(caption.toStdString());
        QApplication::processEvents();
        QWidget* last = last_control(area);
        ASSERT_NE(last, nullptr);
        // Twice, with the usual margins: the first scroll may show a page whose layout still settles.
        for (int pass = 0; pass < 2; ++pass) {
            const_cast<QScrollArea*>(area)->ensureWidgetVisible(last);
            QApplication::processEvents();
        }

        const QRect viewport = in_window(area->viewport(), &window_);
        const QRect control = in_window(last, &window_);
        const QRect seen = viewport.intersected(control);
        EXPECT_EQ(seen.height(), std::min(control.height(), viewport.height()))
            << last->metaObject()->className() << " " << last->objectName().toStdString();
        EXPECT_EQ(seen.width(), std::min(control.width(), viewport.width()))
            << last->metaObject()->className() << " " << last->objectName().toStdString();
        EXPECT_TRUE(window_.rect().contains(viewport));
        const QStatusBar* bar = window_.statusBar();
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(window_.rect().contains(in_window(bar, &window_)));
        EXPECT_TRUE(window_.screen()->geometry().contains(window_.frameGeometry()));

        const QWidget* content = area->widget();
        std::cout << caption.toStdString() << ": content " << content->minimumSizeHint().width() << "x"
                  << content->minimumSizeHint().height() << ", view " << viewport.width() << "x"
                  << viewport.height() << ", scrolls "
                  << (area->verticalScrollBar()->isVisible() ? "vertically" : "not vertically")
                  << (area->horizontalScrollBar()->isVisible() ? " and horizontally" : "")
                  << ", last control " << last->metaObject()->className() << " "
                  << last->objectName().toStdString() << "\n";
        if (!shots_.isEmpty()) {
            window_.repaint();
            const QPixmap shot = window_.screen()->grabWindow(0);
            EXPECT_TRUE(shot.save(QDir(shots_).filePath(file_name(++shot_count_, caption))));
        }
    }

private:
    Tfrm_admin& window_;
    QString shots_;
    int shot_count_ = 0;
};

} // namespace

TEST(WindowFits, EveryPageScrollsToItsLastControlAndTheStatusBarStays) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QFile konfig(dir.filePath(QStringLiteral("konfig.ini")));
        ASSERT_TRUE(konfig.open(QIODevice::WriteOnly));
        konfig.write("[cult]\nshow=1\n[qualify]\nshow=1\n[eventqualify]\nshow=1\n[telnet]\nshow=1\n"
                     "[gsm]\nshow=1\n[melder]\nshow=1\n[battery]\nshow=1\n[websocket]\nshow=1\n"
                     "[timer]\nshow=1\n[texterkennung]\nshow=1\naktiv=1\n[rts]\nshow=1\n"
                     "[message_proxy_monitord]\naktiv=1\n");
    }
    // The program's look.
    QStyle* before = QApplication::style();
    QString before_name = before ? before->name() : QString();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    qputenv("BVWINS_PROGRAM_DIR", dir.path().toUtf8());
    Tfrm_admin window;
    qunsetenv("BVWINS_PROGRAM_DIR");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QRect screen = window.screen()->geometry();
    EXPECT_EQ(window.size(), QSize(657, 542));
    EXPECT_LE(window.minimumSize().width(), 640);
    EXPECT_LE(window.minimumSize().height(), 480);
    EXPECT_LE(window.minimumSizeHint().width(), 640);
    EXPECT_LE(window.minimumSizeHint().height(), 480);
    EXPECT_TRUE(screen.contains(window.frameGeometry()));
    // Centred, within what the platform's frame and rounding move it.
    EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 8);

    WindowOnScreen check(window, qEnvironmentVariable("BVWINS_WINDOW_SHOTS"));
    QTabWidget* pages = window.PageControl1;
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i))
            continue;
        pages->setCurrentIndex(i);
        QWidget* page = pages->widget(i);
        const auto* area = qobject_cast<const QScrollArea*>(page->layout()->itemAt(0)->widget());
        ASSERT_NE(area, nullptr) << page->objectName().toStdString();
        if (page != window.tab_settings_in) {
            check.check_page(area, pages->tabText(i));
            continue;
        }
        for (int j = 0; j < window.pc_in->count(); ++j) {
            window.pc_in->setCurrentIndex(j);
            const auto* inner = qobject_cast<const QScrollArea*>(window.pc_in->widget(j));
            ASSERT_NE(inner, nullptr) << window.pc_in->tabText(j).toStdString();
            check.check_page(inner, pages->tabText(i) + QLatin1Char(' ') + window.pc_in->tabText(j));
        }
    }
    window.close();
    if (!before_name.isEmpty())
        QApplication::setStyle(before_name);
}
