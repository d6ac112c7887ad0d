// What the main window's pages show: the page "Info" with its group "Version" and the contact box,
// no default button on a page, the SMS number's label, and questions with the question icon.
#include "admin/ui/base/message_box.h"
#include "admin/ui/settings/general_page.h"
#include "admin/ui/shell/frm_admin.h"
#include "tests/admin/ui/modal_answer.h"
#include "tests/support/fake_admin_context.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The main window on a program directory of its own.
struct Window {
    // Declared before window so it is destroyed after it, and the directory outlives the window.
    QTemporaryDir dir;
    std::unique_ptr<Tfrm_admin> window;

    Window() {
        // The variable is set only while the window is constructed. It is removed afterwards so
        // later code in the process does not see this directory.
        qputenv("BVWINS_PROGRAM_DIR", dir.path().toUtf8());
        window = std::make_unique<Tfrm_admin>();
        qunsetenv("BVWINS_PROGRAM_DIR");
    }
};

} // namespace

TEST(MainWindowPages, InfoShowsTheGroupVersionAndTheContactBox) {
    Window w;
    auto* version = w.window->tab_info->findChild<QGroupBox*>(QStringLiteral("grpb_version"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->title(), QStringLiteral("Version"));
    // The version list, "Update-Check" and the label for missing rights are the group's.
    auto* list = version->findChild<QTreeWidget*>(QStringLiteral("lv_update"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Datei"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Version"));
    // Equal results show that the first button the window finds under this name is the one inside
    // the group.
    EXPECT_EQ(version->findChild<QPushButton*>(QStringLiteral("btn_update_check")),
              w.window->findChild<QPushButton*>(QStringLiteral("btn_update_check")));
    EXPECT_NE(version->findChild<QLabel*>(QStringLiteral("lbl_update_admin")), nullptr);

    auto* contact = w.window->tab_info->findChild<QGroupBox*>(QStringLiteral("grpb_kontakt"));
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->title(), QStringLiteral("Kontakt"));
    auto* text = contact->findChild<QLabel*>(QStringLiteral("lbl_kontakt"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().contains(QStringLiteral("Brevant-WinS")));
    // isHidden is used instead of isVisible because the window is never shown, and isHidden
    // reports only explicit hiding.
    EXPECT_FALSE(contact->isHidden());
}

TEST(MainWindowPages, NoButtonOnAPageIsADefaultButton) {
    Window w;
    // All push buttons under the page control at any depth. The ASSERT keeps the loop from passing
    // on an empty list.
    const QList<QPushButton*> buttons = w.window->PageControl1->findChildren<QPushButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    for (const QPushButton* button : buttons)
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
}

TEST(MainWindowPages, TheSmsNumberIsLabelledTelefon) {
    FakeAdminContext context;
    QWidget parent;
    TGeneralPage page(context, &parent);
    auto* number = page.findChild<QLineEdit*>(QStringLiteral("edt_gsm_number"));
    ASSERT_NE(number, nullptr);
    // The label is looked up through the form layout, so it must be the one paired with the field,
    // not just any label.
    auto* form = qobject_cast<QFormLayout*>(number->parentWidget()->layout());
    ASSERT_NE(form, nullptr);
    auto* label = qobject_cast<QLabel*>(form->labelForField(number));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Telefon"));
}

// Covers the Question and Warning kinds. The answer clicks Yes, so ask_question returning true
// shows that Yes maps to true, while No must be the default button.
TEST(MainWindowPages, AQuestionShowsTheQuestionIconAndNoIsItsDefault) {
    const struct {
        TBoxKind kind;
        QMessageBox::Icon icon;
        const char* caption;
    } cases[] = {{TBoxKind::Question, QMessageBox::Question, "Bestätigung"},
                 {TBoxKind::Warning, QMessageBox::Warning, "Warnung"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        bool no_is_default = false;
        // Registered before ask_question opens the box. The callback copies what it saw into
        // locals that are checked afterwards.
        auto answer = answer_modal<QMessageBox>([&](QMessageBox& box) {
            icon = box.icon();
            title = box.windowTitle();
            no_is_default = box.defaultButton() == box.button(QMessageBox::No);
            box.button(QMessageBox::Yes)->click();
        });
        EXPECT_TRUE(ask_question(nullptr, c.kind, QStringLiteral("Wirklich?")));
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(title, QString::fromUtf8(c.caption));
        EXPECT_TRUE(no_is_default);
    }
}
