/*
 * Checks the admin main window built against an empty temporary program directory: the caption
 * with the four version numbers, the order and captions of the pages and of the inner input tabs,
 * the menus and their actions, when the remote-maintenance item shows, and that unsaved values on
 * every settings page survive a spontaneous show event. Each test sets BVWINS_PROGRAM_DIR only
 * around the constructor call and relies on the window reading that directory while it is built.
 * Removing the variable right after construction keeps it from reaching any other test.
 */
#include "admin/ui/settings/options_page.h"
#include "admin/ui/settings/settings_page.h"
#include "admin/ui/shell/frm_admin.h"
#include "tests/admin/ui/record_dialog_check.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(MainWindow, PagesMenusAndCaptionAsTheProgramShowsThem) {
    QTemporaryDir dir;
    qputenv("BVWINS_PROGRAM_DIR", dir.path().toUtf8());
    Tfrm_admin window;
    qunsetenv("BVWINS_PROGRAM_DIR");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Brevant-WinS-Admin [%1.%2.%3.%4]")
                                        .arg(BVWINS_VERSION_MAJOR)
                                        .arg(BVWINS_VERSION_MINOR)
                                        .arg(BVWINS_VERSION_RELEASE)
                                        .arg(BVWINS_VERSION_BUILD));
    const QStringList pages{QStringLiteral("tab_view"),
                            QStringLiteral("tab_settings_in"),
                            QStringLiteral("tab_settings_out"),
                            QStringLiteral("tab_keys"),
                            QStringLiteral("tab_sound"),
                            QStringLiteral("tab_aktionen"),
                            QStringLiteral("tab_optionen"),
                            QStringLiteral("tab_texte"),
                            QStringLiteral("tab_suchen_ersetzen"),
                            QStringLiteral("tab_info")};
    const QStringList captions{QStringLiteral("Übersicht"),         QStringLiteral("Eingänge"),
                               QStringLiteral("Ausgänge"),          QStringLiteral("API-Keys"),
                               QStringLiteral("Soundkarten"),       QStringLiteral("Aktion"),
                               QStringLiteral("Optionen"),          QStringLiteral("Texte"),
                               QStringLiteral("Suchen / Ersetzen"), QStringLiteral("Info")};
    auto* control = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_NE(control, nullptr);
    // The count is asserted before the loop, so the loop can index pages and captions without
    // running past their ten entries.
    ASSERT_EQ(control->count(), pages.size());
    for (int i = 0; i < control->count(); ++i) {
        EXPECT_EQ(control->widget(i)->objectName(), pages[i]);
        EXPECT_EQ(control->tabText(i), captions[i]);
    }
    // After construction the first page is current, whatever order the pages were added in.
    EXPECT_EQ(control->currentWidget()->objectName(), QStringLiteral("tab_view"));

    auto* inner = window.findChild<QTabWidget*>(QStringLiteral("pc_in"));
    ASSERT_NE(inner, nullptr);
    QStringList inner_captions;
    for (int i = 0; i < inner->count(); ++i)
        inner_captions << inner->tabText(i);
    EXPECT_EQ(inner_captions, (QStringList{"Allgemein", "CULT", "Melder", "MelderIP", "TETRA", "Lardis",
                                           "TetraControl", "Multicast", "MQTT"}));

    EXPECT_EQ(window.menuBar()->objectName(), QStringLiteral("MainMenu1"));
    QStringList menus;
    for (QAction* a : window.menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"Datei", "Dienst", "monitord"}));
    for (const char* name : {"mi_settings_save", "mi_backup_create", "mi_fernwartung", "mi_close",
                             "mi_service_start", "mi_service_stop", "mi_service_restart", "mi_monitord_start",
                             "mi_monitord_stop", "mi_monitord_restart"})
        EXPECT_NE(window.findChild<QAction*>(QLatin1String(name)), nullptr) << name;
    // The empty directory has no konfig.ini, so the remote-maintenance item stays hidden here.
    EXPECT_FALSE(window.mi_fernwartung->isVisible());
    EXPECT_EQ(window.statusBar()->objectName(), QStringLiteral("statbar"));

    // Hiding a page keeps it in the tab widget at its old place: the texts page is still at index
    // 7, its position in the list above.
    window.set_page_visible(window.tab_texte, false);
    EXPECT_FALSE(window.page_visible(window.tab_texte));
    EXPECT_EQ(control->indexOf(window.tab_texte), 7);
}

