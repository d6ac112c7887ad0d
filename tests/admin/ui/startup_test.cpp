/*
 * Starts the administration window on a temporary program directory and checks what start-up shows
 * and how saving treats konfig.ini. StartupTest points BVWINS_PROGRAM_DIR at that directory and
 * sends every message box text into boxes_ from SetUp to TearDown. Each test first writes
 * konfig.ini or a database file. It then calls start, which records the splash progress the window
 * reports while it is being constructed. The tests then read the window's widgets, its data
 * module, the saved konfig.ini and the day's admin log under log/.
 */
#include "admin/db/dm1.h"
#include "admin/db/dm_query.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/shell/frm_admin.h"
#include "admin/ui/shell/splash_form.h"
#include "admin/ui/texts/frm_textverarbeitung_zeile.h"
#include "admin/ui/texts/texts_page.h"
#include "common/ini/ini_file.h"
#include "modal_answer.h"
#include "tests/support/deadline.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A program directory of its own for one window: konfig.ini, the database and log/ live there.
class StartupTest : public ::testing::Test {
protected:
    // Set before any window is constructed, so the window takes this directory as its program
    // directory, as the first test checks.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv("BVWINS_PROGRAM_DIR", dir_.path().toUtf8());
        // Only each box's text is kept; its kind and title are dropped.
        set_message_box_hook([this](TBoxKind, const QString&, const QString& text) { boxes_ << text; });
    }
    // Clearing the hook and the variable keeps one test's directory and boxes from reaching the
    // next test.
    void TearDown() override {
        set_message_box_hook({});
        qunsetenv("BVWINS_PROGRAM_DIR");
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    // WriteOnly truncates an existing file; a failed ASSERT here returns only from this helper.
    void write_konfig(const QByteArray& text) const {
        QFile file(path(QStringLiteral("konfig.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A konfig.ini that is missing or cannot be read comes back as empty bytes.
    QByteArray konfig() const {
        QFile file(path(QStringLiteral("konfig.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The admin log is one file per day, log/admin-yyyy-MM-dd.log for today's date; a missing file
    // reads as empty.
    QString admin_log() const {
        QFile file(path(QStringLiteral("log/admin-") +
                        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                        QStringLiteral(".log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The window's start-up with its splash positions and texts.
    QList<std::pair<int, QString>> start(std::unique_ptr<Tfrm_admin>& window) {
        // The splash lives only for this call. Its progress signal records each position and text
        // while the Tfrm_admin constructor runs, so steps is complete once the window exists.
        TFormSplash splash;
        QList<std::pair<int, QString>> steps;
        QObject::connect(&splash, &TFormSplash::progress, [&steps](int position, const QString& text) {
            steps.append({position, text});
        });
        // The window is handed out through the reference, so the test keeps it after the splash is
        // gone.
        window = std::make_unique<Tfrm_admin>(nullptr, &splash);
        return steps;
    }

    QTemporaryDir dir_;
    QStringList boxes_;
};

// Keeps only the positions, in order, so a whole start-up sequence can be compared at once.
QList<int> positions(const QList<std::pair<int, QString>>& steps) {
    QList<int> out;
    for (const auto& s : steps)
        out << s.first;
    return out;
}

} // namespace

TEST_F(StartupTest, MigratesWithItsGatesOpensTheDatabaseAndShowsTheFeatureGroups) {
    // Turns on the qualify and timer groups and text recognition, which the checks below find
    // shown.
    write_konfig("[qualify]\nshow=1\n[timer]\nshow=1\n[texterkennung]\naktiv=1\n");
    std::unique_ptr<Tfrm_admin> window;
    const auto steps = start(window);
    // The full sequence of a start-up that migrates and opens the database; 46 is reported four
    // times and 68 twice.
    EXPECT_EQ(positions(steps), (QList<int>{5,  10, 20, 25, 30, 35, 42, 46, 46, 46, 46, 50, 55, 60, 65,
                                            66, 67, 68, 68, 70, 77, 81, 82, 90, 95, 97, 98, 99, 100}));
    // Index 5 is the sixth report, the one at position 35 in the list above.
    EXPECT_EQ(steps.at(5).second, QStringLiteral("Datenbankversionsprüfung Überwachung"));
    EXPECT_EQ(steps.last().second, QStringLiteral("..fertig"));
    // A fresh directory has its database file created during start-up.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("bvwins.mdb"))));
    EXPECT_EQ(window->DBType, TDBType::dbADO);
    EXPECT_TRUE(window->dm().connected());
    // Start-up opens the source queries; the overview tree's loaders then read and close them
    // (qry_zvei), while the others stay open.
    EXPECT_FALSE(window->dm().qry_zvei.is_open());
    EXPECT_TRUE(window->dm().qry_remote_fms.is_open());
    EXPECT_TRUE(window->dm().qry_typ_texterkennung.is_open());
    // The overview tree: the seven folders always there, "Batterie" ([battery] show is on by
    // default), "Texterkennung" and "Überwachung".
    EXPECT_EQ(window->findChild<QTreeView*>(QStringLiteral("VT_uebersicht"))->model()->rowCount(), 10);
    EXPECT_TRUE(window->dm().qry_api_keys.is_open());
    EXPECT_TRUE(window->page_visible(window->tab_texte));
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("grpb_qualify"))->isHidden());
    // Nothing in this konfig turns on the iow group, so it stays hidden.
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("grpb_iow"))->isHidden());
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("grpb_timer"))->isHidden());
    EXPECT_EQ(window->program_dir(), dir_.path() + QLatin1Char('/'));
    EXPECT_EQ(window->iow_ports[31], QStringLiteral("3.7"));
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(StartupTest, ANewKonfigIsReadableByOwnerAndGroupOnlyAndAnOldOneKeepsItsPermissions) {
    std::unique_ptr<Tfrm_admin> window;
    start(window);
    // Start-up wrote no konfig.ini, so the first ini_write_konfig creates the file.
    ASSERT_FALSE(QFileInfo::exists(path(QStringLiteral("konfig.ini"))));
    ASSERT_TRUE(window->ini_write_konfig());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path(QStringLiteral("konfig.ini"))).constData(), &st), 0);
    // Masking with 0777 keeps only the permission bits; a newly created file gets 0640.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Narrowing the mode to 0600 by hand and saving again shows that a save keeps an existing
    // file's mode instead of setting 0640.
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("konfig.ini"))).constData(), 0600), 0);
    ASSERT_TRUE(window->ini_write_konfig());
    ASSERT_EQ(::stat(QFile::encodeName(path(QStringLiteral("konfig.ini"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(StartupTest, SqliteModeOpensNoDatabaseAndHidesWhatNeedsOne) {
    // sqlite as the [db] type, with text recognition off.
    write_konfig("[db]\ntype=sqlite\n[texterkennung]\naktiv=0\n");
    std::unique_ptr<Tfrm_admin> window;
    const auto steps = start(window);
    // Only ten progress steps: the database steps between 20 and 82 are skipped.
    EXPECT_EQ(positions(steps), (QList<int>{5, 10, 20, 82, 90, 95, 97, 98, 99, 100}));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("bvwins.mdb"))));
    EXPECT_FALSE(window->dm().connected());
    // The window is shown so that the status panel is laid out for the width check below.
    window->show();
    EXPECT_FALSE(window->page_visible(window->tab_settings_out));
    EXPECT_FALSE(window->page_visible(window->tab_sound));
    EXPECT_FALSE(window->page_visible(window->tab_aktionen));
    EXPECT_TRUE(window->page_visible(window->tab_texte)); // steps 10 to 13 change nothing here
    EXPECT_FALSE(window->mi_service->menuAction()->isVisible());
    EXPECT_FALSE(window->mi_monitord->menuAction()->isVisible());
    // Without a configuration database the API keys and the catalogue are not offered, the text
    // pages cannot be edited, and the status bar says why.
    EXPECT_FALSE(window->page_visible(window->tab_keys));
    EXPECT_FALSE(window->page_visible(window->tab_suchen_ersetzen));
    EXPECT_FALSE(window->tab_texte->isEnabled());
    EXPECT_EQ(window->statbar_panel1->text(),
              QStringLiteral("SQLite-Modus: keine Konfigurationsdatenbank geöffnet"));
    // At the size the window opens with, the status bar shows that text whole.
    const QLabel& panel = *window->statbar_panel1;
    // Polls for up to 10 s until the panel is visible, at least as wide as its text's size hint,
    // and its right edge, mapped into window coordinates, lies inside the window.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return panel.isVisible() && panel.contentsRect().width() >= panel.sizeHint().width() &&
                   panel.mapTo(window.get(), QPoint(panel.width(), 0)).x() <= window->width();
        },
        test_deadline(10000)))
        << "panel " << panel.contentsRect().width() << " of " << panel.sizeHint().width()
        << " in a window of " << window->width();
    EXPECT_TRUE(window->page_visible(window->tab_view));
    EXPECT_TRUE(window->page_visible(window->tab_info));
}

