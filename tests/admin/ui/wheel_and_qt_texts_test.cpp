// The program-wide rules installed at start: the mouse wheel changes only the control that has the
// focus (elsewhere a scrolled page scrolls on), and Qt's own texts are German.
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/qt_texts.h"
#include "admin/ui/base/wheel_focus.h"
#include "admin/ui/settings/admin_settings.h"
#include "admin/ui/settings/options_page.h"
#include "admin/ui/settings/sound_page.h"
#include "tests/admin/ui/when_modal.h"
#include "tests/support/fake_admin_context.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTranslator>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One notch of the wheel over the middle of widget, as the window system delivers it.
void turn_wheel(QWidget& widget, int notches) {
    const QPointF at = QRectF(widget.rect()).center();
    QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::sendEvent(&widget, &event);
}

// The value a list or slider shows.
int value_of(const QWidget& control) {
    if (const auto* list = qobject_cast<const QComboBox*>(&control))
        return list->currentIndex();
    return qobject_cast<const QAbstractSlider*>(&control)->value();
}

// A value in the middle of the control's range, so the wheel can move it either way.
void set_middle(QWidget& control) {
    if (auto* list = qobject_cast<QComboBox*>(&control))
        list->setCurrentIndex(list->count() / 2);
    else if (auto* slider = qobject_cast<QAbstractSlider*>(&control))
        slider->setValue((slider->minimum() + slider->maximum()) / 2);
}

struct WheelCase {
    const char* control;
    std::function<QWidget*(TAdminContext&)> page;
};

} // namespace

TEST(WheelFocus, AWheelOverAnUnfocusedControlScrollsThePageAndOnlyTheFocusedOneTakesIt) {
    install_wheel_focus_rule(*qApp);
    install_wheel_focus_rule(*qApp); // once for the program, however often it is asked
    FakeAdminContext context;
    ASSERT_TRUE(context.valid());
    TAdminSettings settings;
    context.set_settings(&settings);
    const WheelCase cases[] = {{"cmb_alarmverzoegerung",
                                [](TAdminContext& c) {
                                    auto* page = new TOptionsPage(c, nullptr);
                                    page->load(c.settings());
                                    return page;
                                }},
                               {"trackbar_soundcard1", [](TAdminContext& c) {
                                    auto* page = new TSoundPage(c, nullptr);
                                    page->load(c.settings());
                                    return page;
                                }}};
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.control);
        QScrollArea area;
        area.setWidgetResizable(true);
        area.setWidget(c.page(context));
        area.resize(400, 160);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        auto* control = area.widget()->findChild<QWidget*>(QLatin1String(c.control));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus); // the wheel gives it no focus
        set_middle(*control);
        // The page is scrolled part of the way, with the control under the pointer.
        area.ensureWidgetVisible(control, 0, 0);
        QScrollBar* bar = area.verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        ASSERT_LT(bar->value(), bar->maximum()) << "the control lies at the page's end";
        area.setFocusPolicy(Qt::StrongFocus);
        area.setFocus();
        ASSERT_FALSE(control->hasFocus());
        const int value = value_of(*control);
        const int scrolled = bar->value();

        turn_wheel(*control, 1);
        EXPECT_EQ(value_of(*control), value);
        EXPECT_GT(bar->value(), scrolled);

        // Focused by a click or Tab, the control takes the wheel and the page stays.
        area.ensureWidgetVisible(control, 0, 0);
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        const int held = bar->value();
        turn_wheel(*control, -1);
        EXPECT_NE(value_of(*control), value);
        EXPECT_EQ(bar->value(), held);
    }
    // The other tests run without the rule, as they always did.
    delete qApp->findChild<QObject*>(QStringLiteral("bv_wheel_focus_rule"), Qt::FindDirectChildrenOnly);
}

TEST(QtTexts, AQuestionBoxSaysJaAndNein) {
    ASSERT_TRUE(load_qt_german_texts(*qApp));
    QStringList buttons;
    when_modal<QMessageBox>([&buttons](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons())
            buttons << button->text().remove(QLatin1Char('&'));
        box.button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(ask_question(nullptr, TBoxKind::Question, QStringLiteral("Wirklich?")));
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));
    // The other tests read Qt's texts as they are without the program's start.
    delete qApp->findChild<QTranslator*>(QString(), Qt::FindDirectChildrenOnly);
}
