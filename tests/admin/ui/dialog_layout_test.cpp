// Every editor and link dialog: its captions are shown whole at the size it opens with, it fits a
// 1024 × 768 screen, and Tab walks its controls top to bottom, a row left to right.
#include "admin/ui/editors/battery/frm_battery.h"
#include "admin/ui/editors/httptrigger/frm_httptrigger.h"
#include "admin/ui/editors/iow/frm_iow.h"
#include "admin/ui/editors/melder/frm_melder.h"
#include "admin/ui/editors/mqtt/frm_mqtt.h"
#include "admin/ui/editors/qualify/frm_qualify.h"
#include "admin/ui/editors/sds_fms/frm_fms.h"
#include "admin/ui/editors/sds_fms/frm_sds.h"
#include "admin/ui/editors/telnet_timer/frm_telnet.h"
#include "admin/ui/editors/telnet_timer/frm_timer.h"
#include "admin/ui/editors/texterkennung/frm_texterkennung.h"
#include "admin/ui/editors/websocket/frm_websocket.h"
#include "admin/ui/editors/zvei_pocsag/frm_pocsag.h"
#include "admin/ui/editors/zvei_pocsag/frm_zvei.h"
#include "admin/ui/links/frm_actionlist_zuordnung.h"
#include "admin/ui/links/frm_filter.h"
#include "admin/ui/links/frm_fms_zuordnung.h"
#include "admin/ui/links/frm_zuordnung.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "tests/support/fake_admin_context.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// name labels failure messages. make builds a fresh dialog on each call and receives the data
// module for dialogs whose constructors need one.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>(TDM1&)> make;
};

// For dialogs constructed from their parent alone.
template <class D> DialogCase plain(const char* name) {
    return {name, [](TDM1&) { return std::unique_ptr<QDialog>(new D(nullptr)); }};
}
// For dialogs that also take the data module. A dialog added to the list must use whichever of the
// two helpers matches its constructor.
template <class D> DialogCase with_dm(const char* name) {
    return {name, [](TDM1& dm) { return std::unique_ptr<QDialog>(new D(dm, nullptr)); }};
}

// All three tests loop over this list, so a dialog added here is checked by each of them.
std::vector<DialogCase> dialogs() {
    return {plain<Tfrm_battery>("frm_battery"),
            plain<Tfrm_httptrigger>("frm_httptrigger"),
            plain<Tfrm_iow>("frm_iow"),
            plain<Tfrm_melder>("frm_melder"),
            plain<Tfrm_mqtt>("frm_mqtt"),
            plain<Tfrm_qualify>("frm_qualify"),
            plain<Tfrm_fms>("frm_fms"),
            with_dm<Tfrm_sds>("frm_sds"),
            plain<Tfrm_telnet>("frm_telnet"),
            plain<Tfrm_timer>("frm_timer"),
            with_dm<Tfrm_texterkennung>("frm_texterkennung"),
            plain<Tfrm_websocket>("frm_websocket"),
            plain<Tfrm_pocsag>("frm_pocsag"),
            plain<Tfrm_zvei>("frm_zvei"),
            with_dm<Tfrm_actionlist_zuordnung>("frm_actionlist_zuordnung"),
            plain<Tfrm_filter>("frm_filter"),
            with_dm<Tfrm_fms_zuordnung>("frm_fms_zuordnung"),
            with_dm<Tfrm_zuordnung>("frm_zuordnung")};
}

// The controls Tab can reach now: shown, enabled, taking focus by Tab.
bool reachable(const QWidget* w, const QWidget* dialog) {
    // A widget with a focus proxy hands its focus to the proxy, so counting both would expect the
    // same Tab stop twice.
    return w->isVisibleTo(dialog) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

QString name_of(const QWidget* w) {
    // Unnamed widgets are reported by class name, so failure messages still say which controls
    // were involved.
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

} // namespace

TEST(DialogLayout, CaptionsShowWholeAndDialogsFitTheScreen) {
    FakeAdminContext context;
    ASSERT_TRUE(context.valid());
    for (const DialogCase& c : dialogs()) {
        const auto dialog = c.make(context.dm());
        // The window has to be exposed before its layout has given the widgets their final
        // geometry.
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get())) << c.name;
        // frameGeometry includes the window frame, so the limit applies to the whole window as
        // placed on the screen.
        EXPECT_LE(dialog->frameGeometry().width(), 1024) << c.name;
        EXPECT_LE(dialog->frameGeometry().height(), 768) << c.name;
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            // Hidden and empty labels show no caption to cut off.
            if (!label->isVisibleTo(dialog.get()) || label->text().isEmpty())
                continue;
            // A wrapping label may be narrower than its one-line size hint. It only needs enough
            // height for its text at the width it actually has.
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << c.name << " " << label->text().toStdString();
                continue;
            }
            // A label that does not wrap must get its full size hint in both directions.
            EXPECT_GE(label->width(), label->sizeHint().width())
                << c.name << " " << label->text().toStdString();
            EXPECT_GE(label->height(), label->sizeHint().height())
                << c.name << " " << label->text().toStdString();
        }
        dialog->hide();
    }
}

