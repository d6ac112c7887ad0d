// Each source family's own rules: unique rows, columns written and left alone, results of updates
// and the routines that take records.

#include "admin/db/const_mqtt.h"
#include "admin/db/dm1.h"
#include "admin/db/overview_tree_model.h"
#include "admin/db/tree_data.h"
#include "admin/db/unit_db_action.h"
#include "admin/db/unit_db_battery.h"
#include "admin/db/unit_db_fms.h"
#include "admin/db/unit_db_httptrigger.h"
#include "admin/db/unit_db_iow.h"
#include "admin/db/unit_db_melder.h"
#include "admin/db/unit_db_mqtt.h"
#include "admin/db/unit_db_pocsag.h"
#include "admin/db/unit_db_qualify.h"
#include "admin/db/unit_db_sds.h"
#include "admin/db/unit_db_telnet.h"
#include "admin/db/unit_db_texterkennung.h"
#include "admin/db/unit_db_timer.h"
#include "admin/db/unit_db_typ_texterkennung.h"
#include "admin/db/unit_db_websocket.h"
#include "admin/db/unit_db_zvei.h"
#include "admin/db/zuordnung_data.h"
#include "admin_db_fixture.h"
#include "common/schema/database_error.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace schema_test;

namespace {

// Adds to the migrated-database fixture a count of admin log lines, so each test can check that a
// refused write left exactly one line and that the writes that worked left none.
class SourceTableTest : public MigratedAdminDbTest {
protected:
    // Log lines written since the last call.
    qsizetype new_log_lines() {
        // Takes the whole log's size now and reports only the growth since the previous call. With
        // 3 lines seen and 4 now, it returns 1 and remembers 4, so each line is counted by one
        // call only.
        const qsizetype now = admin_log_texts().size();
        const qsizetype added = now - seen_;
        // Storing the new size makes the next call start from here; without it every call would
        // count again all lines since the fixture began.
        seen_ = now;
        return added;
    }