TEST_F(StartupTest, ADatabaseThatCannotBeOpenedLeavesAWindowWithoutData) {
    QFile garbage(path(QStringLiteral("bvwins.mdb")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' in place of bvwins.mdb give a file that exists but cannot be opened as a
    // database.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    std::unique_ptr<Tfrm_admin> window;
    const auto steps = start(window);
    // Start-up still runs through to 100 after the failed open.
    EXPECT_EQ(steps.last().first, 100);
    EXPECT_FALSE(window->dm().connected());
    EXPECT_TRUE(admin_log().contains(QStringLiteral("mdb Fehler: "))) << admin_log().toStdString();
    EXPECT_TRUE(admin_log().contains(QStringLiteral("!!! Datenbank ["))) << admin_log().toStdString();
    // Exactly one box, and it names the database's path.
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_.first().contains(path(QStringLiteral("bvwins.mdb"))));
}

// A port typed outside its bounds refuses the save with a box naming the key and the bounds; the
// file stays as it was.
TEST_F(StartupTest, SaveRefusesANumberOutsideTheBoundsOfItsKey) {
    // A valid port of 81 on disk; it is later compared byte for byte to show that the refused save
    // left the file untouched.
    write_konfig("[httpserver]\nport=81\n");
    std::unique_ptr<Tfrm_admin> window;
    start(window);
    // Boxes from start-up are cleared so that only the save's box is counted.
    boxes_.clear();
    window->findChild<QLineEdit*>(QStringLiteral("edt_httpserver_port"))->setText(QStringLiteral("0"));
    // 0 is one below the lower bound 1 and 65536 one above the upper bound 65535; both errors land
    // in the same single box.
    window->findChild<QLineEdit*>(QStringLiteral("edt_mqtt_port"))->setText(QStringLiteral("65536"));
    window->mi_settings_save->trigger();
    EXPECT_EQ(konfig(), QByteArray("[httpserver]\nport=81\n"));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_.first().contains(
        QStringLiteral("[httpserver] port: Wert [0] liegt nicht zwischen 1 und 65535")))
        << boxes_.first().toStdString();
    EXPECT_TRUE(boxes_.first().contains(
        QStringLiteral("[mqtt] port: Wert [65536] liegt nicht zwischen 1 und 65535")));
    EXPECT_TRUE(admin_log().contains(QStringLiteral("!!! ini_write_konfig [")));

    // Mended, the same save goes through.
    window->findChild<QLineEdit*>(QStringLiteral("edt_httpserver_port"))->setText(QStringLiteral("8081"));
    window->findChild<QLineEdit*>(QStringLiteral("edt_mqtt_port"))->setText(QStringLiteral("1884"));
    window->mi_settings_save->trigger();
    // Still one box: the successful save added none.
    EXPECT_EQ(boxes_.size(), 1);
    // Reading back through IniFile makes the check hold however the keys are laid out in the file.
    const IniFile saved = IniFile::fromText(konfig());
    EXPECT_EQ(saved.readString("httpserver", "port", {}), QStringLiteral("8081"));
    EXPECT_EQ(saved.readString("mqtt", "port", {}), QStringLiteral("1884"));
}

