// The overview page on a migrated database: folders by the settings, texts, images and order of
// the nodes, the search, the context menu's enabling and dispatch, the activation toggle and the
// queued rebuild. Tree checks read the view's model as a text dump: level, text, image index.
#include "admin/db/overview_tree_model.h"
#include "admin/db/source_kinds.h"
#include "admin/db/table_access.h"
#include "admin/db/unit_db_action.h"
#include "admin/db/unit_db_iow.h"
#include "admin/db/unit_db_pocsag.h"
#include "admin/db/unit_db_zvei.h"
#include "admin/db/zuordnung_data.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/overview/overview_page.h"
#include "admin/ui/overview/overview_proxy_model.h"
#include "admin/ui/settings/admin_settings.h"
#include "tests/support/fake_admin_context.h"
#include "tests/support/qt_print.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using K = TInternDataSource;

// Every node the view shows (hidden rows and their subtrees left out when `visible_only`), one
// line each: level, text and the image index in brackets where the node has one.
QStringList dump(const TOverviewPage& page, bool visible_only = false) {
    QStringList lines;
    const QAbstractItemModel& model = *page.VT_uebersicht->model();
    // The std::function lets the lambda call itself. Levels follow the nesting: 0 for folders, 1
    // for source rows, 2 for their links.
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int level) {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            // A hidden row is skipped together with its whole subtree, since walk is not called
            // for it.
            if (visible_only && page.VT_uebersicht->isRowHidden(row, parent))
                continue;
            const QModelIndex index = model.index(row, 0, parent);
            QString line = QString::number(level) + QLatin1Char(' ') + index.data().toString();
            // The image index comes from the proxy model's own role; a node without one gives an
            // invalid variant and no bracket part. In these tests image 0 goes with active nodes
            // and 1 with inactive ones.
            const QVariant image = index.data(TOverviewProxyModel::kImageIndexRole);
            if (image.isValid())
                line += QStringLiteral(" (%1)").arg(image.toInt());
            lines << line;
            walk(index, level + 1);
        }
    };
    walk(QModelIndex(), 0);
    return lines;
}

// The lines below the folder `caption` (without the folder's own line).
QStringList folder_lines(const QStringList& lines, const QString& caption) {
    QStringList below;
    const qsizetype at = lines.indexOf(QStringLiteral("0 ") + caption);
    // The loop collects until the next level-0 line. For a missing folder indexOf gives -1, and
    // the at >= 0 check leaves the list empty instead of reading from the top.
    for (qsizetype i = at + 1; at >= 0 && i < lines.size() && !lines[i].startsWith(QLatin1String("0 ")); ++i)
        below << lines[i];
    return below;
}

// The captions of the folders, in the view's order.
QStringList folders(const TOverviewPage& page) {
    QStringList captions;
    for (const QString& line : dump(page))
        if (line.startsWith(QLatin1String("0 ")))
            captions << line.mid(2);
    return captions;
}

// A link record for an API key and a group short name, with a fixed message, active unless the
// caller says otherwise.
TZuordnungData group(const QString& apikey, const QString& gruppe, bool aktiv = true) {
    TZuordnungData data;
    data.apikey = apikey;
    data.gruppenkuerzel = gruppe;
    data.nachricht = QStringLiteral("Alarm");
    data.aktiv = aktiv;
    return data;
}

class OverviewTest : public ::testing::Test {
protected:
    // The message-box hook records each box as "kind text" in boxes, so tests assert on boxes
    // without any dialog showing.
    void SetUp() override {
        ASSERT_TRUE(admin.valid());
        admin.set_settings(&settings);
        set_message_box_hook([this](TBoxKind kind, const QString&, const QString& text) {
            boxes << QStringLiteral("%1 %2").arg(int(kind)).arg(text);
        });
    }
    // The hook captures this fixture, so it is cleared before the fixture and its boxes list are
    // destroyed.
    void TearDown() override { set_message_box_hook({}); }

    // A row of the kind's source table with these columns; its ID.
    int insert(K kind, const TDbColumns& columns) {
        // A failed insert gives no positive ID; the expectation then prints the context's log to
        // show why.
        const int id = source_kind(kind).source_table->insert(admin.dm(), columns);
        EXPECT_GT(id, 0) << admin.logged().join('\n').toStdString();
        return id;
    }

    QString aktiv(const QString& table, int id) {
        QSqlQuery query(QSqlDatabase::database(admin.dm().connection_name()));
        // Reads AKTIV as text straight from the table, past the page; "none" means no row has that
        // ID.
        query.exec(QStringLiteral("SELECT AKTIV FROM %1 WHERE ID = %2").arg(table).arg(id));
        return query.next() ? query.value(0).toString() : QStringLiteral("none");
    }

    // Runs raw SQL on the page's connection: used to add rows no helper covers and to drop tables
    // so later reads or writes fail.
    bool exec(const QString& statement) {
        QSqlQuery query(QSqlDatabase::database(admin.dm().connection_name()));
        return query.exec(statement);
    }

    // Turns on every switch that adds an optional folder, so all fourteen folders are built.
    void all_on() {
        settings.texterkennung.aktiv = settings.qualify.show = settings.iow.show = true;
        settings.telnet.aktiv = settings.timer.aktiv = settings.websocket.aktiv = true;
        settings.battery_show = true;
    }

    // The page's node whose text (level 1 or 2) is `text`.
    TTreeDataClass* node(const QString& text) {
        // Depth-first search of the view model for the first node whose text matches exactly; when
        // none matches, the expectation below reports the text.
        const QAbstractItemModel& model = page.view_model();
        std::function<QModelIndex(const QModelIndex&)> find = [&](const QModelIndex& parent) -> QModelIndex {
            for (int row = 0; row < model.rowCount(parent); ++row) {
                const QModelIndex index = model.index(row, 0, parent);
                if (index.data().toString() == text)
                    return index;
                if (const QModelIndex found = find(index); found.isValid())
                    return found;
            }
            return {};
        };
        TTreeDataClass* found = page.view_model().node_data(find(QModelIndex()));
        EXPECT_NE(found, nullptr) << text.toStdString();
        return found;
    }

    FakeAdminContext admin;
    TAdminSettings settings;
    TKindCommands commands;
    // The page is declared after admin, settings and commands, so it is built after them and
    // destroyed before them.
    TOverviewPage page{admin, commands, nullptr};
    QStringList boxes;
};

