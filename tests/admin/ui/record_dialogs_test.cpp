// The record dialogs outside the source editors: links, texts, actions and the catalogue, each
// checked as every record dialog is (record_dialog_check.h).
#include "admin/db/dm_action.h"
#include "admin/db/unit_db_api.h"
#include "admin/db/unit_db_textverarbeitung.h"
#include "admin/ui/actions/frm_actionitem.h"
#include "admin/ui/actions/frm_actionlist.h"
#include "admin/ui/actions/frm_actionlist2item.h"
#include "admin/ui/catalogue/frm_suchen_ersetzen.h"
#include "admin/ui/catalogue/frm_suchen_ersetzen_detail.h"
#include "admin/ui/links/frm_actionlist_zuordnung.h"
#include "admin/ui/links/frm_filter.h"
#include "admin/ui/links/frm_fms_zuordnung.h"
#include "admin/ui/links/frm_zuordnung.h"
#include "admin/ui/texts/frm_textverarbeitung.h"
#include "admin/ui/texts/frm_textverarbeitung_zeile.h"
#include "admin/ui/texts/frm_typ_texterkennung.h"
#include "common/constants/action_item_typ.h"
#include "tests/admin/ui/record_dialog_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

#include <gtest/gtest.h>

#include "tests/support/fake_admin_context.h"

namespace {

// The first letter of each key names its groups in SetUp, so kKeyA's groups are A1 and A2 and
// kKeyB's are B1 and B2.
const QString kKeyA = QStringLiteral("AAAA111111aaaa");
const QString kKeyB = QStringLiteral("BBBB222222bbbb");

// A database with two keys of two groups each (A1, A2, B1, B2).
class RecordDialogs : public ::testing::Test {
protected:
    // The ASSERTs end the test before its body runs if the context or a key insert fails. The
    // group inserts are not asserted.
    void SetUp() override {
        ASSERT_TRUE(context.valid());
        TDM1& dm = context.dm();
        ASSERT_TRUE(insert_db_api_keys(dm, kKeyA, QStringLiteral("111111")));
        ASSERT_TRUE(insert_db_api_keys(dm, kKeyB, QStringLiteral("222222")));
        // Each key gets two groups built from its first letter plus "1" or "2", e.g. kKeyB yields
        // B1 and B2. These are the rows choose_group picks from in the link dialogs.
        for (const QString& key : {kKeyA, kKeyB})
            for (const char* group : {"1", "2"})
                insert_db_api_kuerzel(dm, key, key.left(1) + QLatin1String(group), QStringLiteral("Gruppe"));
    }

    // gtest builds a new fixture for every TEST_F, so each test works on its own context and the
    // rows it inserts.
    FakeAdminContext context;
};

// Chooses key row `key` (which loads its groups) and group row `group` in a link dialog's grids.
template <class D> void choose_group(D& dialog, int key, int group) {
    // The key row must be set first, because choosing it loads that key's groups into the second
    // grid; the group index is a row within that list. The tests pair (0, 1) with kKeyA and A2, so
    // they rely on row 0 being kKeyA and row 1 its second group.
    dialog.dbgrid_apikeys->setCurrentIndex(dialog.dbgrid_apikeys->model()->index(key, 0));
    dialog.dbgrid_api_kuerzel->setCurrentIndex(dialog.dbgrid_api_kuerzel->model()->index(group, 0));
}

} // namespace