    // Starts at zero, so the first call counts every line logged since the fixture was set up.
    qsizetype seen_ = 0;
};

TEST_F(SourceTableTest, ZveiAndPocsagRowsAreUniquePerCodeAndSubAddress) {
    // An insert gives the new row's ID, above zero when it worked and 0 when the row was refused.
    const int z = insert_db_zvei(
        dm, TZveiData{.zvei = "12345", .zvei_sirene = "*", .bezeichnung = "Wache", .aktiv = true});
    EXPECT_GT(z, 0);
    // Same code and sub-address as z, only the name differs: refused with 0, and one log line, so
    // the name plays no part in what makes a row unique.
    EXPECT_EQ(
        insert_db_zvei(
            dm, TZveiData{.zvei = "12345", .zvei_sirene = "*", .bezeichnung = "doppelt", .aktiv = true}),
        0);
    EXPECT_EQ(new_log_lines(), 1);
    // Same code, other sub-address, so a distinct row. Fields left out of the record are stored as
    // an empty name, inactive and a check interval of 0, as the next check reads.
    const int z1 = insert_db_zvei(dm, TZveiData{.zvei = "12345", .zvei_sirene = "1"});
    EXPECT_GT(z1, z);
    // row() joins the named columns with '|'. quote() shows an empty stored text as '', which
    // tells it apart from a missing row, whose result is an empty string.
    EXPECT_EQ(row("zvei", z1, "ZVEI, ZVEI_SIRENE, quote(BEZEICHNUNG), AKTIV, CHECKINTERVAL"),
              "12345|1|''|0|0");
    // The update writes code, sub-address, name and flag from the record in one go.
    update_db_zvei(
        dm, TZveiData{.id = z1, .zvei = "54321", .zvei_sirene = "2", .bezeichnung = "Sirene", .aktiv = true});
    EXPECT_EQ(row("zvei", z1, "ZVEI, ZVEI_SIRENE, BEZEICHNUNG, AKTIV"), "54321|2|Sirene|1");
    // Changes only AKTIV and leaves the other columns as the update above wrote them.
    update_db_zvei_aktiv(dm, z1, false);
    EXPECT_EQ(row("zvei", z1, "AKTIV"), "0");
    delete_db_zvei(dm, z1);
    // A deleted row reads back as an empty string, the sign used throughout for a row that is
    // gone.
    EXPECT_EQ(row("zvei", z1, "ID"), "");

    // Links of one key, group and code differ by their filter; the filter and delay are stored.
    const int l1 = insert_db_zvei_api(dm, group_link("KEYA000001", "FW", "Text", 30, ""), z);
    // Differs from l1 only by its filter and is taken; its ID is the higher one.
    const int l2 = insert_db_zvei_api(dm, group_link("KEYA000001", "FW", "Text", 0, "SELECT 1"), z);
    EXPECT_GT(l2, l1);
    // Key, group, ZVEI row and empty filter all as in l1, so this link is refused with 0 and one
    // log line.
    EXPECT_EQ(insert_db_zvei_api(dm, group_link("KEYA000001", "FW", "Text"), z), 0);
    EXPECT_EQ(new_log_lines(), 1);
    // The empty filter is stored as '' rather than NULL, and the delay of 30 is kept.
    EXPECT_EQ(row("api_zvei", l1, "quote(FILTER), DELAY"), "''|30");
    EXPECT_TRUE(update_db_zvei_api(dm, group_link("KEYA000001", "FW", "neu", 5, "x=1"), l1));
    EXPECT_EQ(row("api_zvei", l1, "NACHRICHT, FILTER, DELAY"), "neu|x=1|5");
    // The ID does not exist and the result is still true, so a true result does not mean that a
    // row changed.
    EXPECT_TRUE(update_db_zvei_api(dm, group_link("K", "G", ""), 9999)); // no such link: still true
    // This would give l1 the key, group and filter of l2, so the update is refused with false and
    // one log line.
    EXPECT_FALSE(
        update_db_zvei_api(dm, group_link("KEYA000001", "FW", "Text", 0, "SELECT 1"), l1)); // a double
    EXPECT_EQ(new_log_lines(), 1);
    // Key and group are passed in lower case and both links are still found, so this count matches
    // them without regard to case.
    EXPECT_EQ(count_db_zvei_api_with_gruppenkuerzel(dm, "keya000001", "fw"), 2);

    // Every column set to a value other than its default, so the row check below shows each one
    // written.
    const int p = insert_db_pocsag(dm, TPocsagData{.ric = "1234567",
                                                   .sub = "*",
                                                   .bezeichnung = "RIC",
                                                   .expressalarm = 1,
                                                   .sonderfall = 1,
                                                   .regex = "^Brand",
                                                   .aktiv = true,
                                                   .check_interval = 60,
                                                   .check_retrywait = 30});
    EXPECT_EQ(row("pocsag", p,
                  "BEZEICHNUNG, RIC, SUB, REGEX, EXPRESSALARM, CHECKINTERVAL, CHECKRETRYWAIT, "
                  "SONDERFALL, AKTIV"),
              "RIC|1234567|*|^Brand|1|60|30|1|1");
    // Same RIC with another sub-address "0" is a new row; the same RIC with "*" again is refused
    // in the next call.
    EXPECT_GT(insert_db_pocsag(dm, TPocsagData{.ric = "1234567", .sub = "0", .aktiv = true}), p);
    EXPECT_EQ(insert_db_pocsag(dm, TPocsagData{.ric = "1234567", .sub = "*", .aktiv = true}), 0);
    EXPECT_EQ(new_log_lines(), 1);
    // The update writes every column from the record, so the regex and the active flag left out
    // here clear REGEX to '' and AKTIV to 0.
    update_db_pocsag(dm, TPocsagData{.id = p, .ric = "7654321", .sub = "a", .bezeichnung = "neu"});
    EXPECT_EQ(row("pocsag", p, "BEZEICHNUNG, RIC, SUB, quote(REGEX), AKTIV"), "neu|7654321|a|''|0");
    // The row has no links yet; the one below is the only one.
    EXPECT_EQ(count_db_pocsag_api_with_pocsagid(dm, p), 0);
    // The link is stored with its delay of 10 and starts active.
    const int pl = insert_db_pocsag_api(dm, group_link("KEYA000001", "FW", "[TEXT]", 10), p);
    EXPECT_EQ(row("api_pocsag", pl, "DELAY, AKTIV"), "10|1");
    update_db_pocsag_aktiv(dm, p, true);
    delete_db_pocsag(dm, p);
    EXPECT_EQ(row("pocsag", p, "ID"), "");
    EXPECT_EQ(count_db_pocsag_api_with_pocsagid(dm, p), 1); // links go through their own delete
    // None of the updates, the link insert or the delete since the refused insert left a log line.
    EXPECT_EQ(new_log_lines(), 0);
}

// The row readers give back what the column writers stored, whole: no text is cut for the tree.
TEST_F(SourceTableTest, ZveiAndPocsagRowsReadBackAsTheRecordsWritten) {
    // Used for both a name and a regex, so both text columns are checked at 300 characters.
    const QString long_text(300, QLatin1Char('x'));
    TZveiData zvei{.zvei = "12345", .zvei_sirene = "3", .bezeichnung = long_text, .aktiv = true};
    // The ID goes into the record, so the comparison with what the reader gives covers the ID as
    // well.
    zvei.id = insert_db_zvei(dm, zvei);
    ASSERT_GT(zvei.id, 0);
    TPocsagData pocsag{.ric = "1234567",
                       .sub = "2",
                       .bezeichnung = "Halle",
                       .expressalarm = 2,
                       .sonderfall = 1,
                       .regex = long_text,
                       .aktiv = false,
                       .check_interval = 300,
                       .check_retrywait = 10800};
    pocsag.id = insert_db_pocsag(dm, pocsag);
    ASSERT_GT(pocsag.id, 0);

    // Opened here and closed at the end of the test, so each query shows only the single row
    // inserted above.
    dm.qry_zvei.open();
    dm.qry_pocsag.open();
    ASSERT_EQ(dm.qry_zvei.rowCount(), 1);
    ASSERT_EQ(dm.qry_pocsag.rowCount(), 1);
    // read_zvei and read_pocsag turn a query record back into the data record; equality covers
    // every field of it.
    EXPECT_TRUE(read_zvei(dm.qry_zvei.record(0)) == zvei);
    EXPECT_TRUE(read_pocsag(dm.qry_pocsag.record(0)) == pocsag);

    // Flag and sub-address are changed on both, so the reading after the update shows that these
    // columns are written too.
    zvei.aktiv = false;
    zvei.zvei_sirene = "*";
    pocsag.aktiv = true;
    pocsag.sub = "*";
    ASSERT_TRUE(update_db_zvei(dm, zvei));
    ASSERT_TRUE(update_db_pocsag(dm, pocsag));
    // requery reloads the open queries, so record(0) holds the rows as the updates left them.
    dm.qry_zvei.requery();
    dm.qry_pocsag.requery();
    EXPECT_TRUE(read_zvei(dm.qry_zvei.record(0)) == zvei);
    EXPECT_TRUE(read_pocsag(dm.qry_pocsag.record(0)) == pocsag);
    dm.qry_zvei.close();
    dm.qry_pocsag.close();
}

TEST_F(SourceTableTest, SdsFiltersTextAndStatusLinksAndTheTextProcessingReset) {
    TSDSData d;
    d.bezeichnung = "Leitstelle";
    d.service = "12";
    d.protocol = "*";
    d.calling_identity_type = "0";
    d.calling_identity = "1234";
    d.called_identity_type = "*";
    d.called_identity = "*";
    d.typ = 1;
    d.status = "3";
    d.se_id_reject = 4;
    d.se_id_replace = 6;
    d.parameter = "a=b";
    d.aktiv = true;
    const int s = insert_db_sds(dm, d);
    ASSERT_GT(s, 0);
    // SE_ID_REQUIRE was not set and reads 0, between the reject and replace values that were set.
    EXPECT_EQ(
        row("sds", s,
            "SERVICE, PROTOCOL, CALLING_IDENTITY_TYPE, CALLING_IDENTITY, CALLED_IDENTITY_TYPE, "
            "CALLED_IDENTITY, TYP, STATUS, SE_ID_REJECT, SE_ID_REQUIRE, SE_ID_REPLACE, PARAMETER, AKTIV"),
        "12|*|0|1234|*|*|1|3|4|0|6|a=b|1");
    // Only the name differs from the stored row, and the insert is refused with one log line, so
    // the name is not part of what makes an SDS row unique.
    d.bezeichnung = "nur der Name anders";
    EXPECT_EQ(insert_db_sds(dm, d), 0);
    EXPECT_EQ(new_log_lines(), 1);
    d.id = s;
    d.status = "5";
    // update_db_sds gives the number of rows it changed: 1 for the stored row, 0 for the ID 9999
    // below.
    EXPECT_EQ(update_db_sds(dm, d), 1);
    EXPECT_EQ(row("sds", s, "BEZEICHNUNG, STATUS"), "nur der Name anders|5");
    d.id = 9999;
    EXPECT_EQ(update_db_sds(dm, d), 0);

    // A text link and a status link of one key under one row.
    TZuordnungData text;
    // A group link: key, group, message, delay and text-processing ID, with no vehicle fields.
    text.apikey = "KEYA000001";
    text.gruppenkuerzel = "FW";
    text.nachricht = "[TEXT]";
    text.delay = 15;
    text.textverarbeitungid = 7;
    // A status link: key with vehicle identifier, OPTA and ISSI, and no group.
    TZuordnungData status;
    status.apikey = "KEYA000001";
    status.kennung = "40001111";
    status.opta = "FL 1";
    status.issi = "1234567";
    status.aktiv = true;
    const int t = insert_db_sds_api(dm, text, s);
    const int st = insert_db_sds_api(dm, status, s);
    ASSERT_GT(t, 0);
    ASSERT_GT(st, t);
    // The text link was not marked active and is stored inactive; its vehicle columns hold ''
    // rather than NULL.
    EXPECT_EQ(row("api_sds", t, "AKTIV, quote(KENNUNG), quote(OPTA), quote(ISSI), DELAY, TEXTVERARBEITUNGID"),
              "0|''|''|''|15|7");
    EXPECT_EQ(row("api_sds", st, "KENNUNG, OPTA, ISSI"), "40001111|FL 1|1234567");
    EXPECT_EQ(row("api_sds", 9999, "ISSI"), "");
    // The status link again under the same row is refused, with one log line.
    EXPECT_EQ(insert_db_sds_api(dm, status, s), 0);
    EXPECT_EQ(new_log_lines(), 1);

    // The update writes the vehicle as the record holds it, empty values included.
    status.opta.clear();
    status.issi.clear();
    EXPECT_TRUE(update_db_sds_api(dm, status, st));
    EXPECT_EQ(row("api_sds", st, "KENNUNG, quote(OPTA), quote(ISSI)"), "40001111|''|''");

    // A second text link in another group with the same text-processing ID 7, so the reset below
    // finds two rows.
    TZuordnungData other = text;
    other.gruppenkuerzel = "FW2";
    insert_db_sds_api(dm, other, s);
    // The reset gives the rows changed: 2 the first time, then 0, as no row holds 7 any more.
    EXPECT_EQ(update_db_sds_api_reset_textverarbeitungid(dm, 7), 2);
    EXPECT_EQ(update_db_sds_api_reset_textverarbeitungid(dm, 7), 0);
    EXPECT_EQ(one(db, "SELECT count(*) FROM api_sds WHERE TEXTVERARBEITUNGID <> 0"), "0");
    // With an empty group only the status link matches, since the text links are in FW and FW2.
    EXPECT_EQ(count_db_sds_api_with_gruppenkuerzel(dm, "KEYA000001", ""), 1);
    update_db_sds_aktiv(dm, s, false);
    EXPECT_EQ(row("sds", s, "AKTIV"), "0");
    delete_db_sds(dm, s);
    EXPECT_EQ(row("sds", s, "ID"), "");
}

TEST_F(SourceTableTest, FmsRowsPerKindAndStatusAndVehicleLinksWithoutDelayUntilEdited) {
    // Kind and status "*" on the first row, kind 2 with status 3 on the second: one identifier may
    // have both.
    const int update = insert_db_fms(
        dm, TFmsData{.kennung = "40001111", .bezeichnung = "Fzg", .status = "*", .aktiv = true});
    const int alarm = insert_db_fms(dm, TFmsData{.kennung = "40001111",
                                                 .bezeichnung = "Fzg Alarm",
                                                 .regex = "^x",
                                                 .typ = 2,
                                                 .status = "3",
                                                 .aktiv = true,
                                                 .check_interval = 60,
                                                 .check_retrywait = 20});
    ASSERT_GT(update, 0);
    ASSERT_GT(alarm, update);
    // ISSI was not given and is stored as ''.
    EXPECT_EQ(row("fms", alarm, "KENNUNG, quote(ISSI), TYP, STATUS, REGEX, CHECKINTERVAL, CHECKRETRYWAIT"),
              "40001111|''|2|3|^x|60|20");
    // Identifier, kind and status as in the second row; refused with one log line although the
    // name differs.
    EXPECT_EQ(insert_db_fms(dm, TFmsData{.kennung = "40001111",
                                         .bezeichnung = "doppelt",
                                         .typ = 2,
                                         .status = "3",
                                         .aktiv = true}),
              0);
    EXPECT_EQ(new_log_lines(), 1);
    // The update writes every column from the record: the active flag it leaves out becomes 0, and
    // ISSI and the check values take their new numbers.
    update_db_fms(dm, TFmsData{.id = alarm,
                               .kennung = "40001111",
                               .issi = "9999",
                               .bezeichnung = "Fzg Alarm",
                               .typ = 2,
                               .status = "4",
                               .check_interval = 2,
                               .check_retrywait = 1});
    EXPECT_EQ(row("fms", alarm, "ISSI, STATUS, AKTIV, CHECKINTERVAL, CHECKRETRYWAIT"), "9999|4|0|2|1");

    TZuordnungData vehicle;
    vehicle.apikey = "KEYA000001";
    vehicle.kennung = "40002222";
    vehicle.opta = "HLF 1";
    vehicle.issi = "777";
    vehicle.parent_id = update;
    vehicle.aktiv = true;
    vehicle.delay = 30;
    // The record asks for a delay of 30, yet the insert stores 0; the record's parent_id goes into
    // FMSID.
    const int v = insert_db_fms_api(dm, vehicle);
    ASSERT_GT(v, 0);
    EXPECT_EQ(row("api_fms", v, "quote(GRUPPENKUERZEL), KENNUNG, OPTA, ISSI, FMSID, AKTIV, DELAY"),
              QStringLiteral("''|40002222|HLF 1|777|%1|1|0").arg(update));
    // Only the update writes the delay, here 30.
    EXPECT_TRUE(update_db_fms_api(dm, vehicle, v));
    EXPECT_EQ(row("api_fms", v, "DELAY"), "30");
    // The count matches key, identifier and OPTA exactly: with an empty OPTA it finds nothing.
    EXPECT_EQ(count_db_fms_api_with_apikey_kennung_opta(dm, "KEYA000001", "40002222", "HLF 1"), 1);
    EXPECT_EQ(count_db_fms_api_with_apikey_kennung_opta(dm, "KEYA000001", "40002222", ""), 0);
    EXPECT_EQ(row("api_fms", v, "KENNUNG, OPTA, ISSI"), "40002222|HLF 1|777");

    // Two remote rows of different keys, so the delete below can be seen to remove only its own
    // key's row.
    exec(db, "INSERT INTO remote_fms (APIKEY, KENNUNG) VALUES ('KEYA000001', '1'), ('KEYB000002', '2')");
    delete_db_fms_remote_with_apikey(dm, "KEYA000001");
    EXPECT_EQ(rows(db, "SELECT APIKEY FROM remote_fms"), QStringList{"KEYB000002"});
    update_db_fms_aktiv(dm, update, false);
    EXPECT_EQ(row("fms", update, "AKTIV"), "0");
    delete_db_fms(dm, update);
    // No log line since the refused double, so each later write worked.
    EXPECT_EQ(new_log_lines(), 0);
}

TEST_F(SourceTableTest, QualifyIowMelderTelnetTimerAndWebsocketRows) {
    const int q = insert_db_qualify(dm, {.bezeichnung = "Bericht", .aktiv = false});
    EXPECT_EQ(row("qualify", q, "BEZEICHNUNG, AKTIV"), "Bericht|0");
    // The update writes name and flag; the flag call after it sets AKTIV back to 0.
    update_db_qualify(dm, {.id = q, .bezeichnung = "neu", .aktiv = true});
    update_db_qualify_aktiv(dm, q, false);
    EXPECT_EQ(row("qualify", q, "BEZEICHNUNG, AKTIV"), "neu|0");
    delete_db_qualify(dm, q);
    EXPECT_EQ(row("qualify", q, "ID"), "");

    // Inputs are unique per device and pin; an output link keeps its defaults until it is edited.
    const int in = insert_db_iow(
        dm, TIowData{.port = "1.5", .dauer = 10, .ondelay = 2, .invertiert = true, .aktiv = true});
    // The serial number was not given and reads ''; the record's dauer is stored as TIMEOUT.
    EXPECT_EQ(row("iow", in, "quote(SERIALNUMBER), PORT, TIMEOUT, ONDELAY, INVERTIERT, AKTIV"),
              "''|1.5|10|2|1|1");
    // Same port and empty serial number as the first input: refused although the duration differs.
    EXPECT_EQ(insert_db_iow(dm, TIowData{.port = "1.5", .dauer = 1, .aktiv = true}), 0);
    EXPECT_EQ(new_log_lines(), 1);
    // The update writes every column: invertiert and aktiv, left out here, both become 0.
    update_db_iow(dm, TIowData{.id = in, .serialnumber = "00001A2B", .port = "3.7", .dauer = 4});
    EXPECT_EQ(row("iow", in, "SERIALNUMBER, PORT, TIMEOUT, INVERTIERT, AKTIV"), "00001A2B|3.7|4|0|0");
    // A link under the word TIMER and ID 4, with no timer row inserted for it; dauer goes into
    // HOLDTIME.
    const int out = insert_db_iow_out_api(dm, TIowData{.port = "0.3", .dauer = 10}, "TIMER", 4);
    EXPECT_EQ(row("api_iow_out", out,
                  "quote(SERIALNUMBER), PORT, HOLDTIME, ALARMFROM, ALARMFROMID, AKTIV, INVERTIERT"),
              "''|0.3|10|TIMER|4|1|0");
    // The update writes serial number, port, hold time and inversion; AKTIV is changed only by the
    // flag call after it.
    update_db_iow_out_api(
        dm, TIowData{.serialnumber = "00001A2B", .port = "0.4", .dauer = 3, .invertiert = true}, out);
    update_db_iow_out_api_aktiv(dm, out, false);
    EXPECT_EQ(row("api_iow_out", out, "SERIALNUMBER, PORT, HOLDTIME, AKTIV, INVERTIERT"),
              "00001A2B|0.4|3|0|1");
    // An action-list link of the input, which the count below does not take in.
    insert_db_actionlist_api(
        dm, TActionlistLinkData{.actionlistid = 1, .alarmfrom = "IOW", .alarmfromid = in, .aktiv = true});
    EXPECT_EQ(count_db_iow_in_api_with_iowid(dm, in), 0); // group links only
    delete_db_iow(dm, in);
    // Setting the flag of a row that is gone leaves no log line, as the count after the double
    // melder insert shows.
    update_db_iow_aktiv(dm, in, true);
    EXPECT_EQ(row("api_iow_out", out, "ID").toInt(), out); // output links stay with their source gone
    delete_db_iow_out_api(dm, out);
    EXPECT_EQ(row("api_iow_out", out, "ID"), "");

    TMelderData m;
    m.bezeichnung = "Swissphone";
    m.kennung = "*";
    m.delimiter = ";";
    m.typ = 1;
    m.port = 1;
    m.aktiv = true;
    m.id = insert_db_melder(dm, m);
    EXPECT_EQ(row("melder", m.id, "KENNUNG, DELIMITER, TYP, PORT, AKTIV"), "*|;|1|1|1");
    // The same record once more is refused, with one log line.
    EXPECT_EQ(insert_db_melder(dm, m), 0);
    EXPECT_EQ(new_log_lines(), 1);
    m.kennung = "4711";
    update_db_melder(dm, m);
    update_db_melder_aktiv(dm, m.id, false);
    EXPECT_EQ(row("melder", m.id, "KENNUNG, AKTIV"), "4711|0");
    // A new melder link stores a delay of 0; the update after it writes 20.
    const int ml = insert_db_melder_api(dm, group_link("KEYA000001", "FW", ""), m.id);
    EXPECT_EQ(row("api_melder", ml, "DELAY"), "0");
    EXPECT_TRUE(update_db_melder_api(dm, group_link("KEYA000001", "FW", "neu", 20), ml));
    EXPECT_EQ(row("api_melder", ml, "NACHRICHT, DELAY"), "neu|20");
    delete_db_melder(dm, m.id);

    const int tn = insert_db_telnet(dm, {.identifier = "ALARM1", .bezeichnung = "Test", .aktiv = true});
    EXPECT_EQ(row("telnet", tn, "IDENTIFIER, quote(REGEX), CHECKINTERVAL, CHECKRETRYWAIT"), "ALARM1|''|0|0");
    // 'alarm1' doubles 'ALARM1', so identifiers are compared without regard to case.
    EXPECT_EQ(insert_db_telnet(dm, {.identifier = "alarm1", .aktiv = true}), 0);
    EXPECT_EQ(new_log_lines(), 1);
    // The update writes identifier and regex from the record; the flag call then sets AKTIV to 1.
    update_db_telnet(
        dm, {.id = tn, .identifier = "ALARM2", .bezeichnung = "Test", .regex = "^B", .aktiv = false});
    update_db_telnet_aktiv(dm, tn, true);
    EXPECT_EQ(row("telnet", tn, "IDENTIFIER, REGEX, AKTIV"), "ALARM2|^B|1");
    delete_db_telnet(dm, tn);

    const int tm = insert_db_timer(
        dm, TTimerData{.identifier = "T1", .bezeichnung = "Timer", .timerinterval = 300, .aktiv = true});
    // ifnull turns a NULL regex into '', so the check holds whether the column is NULL or empty.
    EXPECT_EQ(row("timer", tm, "IDENTIFIER, TIMERINTERVAL, ifnull(REGEX, '')"), "T1|300|");
    // The same identifier again is refused although the interval differs.
    EXPECT_EQ(insert_db_timer(dm, TTimerData{.identifier = "T1", .timerinterval = 60, .aktiv = true}), 0);
    EXPECT_EQ(new_log_lines(), 1);
    update_db_timer(dm,
                    TTimerData{.id = tm, .identifier = "T2", .bezeichnung = "Timer", .timerinterval = 600});
    update_db_timer_aktiv(dm, tm, true);
    EXPECT_EQ(row("timer", tm, "IDENTIFIER, TIMERINTERVAL, AKTIV"), "T2|600|1");

    const int ws = insert_db_websocket(dm, {.identifier = "WS1", .bezeichnung = "Socket", .aktiv = false});
    EXPECT_EQ(row("websocket", ws, "IDENTIFIER, BEZEICHNUNG, AKTIV, ifnull(REGEX, '')"), "WS1|Socket|0|");
    // Again refused only by case: 'ws1' against 'WS1'.
    EXPECT_EQ(insert_db_websocket(dm, {.identifier = "ws1", .aktiv = true}), 0);
    EXPECT_EQ(new_log_lines(), 1);
    update_db_websocket(dm, {.id = ws, .identifier = "WS2", .bezeichnung = "neu", .aktiv = true});
    update_db_websocket_aktiv(dm, ws, false);
    EXPECT_EQ(row("websocket", ws, "IDENTIFIER, BEZEICHNUNG, AKTIV"), "WS2|neu|0");
    delete_db_websocket(dm, ws);
    EXPECT_EQ(row("websocket", ws, "ID"), "");
    EXPECT_EQ(new_log_lines(), 0);
}

// What a table's reader gives for a row its writer stored: the record written, with the row's ID and
// texts whole (no cut at 255 characters).
TEST_F(SourceTableTest, QualifyIowTelnetTimerAndWebsocketRowsReadBackAsTheRecordsWritten) {
    // Reads the whole stored row over the data module's connection. A missing row fails the EXPECT
    // lines but the test goes on, and the record then fails the comparison.
    const auto stored = [&](const QString& table, int id) {
        QSqlQuery query(QSqlDatabase::database(dm.connection_name()));
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT * FROM %1 WHERE ID = %2").arg(table).arg(id)));
        EXPECT_TRUE(query.next()) << table.toStdString();
        return query.record();
    };
    const QString long_text(300, QLatin1Char('n'));

    TQualifyData qualify{.bezeichnung = long_text, .aktiv = true};
    qualify.id = insert_db_qualify(dm, qualify);
    EXPECT_TRUE(read_qualify(stored("qualify", qualify.id)) == qualify);

    TIowData input{.serialnumber = "00001A2B",
                   .port = "2.7",
                   .dauer = 45,
                   .ondelay = 1800,
                   .invertiert = true,
                   .aktiv = true};
    input.id = insert_db_iow(dm, input);
    // The ondelay of 1800 and the serial number read back with the rest of the input record.
    EXPECT_TRUE(read_iow(stored("iow", input.id)) == input);

    // An output link: its hold time in dauer, active from the start, inverted once an edit says so.
    TIowData output{.serialnumber = "00001A2B", .port = "0.4", .dauer = 3};
    // Stored under the word ZVEI and ID 1; the insert stores the link not inverted, so only the
    // update turns it.
    output.id = insert_db_iow_out_api(dm, output, "ZVEI", 1);
    output.invertiert = true;
    ASSERT_TRUE(update_db_iow_out_api(dm, output, output.id));
    // Set only on the expected record: the written one left aktiv false, yet the stored link reads
    // back active.
    output.aktiv = true;
    EXPECT_TRUE(read_iow_out_api(stored("api_iow_out", output.id)) == output);

    TTelnetData telnet{.identifier = "ALARM1", .bezeichnung = long_text, .regex = long_text, .aktiv = true};
    telnet.id = insert_db_telnet(dm, telnet);
    EXPECT_TRUE(read_telnet(stored("telnet", telnet.id)) == telnet);

    TTimerData timer{.identifier = "T1", .bezeichnung = long_text, .timerinterval = 5400, .aktiv = false};
    timer.id = insert_db_timer(dm, timer);
    EXPECT_TRUE(read_timer(stored("timer", timer.id)) == timer);

    TWebsocketData websocket{.identifier = "WS1", .bezeichnung = long_text, .aktiv = true};
    websocket.id = insert_db_websocket(dm, websocket);
    EXPECT_TRUE(read_websocket(stored("websocket", websocket.id)) == websocket);
    EXPECT_EQ(new_log_lines(), 0);
}

TEST_F(SourceTableTest, WebsocketKeysAreSilentAndTheOpenKeyListFollows) {
    // The key list is opened first, so each change below can be seen in its row count right away.
    dm.qry_api_websocket.open();
    // Gives a boolean, and the open list shows the new row at once.
    EXPECT_TRUE(insert_db_api_websocket(dm, "KEYA000001", "000001"));
    EXPECT_EQ(dm.qry_api_websocket.rowCount(), 1);
    // A double gives false and, as the end of the test shows, no log line.
    EXPECT_FALSE(insert_db_api_websocket(dm, "KEYA000001", "000001"));
    EXPECT_TRUE(exists_db_api_websocket_with_kdnr(dm, "000001"));
    EXPECT_FALSE(exists_db_api_websocket_with_kdnr(dm, "000002"));
    // Written past the data module; the list shows it only after the delete below reloads it.
    exec(db, "INSERT INTO api_websocket (APIKEY, KDNR) VALUES ('KEYB000002', '000002')");
    delete_db_api_websocket_with_apikey(dm, "NOSUCHKEY"); // changes nothing, still shows the list
    EXPECT_EQ(dm.qry_api_websocket.rowCount(), 2);
    delete_db_api_websocket_with_apikey(dm, "KEYA000001");
    EXPECT_EQ(dm.qry_api_websocket.rowCount(), 1);
    dm.qry_api_websocket.close();
    // The insert works with the list closed and does not open it.
    EXPECT_TRUE(insert_db_api_websocket(dm, "KEYC000003", "000003"));
    EXPECT_FALSE(dm.qry_api_websocket.is_open());
    EXPECT_TRUE(admin_log_texts().isEmpty());
    exec(db, "DROP TABLE api_websocket");
    // A missing table makes the check throw TDatabaseError rather than answer false.
    EXPECT_THROW(exists_db_api_websocket_with_kdnr(dm, "000001"), TDatabaseError);
}

TEST_F(SourceTableTest, HttpTriggerMqttAndPowerSupplyRows) {
    // The port is text, so "07" keeps its leading zero.
    THttpTriggerData h;
    h.port = "07";
    h.bezeichnung = "Tor";
    h.aktiv = true;
    h.check_interval = 3600;
    h.check_retrywait = 60;
    h.id = insert_db_httptrigger(dm, h);
    // TIMEOUT was not set and reads 0.
    EXPECT_EQ(row("httptrigger", h.id, "PORT, BEZEICHNUNG, AKTIV, CHECKINTERVAL, CHECKRETRYWAIT, TIMEOUT"),
              "07|Tor|1|3600|60|0");
    // The same record again is refused, with one log line.
    EXPECT_EQ(insert_db_httptrigger(dm, h), 0);
    EXPECT_EQ(new_log_lines(), 1);
    h.port = "12";
    h.aktiv = false;
    update_db_httptrigger(dm, h);
    EXPECT_EQ(row("httptrigger", h.id, "PORT, AKTIV"), "12|0");
    update_db_httptrigger_aktiv(dm, h.id, true);
    // A new link stores a delay of 0; the update then writes 9.
    const int hl = insert_db_httptrigger_api(dm, group_link("KEYA000001", "FW", "Tor"), h.id);
    EXPECT_EQ(row("api_httptrigger", hl, "DELAY"), "0");
    EXPECT_TRUE(update_db_httptrigger_api(dm, group_link("KEYA000001", "FW", "Tor", 9), hl));
    EXPECT_EQ(row("api_httptrigger", hl, "DELAY"), "9");
    delete_db_httptrigger(dm, h.id);

    // Two rows may watch one topic; the update writes REGEX and PARAMETER from the record.
    TmqttData m;
    m.bezeichnung = "Pegel";
    m.topic = "haus/pegel";
    // Takes the ids from the TMqttTyp and TMqttOperand tables; stored they read 2 and 3.
    m.typ = TMqttTyp[1].id;
    m.comparetyp = TMqttOperand[2].id;
    m.comparevalue = "100";
    m.aktiv = true;
    m.check_interval = 5;
    m.id = insert_db_mqtt(dm, m);
    // The same record a second time is taken with a higher ID: topics need not be unique.
    EXPECT_GT(insert_db_mqtt(dm, m), m.id);
    EXPECT_EQ(row("mqtt", m.id,
                  "TOPIC, TYP, COMPARETYP, COMPAREVALUE, quote(REGEX), quote(PARAMETER), "
                  "CHECKINTERVAL, AKTIV"),
              "haus/pegel|2|3|100|''|''|5|1");
    // Sets two columns that m leaves empty, so the reading below shows that it gives them back.
    exec(db, QStringLiteral("UPDATE mqtt SET REGEX = 'x', PARAMETER = 'y' WHERE ID = %1").arg(m.id));
    // The stored row is read back whole, with what no dialog shows.
    const std::optional<TmqttData> stored = get_db_mqtt(dm, m.id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(QStringList({stored->topic, stored->comparevalue, stored->regex, stored->parameter}),
              QStringList({"haus/pegel", "100", "x", "y"}));
    EXPECT_EQ(std::vector<int>({stored->typ, stored->comparetyp, stored->check_interval, stored->aktiv}),
              std::vector<int>({2, 3, 5, 1}));
    // An ID with no row gives an empty optional rather than a default record.
    EXPECT_FALSE(get_db_mqtt(dm, m.id + 100).has_value());
    m.comparevalue = "200";
    // m still has an empty regex and parameter, so the 'x' and 'y' set above become '' while
    // COMPAREVALUE becomes 200.
    update_db_mqtt(dm, m);
    EXPECT_EQ(row("mqtt", m.id, "COMPAREVALUE, quote(REGEX), quote(PARAMETER)"), "200|''|''");
    const int ml = insert_db_mqtt_api(dm, group_link("KEYA000001", "FW", ""), m.id);
    EXPECT_TRUE(update_db_mqtt_api(dm, group_link("KEYA000001", "FW", "", 3), ml));
    // The first link's key and group under the same row again is refused, with one log line.
    EXPECT_EQ(insert_db_mqtt_api(dm, group_link("KEYA000001", "FW", ""), m.id), 0);
    const int ml2 = insert_db_mqtt_api(dm, group_link("KEYA000001", "FW2", ""), m.id);
    EXPECT_FALSE(update_db_mqtt_api(dm, group_link("KEYA000001", "FW", ""), ml2)); // would double the first
    // Two lines: the refused link insert and the refused link update.
    EXPECT_EQ(new_log_lines(), 2);
    delete_db_mqtt(dm, m.id);
    EXPECT_EQ(row("mqtt", m.id, "ID"), "");

    // Kind -20 may be held by one row only; the second insert with it is refused.
    const int mains =
        insert_db_battery(dm, TBatteryData{.bezeichnung = "Netzbetrieb", .typ = -20, .aktiv = true});
    EXPECT_EQ(insert_db_battery(dm, TBatteryData{.bezeichnung = "noch einmal", .typ = -20, .aktiv = true}),
              0);
    const int low = insert_db_battery(dm, TBatteryData{.bezeichnung = "30 %", .typ = 30, .aktiv = true});
    update_db_battery(
        dm,
        TBatteryData{.id = low, .bezeichnung = "30 %", .typ = -20, .aktiv = true}); // the type of another row
    // Two lines: the refused insert and the refused update that took the kind of the mains row.
    EXPECT_EQ(new_log_lines(), 2);
    // The active flag is left out, so this update stores the row inactive.
    update_db_battery(dm, TBatteryData{.id = low, .bezeichnung = "40 %", .typ = 40});
    update_db_battery_aktiv(dm, mains, false);
    // Both rows end inactive, the mains row through the flag call and the other through the
    // update.
    EXPECT_EQ(rows(db, "SELECT TYP || ':' || AKTIV FROM battery ORDER BY ID"),
              (QStringList{"-20:0", "40:0"}));
    delete_db_battery(dm, low);
    EXPECT_EQ(one(db, "SELECT count(*) FROM battery"), "1");
}

TEST_F(SourceTableTest, TextRecognitionIsSilentTypesAreLogged) {
    TTypTexterkennungData typ;
    typ.bezeichnung = "Zeilen";
    typ.typ = 1;
    typ.delimiter = "|";
    typ.linebreaktyp = 2;
    typ.multiLine = true;
    typ.line = 3;
    typ.aktiv = true;
    // A type whose delimiter is '|', which shows in the joined row below as '|||'.
    const int t = insert_db_typ_texterkennung(dm, typ);
    ASSERT_GT(t, 0);
    // The search text, not given, reads ''; DELETESEARCHTEXT reads 0.
    EXPECT_EQ(row("typ_texterkennung", t,
                  "TYP, quote(SEARCHTEXT), DELETESEARCHTEXT, DELIMITER, LINEBREAKTYP, "
                  "MULTILINE, LINE, AKTIV"),
              "1|''|0|||2|1|3|1");
    typ.id = 9999; // the id argument decides which row changes
    typ.bezeichnung = "umbenannt";
    update_db_typ_texterkennung(dm, t, typ);
    EXPECT_EQ(row("typ_texterkennung", t, "BEZEICHNUNG"), "umbenannt");

    TTexterkennungData te;
    te.bezeichnung = "Brand";
    te.typid = t;
    te.regex = "B\\d";
    te.ersetzen = true;
    te.aktiv = true;
    // The recognition row refers to the type by its ID t.
    te.id = insert_db_texterkennung(dm, te);
    // The backslash of the regex is stored as it stands.
    EXPECT_EQ(row("texterkennung", te.id, "TYPID, quote(SEARCHTEXT), REGEX, ERSETZEN, AKTIV"),
              QStringLiteral("%1|''|B\\d|1|1").arg(t));
    EXPECT_EQ(count_db_texterkennung_with_typid(dm, t), 1);
    te.ersetzen = false;
    update_db_texterkennung(dm, te);
    update_db_texterkennung_aktiv(dm, te.id, false);
    EXPECT_EQ(row("texterkennung", te.id, "ERSETZEN, AKTIV"), "0|0");

    // A link with text-processing ID 5: stored active, with a delay of 0.
    const int l = insert_db_texterkennung_api(dm, group_link("KEYA000001", "FW", "", 0, "", 5), te.id);
    EXPECT_EQ(row("api_texterkennung", l, "AKTIV, DELAY, TEXTVERARBEITUNGID"), "1|0|5");
    // One row held 5, so the reset gives 1.
    EXPECT_EQ(update_db_texterkennung_api_reset_textverarbeitungid(dm, 5), 1);
    // The update writes the message and the new text-processing ID 6.
    EXPECT_TRUE(update_db_texterkennung_api(dm, group_link("KEYA000001", "FW", "x", 0, "", 6), l));
    EXPECT_EQ(row("api_texterkennung", l, "NACHRICHT, TEXTVERARBEITUNGID"), "x|6");

    // Silent: failures leave no line, even of a missing table; types and counts log theirs.
    exec(db, "DROP TABLE api_texterkennung");
    // With the link table gone, insert, count and update give 0 or false and add no log line.
    EXPECT_EQ(insert_db_texterkennung_api(dm, group_link("K", "G", ""), te.id), 0);
    EXPECT_EQ(count_db_texterkennung_api_with_texterkennungid(dm, te.id), 0);
    EXPECT_FALSE(update_db_texterkennung_api(dm, group_link("K", "G", ""), l));
    EXPECT_EQ(new_log_lines(), 0);
    TOverviewTreeModel tree;
    // Loading the link nodes throws TDatabaseError instead of giving an empty folder.
    EXPECT_THROW(load_db_texterkennung_api_nodes(dm, tree, QModelIndex(), te.id), TDatabaseError);
    exec(db, "DROP TABLE texterkennung");
    // The count gives 0 when its table is missing, and logs one line for it.
    EXPECT_EQ(count_db_texterkennung_with_typid(dm, t), 0);
    EXPECT_EQ(new_log_lines(), 1);
    delete_db_typ_texterkennung(dm, t);
    EXPECT_EQ(row("typ_texterkennung", t, "ID"), "");
}

TEST_F(SourceTableTest, ActionListLinksAreChangedAndDeletedByLinkOrByList) {
    // a is active, b is not; c is under list 8.
    const int a = insert_db_actionlist_api(
        dm, TActionlistLinkData{.actionlistid = 7, .alarmfrom = "ZVEI", .alarmfromid = 1, .aktiv = true});
    const int b = insert_db_actionlist_api(
        dm, TActionlistLinkData{.actionlistid = 7, .alarmfrom = "POCSAG", .alarmfromid = 2});
    const int c = insert_db_actionlist_api(
        dm, TActionlistLinkData{.actionlistid = 8, .alarmfrom = "MQTT", .alarmfromid = 3, .aktiv = true});
    EXPECT_EQ(row("api_actionlist", b, "ACTIONLISTID, ALARMFROM, ALARMFROMID, AKTIV"), "7|POCSAG|2|0");
    // The update writes the whole record, so the active flag it leaves out turns a inactive.
    update_db_actionlist_api(dm, TActionlistLinkData{.actionlistid = 9}, a);
    EXPECT_EQ(row("api_actionlist", a, "ACTIONLISTID, AKTIV"), "9|0");
    update_db_actionlist_api_aktiv(dm, a, true);
    EXPECT_EQ(row("api_actionlist", a, "AKTIV"), "1");
    // Only b still belongs to list 7, as a was moved to 9, so a and c remain.
    delete_db_actionlist_api_with_actionlistid(dm, 7);
    EXPECT_EQ(rows(db, "SELECT ID FROM api_actionlist ORDER BY ID"),
              (QStringList{QString::number(a), QString::number(c)}));
    delete_db_actionlist_api(dm, a);
    EXPECT_EQ(rows(db, "SELECT ID FROM api_actionlist"), QStringList{QString::number(c)});
    exec(db, "DROP TABLE api_actionlist");
    // With the table gone the insert gives 0 and logs one line.
    EXPECT_EQ(
        insert_db_actionlist_api(
            dm, TActionlistLinkData{.actionlistid = 1, .alarmfrom = "ZVEI", .alarmfromid = 1, .aktiv = true}),
        0);
    EXPECT_EQ(new_log_lines(), 1);
}

} // namespace