// --- Folders ---------------------------------------------------------------------------------

TEST_F(OverviewTest, FoldersFollowTheSettingsSortedAndExpanded) {
    // The seven default folders, sorted without regard to case: "Melder" comes before "MQTT"
    // because "melder" sorts before "mqtt".
    const QStringList always = {"FMS", "HTTPTrigger", "Melder", "MQTT", "POCSAG", "TETRA", "ZVEI"};
    page.nodes_einlesen();
    EXPECT_EQ(folders(page), always);

    all_on();
    page.nodes_einlesen();
    // Überwachung stands last instead of taking a place in the sorted order; the loop below moves
    // it to the end in the same way.
    EXPECT_EQ(folders(page),
              QStringList({"Batterie", "FMS", "HTTPTrigger", "IOW-Eingang", "Melder", "MQTT", "POCSAG",
                           "Telnet", "TETRA", "Texterkennung", "Timer", "WebSocket", "ZVEI", "Überwachung"}));
    // Every folder expanded, none with an image.
    for (int row = 0; row < page.view_model().rowCount(); ++row) {
        const QModelIndex folder = page.view_model().index(row, 0);
        EXPECT_TRUE(page.VT_uebersicht->isExpanded(folder)) << row;
        EXPECT_FALSE(folder.data(Qt::DecorationRole).isValid());
    }

    // Each switch alone adds its own folder.
    const struct {
        // Each entry sets exactly one member pointer and leaves the others null. The three
        // TShowSwitchSettings entries share one pointer type, so the folder name picks which
        // section the pointer is applied to.
        bool TAdminSettings::*flag;
        bool TShowSwitchSettings::*show_switch;
        bool TTelnetSettings::*telnet;
        bool TQualifySettings::*qualify;
        bool TWebSocketSettings::*websocket;
        const char* folder;
    } switches[] = {
        {&TAdminSettings::battery_show, nullptr, nullptr, nullptr, nullptr, "Batterie"},
        {nullptr, &TShowSwitchSettings::show, nullptr, nullptr, nullptr, "IOW-Eingang"},
        {nullptr, &TShowSwitchSettings::aktiv, nullptr, nullptr, nullptr, "Texterkennung"},
        {nullptr, &TShowSwitchSettings::aktiv, nullptr, nullptr, nullptr, "Timer"},
        {nullptr, nullptr, &TTelnetSettings::aktiv, nullptr, nullptr, "Telnet"},
        {nullptr, nullptr, nullptr, &TQualifySettings::show, nullptr, "Überwachung"},
        {nullptr, nullptr, nullptr, nullptr, &TWebSocketSettings::aktiv, "WebSocket"},
    };
    for (const auto& s : switches) {
        // The settings are reset for each entry, so only one switch is on at a time.
        settings = TAdminSettings();
        const QString folder = QString::fromUtf8(s.folder);
        if (s.flag)
            settings.*s.flag = true;
        if (s.show_switch) {
            TShowSwitchSettings& section = folder == "IOW-Eingang" ? settings.iow
                                           : folder == "Timer"     ? settings.timer
                                                                   : settings.texterkennung;
            section.*s.show_switch = true;
        }
        if (s.telnet)
            settings.telnet.*s.telnet = true;
        if (s.qualify)
            settings.qualify.*s.qualify = true;
        if (s.websocket)
            settings.websocket.*s.websocket = true;
        page.nodes_einlesen();
        QStringList expected = always;
        expected << folder;
        // The expectation sorts by lowercase text, e.g. "IOW-Eingang" goes between "HTTPTrigger"
        // and "Melder".
        std::sort(expected.begin(), expected.end(),
                  [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
        // Überwachung is moved to the end, matching the order expected above.
        if (folder == "Überwachung")
            expected.move(expected.indexOf(folder), expected.size() - 1);
        EXPECT_EQ(folders(page), expected) << s.folder;
    }

    // The switches that only show a page (not the folder) change nothing.
    settings = TAdminSettings();
    // These flags only make pages visible, so with them alone the list stays at the seven default
    // folders.
    settings.telnet.show = settings.timer.show = settings.websocket.show = settings.texterkennung.show = true;
    page.nodes_einlesen();
    EXPECT_EQ(folders(page), always);

    // SQLite mode: only the folders that need no Jet mode, and nothing is read.
    insert(K::dsZVEI, {{"ZVEI", "12345"}, {"BEZEICHNUNG", "Wehr"}, {"AKTIV", true}});
    all_on();
    // In sqlite mode five folders appear and all of them are empty: the ZVEI row inserted just
    // before is not read.
    settings.db.type = QStringLiteral("sqlite");
    page.nodes_einlesen();
    EXPECT_EQ(dump(page), QStringList({"0 FMS", "0 POCSAG", "0 Texterkennung", "0 ZVEI", "0 Überwachung"}));
}

// --- Texts and images --------------------------------------------------------------------------

TEST_F(OverviewTest, SourceNodeTextsAndImagesByKind) {
    all_on();
    // Each entry gives a kind, its columns and the expected text. E.g. an FMS row of TYP 0 with an
    // ISSI shows the ISSI and a status suffix, while TYP 1 shows the Kennung and no status. The
    // battery text keeps a leading blank, " USV".
    const struct {
        K kind;
        TDbColumns columns;
        const char* text;
    } cases[] = {
        {K::dsZVEI, {{"ZVEI", "12345"}, {"BEZEICHNUNG", "Wehr"}}, "12345 Wehr"},
        {K::dsPOCSAG, {{"RIC", "1234567"}, {"SUB", "0"}, {"BEZEICHNUNG", "Test"}}, "1234567 [0] Test"},
        {K::dsFMS, {{"KENNUNG", "61234"}, {"TYP", 1}, {"STATUS", "3"}, {"BEZEICHNUNG", "RTW"}}, "61234 RTW"},
        {K::dsFMS,
         {{"KENNUNG", "61235"}, {"ISSI", "555"}, {"TYP", 0}, {"STATUS", "3"}, {"BEZEICHNUNG", "KTW"}},
         "555 KTW  [ Status 3 ]"},
        {K::dsFMS,
         {{"KENNUNG", "61236"}, {"TYP", 0}, {"STATUS", "4"}, {"BEZEICHNUNG", "NEF"}},
         "61236 NEF  [ Status 4 ]"},
        {K::dsSDS,
         {{"TYP", 1}, {"STATUS", "7"}, {"CALLING_IDENTITY", "123"}, {"BEZEICHNUNG", "Status"}},
         "Status  [ Status 7 ] [123]"},
        {K::dsSDS,
         {{"TYP", 0}, {"CALLING_IDENTITY", "123"}, {"CALLED_IDENTITY", "456"}, {"BEZEICHNUNG", "Text"}},
         "Text [123]=>[456]"},
        {K::dsQUALIFY, {{"BEZEICHNUNG", "Probe"}}, "Probe"},
        {K::dsIOW_INPUT, {{"PORT", "0.3"}, {"BEZEICHNUNG", "Tor"}}, "[0.3]"},
        {K::dsIOW_INPUT,
         {{"SERIALNUMBER", "00001A2B"}, {"PORT", "1.2"}, {"BEZEICHNUNG", "Tor"}},
         "[00001A2B][1.2]"},
        {K::dsTELNET, {{"IDENTIFIER", "ALARM"}, {"BEZEICHNUNG", "Leitstelle"}}, "ALARM Leitstelle"},
        {K::dsTIMER, {{"IDENTIFIER", "T1"}, {"BEZEICHNUNG", "Probe"}}, "T1 Probe"},
        {K::dsWEBSOCKET, {{"IDENTIFIER", "W1"}, {"BEZEICHNUNG", "Cloud"}}, "W1 Cloud"},
        {K::dsMELDER, {{"KENNUNG", "K1"}, {"BEZEICHNUNG", "Pager"}}, "Pager [K1]"},
        {K::dsMELDER, {{"BEZEICHNUNG", "Pager2"}}, "Pager2"},
        {K::dsBATTERY, {{"BEZEICHNUNG", "USV"}}, " USV"},
        {K::dsTE, {{"SEARCHTEXT", "Feuer"}, {"BEZEICHNUNG", "Brand"}}, "Brand"},
        {K::dsHTTPTRIGGER, {{"PORT", 8080}, {"BEZEICHNUNG", "Web"}}, "8080 Web"},
        {K::dsMQTT, {{"TOPIC", "haus/tor"}, {"BEZEICHNUNG", "Sensor"}}, "haus/tor Sensor"},
    };
    // Rows alternately active and inactive.
    bool active = true;
    // AKTIV is appended to each row, starting true and alternating, so the expected image below
    // alternates 0, 1, 0, ... in the same order.
    for (const auto& c : cases) {
        TDbColumns columns = c.columns;
        columns << qMakePair(QStringLiteral("AKTIV"), QVariant(active));
        insert(c.kind, columns);
        active = !active;
    }
    page.nodes_einlesen();
    const QStringList lines = dump(page);
    active = true;
    for (const auto& c : cases) {
        const QString caption = intern_data_source_caption(c.kind);
        // The expected line is level 1, the text and image 0 for active or 1 for inactive; it is
        // searched only under the kind's own folder.
        const QString line = QStringLiteral("1 %1 (%2)").arg(QString::fromUtf8(c.text)).arg(active ? 0 : 1);
        EXPECT_TRUE(folder_lines(lines, caption).contains(line)) << line.toStdString() << "\n"
                                                                 << lines.join('\n').toStdString();
        active = !active;
    }
}

TEST_F(OverviewTest, LinkTextsFilterPrefixAndLinkOrder) {
    settings.iow.show = true;
    settings.texterkennung.aktiv = true;
    const int zvei = insert_db_zvei(
        admin.dm(), TZveiData{.zvei = "12345", .zvei_sirene = "*", .bezeichnung = "Wehr", .aktiv = true});
    TZuordnungData filtered = group("ABCD123456XYZ", "FW");
    // A filter on a group link puts "[FILTER] " before its text.
    filtered.filter = QStringLiteral("SELECT 1");
    ASSERT_GT(insert_db_zvei_api(admin.dm(), filtered, zvei), 0);
    ASSERT_GT(insert_db_zvei_api(admin.dm(), group("ABCD223456XYZ", "DLK"), zvei), 0);
    // Loaded as group, output, action-list links; shown as group links (customer number starting
    // with a digit), action-list links, output links. The inactive output link has image 1.
    const int output = insert_db_iow_out_api(admin.dm(), TIowData{.port = "0.3", .dauer = 10}, "ZVEI", zvei);
    // The output link is switched off after insertion, so it alone shows image 1 while its ZVEI
    // row stays active.
    ASSERT_TRUE(update_db_iow_out_api_aktiv(admin.dm(), output, false));
    // The action list is written with ID 1 by raw SQL so the link below can refer to it; its name
    // "Gong" shows in the link text.
    ASSERT_TRUE(exec("INSERT INTO actionlist (ID, BEZEICHNUNG) VALUES (1, 'Gong')"));
    ASSERT_GT(insert_db_actionlist_api(
                  admin.dm(), {.actionlistid = 1, .alarmfrom = "ZVEI", .alarmfromid = zvei, .aktiv = true}),
              0);
    // A text-recognition link with a filter shows no prefix.
    const int te = insert(K::dsTE, {{"BEZEICHNUNG", "Brand"}, {"AKTIV", true}});
    TZuordnungData te_link = group("ABCD323456XYZ", "EL");
    te_link.filter = QStringLiteral("SELECT 2");
    ASSERT_GT(source_kind(K::dsTE).link_table->insert_group_link(admin.dm(), te_link, te, false), 0);

    page.nodes_einlesen();
    const QStringList lines = dump(page);
    EXPECT_EQ(folder_lines(lines, "ZVEI"),
              QStringList({"1 12345 Wehr (0)", "2 [FILTER] 123456 [FW] (0)", "2 223456 [DLK] (0)",
                           "2 Aktionsliste [Gong] (0)", "2 IOW [0.3][10] (1)"}));
    EXPECT_EQ(folder_lines(lines, "Texterkennung"), QStringList({"1 Brand (0)", "2 323456 [EL] (0)"}));
}

// --- Sort order --------------------------------------------------------------------------------

TEST_F(OverviewTest, SortOrderByKindCaseInsensitiveAndStable) {
    all_on();
    // ZVEI by code and name: 12345 B before 12346 A, whatever the loading order.
    insert(K::dsZVEI, {{"ZVEI", "12346"}, {"BEZEICHNUNG", "A"}, {"AKTIV", true}});
    insert(K::dsZVEI, {{"ZVEI", "12345"}, {"BEZEICHNUNG", "B"}, {"AKTIV", true}});
    // Qualify by name, A to Z without regard to case, other letters by their code; equal names
    // keep their loading order (told apart by their images).
    for (const auto& [name, on] : {std::pair{"beta", true},
                                   {"Same", true},
                                   {"Ärzte", true},
                                   {"Alpha", true},
                                   {"same", false},
                                   {"Zulu", true}})
        insert(K::dsQUALIFY, {{"BEZEICHNUNG", name}, {"AKTIV", on}});
    // WebSocket, melder and MQTT rows keep the order of their query (ID, BEZEICHNUNG,
    // BEZEICHNUNG), not that of their texts.
    insert(K::dsWEBSOCKET, {{"IDENTIFIER", "zz"}, {"BEZEICHNUNG", "b"}, {"AKTIV", true}});
    insert(K::dsWEBSOCKET, {{"IDENTIFIER", "aa"}, {"BEZEICHNUNG", "a"}, {"AKTIV", true}});
    insert(K::dsMELDER, {{"BEZEICHNUNG", "Pager"}, {"KENNUNG", "Z"}, {"AKTIV", true}});
    insert(K::dsMELDER, {{"BEZEICHNUNG", "Pager"}, {"KENNUNG", "A"}, {"AKTIV", true}});
    insert(K::dsMQTT, {{"TOPIC", "z"}, {"BEZEICHNUNG", "A"}, {"AKTIV", true}});
    insert(K::dsMQTT, {{"TOPIC", "a"}, {"BEZEICHNUNG", "B"}, {"AKTIV", true}});
    // Telnet by identifier and name.
    insert(K::dsTELNET, {{"IDENTIFIER", "b"}, {"BEZEICHNUNG", "x"}, {"AKTIV", true}});
    insert(K::dsTELNET, {{"IDENTIFIER", "A"}, {"BEZEICHNUNG", "y"}, {"AKTIV", true}});
    // FMS of type 0 by Kennung and name, whatever the ISSI shown.
    insert(K::dsFMS, {{"KENNUNG", "2"}, {"ISSI", "1"}, {"TYP", 0}, {"STATUS", "1"}, {"BEZEICHNUNG", "b"}});
    insert(K::dsFMS, {{"KENNUNG", "1"}, {"ISSI", "9"}, {"TYP", 0}, {"STATUS", "1"}, {"BEZEICHNUNG", "a"}});

    page.nodes_einlesen();
    const QStringList lines = dump(page);
    // "12345 B" comes first although it was inserted second: the code decides before the name.
    EXPECT_EQ(folder_lines(lines, "ZVEI"), QStringList({"1 12345 B (0)", "1 12346 A (0)"}));
    // "Same" and "same" are equal without case and keep their insert order, the inactive one with
    // image 1. "Ärzte" comes after "Zulu" because "Ä" is not folded to "A".
    EXPECT_EQ(folder_lines(lines, "Überwachung"), QStringList({"1 Alpha (0)", "1 beta (0)", "1 Same (0)",
                                                               "1 same (1)", "1 Zulu (0)", "1 Ärzte (0)"}));
    EXPECT_EQ(folder_lines(lines, "WebSocket"), QStringList({"1 zz b (0)", "1 aa a (0)"}));
    EXPECT_EQ(folder_lines(lines, "Melder"), QStringList({"1 Pager [Z] (0)", "1 Pager [A] (0)"}));
    EXPECT_EQ(folder_lines(lines, "MQTT"), QStringList({"1 z A (0)", "1 a B (0)"}));
    EXPECT_EQ(folder_lines(lines, "Telnet"), QStringList({"1 A y (0)", "1 b x (0)"}));
    // ISSI 9 comes before ISSI 1 because the rows sort by Kennung, 1 before 2, not by the ISSI
    // shown.
    EXPECT_EQ(folder_lines(lines, "FMS"),
              QStringList({"1 9 a  [ Status 1 ] (0)", "1 1 b  [ Status 1 ] (0)"}));

    // A node added later takes its place at once.
    page.select_node(node("12346 A"));
    page.select_node(page.view_model().node_data(page.view_model().index(folders(page).indexOf("ZVEI"), 0)));
    auto added = std::make_unique<TTreeDataClass>();
    added->Fsource = K::dsZVEI;
    added->Fisfolder = true;
    // The new node is not marked active, hence image 1, and its code 00001 puts it before the
    // loaded rows without a rebuild.
    added->edit_record<TZveiData>().zvei = QStringLiteral("00001");
    added->Fbezeichnung = QStringLiteral("Neu");
    page.add_child(nullptr, std::move(added));
    EXPECT_EQ(folder_lines(dump(page), "ZVEI"),
              QStringList({"1 00001 Neu (1)", "1 12345 B (0)", "1 12346 A (0)"}));
}

// --- Search ------------------------------------------------------------------------------------

TEST_F(OverviewTest, SearchShowsMatchesParentsAndDirectChildren) {
    const int test = insert_db_pocsag(
        admin.dm(), TPocsagData{.ric = "1234567", .sub = "0", .bezeichnung = "Test", .aktiv = true});
    ASSERT_GT(insert_db_pocsag_api(admin.dm(), group("ABCD111111XYZ", "FW"), test), 0);
    ASSERT_GT(insert_db_pocsag_api(admin.dm(), group("ABCD222222XYZ", "DLK"), test), 0);
    const int other = insert_db_pocsag(
        admin.dm(), TPocsagData{.ric = "7654321", .sub = "1", .bezeichnung = "Ärzte", .aktiv = true});
    ASSERT_GT(insert_db_pocsag_api(admin.dm(), group("ABCD333333XYZ", "RD"), other), 0);
    insert(K::dsZVEI, {{"ZVEI", "12345"}, {"BEZEICHNUNG", "Wehr"}, {"AKTIV", true}});
    page.nodes_einlesen();
    const QStringList everything = dump(page, true);
    // Seven default folders plus six nodes: the POCSAG rows Test and Ärzte, their three links, and
    // the ZVEI row.
    ASSERT_EQ(everything.size(), 7 + 6);

    // These four folders are removed from each result, so their visibility is not checked; POCSAG,
    // TETRA and ZVEI stay in every expected result.
    const QStringList empty_folders = {"0 FMS", "0 HTTPTrigger", "0 Melder", "0 MQTT"};
    const auto visible = [&](const QString& term) {
        page.filter_nodes(term);
        QStringList lines = dump(page, true);
        for (const QString& folder : empty_folders)
            lines.removeOne(folder);
        return lines;
    };
    // A RIC: its row with all its links.
    EXPECT_EQ(visible("1234567"), QStringList({"0 POCSAG", "1 1234567 [0] Test (0)", "2 111111 [FW] (0)",
                                               "2 222222 [DLK] (0)", "0 TETRA", "0 ZVEI"}));
    // A link's customer number: that link and its row, not its siblings.
    EXPECT_EQ(visible("222222"),
              QStringList({"0 POCSAG", "1 1234567 [0] Test (0)", "2 222222 [DLK] (0)", "0 TETRA", "0 ZVEI"}));
    // A ZVEI code, the term trimmed and A to Z lowered ("WEHR" finds "Wehr").
    EXPECT_EQ(visible(" \tWEHR \n"), QStringList({"0 POCSAG", "0 TETRA", "0 ZVEI", "1 12345 Wehr (0)"}));
    // A part of a code finds every code that holds it.
    EXPECT_EQ(visible("12345"), QStringList({"0 POCSAG", "1 1234567 [0] Test (0)", "2 111111 [FW] (0)",
                                             "2 222222 [DLK] (0)", "0 TETRA", "0 ZVEI", "1 12345 Wehr (0)"}));
    // Other letters are not lowered: "ärzte" does not find "Ärzte", "Ärzte" does.
    EXPECT_EQ(visible(QStringLiteral("ärzte")), QStringList({"0 POCSAG", "0 TETRA", "0 ZVEI"}));
    // Unlike the lowercase term above, the exact "Ärzte" finds its row together with the row's
    // link.
    EXPECT_EQ(visible(QStringLiteral("Ärzte")),
              QStringList({"0 POCSAG", "1 7654321 [1] Ärzte (0)", "2 333333 [RD] (0)", "0 TETRA", "0 ZVEI"}));
    // Blanks only: everything shows.
    page.filter_nodes(QStringLiteral("   "));
    // A term of blanks is trimmed to empty and shows the same lines as before any filter.
    EXPECT_EQ(dump(page, true), everything);

    // A rebuild shows every node again.
    page.filter_nodes(QStringLiteral("nothing like it"));
    ASSERT_NE(dump(page, true), everything);
    // A rebuild shows every node again although the last filter term was never cleared.
    page.nodes_einlesen();
    EXPECT_EQ(dump(page, true), everything);
}

// The search looks in the codes of FMS and SDS rows too: an FMS row's ISSI, an SDS row's calling
// and called identity.
TEST_F(OverviewTest, SearchFindsFmsAndSdsRowsByTheirCodes) {
    insert(
        K::dsFMS,
        {{"KENNUNG", "40001111"}, {"ISSI", "5551234"}, {"TYP", 0}, {"STATUS", "3"}, {"BEZEICHNUNG", "HLF"}});
    // The SDS row fills every matching column with "*"; only its two identities and its name are
    // searched below.
    insert(K::dsSDS, {{"BEZEICHNUNG", "Leitstelle"},
                      {"SERVICE", "*"},
                      {"PROTOCOL", "*"},
                      {"CALLING_IDENTITY_TYPE", "*"},
                      {"CALLING_IDENTITY", "7771"},
                      {"CALLED_IDENTITY_TYPE", "*"},
                      {"CALLED_IDENTITY", "8882"},
                      {"TYP", 0},
                      {"STATUS", "*"}});
    page.nodes_einlesen();
    const auto shown_rows = [&](const QString& term) {
        page.filter_nodes(term);
        QStringList rows;
        for (const QString& line : dump(page, true))
            if (line.startsWith(QLatin1String("1 ")))
                rows << line;
        return rows;
    };
    // The FMS row shows its ISSI, not its Kennung 40001111, and a search for the ISSI finds it.
    // "leit" finds the SDS row by its name "Leitstelle".
    const QString fms = QStringLiteral("1 5551234 HLF  [ Status 3 ] (0)");
    const QString sds = QStringLiteral("1 Leitstelle [7771]=>[8882] (0)");
    EXPECT_EQ(shown_rows(QStringLiteral("5551234")), QStringList{fms});
    EXPECT_EQ(shown_rows(QStringLiteral("7771")), QStringList{sds});
    EXPECT_EQ(shown_rows(QStringLiteral("8882")), QStringList{sds});
    EXPECT_EQ(shown_rows(QStringLiteral("leit")), QStringList{sds});
}

TEST_F(OverviewTest, SearchEditTurnsYellowWithItsPicture) {
    page.resize(400, 300);
    page.show();
    page.nodes_einlesen();
    const auto colour = [&] {
        const QImage image = page.edt_search->grab().toImage();
        // Reads one pixel 8 pixels in from the right edge, at mid-height, of the rendered edit.
        return image.pixelColor(image.width() - 8, image.height() / 2);
    };
    EXPECT_EQ(page.edt_search->placeholderText(), QStringLiteral("Suche nach ..."));
    EXPECT_FALSE(page.img_ubersicht_filtered->isVisible());
    const QColor plain = colour();
    // The unfiltered colour is read from the widget instead of being assumed, so the test only
    // needs it to differ from yellow.
    EXPECT_NE(plain, QColor(Qt::yellow));

    page.edt_search->setText(QStringLiteral("x"));
    EXPECT_EQ(colour(), QColor(Qt::yellow));
    EXPECT_TRUE(page.img_ubersicht_filtered->isVisible());

    // Blanks only count as empty; an empty edit has its plain colour again.
    page.edt_search->setText(QStringLiteral("   "));
    EXPECT_EQ(colour(), plain);
    EXPECT_FALSE(page.img_ubersicht_filtered->isVisible());
    page.edt_search->setText(QStringLiteral("y"));
    // Text followed by clear() must reset the colour just as blanks do.
    page.edt_search->clear();
    EXPECT_EQ(colour(), plain);
    EXPECT_FALSE(page.img_ubersicht_filtered->isVisible());
}

// --- Context menu ------------------------------------------------------------------------------

// The menu after opening on the selected node: the enabled items, and "iow"/"actionlist" for the
// items (with their separators) that show.
QString menu_state(TOverviewPage& page) {
    // aboutToShow is emitted by hand, so the enabling runs without the menu ever opening.
    emit page.popup_uebersicht->aboutToShow();
    QStringList state;
    for (QAction* item :
         {page.mi_tv_new, page.mi_tv_edit, page.mi_tv_delete, page.mi_tv_activate, page.mi_tv_deactivate})
        if (item->isEnabled())
            state << item->objectName().mid(6);
    const auto offered = [](QAction* separator, QAction* item) {
        // A separator must be visible exactly when its item is.
        EXPECT_EQ(separator->isVisible(), item->isVisible());
        return item->isVisible() && item->isEnabled();
    };
    if (offered(page.mi_tv_iow_trenner, page.mi_tv_iow_new))
        state << QStringLiteral("iow");
    if (offered(page.mi_tv_actionlist_trenner, page.mi_tv_actionlist_new))
        state << QStringLiteral("actionlist");
    return state.join(' ');
}

TEST_F(OverviewTest, MenuItemsInTheirOrder) {
    QStringList items;
    for (const QAction* item : page.popup_uebersicht->actions())
        items << (item->isSeparator() ? QStringLiteral("-") : item->text()) + QLatin1Char(' ') +
                     item->objectName();
    // The separator after "löschen" has no object name, hence "- " followed by nothing.
    EXPECT_EQ(items,
              QStringList({"neu anlegen mi_tv_new", "bearbeiten mi_tv_edit", "löschen mi_tv_delete", "- ",
                           "aktivieren mi_tv_activate", "deaktivieren mi_tv_deactivate",
                           "- mi_tv_iow_trenner", "IOW anlegen mi_tv_iow_new", "- mi_tv_actionlist_trenner",
                           "Aktionsliste anlegen mi_tv_actionlist_new"}));
    // The IOW item and its separator start hidden, before any node has been selected.
    EXPECT_FALSE(page.mi_tv_iow_new->isVisible());
    EXPECT_FALSE(page.mi_tv_iow_trenner->isVisible());
}

TEST_F(OverviewTest, MenuEnablingByKindLevelAndIowShow) {
    // For every kind with a folder: the folder, an active source node and an inactive link node.
    TOverviewTreeModel& model = page.model();
    // Kinds with folder_order 0 have no folder and are skipped. Each other kind gets a folder,
    // below it one active source node, and below that one link node not marked active.
    for (const TSourceKind& kind : source_kinds()) {
        if (kind.folder_order == 0)
            continue;
        auto folder = std::make_unique<TTreeDataClass>();
        folder->Fsource = kind.kind;
        folder->Fisfolder = true;
        folder->Fbezeichnung = intern_data_source_caption(kind.kind);
        const QModelIndex f = model.AddVSTStructure(QModelIndex(), std::move(folder));
        auto source = std::make_unique<TTreeDataClass>();
        source->Fsource = kind.kind;
        source->Fisfolder = true;
        source->Fis_aktiv = true;
        source->Fbezeichnung = QStringLiteral("source");
        const QModelIndex s = model.AddVSTStructure(f, std::move(source));
        auto link = std::make_unique<TTreeDataClass>();
        link->Fsource = kind.kind;
        link->Fis_kuerzel = true;
        link->Fbezeichnung = QStringLiteral("link");
        model.AddVSTStructure(s, std::move(link));
    }
    // The kinds that offer new output links (with [iow] show) and new action-list links.
    const QList<K> ten = {K::dsZVEI,   K::dsPOCSAG, K::dsFMS,       K::dsSDS, K::dsIOW_INPUT,
                          K::dsTELNET, K::dsTIMER,  K::dsWEBSOCKET, K::dsTE,  K::dsMQTT};
    for (const bool iow_show : {false, true}) {
        settings.iow.show = iow_show;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex f = model.index(row, 0);
            const QModelIndex s = model.index(0, 0, f);
            const QModelIndex l = model.index(0, 0, s);
            const K kind = model.node_data(f)->Fsource;
            SCOPED_TRACE(QStringLiteral("%1 iow %2").arg(int(kind)).arg(iow_show).toStdString());
            page.select_node(model.node_data(f));
            // A folder offers only "new".
            EXPECT_EQ(menu_state(page), "new");
            page.select_node(model.node_data(s));
            // An active source offers deactivate but not activate; the ten kinds add actionlist,
            // and iow only when iow.show is on.
            QString source = QStringLiteral("new edit delete deactivate");
            if (ten.contains(kind))
                source += iow_show ? QStringLiteral(" iow actionlist") : QStringLiteral(" actionlist");
            EXPECT_EQ(menu_state(page), source);
            page.select_node(model.node_data(l));
            // A link offers no "new"; since it is not active it offers activate.
            EXPECT_EQ(menu_state(page), "edit delete activate");
        }
    }
    // Nothing selected: everything disabled.
    page.select_node(nullptr);
    // With nothing selected the five main items are disabled and neither iow nor actionlist is
    // offered.
    EXPECT_EQ(menu_state(page), "");
}

TEST_F(OverviewTest, CommandsReachTheActionsOfTheNodesKind) {
    settings.iow.show = true;
    const int zvei = insert_db_zvei(
        admin.dm(), TZveiData{.zvei = "12345", .zvei_sirene = "*", .bezeichnung = "Wehr", .aktiv = true});
    ASSERT_GT(insert_db_zvei_api(admin.dm(), group("ABCD123456XYZ", "FW"), zvei), 0);
    ASSERT_GT(insert_db_iow_out_api(admin.dm(), TIowData{.port = "0.3", .dauer = 10}, "ZVEI", zvei), 0);
    page.nodes_einlesen();

    QStringList ran;
    // Each handler appends its name, so a run lists the handlers in the order the triggers fired.
    const auto record = [&](const char* name) { return [&ran, name] { ran << QString::fromLatin1(name); }; };
    commands.register_kind(K::dsZVEI, {.new_item = record("new_item"),
                                       .edit_item = record("edit_item"),
                                       .delete_item = record("delete_item"),
                                       .double_click = record("double_click"),
                                       .new_link = record("new_link"),
                                       .new_iow_link = record("new_iow_link"),
                                       .new_actionlist_link = record("new_actionlist_link"),
                                       .edit_link = record("edit_link"),
                                       .delete_link = record("delete_link"),
                                       .link_double_click = record("link_double_click")});
    // Output links have their own entry, and only its edit_link is set, so on the IOW node that
    // handler is the only one that can run.
    commands.entry(K::dsIOW_OUTPUT).edit_link = record("output edit_link");

    const auto run_all = [&](const QString& text) {
        ran.clear();
        page.select_node(node(text));
        for (QAction* item : {page.mi_tv_new, page.mi_tv_edit, page.mi_tv_delete, page.mi_tv_iow_new,
                              page.mi_tv_actionlist_new})
            item->trigger();
        // The view's doubleClicked signal is emitted with the current index, the index a double
        // click on the selected row would carry.
        emit page.VT_uebersicht->doubleClicked(page.VT_uebersicht->currentIndex());
        return ran;
    };
    EXPECT_EQ(run_all("ZVEI"), QStringList({"new_item"}));
    // On a source node "new" creates a link, so new_link runs first, while new_item runs only for
    // the folder.
    EXPECT_EQ(run_all("12345 Wehr"), QStringList({"new_link", "edit_item", "delete_item", "new_iow_link",
                                                  "new_actionlist_link", "double_click"}));
    EXPECT_EQ(run_all("123456 [FW]"), QStringList({"edit_link", "delete_link", "link_double_click"}));
    EXPECT_EQ(run_all("IOW [0.3][10]"), QStringList({"output edit_link"}));
    // A kind no editor registered does nothing.
    EXPECT_EQ(run_all("POCSAG"), QStringList());
    // The command works on the first selected node in tree order.
    ran.clear();
    page.select_node(node("123456 [FW]"));
    page.VT_uebersicht->selectionModel()->select(page.view_model().index(folders(page).indexOf("ZVEI"), 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // With the link and the folder both selected, the folder comes first in tree order, so "new"
    // acts on it and runs new_item.
    page.mi_tv_newClick();
    EXPECT_EQ(ran, QStringList({"new_item"}));
}

TEST_F(OverviewTest, RightClickSelectsTheNodeUnderTheMouseAndOpensTheMenu) {
    insert(K::dsZVEI, {{"ZVEI", "12345"}, {"BEZEICHNUNG", "Wehr"}, {"AKTIV", false}});
    page.resize(400, 300);
    page.show();
    page.nodes_einlesen();
    // The folder is selected first, so the right click has to move the selection to the row.
    page.select_node(node("ZVEI"));
    const QModelIndex row = page.VT_uebersicht->model()->index(
        0, 0, page.VT_uebersicht->model()->index(folders(page).indexOf("ZVEI"), 0));
    ASSERT_EQ(row.data().toString(), QStringLiteral("12345 Wehr"));
    // The signal is emitted directly with the centre of the row, the point a right click there
    // would report.
    emit page.VT_uebersicht->customContextMenuRequested(page.VT_uebersicht->visualRect(row).center());
    EXPECT_EQ(page.selected_node(), node("12345 Wehr"));
    EXPECT_TRUE(page.popup_uebersicht->isVisible());
    // The enabling ran on opening: an inactive source node offers "aktivieren".
    EXPECT_TRUE(page.mi_tv_activate->isEnabled());
    EXPECT_FALSE(page.mi_tv_deactivate->isEnabled());
    page.popup_uebersicht->close();
}

// The menu acts on the first selected node, so a right click makes the row under the pointer that
// node, also inside a selection of several; on blank space (where a row stood before a fold) it
// selects nothing and the menu offers nothing, never the menu of a row the pointer is not on.
TEST_F(OverviewTest, RightClickActsOnTheRowUnderThePointerAndOnBlankSpaceOnNone) {
    insert(K::dsZVEI, {{"ZVEI", "12345"}, {"BEZEICHNUNG", "Wehr"}, {"AKTIV", true}});
    insert(K::dsZVEI, {{"ZVEI", "12346"}, {"BEZEICHNUNG", "Nord"}, {"AKTIV", true}});
    // A tall view, so blank space is left below the nine rows of seven folders and two ZVEI rows.
    page.resize(400, 600);
    page.show();
    page.nodes_einlesen();
    QAbstractItemModel* model = page.VT_uebersicht->model();
    const QModelIndex folder = model->index(folders(page).indexOf("ZVEI"), 0);
    const QModelIndex second = model->index(1, 0, folder);
    ASSERT_EQ(second.data().toString(), QStringLiteral("12346 Nord"));
    const auto right_click = [&](const QPoint& at) {
        emit page.VT_uebersicht->customContextMenuRequested(at);
        EXPECT_TRUE(page.popup_uebersicht->isVisible());
        page.popup_uebersicht->close();
    };

    // A selection of the folder and the row: the click on the row makes it the one the menu acts on.
    page.select_node(node("ZVEI"));
    page.VT_uebersicht->selectionModel()->select(second,
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    right_click(page.VT_uebersicht->visualRect(second).center());
    EXPECT_EQ(page.selected_node(), node("12346 Nord"));
    // The click reduces the selection of two rows to the clicked one.
    EXPECT_EQ(page.VT_uebersicht->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(page.mi_tv_edit->isEnabled());

    // Blank space below the last row: nothing selected, nothing offered.
    const QPoint blank(5, page.VT_uebersicht->viewport()->height() - 5);
    // The assert makes sure the point 5 pixels above the viewport's bottom really has no row under
    // it.
    ASSERT_FALSE(page.VT_uebersicht->indexAt(blank).isValid());
    right_click(blank);
    EXPECT_EQ(page.selected_node(), nullptr);
    for (QAction* item :
         {page.mi_tv_new, page.mi_tv_edit, page.mi_tv_delete, page.mi_tv_activate, page.mi_tv_deactivate})
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
}

// --- Activation toggle -------------------------------------------------------------------------

TEST_F(OverviewTest, ToggleWritesTheRowAndTheImage) {
    const int zvei = insert_db_zvei(
        admin.dm(), TZveiData{.zvei = "12345", .zvei_sirene = "*", .bezeichnung = "Wehr", .aktiv = true});
    const int link = insert_db_zvei_api(admin.dm(), group("ABCD123456XYZ", "FW"), zvei);
    ASSERT_GT(link, 0);
    insert(K::dsMQTT, {{"TOPIC", "t"}, {"BEZEICHNUNG", "Sensor"}, {"AKTIV", true}});
    page.nodes_einlesen();

    // Deactivating a source node turns its image at once; its link keeps its own.
    page.select_node(node("12345 Wehr"));
    page.mi_tv_deactivate->trigger();
    // The column reads back "0", and the node's image is 1 without a rebuild.
    EXPECT_EQ(aktiv("zvei", zvei), "0");
    EXPECT_EQ(folder_lines(dump(page), "ZVEI"), QStringList({"1 12345 Wehr (1)", "2 123456 [FW] (0)"}));
    page.mi_tv_activate->trigger();
    EXPECT_EQ(aktiv("zvei", zvei), "1");

    page.select_node(node("123456 [FW]"));
    // mi_tv_activateClick toggles: on the active link it writes 0, while the source row keeps
    // image 0.
    page.mi_tv_activateClick();
    EXPECT_EQ(aktiv("api_zvei", link), "0");
    EXPECT_EQ(folder_lines(dump(page), "ZVEI"), QStringList({"1 12345 Wehr (0)", "2 123456 [FW] (1)"}));

    // MQTT rows have no routine: nothing changes, no box.
    page.select_node(node("t Sensor"));
    page.mi_tv_activateClick();
    EXPECT_EQ(folder_lines(dump(page), "MQTT"), QStringList({"1 t Sensor (0)"}));
    // The one MQTT row has ID 1, and its AKTIV value is unchanged.
    EXPECT_EQ(aktiv("mqtt", 1), "1");
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(OverviewTest, FailedToggleShowsTheBoxAndKeepsTheNode) {
    const int zvei = insert_db_zvei(
        admin.dm(), TZveiData{.zvei = "12345", .zvei_sirene = "*", .bezeichnung = "Wehr", .aktiv = true});
    ASSERT_GT(insert_db_zvei_api(admin.dm(), group("ABCD123456XYZ", "FW"), zvei), 0);
    page.nodes_einlesen();
    // Dropping both tables after the load keeps the nodes in the tree, but every activation write
    // fails from now on.
    ASSERT_TRUE(exec("DROP TABLE api_zvei"));
    ASSERT_TRUE(exec("DROP TABLE zvei"));

    const QString box =
        QStringLiteral("%1 Die Änderung konnte nicht vorgenommen werden!").arg(int(TBoxKind::Error));
    for (const char* text : {"12345 Wehr", "123456 [FW]"}) {
        boxes.clear();
        TTreeDataClass* target = node(text);
        page.select_node(target);
        page.mi_tv_activateClick();
        ASSERT_EQ(boxes.size(), 1) << text;
        // Only the start of the box text is fixed; more text may follow it.
        EXPECT_TRUE(boxes[0].startsWith(box)) << boxes[0].toStdString();
        // A failed write leaves Fis_aktiv true, and the dump below still shows image 0 for both
        // nodes.
        EXPECT_TRUE(target->Fis_aktiv) << text;
    }
    EXPECT_EQ(folder_lines(dump(page), "ZVEI"), QStringList({"1 12345 Wehr (0)", "2 123456 [FW] (0)"}));
}

// --- Rebuild -----------------------------------------------------------------------------------

TEST_F(OverviewTest, RebuildRunsAfterTheHandlerThatAskedForIt) {
    insert(K::dsZVEI, {{"ZVEI", "12345"}, {"BEZEICHNUNG", "Wehr"}, {"AKTIV", true}});
    page.nodes_einlesen();
    QStringList during;
    commands.entry(K::dsZVEI).edit_item = [&] {
        TTreeDataClass* selected = page.selected_node();
        insert(K::dsZVEI, {{"ZVEI", "54321"}, {"BEZEICHNUNG", "Neu"}, {"AKTIV", true}});
        // The rebuild is asked for twice in one handler, and afterwards the new row shows once.
        page.queue_rebuild();
        page.queue_rebuild();
        // The node the handler works on is still there.
        during = folder_lines(dump(page), "ZVEI");
        EXPECT_EQ(page.selected_node(), selected);
        EXPECT_EQ(selected->Fbezeichnung, QStringLiteral("Wehr"));
    };
    page.select_node(node("12345 Wehr"));
    page.mi_tv_editClick();
    // While the handler ran, the tree still held only the old row, so the rebuild waits until the
    // handler has returned.
    EXPECT_EQ(during, QStringList({"1 12345 Wehr (0)"}));
    // processEvents runs the queued rebuild, which now reads the row the handler inserted.
    QApplication::processEvents();
    EXPECT_EQ(folder_lines(dump(page), "ZVEI"), QStringList({"1 12345 Wehr (0)", "1 54321 Neu (0)"}));

    // Reachable by name as a slot, for signals of other pages.
    insert(K::dsZVEI, {{"ZVEI", "11111"}, {"BEZEICHNUNG", "Dritte"}, {"AKTIV", false}});
    // The queued call runs only on the next processEvents, so the dump right after it still has
    // two rows.
    ASSERT_TRUE(QMetaObject::invokeMethod(&page, "on_nodes_einlesen_message", Qt::QueuedConnection));
    EXPECT_EQ(folder_lines(dump(page), "ZVEI").size(), 2);
    QApplication::processEvents();
    // 11111 sorts first by its code, and being inactive it has image 1.
    EXPECT_EQ(folder_lines(dump(page), "ZVEI"),
              QStringList({"1 11111 Dritte (1)", "1 12345 Wehr (0)", "1 54321 Neu (0)"}));
}

TEST_F(OverviewTest, FailingLoaderEndsTheRebuildWithALogLine) {
    insert(K::dsZVEI, {{"ZVEI", "12345"}, {"BEZEICHNUNG", "Wehr"}, {"AKTIV", true}});
    ASSERT_TRUE(exec("DROP TABLE fms"));
    page.nodes_einlesen();
    // ZVEI and POCSAG were loaded before the FMS folder failed.
    EXPECT_EQ(dump(page), QStringList({"0 FMS", "0 POCSAG", "0 ZVEI", "1 12345 Wehr (0)"}));
    ASSERT_FALSE(admin.logged().isEmpty());
    // Only the start of the last log line is fixed: it names nodes_einlesen and opens a bracket.
    EXPECT_TRUE(admin.logged().last().startsWith(QStringLiteral("!!! nodes_einlesen [")))
        << admin.logged().last().toStdString();
}

} // namespace