TEST_F(StartupTest, SaveWritesThePagesAndKeepsEverythingElse) {
    // A comment line, CRLF endings, a value with spaces around it and an extra [eigene] section:
    // all must survive the save.
    write_konfig("; Wache Nord\r\n[traffic]\r\nsendername=  FW Nord "
                 "\r\nurl=https://api.example/\r\n[eigene]\r\nnotiz=bleibt\r\n");
    std::unique_ptr<Tfrm_admin> window;
    start(window);
    window->findChild<QLineEdit*>(QStringLiteral("edt_fms32_host"))->setText(QStringLiteral("10.0.0.9"));
    window->mi_settings_save->trigger();
    const QByteArray saved = konfig();
    // The leading comment and the first section stay at the top, still with CRLF endings.
    EXPECT_TRUE(saved.startsWith("; Wache Nord\r\n[traffic]\r\n")) << saved.toStdString();
    EXPECT_EQ(IniFile::fromText(saved).readString("traffic", "sendername", {}), QStringLiteral("FW Nord"));
    // The spaces around "FW Nord" are gone from the written line itself, not just trimmed when
    // reading.
    EXPECT_TRUE(saved.contains("\r\nsendername=FW Nord\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("url=https://api.example/\r\n"));
    EXPECT_TRUE(saved.contains("[eigene]\r\nnotiz=bleibt\r\n"));
    // The changed edt_fms32_host field is written out as host=10.0.0.9.
    EXPECT_TRUE(saved.contains("host=10.0.0.9\r\n"));
    EXPECT_TRUE(boxes_.isEmpty());

    {
        // A konfig.ini that cannot be written (here: a directory in its place) says why in a box and
        // the log, and changes nothing.
        QFile::rename(path(QStringLiteral("konfig.ini")), path(QStringLiteral("konfig.saved")));
        // A directory named konfig.ini makes opening the file for writing fail.
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("konfig.ini")));
        EXPECT_FALSE(window->ini_write_konfig());
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_TRUE(boxes_.first().contains(path(QStringLiteral("konfig.ini"))))
            << boxes_.first().toStdString();
        EXPECT_TRUE(admin_log().contains(QStringLiteral("!!! ini_write_konfig [")));
        // The directory is removed and the earlier file put back, so the next block starts from
        // the good file.
        ASSERT_TRUE(QDir(dir_.path()).rmdir(QStringLiteral("konfig.ini")));
        QFile::rename(path(QStringLiteral("konfig.saved")), path(QStringLiteral("konfig.ini")));
        boxes_.clear();
    }
    // Root ignores directory write permissions, so this block runs only for other users.
    if (geteuid() != 0) {
        // A directory that cannot be written keeps the old file whole and says why.
        ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0555), 0);
        window->findChild<QLineEdit*>(QStringLiteral("edt_fms32_host"))->setText(QStringLiteral("10.0.0.10"));
        EXPECT_FALSE(window->ini_write_konfig());
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
        // The file is byte for byte the earlier save: the failed write changed nothing, not even
        // partly.
        EXPECT_EQ(konfig(), saved);
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_TRUE(admin_log().contains(QStringLiteral("!!! ini_write_konfig [")));
    }
}

