// The shared delete of a source: its group links and its row go in one transaction, so a row the
// database refuses keeps its links, its node and says that nothing was saved.
#include "admin/db/unit_db_pocsag.h"
#include "admin/db/zuordnung_data.h"
#include "admin/ui/base/source_editing.h"
#include "tests/admin/ui/editor_test_support.h"

#include <gtest/gtest.h>

namespace {

// The four text pieces of the confirmation question for a RIC; the test only checks that one
// question is asked.
const TDeleteQuestion kQuestion{QStringLiteral("Wollen Sie diese RIC ["),
                                QStringLiteral("Es ist eine Vernüpfung mit dieser RIC ["),
                                QStringLiteral(" Vernüpfungen mit dieser RIC ["),
                                QStringLiteral("Wollen Sie diese RIC wirklich löschen?")};

// SetUp stores one POCSAG row with two group links and selects its node. remove() runs the shared
// delete with a callback that counts the links for the question and a callback that deletes the
// links and then the row.
class SourceDelete : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(context.valid());
        node.Fisfolder = true;
        node.Fsource = TInternDataSource::dsPOCSAG;
        context.tree().name(node, QStringLiteral("source"));
        TPocsagData& row = node.edit_record<TPocsagData>();
        row.ric = QStringLiteral("1234567");
        row.sub = QStringLiteral("*");
        // The row's real id is written back into the record, so the links and the delete refer to
        // it.
        row.id = insert_db_pocsag(context.dm(), row);
        ASSERT_GT(row.id, 0);
        // Two links are stored, so a refused delete must visibly keep both of them.
        for (const char* key : {"KEYA000001", "KEYB000002"}) {
            TZuordnungData link;
            link.apikey = QString::fromLatin1(key);
            link.gruppenkuerzel = QStringLiteral("G");
            ASSERT_GT(insert_db_pocsag_api(context.dm(), link, node.record<TPocsagData>().id), 0);
        }
        context.tree().select(&node);
    }

    bool remove() {
        const int id = node.record<TPocsagData>().id;
        return run_source_delete(
            context, node, kQuestion, node.record<TPocsagData>().ric,
            [&] { return count_db_pocsag_api_with_pocsagid(context.dm(), id); },
            [&] {
                // && stops at the first failure, so the row is deleted only after its links were
                // deleted.
                return delete_db_pocsag_api_with_pocsagid(context.dm(), id) &&
                       delete_db_pocsag(context.dm(), id);
            });
    }
    // The table name is pasted into the SQL as given; the test passes only fixed names.
    int rows(const QString& table) { return db_value(context, "SELECT COUNT(*) FROM " + table).toInt(); }

    FakeAdminContext context;
    TBoxRecorder boxes;
    TTreeDataClass node;
};

TEST_F(SourceDelete, ARefusedRowKeepsItsLinksAndItsNode) {
    // The link delete is allowed but the row delete is refused. Both links still existing
    // afterwards shows that the two deletes are undone together.
    db_refuse(context, "pocsag", "DELETE");
    EXPECT_FALSE(remove());
    // There is exactly one question and one information box, which says that nothing was saved.
    ASSERT_EQ(boxes.questions.size(), 1u);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, TBoxKind::Information);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Es wurde keine Änderung gespeichert!"));
    EXPECT_EQ(rows("pocsag"), 1);
    EXPECT_EQ(rows("api_pocsag"), 2);
    EXPECT_FALSE(context.tree().calls().contains("remove_node source"));

    // No transaction is left open: once the database takes the delete, links and row are gone for
    // every connection.
    db_exec(context, "DROP TRIGGER refuse_pocsag_DELETE");
    EXPECT_TRUE(remove());
    // A successful delete adds no box, so the count stays at 1.
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(context.tree().calls().contains("remove_node source"));
    // A second connection sees only committed data, so a total of 0 there shows the delete was
    // committed and no transaction is left open.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(context.dm().connection_name(), "source_delete_other");
    {
        ASSERT_TRUE(other.open());
        QSqlQuery query(other);
        ASSERT_TRUE(query.exec("SELECT (SELECT COUNT(*) FROM pocsag) + (SELECT COUNT(*) FROM api_pocsag)"));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 0);
    }
    other.close();
    // The handle is released before removeDatabase, so no QSqlDatabase still uses the connection
    // when it is removed.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("source_delete_other");
}

} // namespace