TEST_F(RecordDialogs, Links) {
    TDM1& dm = context.dm();
    {
        SCOPED_TRACE("frm_filter");
        // The typed text has leading blanks and a trailing newline, yet "RIC = 2" is expected, so
        // the dialog stores the memo trimmed. The sample's "\r\n" must come back unchanged on the
        // first pass.
        check_record_dialog<Tfrm_filter, TFilterData>(
            [] { return std::make_unique<Tfrm_filter>(nullptr); }, {.sql = "ZVEI = 1\r\nAND AKTIV = 1"},
            [](Tfrm_filter& d) { d.memo_filter->setPlainText(QStringLiteral("  RIC = 2\n")); },
            {.sql = "RIC = 2"});
    }
    {
        SCOPED_TRACE("frm_zuordnung");
        // Two text configurations give the dialog's combo two entries, so moving from "Wache" to
        // "Leitstelle" is a real change. The ASSERT_GTs require both inserts to have returned a
        // positive id.
        TTextverarbeitungData config;
        config.bezeichnung = QStringLiteral("Leitstelle");
        const int leitstelle = insert_db_textverarbeitung(dm, config);
        config.bezeichnung = QStringLiteral("Wache");
        const int wache = insert_db_textverarbeitung(dm, config);
        ASSERT_GT(leitstelle, 0);
        ASSERT_GT(wache, 0);
        // Every field differs from a new record's so the first pass proves each one reaches its
        // control and comes back: key B, group B2, delay 30, config wache.
        TZuordnungData sample;
        sample.apikey = kKeyB;
        sample.gruppenkuerzel = QStringLiteral("B2");
        sample.nachricht = QStringLiteral("Halle");
        sample.aktiv = true;
        sample.filter = QStringLiteral("x = 1");
        sample.delay = 30;
        sample.textverarbeitungid = wache;
        // typed starts as a copy, so aktiv and filter, which the type step leaves alone, must
        // survive the edit unchanged.
        TZuordnungData typed = sample;
        typed.apikey = kKeyA;
        typed.gruppenkuerzel = QStringLiteral("A2");
        typed.nachricht = QStringLiteral("Tor");
        typed.delay = 5;
        typed.textverarbeitungid = leitstelle;
        check_record_dialog<Tfrm_zuordnung, TZuordnungData>(
            [&dm] {
                // The source and the three show flags are set before the dialog is shown, so the
                // filter, delay and text configuration controls take part and their values
                // round-trip.
                auto dialog = std::make_unique<Tfrm_zuordnung>(dm, nullptr);
                dialog->source = TInternDataSource::dsSDS;
                dialog->show_filter = dialog->show_delay = dialog->show_textverarbeitung = true;
                return dialog;
            },
            sample,
            [leitstelle](Tfrm_zuordnung& d) {
                choose_group(d, 0, 1);
                d.edt_nachricht->setText(QStringLiteral("Tor"));
                // The delay combo's items carry the seconds as data; findData(5) finds the item
                // whose data is 5, which typed expects as delay 5.
                d.cmb_delay->setCurrentIndex(d.cmb_delay->findData(5));
                d.cmb_textverarbeitung->setCurrentIndex(d.cmb_textverarbeitung->findData(leitstelle));
            },
            typed);
    }
    {
        // Unlike frm_zuordnung, this dialog gets no filter, delay or text configuration, so only
        // key, group, text and aktiv are varied.
        SCOPED_TRACE("frm_fms_zuordnung");
        TZuordnungData sample;
        sample.apikey = kKeyB;
        sample.gruppenkuerzel = QStringLiteral("B2");
        sample.nachricht = QStringLiteral("Halle");
        sample.aktiv = true;
        TZuordnungData typed = sample;
        typed.apikey = kKeyA;
        typed.gruppenkuerzel = QStringLiteral("A2");
        typed.nachricht = QStringLiteral("Tor");
        check_record_dialog<Tfrm_fms_zuordnung, TZuordnungData>(
            [&dm] { return std::make_unique<Tfrm_fms_zuordnung>(dm, nullptr); }, sample,
            [](Tfrm_fms_zuordnung& d) {
                choose_group(d, 0, 1);
                d.edt_nachricht->setText(QStringLiteral("Tor"));
            },
            typed);
    }
    {
        SCOPED_TRACE("frm_actionlist_zuordnung");
        // The action module shares the test's database; its queries are opened before the inserts
        // and closed after the check.
        Tdm_action actions(dm);
        actions.open_queries();
        const int licht = actions.insert_db_actionlist(QStringLiteral("Licht"));
        const int sirene = actions.insert_db_actionlist(QStringLiteral("Sirene"));
        // Fields not named in the designated initializer keep their default values, and typed
        // copies them unchanged.
        const TActionlistLinkData sample{
            .actionlistid = sirene, .alarmfrom = QStringLiteral("ZVEI"), .alarmfromid = 7, .aktiv = true};
        TActionlistLinkData typed = sample;
        typed.actionlistid = licht;
        typed.aktiv = false;
        check_record_dialog<Tfrm_actionlist_zuordnung, TActionlistLinkData>(
            [&dm] { return std::make_unique<Tfrm_actionlist_zuordnung>(dm, nullptr); }, sample,
            [licht](Tfrm_actionlist_zuordnung& d) {
                // The list combo's item data is the action list id, so findData(licht) selects
                // "Licht" in place of the sample's "Sirene".
                d.cmb_bezeichnung->setCurrentIndex(d.cmb_bezeichnung->findData(licht));
                d.chb_actionlist_aktiv->setChecked(false);
            },
            typed);
        actions.close_queries();
    }
}

