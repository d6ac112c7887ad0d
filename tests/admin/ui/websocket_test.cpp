/*
 * Tests the WebSocket source editor by calling its registered kind commands against a fake admin
 * context that has a database and a tree which records its calls. The fixture puts a WebSocket
 * folder into the tree, selects it, and sends message boxes and questions into lists, so the tests
 * can check their texts and use answer_ to pick Yes or No. Each test arms when_modal before it
 * triggers a command. The command runs its dialog modally, and the handler acts only from inside
 * that dialog's event loop. Results are read back from the SQL rows and from the tree's added
 * nodes and recorded calls.
 */
#include "admin/db/dm1.h"
#include "admin/db/tree_data.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/editors/websocket/frm_websocket.h"
#include "admin/ui/editors/websocket/websocket_editor.h"
#include "tests/admin/ui/record_dialog_check.h"
#include "tests/admin/ui/sql_rows.h"
#include "tests/admin/ui/when_modal.h"
#include "tests/support/fake_admin_context.h"
#include "tests/support/qt_print.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class WebSocketTest : public ::testing::Test {
protected:
    // The folder gets the source dsWEBSOCKET and is selected, so new_item stores under it. The
    // tree's name for it is what the recorded call "add_child WebSocket" shows.
    void SetUp() override {
        ASSERT_TRUE(context_.valid());
        folder_.Fisfolder = true;
        folder_.Fsource = TInternDataSource::dsWEBSOCKET;
        context_.tree().name(folder_, QStringLiteral("WebSocket"));
        context_.tree().select(&folder_);
        set_message_box_hook([this](TBoxKind, const QString&, const QString& text) { boxes_ << text; });
        // Every delete question must be a warning. Its answer is answer_, so a test sets answer_
        // before each delete to choose Yes or No.
        set_question_hook([this](TBoxKind kind, const QString&, const QString& text) {
            EXPECT_EQ(kind, TBoxKind::Warning);
            questions_ << text;
            return answer_;
        });
        // Fills commands_ with the editor's entries, which every test then looks up by
        // dsWEBSOCKET.
        editor_.register_kinds(commands_);
    }
    void TearDown() override {
        // The hooks capture this, so they are emptied here. Otherwise later tests would write into
        // the lists of a destroyed fixture.
        set_message_box_hook({});
        set_question_hook({});
    }

    // "New" on the folder with the dialog filled as given and confirmed.
    TTreeDataClass* add(const QString& name, const QString& identifier, bool aktiv) {
        // The count is taken before the command. A save that stores nothing adds no node, and add
        // then returns nullptr instead of an older node.
        const size_t before = context_.tree().added().size();
        when_modal<Tfrm_websocket>([&](Tfrm_websocket& dialog) {
            // A new dialog must open with an empty identifier and Aktiv ticked; the test checks
            // both before typing.
            EXPECT_TRUE(dialog.edt_identifier->text().isEmpty());
            EXPECT_TRUE(dialog.chb_websocket_aktiv->isChecked());
            dialog.edt_bezeichnung->setText(name);
            dialog.edt_identifier->setText(identifier);
            dialog.chb_websocket_aktiv->setChecked(aktiv);
            dialog.btn_ok->click();
            // A refused row keeps the dialog open with what was typed; the test gives up there.
            if (dialog.isVisible())
                dialog.reject();
        });
        // Runs the dialog modally; the handler armed above fills it in and confirms it.
        commands_.commands(TInternDataSource::dsWEBSOCKET)->new_item();
        const auto added = context_.tree().added();
        return added.size() > before ? added.back() : nullptr;
    }
    // Each row comes back as one string with its columns joined by '|', for example "Tor
    // 1|ABCDEFGHIJKLMNO|0|".
    QStringList rows(const QString& statement) { return sql_rows(context_.dm(), statement); }

    FakeAdminContext context_;
    // Declared after context_ because it takes the context at construction and members are built
    // in declaration order.
    TWebSocketEditor editor_{context_};
    TKindCommands commands_;
    TTreeDataClass folder_;
    QStringList boxes_;
    QStringList questions_;
    // Starts as true, so a delete is confirmed unless a test sets it to false first.
    bool answer_ = true;
};

} // namespace