TEST(MainWindow, RemoteMaintenanceShowsOnlyWhenTheStationsProgramIsThereAndRuns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile ini(dir.filePath(QStringLiteral("konfig.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The entry names a program in the program directory, but the file is created only later, so
    // the first check sees the entry with no file behind it.
    ini.write("[fernwartung]\nprogramm=hilfe.sh\n");
    ini.close();
    const QString program = dir.filePath(QStringLiteral("hilfe.sh"));
    // A new window is built for each check, because the item's visibility is settled while the
    // window is built.
    const auto shown = [&] {
        qputenv("BVWINS_PROGRAM_DIR", dir.path().toUtf8());
        Tfrm_admin window;
        qunsetenv("BVWINS_PROGRAM_DIR");
        return window.mi_fernwartung->isVisible();
    };
    EXPECT_FALSE(shown());
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    EXPECT_FALSE(shown()); // not executable
    // Only the owner's execute bit is added; with it the same file now makes the item visible.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    EXPECT_TRUE(shown());
}

namespace {

// What a control shows, as one text.
QString shown_value(const QWidget* control) {
    // A combo box gives index and text, e.g. "2:abc", so a moved index with an unchanged text
    // still reads differently. Any other widget type gives "?", so two such controls would compare
    // equal.
    if (const auto* box = qobject_cast<const QCheckBox*>(control))
        return box->isChecked() ? QStringLiteral("ja") : QStringLiteral("nein");
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* list = qobject_cast<const QComboBox*>(control))
        return QStringLiteral("%1:%2").arg(list->currentIndex()).arg(list->currentText());
    return QStringLiteral("?");
}

// Changes a control as a user would.
void type_into(QWidget* control) {
    // Each branch makes the value differ from before: a check box flips, a line edit or editable
    // combo box gets "7" appended, a fixed combo box moves on and wraps (3 items at index 2 go to
    // 0). A fixed combo box with fewer than two items stays as it was.
    if (auto* box = qobject_cast<QCheckBox*>(control))
        box->setChecked(!box->isChecked());
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(edit->text() + QStringLiteral("7"));
    else if (auto* list = qobject_cast<QComboBox*>(control)) {
        if (list->isEditable())
            list->setEditText(list->currentText() + QStringLiteral("7"));
        else if (list->count() > 1)
            list->setCurrentIndex((list->currentIndex() + 1) % list->count());
    }
}

} // namespace

// Restoring the minimised window shows it again: what was typed on the settings pages and not yet
// saved stays.
TEST(MainWindow, ARestoredWindowKeepsWhatWasTypedOnEverySettingsPage) {
    QTemporaryDir dir;
    qputenv("BVWINS_PROGRAM_DIR", dir.path().toUtf8());
    Tfrm_admin window;
    qunsetenv("BVWINS_PROGRAM_DIR");
    window.show();

    const QList<TSettingsPage*> pages = window.findChildren<TSettingsPage*>();
    // The window is expected to hold exactly twelve settings pages.
    ASSERT_EQ(pages.size(), 12);
    std::vector<std::pair<QWidget*, QString>> typed;
    for (TSettingsPage* page : pages) {
        SCOPED_TRACE(page->metaObject()->className());
        QStringList controls;
        for (const TSettingsBinding& binding : page->bindings())
            controls << binding.control;
        // The options page gets cmb_update_channel checked too, although that control is not among
        // its bindings.
        if (qobject_cast<TOptionsPage*>(page))
            controls << QStringLiteral("cmb_update_channel");
        ASSERT_FALSE(controls.isEmpty());
        for (const QString& name : controls) {
            QWidget* control = page->findChild<QWidget*>(name);
            ASSERT_NE(control, nullptr) << name.toStdString();
            type_into(control);
            // The value is read after the change, so what is compared later is what was typed, not
            // the value the page was built with.
            typed.emplace_back(control, shown_value(control));
        }
    }

    // The spontaneous show, as on restoring a minimised window, must not reload the controls from
    // the settings: each control must still show what was recorded above.
    send_spontaneous_show(window);
    for (const auto& [control, value] : typed)
        EXPECT_EQ(shown_value(control), value) << control->objectName().toStdString();
}