TEST_F(RecordDialogs, Actions) {
    Tdm_action actions(context.dm());
    actions.open_queries();
    // Two action items of different types give the item combo two choices; pause is the sample's
    // choice and gong the typed one.
    const int gong = actions.insert_db_actionitem(QStringLiteral("Gong"), aiAUDIO, QString());
    const int pause = actions.insert_db_actionitem(QStringLiteral("Pause"), aiWAIT, QString());
    // The items were inserted after the queries were opened, so the item query is re-run before
    // any dialog is built on it.
    actions.qry_actionitem.requery();
    {
        SCOPED_TRACE("frm_actionlist");
        check_record_dialog<Tfrm_actionlist, TActionlistData>(
            [] { return std::make_unique<Tfrm_actionlist>(); }, {.bezeichnung = "Licht"},
            [](Tfrm_actionlist& d) { d.edt_bezeichnung->setText(QStringLiteral("Sirene")); },
            {.bezeichnung = "Sirene"});
    }
    {
        SCOPED_TRACE("frm_actionlist2item");
        // The dialog is built on the action module, whose re-run item query supplies the combo;
        // findData(gong) maps the chosen item back to its id.
        check_record_dialog<Tfrm_actionlist2item, TActionlist2ItemData>(
            [&actions] { return std::make_unique<Tfrm_actionlist2item>(actions); }, {.actionitemid = pause},
            [gong](Tfrm_actionlist2item& d) {
                d.cmb_actionitem->setCurrentIndex(d.cmb_actionitem->findData(gong));
            },
            {.actionitemid = gong});
    }
    {
        SCOPED_TRACE("frm_actionitem");
        // The parameter string and the wait combo are tied: "wait_msec=300" shows as 300, and
        // choosing the "500" entry makes the stored parameter "wait_msec=500".
        check_record_dialog<Tfrm_actionitem, TActionItemData>(
            [] { return std::make_unique<Tfrm_actionitem>(QStringList{}); },
            {.bezeichnung = "Pause", .typ = aiWAIT, .parameter = "wait_msec=300"},
            [](Tfrm_actionitem& d) {
                d.edt_bezeichnung->setText(QStringLiteral("Pause 2"));
                d.cb_wait_msec->setCurrentIndex(d.cb_wait_msec->findText(QStringLiteral("500")));
            },
            {.bezeichnung = "Pause 2", .typ = aiWAIT, .parameter = "wait_msec=500"});
    }
    actions.close_queries();
}