// The dialog ends with its buttons: no empty band below them (the layout's margin only).
TEST(DialogLayout, NoEmptyBandBelowTheButtons) {
    FakeAdminContext context;
    ASSERT_TRUE(context.valid());
    for (const DialogCase& c : dialogs()) {
        const auto dialog = c.make(context.dm());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get())) << c.name;
        int bottom = 0;
        // The bottom edge of each visible button is mapped into dialog coordinates, and the lowest
        // one is kept.
        for (const QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isVisibleTo(dialog.get()))
                bottom = std::max(bottom, button->mapTo(dialog.get(), QPoint(0, button->height())).y());
        // Each dialog is expected to have at least one visible button.
        ASSERT_GT(bottom, 0) << c.name;
        // Without a layout there is no margin, so the buttons must reach the bottom edge itself.
        const int margin = dialog->layout() ? dialog->layout()->contentsMargins().bottom() : 0;
        // For example, a dialog 300 high whose buttons end at 288 with a bottom margin of 11
        // leaves 12, within 11 + 2.
        EXPECT_LE(dialog->height() - bottom, margin + 2) << c.name << ": " << dialog->width() << " x "
                                                         << dialog->height() << ", buttons end at " << bottom;
        dialog->hide();
    }
}

TEST(DialogLayout, TabWalksTheControlsTopToBottom) {
    FakeAdminContext context;
    ASSERT_TRUE(context.valid());
    for (const DialogCase& c : dialogs()) {
        const auto dialog = c.make(context.dm());
        // A text area takes Tab as text and a grid moves between its cells; the walk goes on as
        // Ctrl+Tab would.
        for (auto* area : dialog->findChildren<QPlainTextEdit*>())
            area->setTabChangesFocus(true);
        for (auto* area : dialog->findChildren<QTextEdit*>())
            area->setTabChangesFocus(true);
        for (auto* grid : dialog->findChildren<QAbstractItemView*>())
            grid->setTabKeyNavigation(false);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get())) << c.name;
        // Key clicks only move focus inside the active window, so the walk waits until the dialog
        // is active.
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get())) << c.name;
        // The expected set is every reachable control at show time, including ones nested in
        // containers.
        QList<QWidget*> expected;
        for (QWidget* w : dialog->findChildren<QWidget*>())
            if (reachable(w, dialog.get()))
                expected << w;
        ASSERT_FALSE(expected.isEmpty()) << c.name;

        // Start at the topmost, leftmost control and press Tab until the walk comes back.
        QWidget* first = expected.front();
        // The pairs compare y first, so a higher control wins even if it stands further right:
        // (10, 200) comes before (20, 5).
        for (QWidget* w : expected) {
            const QPoint p = w->mapTo(dialog.get(), QPoint(0, 0));
            const QPoint f = first->mapTo(dialog.get(), QPoint(0, 0));
            if (std::pair(p.y(), p.x()) < std::pair(f.y(), f.x()))
                first = w;
        }
        first->setFocus(Qt::TabFocusReason);
        QList<QWidget*> walked{first};
        // Twice the number of controls bounds a walk that never returns to the first one.
        for (int step = 0; step < 2 * expected.size(); ++step) {
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
            QWidget* now = dialog->focusWidget();
            if (now == first)
                break;
            walked << now;
        }
        // A walk shorter than the set skipped controls; a longer one reached controls outside it.
        EXPECT_EQ(walked.size(), expected.size()) << c.name;
        for (qsizetype i = 1; i < walked.size(); ++i) {
            // The next control stands in the same row further right, or in a row further down.
            const QRect a(walked[i - 1]->mapTo(dialog.get(), QPoint(0, 0)), walked[i - 1]->size());
            const QRect b(walked[i]->mapTo(dialog.get(), QPoint(0, 0)), walked[i]->size());
            // For example, if a spans y 10 to 30 and b's centre is at 20, they share a row and b
            // must start further right.
            const bool same_row = b.center().y() >= a.top() && b.center().y() <= a.bottom();
            const bool right = b.left() > a.left();
            const bool down = b.center().y() > a.bottom();
            EXPECT_TRUE((same_row && right) || (!same_row && down))
                << c.name << ": " << name_of(walked[i - 1]).toStdString() << " -> "
                << name_of(walked[i]).toStdString();
        }
        dialog->hide();
    }
}