TEST(FrmWebsocket, EditsItsRecord) {
    // The dialog on its own: it is built, shown the first record, edited as the lambda does, and
    // must give back the second record with the same id 3.
    check_record_dialog<Tfrm_websocket, TWebsocketData>(
        [] { return std::make_unique<Tfrm_websocket>(nullptr); },
        {.id = 3, .identifier = "TOR1", .bezeichnung = "Hoftor", .aktiv = true},
        [](Tfrm_websocket& d) {
            d.edt_identifier->setText("HOF");
            d.edt_bezeichnung->setText("Tor");
            d.chb_websocket_aktiv->setChecked(false);
        },
        {.id = 3, .identifier = "HOF", .bezeichnung = "Tor", .aktiv = false});
}

TEST_F(WebSocketTest, RegistersNewEditAndDeleteButNoDoubleClick) {
    const TKindCommands::TCommands* commands = commands_.commands(TInternDataSource::dsWEBSOCKET);
    ASSERT_NE(commands, nullptr);
    EXPECT_TRUE(commands->new_item && commands->edit_item && commands->delete_item);
    EXPECT_FALSE(commands->double_click);
    // WebSocket sources have no link commands: new, edit and delete act on the source row only.
    EXPECT_FALSE(commands->new_link || commands->edit_link || commands->delete_link);
}

TEST_F(WebSocketTest, NewSourceIsStoredWithItsIdentifierCutTo15AndShownUnderTheFolder) {
    // The identifier has 17 letters, A to Q. Only its first 15, A to O, may be stored, and the
    // Aktiv box is cleared so AKTIV reads 0.
    TTreeDataClass* node = add(QStringLiteral("Tor 1"), QStringLiteral("ABCDEFGHIJKLMNOPQ"), false);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(boxes_.isEmpty());
    const QStringList stored =
        rows(QStringLiteral("SELECT ID, BEZEICHNUNG, IDENTIFIER, AKTIV, REGEX FROM websocket"));
    ASSERT_EQ(stored.size(), 1);
    // section 1 onwards drops the ID column. The empty last field is the REGEX column, which the
    // dialog does not fill.
    EXPECT_EQ(stored[0].section(QLatin1Char('|'), 1), QStringLiteral("Tor 1|ABCDEFGHIJKLMNO|0|"));
    const TWebsocketData& record = node->record<TWebsocketData>();
    // The node's record must carry the same ID as the stored row, and that ID must be positive.
    EXPECT_EQ(record.id, stored[0].section(QLatin1Char('|'), 0, 0).toInt());
    EXPECT_GT(record.id, 0);
    EXPECT_EQ(node->Fsource, TInternDataSource::dsWEBSOCKET);
    EXPECT_TRUE(node->Fisfolder);
    EXPECT_EQ(record.identifier, QStringLiteral("ABCDEFGHIJKLMNO"));
    EXPECT_EQ(node->Fbezeichnung, QStringLiteral("Tor 1"));
    EXPECT_FALSE(node->Fis_aktiv);
    EXPECT_EQ(context_.tree().calls(), QStringList{QStringLiteral("add_child WebSocket")});

    // A second source with the same identifier is not stored and gets no node (no node with ID 0).
    EXPECT_EQ(add(QStringLiteral("Tor 2"), QStringLiteral("ABCDEFGHIJKLMNO"), true), nullptr);
    // The refused row's message box, with the program's own \n\r line break.
    EXPECT_EQ(boxes_, QStringList{QStringLiteral(
                          "Eintrag konnte nicht gespeichert werden!\n\rPrüfen Sie Ihre Eingabe, "
                          "ob sie nicht schon vorhanden ist.")});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM websocket")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(context_.tree().added().size(), 1u);

    // Cancel stores nothing.
    when_modal<Tfrm_websocket>([](Tfrm_websocket& dialog) {
        dialog.edt_identifier->setText(QStringLiteral("X"));
        dialog.btn_cancel->click();
    });
    commands_.commands(TInternDataSource::dsWEBSOCKET)->new_item();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM websocket")), QStringList{QStringLiteral("1")});
}

