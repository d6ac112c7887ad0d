// The one list of the tables whose rows hang on an API key against the schema that the
// administration program creates (every group, the administration program's own tables too).

#include "common/schema/link_tables.h"
#include "common/schema/schema_runner.h"
#include "common/schema/sql_data.h"
#include "schema_test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace schema_test;

TEST(LinkTables, EveryTableWithAnApiKeyColumnButTheKeysOwnIsListedAndEveryListedOneExists) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString db = dir.filePath(QStringLiteral("bvwins.mdb"));
    TSchemaRunner::create_mdb_file(db);
    {
        TSchemaRunner runner(db, admin_script_set());
        runner.open_connection();
        runner.create_version_table();
        runner.run_tables(admin_script_set().tables());
    }

    QStringList with_apikey;
    for (const QString& table : user_tables(db))
        if (columns(db, table).contains(QStringLiteral("APIKEY"), Qt::CaseInsensitive) &&
            table != QStringLiteral("api_keys"))
            with_apikey << table;
    // The schema's link tables are here at all (a run that created nothing would pass below).
    EXPECT_TRUE(with_apikey.contains(QStringLiteral("api_mqtt")));
    EXPECT_TRUE(with_apikey.contains(QStringLiteral("api_battery")));

    QStringList listed;
    for (const TApiKeyLinkTable& table : apikey_link_tables)
        listed << QString::fromUtf8(table.table);
    with_apikey.sort();
    const qsizetype entries = listed.size();
    listed.sort();
    listed.removeDuplicates();
    EXPECT_EQ(listed.size(), entries) << "a table listed twice";
    EXPECT_EQ(listed, with_apikey);
}
