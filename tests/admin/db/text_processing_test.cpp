// Text-processing configurations and their line rules: the PARAMETER list through the project's
// one parameter-list writer and reader, and the rows the routines store.

#include "admin/db/dm1.h"
#include "admin/db/unit_db_textverarbeitung.h"
#include "admin/db/unit_db_textverarbeitung_zeile.h"
#include "admin_db_fixture.h"
#include "common/constants/typ_texterkennung.h"

#include <QRandomGenerator>

using namespace schema_test;

namespace {

// Builds the entry list for a record and writes it with the shared parameter-list writer, so the
// result is exactly the PARAMETER text a row would hold and can be compared as a whole string.
QString stored(const TTextverarbeitungData& data) {
    return write_parameter_list(get_textverarbeitung_parameter(data));
}

// Fills a default-constructed record from a PARAMETER text, so any field the text does not name
// stays empty, as the check on feld1 and part1 below relies on.
TTextverarbeitungData read_back(const QString& parameter) {
    TTextverarbeitungData data;
    read_textverarbeitung_parameter(parameter, data);
    return data;
}

// The expected strings show three rules: an all-empty record writes nothing, entries follow a
// fixed key order rather than the order of assignment, and an entry whose value needs it is quoted
// as a whole, key included.
TEST(TextProcessingParameter, EntriesInKeyOrderOnlyWithValuesQuotedWhereNeeded) {
    EXPECT_EQ(stored(TTextverarbeitungData{}), "");

    TTextverarbeitungData d;
    // The table value is stored unchanged; the expected text shows it holds a comma and a blank,
    // which is why the whole trenner1 entry is wrapped in double quotes.
    d.trenner1 = QString::fromLatin1(textverarbeitung_trenner_table[2].value); // "Komma"
    d.part2 = "I_ORT";
    d.part1 = "I_STICHWORT";
    EXPECT_EQ(stored(d), "part1=I_STICHWORT|part2=I_ORT|\"trenner1=, \"");

    d.trenner2 = QString::fromLatin1(textverarbeitung_trenner_table[3].value); // "Leerzeichen"
    // With part1, part2, trenner1 and trenner2 set, trenner2 is the fourth entry, index 3, and the
    // entry still carries the bare blank; quoting is added only by the writer.
    EXPECT_EQ(get_textverarbeitung_parameter(d).at(3), TParameterEntry("trenner2", " "));
    // A value made of a single blank is quoted as well, since it would otherwise be lost at the
    // end of the entry.
    EXPECT_TRUE(stored(d).endsWith("|\"trenner2= \""));
    d.trenner2 = QString::fromLatin1(textverarbeitung_trenner_table[1].value); // "Zeilenumbruch"
    // The line-break value is written as the plain word CRLF, so that entry needs no quotes.
    EXPECT_TRUE(stored(d).endsWith("|trenner2=CRLF"));

    // The assignment keys in their own order, the free fields last; every key reads back into the
    // field it came from.
    TTextverarbeitungData z;
    // The fields are set in a scrambled order; the expected text puts strasse before ort and feld6
    // after koordinaten, the writer's own order for these keys.
    z.zuordnung_feld6 = "I_FELD6";
    z.zuordnung_koordinaten = "I_KOORDINATEN";
    // An embedded double quote is doubled and the entry is quoted, so a"b is written as
    // "zuordnung_ort=a""b".
    z.zuordnung_ort = "a\"b";
    z.zuordnung_strasse = "I_STRASSE";
    EXPECT_EQ(stored(z), "zuordnung_strasse=I_STRASSE|\"zuordnung_ort=a\"\"b\"|zuordnung_koordinaten="
                         "I_KOORDINATEN|zuordnung_feld6=I_FELD6");
    // Reading the written text back must undo the doubling and map each key to the same field it
    // was written from.
    const TTextverarbeitungData back = read_back(stored(z));
    EXPECT_EQ(back.zuordnung_ort, "a\"b");
    EXPECT_EQ(back.zuordnung_feld6, "I_FELD6");
    EXPECT_EQ(back.zuordnung_koordinaten, "I_KOORDINATEN");
    EXPECT_EQ(back.zuordnung_strasse, "I_STRASSE");
    // Fields the text never named read back empty, so the reader invents no values.
    EXPECT_TRUE(back.zuordnung_feld1.isEmpty() && back.part1.isEmpty());

    // A reader takes the first value of a key and ignores the letter case of keys.
    EXPECT_EQ(read_back("PART1=I_ORT|part1=I_PLZ").part1, "I_ORT");
}

// Fills every part, separator and assignment field of 300 records with random values and checks
// that writing and reading loses, adds or reorders nothing; the fixed seed makes a failing round
// reproducible.
TEST(TextProcessingParameter, RandomRecordsSurviveWriterAndReader) {
    QRandomGenerator random(26);
    // The alphabet holds the writer's own separators, the quote, blanks, tab, CR, LF, control
    // characters and characters outside Latin-1, the cases quoting has to survive.
    const QString alphabet = QStringLiteral("aZ09_=|\" \t\r\n\x01\x1f.,;$äß€");
    const auto value = [&] {
        // Half of the values are empty, so leaving out empty fields is tested in the same rounds.
        if (random.bounded(2) == 0)
            return QString();
        QString v;
        // bounded(8) gives 0 to 7, so a non-empty value has 1 to 8 characters.
        for (int n = 1 + random.bounded(8); n > 0; --n)
            v += alphabet.at(random.bounded(int(alphabet.size())));
        return v;
    };
    for (int round = 0; round < 300; ++round) {
        TTextverarbeitungData d;
        for (QString* field : {&d.part1,
                               &d.part2,
                               &d.part3,
                               &d.part4,
                               &d.part5,
                               &d.part6,
                               &d.part7,
                               &d.part8,
                               &d.part9,
                               &d.part10,
                               &d.part11,
                               &d.part12,
                               &d.part13,
                               &d.part14,
                               &d.part15,
                               &d.part16,
                               &d.trenner1,
                               &d.trenner2,
                               &d.trenner3,
                               &d.trenner4,
                               &d.trenner5,
                               &d.trenner6,
                               &d.trenner7,
                               &d.trenner8,
                               &d.trenner9,
                               &d.trenner10,
                               &d.trenner11,
                               &d.trenner12,
                               &d.trenner13,
                               &d.trenner14,
                               &d.trenner15,
                               &d.zuordnung_stichwort,
                               &d.zuordnung_schlagwort,
                               &d.zuordnung_zusatz,
                               &d.zuordnung_ort,
                               &d.zuordnung_strasse,
                               &d.zuordnung_hsnr,
                               &d.zuordnung_plz,
                               &d.zuordnung_objekt,
                               &d.zuordnung_mitteiler,
                               &d.zuordnung_plannummer,
                               &d.zuordnung_einsatzmittel,
                               &d.zuordnung_bemerkung,
                               &d.zuordnung_abschnitt,
                               &d.zuordnung_koordinaten,
                               &d.zuordnung_einsatznummer,
                               &d.zuordnung_feld1,
                               &d.zuordnung_feld2,
                               &d.zuordnung_feld3,
                               &d.zuordnung_feld4,
                               &d.zuordnung_feld5,
                               &d.zuordnung_feld6,
                               &d.zuordnung_feld7,
                               &d.zuordnung_feld8,
                               &d.zuordnung_feld9,
                               &d.zuordnung_feld10})
            *field = value();
        const QString text = stored(d);
        const QList<TParameterEntry> expected = get_textverarbeitung_parameter(d);
        // Comparing entry lists rather than records checks every field together, and the written
        // text is printed on failure to show the input that broke.
        ASSERT_EQ(get_textverarbeitung_parameter(read_back(text)), expected) << text.toStdString();
        // The raw reader must find exactly as many entries as were written, so no value with a
        // bar, quote or line break splits into extra entries or merges with its neighbour.
        ASSERT_EQ(read_parameter_list(text).size(), expected.size()) << text.toStdString();
    }
}

using TextProcessingTable = MigratedAdminDbTest;

TEST_F(TextProcessingTable, ConfigurationsAndLineRulesAreStoredAndChanged) {
    TTextverarbeitungData d;
    d.bezeichnung = "ILS";
    d.delimiter = "CRLF";
    d.part1 = "I_STICHWORT";
    d.trenner1 = " ";
    d.aktiv = true;
    // The insert returns the new row's ID, which the record keeps for the update below.
    d.id = insert_db_textverarbeitung(dm, d);
    ASSERT_GT(d.id, 0);
    // The expected row shows PART1 stays NULL although part1 is set: the parts go only into
    // PARAMETER, and USE_COORDINATES defaults to 0.
    EXPECT_EQ(one(db, QStringLiteral("SELECT BEZEICHNUNG, DELIMITER, PARAMETER, USE_COORDINATES, AKTIV, "
                                     "PART1 FROM textverarbeitung WHERE ID = %1")
                          .arg(d.id)),
              "ILS|CRLF|part1=I_STICHWORT|\"trenner1= \"|0|1|<null>");
    d.part1.clear();
    d.use_coordinates = true;
    EXPECT_EQ(update_db_textverarbeitung(dm, d), 1);
    // quote() shows the stored text as an SQL literal, proving the writer's double quotes are
    // stored as they are and that the cleared part1 left no entry.
    EXPECT_EQ(one(db, "SELECT quote(PARAMETER), USE_COORDINATES FROM textverarbeitung"),
              "'\"trenner1= \"'|1");
    d.id = 9999;
    // Updating an ID with no row reports 0 changed rows without an error; the log check further
    // down stays empty.
    EXPECT_EQ(update_db_textverarbeitung(dm, d), 0);

    TTextverarbeitungZeileData line;
    line.bezeichnung = "Stichwort";
    line.configid = 1;
    line.typid = textverarbeitung_zeile_typ_table[1].id;
    line.keyword = "Einsatz";
    line.startkeyword = "Stichwort:";
    line.zuordnung = QString::fromLatin1(textverarbeitung_part_table[0].value);
    line.suchen_ersetzen_id = 3;
    line.aktiv = true;
    line.id = insert_db_textverarbeitung_zeile(dm, line);
    // quote() tells an empty string from NULL; the expected '' shows the unset stop keyword and
    // parameter are stored as empty strings.
    const QString columns = QStringLiteral(
        "SELECT CONFIGID, TYP, LINE, ZUORDNUNG, KEYWORD, STARTKEYWORD, quote(STOPKEYWORD), quote(PARAMETER), "
        "SUCHEN_ERSETZEN_ID, AKTIV FROM textverarbeitung_zeile WHERE ID = %1");
    // LINE is 0 because the rule's line number was never set.
    EXPECT_EQ(one(db, columns.arg(line.id)), "1|1|0|I_STICHWORT|Einsatz|Stichwort:|''|''|3|1");
    line.configid = 2; // a rule stays with its configuration
    line.typid = 0;
    line.line = 4;
    EXPECT_EQ(update_db_textverarbeitung_zeile(dm, line), 1);
    // CONFIGID stays 1 while TYP and LINE take the new values, so the update does not write the
    // configuration ID.
    EXPECT_EQ(one(db, columns.arg(line.id)), "1|0|4|I_STICHWORT|Einsatz|Stichwort:|''|''|3|1");
    delete_db_textverarbeitung_zeile(dm, line.id);
    // d.id now holds 9999, so the configuration is deleted by the literal ID 1, which the count
    // below confirms was its ID.
    delete_db_textverarbeitung(dm, 1);
    EXPECT_EQ(one(db, "SELECT (SELECT count(*) FROM textverarbeitung) + (SELECT count(*) FROM "
                      "textverarbeitung_zeile)"),
              "0");
    // None of the calls above wrote to the admin log, the 0-row update included.
    EXPECT_TRUE(admin_log_texts().isEmpty());

    // Dropping the table makes the next update fail; it then returns 0 and writes exactly one log
    // line.
    exec(db, "DROP TABLE textverarbeitung_zeile");
    EXPECT_EQ(update_db_textverarbeitung_zeile(dm, line), 0);
    EXPECT_EQ(admin_log_texts().size(), 1);
}

// A configuration as its row holds it: PARAMETER when it has entries, else the older columns (only
// PART1..5, SEP1..4 and the seven ZUORDNUNG_ columns).
TEST_F(TextProcessingTable, RowsReadInTheNewerOrTheOlderForm) {
    // Row 1 holds both PARAMETER and older columns; the expected text shows PARAMETER wins and
    // PART1, SEP1 and ZUORDNUNG_ORT are ignored.
    exec(db, "INSERT INTO textverarbeitung (ID, BEZEICHNUNG, DELIMITER, USE_COORDINATES, AKTIV, PARAMETER, PART1, "
             "SEP1, ZUORDNUNG_ORT) VALUES (1, 'neu', '$BLOCK', 1, 0, 'part2=I_ORT|zuordnung_feld7=I_FELD7', "
             "'I_PLZ', ', ', 'I_PLZ')");
    // PART6 and SEP5 are filled too; the expected text stops at part5 and trenner4, so the older
    // form reads only PART1 to PART5 and SEP1 to SEP4.
    QString old_columns = "PART1, PART2, PART3, PART4, PART5, PART6, SEP1, SEP2, SEP3, SEP4, SEP5";
    QString old_values = "'p1', 'p2', 'p3', 'p4', 'p5', 'p6', 's1', 's2', 's3', 's4', 's5'";
    for (const char* word : {"STICHWORT", "SCHLAGWORT", "ZUSATZ", "ORT", "STRASSE", "HSNR", "PLZ"}) {
        old_columns += QStringLiteral(", ZUORDNUNG_%1").arg(QLatin1String(word));
        old_values += QStringLiteral(", 'z_%1'").arg(QLatin1String(word));
    }
    exec(db, QStringLiteral("INSERT INTO textverarbeitung (ID, BEZEICHNUNG, %1) VALUES (2, 'alt', %2)")
                 .arg(old_columns, old_values));
    // A NULL PARAMETER with no older values gives a record that writes nothing.
    exec(db, "INSERT INTO textverarbeitung (ID, BEZEICHNUNG, PARAMETER) VALUES (3, 'null', NULL)");
    dm.qry_textverarbeitung.open();
    ASSERT_EQ(dm.qry_textverarbeitung.rowCount(), 3);
    // Finds a row by its ID rather than its position, since the query's order is not relied on; a
    // missing ID fails the test and yields an empty record.
    const auto row_of = [&](int id) {
        for (int row = 0; row < dm.qry_textverarbeitung.rowCount(); ++row)
            if (dm.qry_textverarbeitung.value(row, "ID").toInt() == id)
                return read_textverarbeitung_row(dm.qry_textverarbeitung.record(row));
        ADD_FAILURE() << id;
        return TTextverarbeitungData{};
    };

    const TTextverarbeitungData newer = row_of(1);
    EXPECT_EQ(newer.id, 1);
    EXPECT_EQ(newer.bezeichnung, "neu");
    EXPECT_EQ(newer.delimiter, "$BLOCK");
    EXPECT_TRUE(newer.use_coordinates);
    EXPECT_FALSE(newer.aktiv);
    EXPECT_EQ(stored(newer), "part2=I_ORT|zuordnung_feld7=I_FELD7");

    const TTextverarbeitungData older = row_of(2);
    // Row 2 sets no AKTIV, yet the record comes back active.
    EXPECT_TRUE(older.aktiv);
    // The expected text shows SEPn read into trennerN and the seven older assignment columns
    // placed in the writer's key order, strasse before ort.
    EXPECT_EQ(stored(older), "part1=p1|part2=p2|part3=p3|part4=p4|part5=p5|trenner1=s1|trenner2=s2|trenner3=s3|"
                             "trenner4=s4|zuordnung_stichwort=z_STICHWORT|zuordnung_schlagwort=z_SCHLAGWORT|"
                             "zuordnung_zusatz=z_ZUSATZ|zuordnung_strasse=z_STRASSE|zuordnung_ort=z_ORT|"
                             "zuordnung_hsnr=z_HSNR|zuordnung_plz=z_PLZ");
    EXPECT_EQ(stored(row_of(3)), "");
}

TEST(TextProcessingVocabulary, TablesInTheDialogsOrder) {
    EXPECT_STREQ(texterkennung_typ_table[1].name, "Zeilenbasiert");
    EXPECT_EQ(texterkennung_linebreak_table[5].id, 5);
    EXPECT_STREQ(texterkennung_linebreak_table[5].value, "$BLOCK");
    EXPECT_STREQ(texterkennung_delimiter_table[0].value, "\r\n");
    // For each entry, the name after its first seven characters equals the value after its first
    // two; for I_FELD10 that tail is FELD10.
    for (const auto& part : textverarbeitung_part_table)
        EXPECT_EQ(QString::fromLatin1(part.name).mid(7), QString::fromLatin1(part.value).mid(2)) << part.name;
    // Index 27 being valid means the part table has at least 28 entries.
    EXPECT_STREQ(textverarbeitung_part_table[27].value, "I_FELD10");
    EXPECT_STREQ(textverarbeitung_zeile_typ_table[2].name, "RegEx");
}

} // namespace