TEST_F(WebSocketTest, EditAndDeleteWorkOnTheSelectedSourceAndLeaveItsOutputLinks) {
    TTreeDataClass* node = add(QStringLiteral("Tor 1"), QStringLiteral("TOR1"), true);
    ASSERT_NE(node, nullptr);
    context_.tree().name(*node, QStringLiteral("Tor 1"));
    const int id = node->record<TWebsocketData>().id;
    context_.tree().select(node);

    when_modal<Tfrm_websocket>([](Tfrm_websocket& dialog) {
        EXPECT_EQ(dialog.edt_bezeichnung->text(), QStringLiteral("Tor 1"));
        EXPECT_EQ(dialog.edt_identifier->text(), QStringLiteral("TOR1"));
        EXPECT_TRUE(dialog.chb_websocket_aktiv->isChecked());
        dialog.edt_bezeichnung->setText(QStringLiteral("Hoftor"));
        dialog.edt_identifier->setText(QStringLiteral("HOF"));
        dialog.chb_websocket_aktiv->setChecked(false);
        dialog.btn_ok->click();
    });
    commands_.commands(TInternDataSource::dsWEBSOCKET)->edit_item();
    EXPECT_EQ(rows(QStringLiteral("SELECT BEZEICHNUNG, IDENTIFIER, AKTIV FROM websocket")),
              QStringList{QStringLiteral("Hoftor|HOF|0")});
    EXPECT_EQ(node->Fbezeichnung, QStringLiteral("Hoftor"));
    EXPECT_EQ(node->record<TWebsocketData>().identifier, QStringLiteral("HOF"));
    EXPECT_FALSE(node->Fis_aktiv);
    EXPECT_EQ(context_.tree().calls().last(), QStringLiteral("node_changed Tor 1"));

    // An output link row naming this WebSocket by ALARMFROM and ALARMFROMID, so the delete can be
    // checked to leave it in place.
    QSqlQuery link(QSqlDatabase::database(context_.dm().connection_name()));
    ASSERT_TRUE(link.exec(
        QStringLiteral("INSERT INTO api_iow_out (ALARMFROM, ALARMFROMID) VALUES ('WEBSOCKET', %1)").arg(id)));
    // Answering No must leave the row, though the question is still asked with the current name
    // Hoftor.
    answer_ = false;
    commands_.commands(TInternDataSource::dsWEBSOCKET)->delete_item();
    EXPECT_EQ(questions_, QStringList{QStringLiteral("Wollen Sie diese WebSocket [Hoftor] löschen?")});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM websocket")), QStringList{QStringLiteral("1")});
    answer_ = true;
    commands_.commands(TInternDataSource::dsWEBSOCKET)->delete_item();
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM websocket")).isEmpty());
    // The WebSocket row is gone but the output link still names its id.
    EXPECT_EQ(rows(QStringLiteral("SELECT ALARMFROMID FROM api_iow_out")), QStringList{QString::number(id)});
    EXPECT_EQ(context_.tree().calls().last(), QStringLiteral("remove_node Tor 1"));
}

TEST_F(WebSocketTest, ARefusedDeleteKeepsTheNodeAndSaysNothingWasSaved) {
    TTreeDataClass* node = add(QStringLiteral("Tor 1"), QStringLiteral("TOR1"), true);
    ASSERT_NE(node, nullptr);
    context_.tree().name(*node, QStringLiteral("Tor 1"));
    context_.tree().select(node);
    QSqlQuery refuse(QSqlDatabase::database(context_.dm().connection_name()));
    // An SQLite trigger that aborts every delete on websocket, so the delete fails after the
    // question is answered Yes.
    ASSERT_TRUE(refuse.exec(QStringLiteral(
        "CREATE TRIGGER refuse_delete BEFORE DELETE ON websocket BEGIN SELECT RAISE(ABORT, 'nein'); END")));
    boxes_.clear();
    answer_ = true;
    commands_.commands(TInternDataSource::dsWEBSOCKET)->delete_item();
    EXPECT_EQ(boxes_, QStringList{QStringLiteral("Es wurde keine Änderung gespeichert!")});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM websocket")), QStringList{QStringLiteral("1")});
    // The node must stay because its row is still stored.
    EXPECT_FALSE(context_.tree().calls().contains(QStringLiteral("remove_node Tor 1")));
}