TEST_F(RecordDialogs, Texts) {
    TDM1& dm = context.dm();
    {
        SCOPED_TRACE("frm_typ_texterkennung");
        // Every field gets a value that differs from a new record's, including id, so the first
        // pass checks that each one reaches its control and returns.
        TTypTexterkennungData sample;
        sample.id = 2;
        sample.bezeichnung = QStringLiteral("Stichwort");
        sample.typ = 1;
        sample.deletesearchtext = true;
        sample.regex = QStringLiteral("STW:(.*)");
        sample.stoptext = QStringLiteral("ORT:");
        sample.delimiter = QStringLiteral("#");
        sample.linebreaktyp = 2;
        sample.multiLine = true;
        sample.line = 4;
        sample.aktiv = true;
        TTypTexterkennungData typed = sample;
        typed.bezeichnung = QStringLiteral("Ort");
        typed.multiLine = false;
        typed.line = 6;
        check_record_dialog<Tfrm_typ_texterkennung, TTypTexterkennungData>(
            [] { return std::make_unique<Tfrm_typ_texterkennung>(); }, sample,
            [](Tfrm_typ_texterkennung& d) {
                d.edt_bezeichnung->setText(QStringLiteral("Ort"));
                d.chb_multiline->setChecked(false);
                d.cmb_zeile->setCurrentIndex(d.cmb_zeile->findData(6));
            },
            typed);
    }
    {
        SCOPED_TRACE("frm_textverarbeitung");
        TTextverarbeitungData sample;
        sample.id = 3;
        sample.bezeichnung = QStringLiteral("Leitstelle");
        sample.delimiter = QStringLiteral("||");
        sample.part1 = QStringLiteral("STICHWORT");
        sample.trenner1 = QStringLiteral(", ");
        sample.zuordnung_ort = QStringLiteral("FELD1");
        // zuordnung_feld10 is set to "kept" and typed copies it, so the dialog must hand it back
        // untouched in both passes.
        sample.zuordnung_feld10 = QStringLiteral("kept");
        sample.use_coordinates = true;
        sample.aktiv = true;
        TTextverarbeitungData typed = sample;
        typed.bezeichnung = QStringLiteral("Wache");
        typed.use_coordinates = false;
        // Choosing the "Leerzeichen" entry in the delimiter combo is expected to store a single
        // blank, replacing the sample's "||".
        typed.delimiter = QStringLiteral(" ");
        check_record_dialog<Tfrm_textverarbeitung, TTextverarbeitungData>(
            [] { return std::make_unique<Tfrm_textverarbeitung>(); }, sample,
            [](Tfrm_textverarbeitung& d) {
                d.edt_beschreibung->setText(QStringLiteral("Wache"));
                d.chb_coordinates_aktiv->setChecked(false);
                d.cmb_delimiter->setCurrentIndex(d.cmb_delimiter->findText(QStringLiteral("Leerzeichen")));
            },
            typed);
    }
    {
        SCOPED_TRACE("frm_textverarbeitung_zeile");
        TTextverarbeitungZeileData sample;
        sample.id = 5;
        sample.bezeichnung = QStringLiteral("Zeile 3");
        sample.typid = 0;
        sample.configid = 3;
        sample.line = 3;
        sample.zuordnung = QStringLiteral("kept");
        sample.aktiv = true;
        sample.keyword = QStringLiteral("k");
        sample.startkeyword = QStringLiteral("s");
        sample.stopkeyword = QStringLiteral("e");
        sample.parameter = QStringLiteral("p");
        sample.suchen_ersetzen_id = 9;
        TTextverarbeitungZeileData typed = sample;
        typed.bezeichnung = QStringLiteral("Suche");
        typed.typid = 1;
        typed.line = 0;
        typed.startkeyword = QStringLiteral("Start");
        check_record_dialog<Tfrm_textverarbeitung_zeile, TTextverarbeitungZeileData>(
            [&dm] { return std::make_unique<Tfrm_textverarbeitung_zeile>(dm); }, sample,
            [](Tfrm_textverarbeitung_zeile& d) {
                d.edt_beschreibung->setText(QStringLiteral("Suche"));
                d.cmb_typ->setCurrentIndex(d.cmb_typ->findData(1));
                d.edt_startkeyword->setText(QStringLiteral("Start"));
            },
            typed);
    }
}

// A plain TEST without the fixture: the catalogue dialogs are built with only a null parent and
// get no database.
TEST(RecordDialogsCatalogue, CategoryAndRule) {
    {
        SCOPED_TRACE("frm_suchen_ersetzen");
        check_record_dialog<Tfrm_suchen_ersetzen, TSuchenErsetzenData>(
            [] { return std::make_unique<Tfrm_suchen_ersetzen>(nullptr); },
            {.id = 3, .bezeichnung = "Kat", .aktiv = true},
            [](Tfrm_suchen_ersetzen& d) { d.edt_bezeichnung->setText(QStringLiteral("Orte")); },
            {.id = 3, .bezeichnung = "Orte", .aktiv = true});
    }
    {
        SCOPED_TRACE("frm_suchen_ersetzen_detail");
        // The sample's regex is empty and its search text is set; typed swaps them, so both fields
        // are checked in the empty and the filled state.
        check_record_dialog<Tfrm_suchen_ersetzen_detail, TSuchenErsetzenDetailData>(
            [] { return std::make_unique<Tfrm_suchen_ersetzen_detail>(nullptr); },
            {.id = 4,
             .typid = 3,
             .bezeichnung = "Nord",
             .searchtext = "N.",
             .regex = "",
             .ersetzen = true,
             .aktiv = true},
            [](Tfrm_suchen_ersetzen_detail& d) {
                d.edt_bezeichnung->setText(QStringLiteral("Süd"));
                d.edt_searchtext->setText(QString());
                d.edt_regex->setText(QStringLiteral("S\\.+"));
                // ersetzen and aktiv come from two separate checkboxes; clearing both is expected
                // to store false for each.
                d.chb_ersetzen_aktiv->setChecked(false);
                d.chb_se_aktiv->setChecked(false);
            },
            {.id = 4,
             .typid = 3,
             .bezeichnung = "Süd",
             .searchtext = "",
             .regex = "S\\.+",
             .ersetzen = false,
             .aktiv = false});
    }
}