TEST_F(StartupTest, TheLineDialogOffersTheStoredCatalogueAfterStartUpAndKeepsTheChoice) {
    std::unique_ptr<Tfrm_admin> window;
    start(window);
    // Runs a statement on the window's database connection and returns the first column of each
    // result row; a statement without results gives an empty list.
    const auto exec = [&](const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(window->dm().connection_name()));
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        QStringList values;
        while (q.next())
            values << q.value(0).toString();
        return values;
    };
    // A catalogue entry with ID 4, a text configuration 7 and a line in it whose
    // SUCHEN_ERSETZEN_ID is 0.
    exec("INSERT INTO suchen_ersetzen (ID, BEZEICHNUNG) VALUES (4, 'Kategorie')");
    exec("INSERT INTO textverarbeitung (ID, BEZEICHNUNG) VALUES (7, 'K')");
    exec("INSERT INTO textverarbeitung_zeile (ID, BEZEICHNUNG, CONFIGID, SUCHEN_ERSETZEN_ID) "
         "VALUES (1, 'Z', 7, 0)");
    // Started again on the stored catalogue: the catalogue page's tree loader has read it.
    window.reset();
    start(window);
    auto* page = window->findChild<TTextsPage*>();
    ASSERT_NE(page, nullptr);
    QStringList offered;
    {
        const auto answer = answer_modal<Tfrm_textverarbeitung_zeile>([&](Tfrm_textverarbeitung_zeile& d) {
            EXPECT_FALSE(d.cmb_suchen_ersetzen->isHidden());
            EXPECT_FALSE(d.lbl_suchen_ersetzen->isHidden());
            for (int i = 0; i < d.cmb_suchen_ersetzen->count(); ++i)
                offered << d.cmb_suchen_ersetzen->itemText(i);
            d.cmb_suchen_ersetzen->setCurrentIndex(d.cmb_suchen_ersetzen->findText("Kategorie"));
            d.btn_ok->click();
        });
        // Runs the page's edit action, which opens the line dialog answered by the lambda above.
        page->mi_textverarbeitung_zeile_editClick();
    }
    // The stored catalogue entry is offered after a first "deaktiviert" item.
    EXPECT_EQ(offered, (QStringList{"deaktiviert", "Kategorie"}));
    // Choosing Kategorie stored its ID 4 in place of the line's earlier 0.
    EXPECT_EQ(exec("SELECT SUCHEN_ERSETZEN_ID FROM textverarbeitung_zeile"), QStringList{"4"});
}
