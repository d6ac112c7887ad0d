// The IO-Warrior inputs and output links of the overview tree, on FakeAdminContext: the dialog
// "IOW-Zuordnung" answered as the user would, the rows read back from the SQLite file.
#include "admin/db/source_kinds.h"
#include "admin/db/unit_db_iow.h"
#include "admin/db/unit_db_zvei.h"
#include "admin/db/zuordnung_data.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/editors/iow/frm_iow.h"
#include "admin/ui/editors/iow/iow_editor.h"
#include "admin/ui/editors/iow/iow_link_dialog.h"
#include "admin/ui/links/iow_output_link_editor.h"
#include "tests/admin/ui/record_dialog_check.h"
#include "tests/support/fake_admin_context.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The second of the two devices SetUp reports as attached; it also appears in the link labels
// checked below.
const QString kSerial = QStringLiteral("0000C0DE");

// Answers the next modal Tfrm_iow: `act` sets its controls, then "übernehmen" is pressed (or
// "abbrechen" when act returns false). Runs once.
void answer_iow(std::function<bool(Tfrm_iow&)> act) {
    // The timer has no parent and no deadline: it polls every 10 ms until a Tfrm_iow is the active
    // modal widget.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<Tfrm_iow*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopping first keeps a later tick from answering the same dialog again; deleteLater is
        // used because the timer is still inside its own slot.
        timer->stop();
        timer->deleteLater();
        if (act(*dialog))
            dialog->btn_ok->click();
        // Cancelled, or refused on "übernehmen" (the dialog stays open with what was typed).
        if (dialog->isVisible())
            dialog->btn_cancel->click();
    });
    timer->start();
}

void choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    // A failed ASSERT returns only from this helper, so the dialog is left with its previous
    // selection and the test goes on.
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
}

class IowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(context_.valid());
        // The dialogs offer these serial numbers in this order.
        context_.set_iow_devices({QStringLiteral("0000AAAA"), kSerial});
        // Every box and question is recorded, and every question is answered yes, so deletes go
        // through.
        set_message_box_hook([this](TBoxKind, const QString&, const QString& text) { boxes_ << text; });
        set_question_hook([this](TBoxKind, const QString&, const QString& text) {
            questions_ << text;
            return true;
        });
        // Both editors register their commands here, so commands(kind) finds inputs and output
        // links alike.
        inputs_.register_kinds(commands_);
        outputs_.register_kinds(commands_);
    }
    // The hooks capture this, so they are cleared before the fixture goes away.
    void TearDown() override {
        set_message_box_hook({});
        set_question_hook({});
    }
    // The columns of the first row the statement selects, joined by "|"; empty when none.
    QString row(const QString& statement) {
        QSqlQuery q(QSqlDatabase::database(context_.dm().connection_name()));
        // A failed statement also gives an empty string, the same as no row.
        if (!q.exec(statement) || !q.next())
            return {};
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        return values.join(u'|');
    }
    int count(const QString& table) { return row(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    void sql(const QString& statement) {
        QSqlQuery q(QSqlDatabase::database(context_.dm().connection_name()));
        ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
    }
    // A new input on the folder, stored through the dialog with these choices.
    TTreeDataClass* new_input(const QString& serial, const QString& port, const QString& dauer) {
        // folder_ becomes a folder of inputs and is selected, so new_item adds the input under it.
        folder_.Fisfolder = true;
        folder_.Fsource = TInternDataSource::dsIOW_INPUT;
        context_.tree().select(&folder_);
        answer_iow([=](Tfrm_iow& d) {
            // An empty serial leaves the device list without a choice.
            if (!serial.isEmpty())
                choose(d.cmb_iow_sn, serial);
            choose(d.cmb_port, port);
            choose(d.cmb_dauer, dauer);
            d.chb_iow_aktiv->setChecked(true);
            return true;
        });
        commands_.commands(TInternDataSource::dsIOW_INPUT)->new_item();
        const auto added = context_.tree().added();
        // A refused insert adds no node, so this then returns the previously added node, or null
        // if there was none.
        return added.empty() ? nullptr : added.back();
    }

    // The editors are built from context_, so it must be declared before them.
    FakeAdminContext context_;
    TKindCommands commands_;
    TIowEditor inputs_{context_};
    TIowOutputLinkEditor outputs_{context_, new_iow_output_link_dialog};
    TTreeDataClass folder_;
    QStringList boxes_;
    QStringList questions_;
};

} // namespace

TEST(FrmIow, ListsAndWhatItsButtonsCopy) {
    Tfrm_iow dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("IOW-Zuordnung"));
    // Ports read "bank.pin" for banks 0 to 3 with pins 0 to 7: index 13 is 1 × 8 + 5, "1.5", and
    // index 31 is "3.7".
    ASSERT_EQ(dialog.cmb_port->count(), 32);
    EXPECT_EQ(dialog.cmb_port->itemText(0), QStringLiteral("0.0"));
    EXPECT_EQ(dialog.cmb_port->itemText(13), QStringLiteral("1.5"));
    EXPECT_EQ(dialog.cmb_port->itemText(31), QStringLiteral("3.7"));
    ASSERT_EQ(dialog.cmb_dauer->count(), 55);
    // The on-delay list has one entry more than the duration list, and only the on-delay list has
    // 1800, right after 1200.
    ASSERT_EQ(dialog.cmb_min_on->count(), 56);
    EXPECT_EQ(dialog.cmb_dauer->findText(QStringLiteral("1800")), -1);
    EXPECT_EQ(dialog.cmb_min_on->itemText(dialog.cmb_min_on->findText(QStringLiteral("1200")) + 1),
              QStringLiteral("1800"));
    EXPECT_EQ(dialog.cmb_dauer->itemText(11), QStringLiteral("15"));
    EXPECT_EQ(dialog.cmb_dauer->itemText(54), QStringLiteral("86400"));
    EXPECT_EQ(dialog.cmb_min_on->itemText(55), QStringLiteral("86400"));
    // These object names are the ones looked up with findChild.
    for (const char* name : {"cmb_iow_sn", "cmb_port", "cmb_dauer", "cmb_min_on", "chb_iow_inverted",
                             "chb_iow_aktiv", "btn_cancel", "btn_ok"})
        EXPECT_NE(dialog.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(dialog.btn_ok->text(), QStringLiteral("übernehmen"));
}

// Values no entry carries (a hold time of 1800, a device not attached, a pin of another program)
// open without a selection and stay as they were; the chosen ones replace theirs.
TEST(FrmIow, UnlistedStoredValuesOpenUnselectedAndAreKept) {
    Tfrm_iow dialog(nullptr);
    // The stored serial number is not among the listed devices.
    dialog.serialnumber_list = {QStringLiteral("0000AAAA")};
    dialog.data.serialnumber = QStringLiteral("0000FFFF");
    dialog.data.port = QStringLiteral("9.9");
    dialog.data.dauer = 1800;
    // 1800 is listed for the on-delay but not for the duration, so only the on-delay opens
    // selected.
    dialog.data.ondelay = 1800;
    // Without show_ondelay the on-delay list is disabled, as for a new output link.
    dialog.show_ondelay = true;
    // The answer is armed before exec, which blocks until it clicks "übernehmen".
    answer_iow([](Tfrm_iow& d) {
        EXPECT_EQ(d.cmb_iow_sn->currentIndex(), -1);
        EXPECT_EQ(d.cmb_port->currentIndex(), -1);
        EXPECT_EQ(d.cmb_dauer->currentIndex(), -1);
        EXPECT_EQ(d.cmb_min_on->currentText(), QStringLiteral("1800"));
        EXPECT_TRUE(d.cmb_min_on->isEnabled());
        d.chb_iow_inverted->setChecked(true);
        return true;
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.data.serialnumber, QStringLiteral("0000FFFF"));
    EXPECT_EQ(dialog.data.port, QStringLiteral("9.9"));
    EXPECT_EQ(dialog.data.dauer, 1800);
    EXPECT_EQ(dialog.data.ondelay, 1800);
    EXPECT_TRUE(dialog.data.invertiert);
}

// The first show fills the lists once: a show the window system repeats (a restored window) neither
// adds the devices again nor puts the record back over what was chosen.
TEST(FrmIow, EditsItsRecord) {
    // The factory builds the dialog, the first record is loaded into it, the lambda changes the
    // controls, and the last record is what the data must hold afterwards.
    check_record_dialog<Tfrm_iow, TIowData>(
        [] {
            auto dialog = std::make_unique<Tfrm_iow>(nullptr);
            dialog->serialnumber_list = {QStringLiteral("0000AAAA"), kSerial};
            dialog->show_ondelay = true;
            return dialog;
        },
        {.id = 7,
         .serialnumber = kSerial,
         .port = "1.5",
         .dauer = 45,
         .ondelay = 1800,
         .invertiert = true,
         .aktiv = true},
        [](Tfrm_iow& d) {
            // Two entries, not four: a repeated show does not add the devices again.
            EXPECT_EQ(d.cmb_iow_sn->count(), 2);
            choose(d.cmb_iow_sn, QStringLiteral("0000AAAA"));
            choose(d.cmb_port, QStringLiteral("3.7"));
            choose(d.cmb_dauer, QStringLiteral("86400"));
            choose(d.cmb_min_on, QStringLiteral("0"));
            d.chb_iow_inverted->setChecked(false);
            d.chb_iow_aktiv->setChecked(false);
        },
        {.id = 7, .serialnumber = "0000AAAA", .port = "3.7", .dauer = 86400, .ondelay = 0, .aktiv = false});
}

TEST_F(IowTest, NewInputIsStoredAndASecondOnTheSamePinGetsTheNotSavedBoxAndNoNode) {
    TTreeDataClass* node = new_input(kSerial, QStringLiteral("2.3"), QStringLiteral("45"));
    ASSERT_NE(node, nullptr);
    // The duration is stored in TIMEOUT, and the on-delay is 0 because none was chosen.
    EXPECT_EQ(row(QStringLiteral("SELECT SERIALNUMBER, PORT, TIMEOUT, ONDELAY, AKTIV FROM iow")),
              kSerial + QStringLiteral("|2.3|45|0|1"));
    EXPECT_EQ(node->Fsource, TInternDataSource::dsIOW_INPUT);
    EXPECT_TRUE(node->Fisfolder);
    // Fields not named here keep their defaults.
    EXPECT_TRUE(node->record<TIowData>() == (TIowData{.id = row(QStringLiteral("SELECT ID FROM iow")).toInt(),
                                                      .serialnumber = kSerial,
                                                      .port = QStringLiteral("2.3"),
                                                      .dauer = 45,
                                                      .aktiv = true}));
    EXPECT_TRUE(node->Fis_aktiv);
    EXPECT_TRUE(boxes_.isEmpty());

    // The insert on the same pin is refused, so no node is added and new_input returns the first
    // node again.
    EXPECT_EQ(new_input(kSerial, QStringLiteral("2.3"), QStringLiteral("10")), node);
    EXPECT_EQ(count(QStringLiteral("iow")), 1);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_.first().startsWith(QStringLiteral("Eintrag konnte nicht gespeichert werden!")));
}

TEST_F(IowTest, EditWritesTheRowAndAFailedEditShowsTheErrorAndKeepsTheNode) {
    TTreeDataClass* first = new_input(kSerial, QStringLiteral("0.1"), QStringLiteral("5"));
    TTreeDataClass* second = new_input(kSerial, QStringLiteral("0.2"), QStringLiteral("5"));
    ASSERT_TRUE(first && second);
    // The edit command works on the selected node.
    context_.tree().select(second);
    answer_iow([](Tfrm_iow& d) {
        EXPECT_EQ(d.cmb_port->currentText(), QStringLiteral("0.2"));
        // For inputs the on-delay can be chosen.
        EXPECT_TRUE(d.cmb_min_on->isEnabled());
        choose(d.cmb_min_on, QStringLiteral("1800"));
        choose(d.cmb_port, QStringLiteral("3.7"));
        return true;
    });
    commands_.commands(TInternDataSource::dsIOW_INPUT)->double_click();
    EXPECT_EQ(
        row(QStringLiteral("SELECT PORT, ONDELAY FROM iow WHERE ID = %1").arg(second->record<TIowData>().id)),
        QStringLiteral("3.7|1800"));
    EXPECT_EQ(second->record<TIowData>().port, QStringLiteral("3.7"));
    EXPECT_EQ(second->record<TIowData>().ondelay, 1800);

    // The pin of the first input on the same device: the row stays, and so does the node.
    answer_iow([](Tfrm_iow& d) {
        choose(d.cmb_port, QStringLiteral("0.1"));
        return true;
    });
    commands_.commands(TInternDataSource::dsIOW_INPUT)->edit_item();
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_.first().startsWith(QStringLiteral("Die Änderung konnte nicht vorgenommen werden!")));
    // The node keeps its previous record when the edit is refused.
    EXPECT_EQ(second->record<TIowData>().port, QStringLiteral("3.7"));
    EXPECT_EQ(row(QStringLiteral("SELECT PORT FROM iow WHERE ID = %1").arg(second->record<TIowData>().id)),
              QStringLiteral("3.7"));
}

TEST_F(IowTest, DeletingAnInputWithTwoLinksAsksInThePluralAndKeepsItsOutputLinks) {
    // No device is chosen, so the input is stored without a serial number.
    TTreeDataClass* input = new_input({}, QStringLiteral("1.5"), QStringLiteral("0"));
    ASSERT_NE(input, nullptr);
    // Two input links on groups G1 and G2 make the question use the plural count 2.
    for (const char* group : {"G1", "G2"}) {
        TZuordnungData link;
        link.apikey = QStringLiteral("ABCD123456XYZ");
        link.gruppenkuerzel = QLatin1String(group);
        ASSERT_GT(insert_db_iow_in_api(context_.dm(), link, input->record<TIowData>().id), 0);
    }
    // An output link whose source is this input is created too, to show it survives the delete.
    ASSERT_GT(insert_db_iow_out_api(context_.dm(), {.port = QStringLiteral("0.0"), .dauer = 10},
                                    QStringLiteral("IOW"), input->record<TIowData>().id),
              0);
    // The name appears in the recorded remove_node call.
    context_.tree().name(*input, QStringLiteral("input"));
    context_.tree().select(input);
    commands_.commands(TInternDataSource::dsIOW_INPUT)->delete_item();
    ASSERT_EQ(questions_.size(), 1);
    EXPECT_EQ(questions_.first(),
              QStringLiteral("Es sind 2 Vernüpfungen mit diesem Eingang [1.5] vorhanden!\n\r"
                             "Alle Verknüpfungen werden gelöscht!\n\r"
                             "Wollen Sie diesen Eingang wirklich löschen?"));
    EXPECT_EQ(count(QStringLiteral("api_iow_in")), 0);
    // The input's own links are deleted with it, but output links that point to it are not.
    EXPECT_EQ(count(QStringLiteral("iow")), 0);
    EXPECT_EQ(count(QStringLiteral("api_iow_out")), 1);
    EXPECT_EQ(context_.tree().calls().last(), QStringLiteral("remove_node input"));
}

// Pin 1.2 of a device found at start, 30 s, under a ZVEI row: stored active and not inverted,
// shown with serial number, pin and time; edited and deleted at once, without a rebuild.
TEST_F(IowTest, OutputLinkUnderAZveiRowIsStoredShownEditedAndDeletedAtOnce) {
    const int zveiid = insert_db_zvei(context_.dm(), TZveiData{.zvei = QStringLiteral("12345"),
                                                               .zvei_sirene = QStringLiteral("*"),
                                                               .bezeichnung = QStringLiteral("Wache"),
                                                               .aktiv = true});
    ASSERT_GT(zveiid, 0);
    TTreeDataClass zvei;
    zvei.Fsource = TInternDataSource::dsZVEI;
    // The new link takes its ALARMFROMID from this record's ID.
    zvei.edit_record<TZveiData>().id = zveiid;
    context_.tree().name(zvei, QStringLiteral("zvei"));
    context_.tree().select(&zvei);
    // A new output link opens on pin 0.0, 10 s, no device and the switch ticked, with the on-delay
    // disabled.
    answer_iow([](Tfrm_iow& d) {
        EXPECT_EQ(d.cmb_port->currentText(), QStringLiteral("0.0"));
        EXPECT_EQ(d.cmb_dauer->currentText(), QStringLiteral("10"));
        EXPECT_EQ(d.cmb_iow_sn->currentIndex(), -1);
        EXPECT_FALSE(d.cmb_min_on->isEnabled());
        EXPECT_TRUE(d.chb_iow_aktiv->isChecked());
        choose(d.cmb_iow_sn, kSerial);
        choose(d.cmb_port, QStringLiteral("1.2"));
        choose(d.cmb_dauer, QStringLiteral("30"));
        d.chb_iow_inverted->setChecked(true); // not stored on creation
        // The unticked switch is not stored: AKTIV reads 1 below.
        d.chb_iow_aktiv->setChecked(false);
        return true;
    });
    commands_.commands(TInternDataSource::dsZVEI)->new_iow_link();
    ASSERT_EQ(context_.tree().added().size(), 1u);
    TTreeDataClass* link = context_.tree().added().front();
    // The node is added directly, with no rebuild of the tree.
    EXPECT_EQ(context_.tree().calls(), QStringList({"add_child zvei"}));
    // COALESCE reads an unset INVERTIERT as 0, and the ID comes from the node through link_row_id.
    EXPECT_EQ(row(QStringLiteral("SELECT ID, ALARMFROM, ALARMFROMID, SERIALNUMBER, PORT, HOLDTIME, AKTIV, "
                                 "COALESCE(INVERTIERT, 0) FROM api_iow_out")),
              QStringLiteral("%1|ZVEI|%2|%3|1.2|30|1|0").arg(link_row_id(*link)).arg(zveiid).arg(kSerial));
    // The label is built as serial, pin and duration, each in brackets.
    EXPECT_EQ(link->Fbezeichnung, QStringLiteral("IOW [0000C0DE][1.2][30]"));
    EXPECT_EQ(link->Fsource, TInternDataSource::dsIOW_OUTPUT);
    EXPECT_TRUE(link->Fis_kuerzel);
    EXPECT_TRUE(link->Fis_aktiv);
    // The node holds the link's row as stored (not inverted), as the loader would give it.
    EXPECT_TRUE(link->record<TIowData>() == (TIowData{.id = link_row_id(*link),
                                                      .serialnumber = kSerial,
                                                      .port = QStringLiteral("1.2"),
                                                      .dauer = 30,
                                                      .aktiv = true}));

    context_.tree().name(*link, QStringLiteral("link"));
    context_.tree().select(link);
    answer_iow([](Tfrm_iow& d) {
        EXPECT_EQ(d.cmb_iow_sn->currentText(), kSerial);
        EXPECT_EQ(d.cmb_port->currentText(), QStringLiteral("1.2"));
        EXPECT_EQ(d.cmb_dauer->currentText(), QStringLiteral("30"));
        d.cmb_iow_sn->setCurrentIndex(-1); // no device chosen: the stored one stays
        choose(d.cmb_port, QStringLiteral("3.0"));
        choose(d.cmb_dauer, QStringLiteral("86400"));
        d.chb_iow_inverted->setChecked(true);
        d.chb_iow_aktiv->setChecked(false);
        return true;
    });
    commands_.commands(TInternDataSource::dsIOW_OUTPUT)->link_double_click();
    // The serial number stays the stored one, while pin, duration and the inverted flag are
    // written.
    EXPECT_EQ(row(QStringLiteral("SELECT SERIALNUMBER, PORT, HOLDTIME, INVERTIERT FROM api_iow_out")),
              kSerial + QStringLiteral("|3.0|86400|1"));
    EXPECT_EQ(link->Fbezeichnung, QStringLiteral("IOW [0000C0DE][3.0][86400]"));
    EXPECT_TRUE(link->record<TIowData>().invertiert);
    EXPECT_EQ(link->record<TIowData>().port, QStringLiteral("3.0"));
    EXPECT_TRUE(link->Fis_aktiv); // the dialog's switch is not written
    // The edit updates the node in place, with no rebuild of the tree.
    EXPECT_EQ(context_.tree().calls().last(), QStringLiteral("node_changed link"));

    // The tree's generic delete finds the row by the node's ID.
    ASSERT_TRUE(source_kind(link->Fsource).delete_link(context_.dm(), link_row_id(*link)));
    EXPECT_EQ(count(QStringLiteral("api_iow_out")), 0);
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(IowTest, OutputLinkWithoutSerialNumberAFailedEditAndAnSdsRow) {
    TTreeDataClass pocsag;
    pocsag.Fsource = TInternDataSource::dsPOCSAG;
    pocsag.edit_record<TPocsagData>().id = 7;
    context_.tree().select(&pocsag);
    // Accepting the defaults with no device leaves SERIALNUMBER empty.
    answer_iow([](Tfrm_iow&) { return true; });
    commands_.commands(TInternDataSource::dsPOCSAG)->new_iow_link();
    ASSERT_EQ(context_.tree().added().size(), 1u);
    TTreeDataClass* link = context_.tree().added().front();
    // Without a serial number the label has only the pin and the duration.
    EXPECT_EQ(link->Fbezeichnung, QStringLiteral("IOW [0.0][10]"));
    EXPECT_EQ(row(QStringLiteral("SELECT ALARMFROM, ALARMFROMID, SERIALNUMBER FROM api_iow_out")),
              QStringLiteral("POCSAG|7|"));

    // An update the database refuses: the edit error, the node and the row as they were.
    sql(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON api_iow_out BEGIN SELECT RAISE(ABORT, 'nein'); END"));
    // The trigger created above makes every UPDATE on the table fail.
    context_.tree().select(link);
    answer_iow([](Tfrm_iow& d) {
        choose(d.cmb_port, QStringLiteral("2.2"));
        return true;
    });
    // The edit fails, so the error box appears and both the node's label and its record keep their
    // previous values.
    commands_.commands(TInternDataSource::dsIOW_OUTPUT)->edit_link();
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_.first().startsWith(QStringLiteral("Die Änderung konnte nicht vorgenommen werden!")));
    EXPECT_EQ(link->Fbezeichnung, QStringLiteral("IOW [0.0][10]"));
    EXPECT_EQ(link->record<TIowData>().port, QStringLiteral("0.0"));

    // SDS rows are offered the command, but nothing is stored for them; cancel stores nothing either.
    TTreeDataClass sds;
    sds.Fsource = TInternDataSource::dsSDS;
    sds.edit_record<TSDSData>().id = 3;
    context_.tree().select(&sds);
    answer_iow([](Tfrm_iow&) { return true; });
    // The dialog is answered, but no row and no node result for the SDS source.
    commands_.commands(TInternDataSource::dsSDS)->new_iow_link();
    context_.tree().select(&pocsag);
    // Cancelling the dialog stores nothing.
    answer_iow([](Tfrm_iow&) { return false; });
    commands_.commands(TInternDataSource::dsPOCSAG)->new_iow_link();
    // Only the POCSAG link from the start of the test remains.
    EXPECT_EQ(count(QStringLiteral("api_iow_out")), 1);
    EXPECT_EQ(context_.tree().added().size(), 1u);
}

TEST_F(IowTest, OutputLinksAreOfferedWhereTheKindTableOffersThem) {
    for (const TSourceKind& kind : source_kinds()) {
        const TKindCommands::TCommands* c = commands_.commands(kind.kind);
        // A kind without registered commands counts as not offering the link, so it must also be
        // marked that way in the kind table.
        EXPECT_EQ(c && c->new_iow_link, kind.output_link_new) << int(kind.kind);
    }
    const TKindCommands::TCommands* out = commands_.commands(TInternDataSource::dsIOW_OUTPUT);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->edit_link && out->link_double_click);
    // Deleting output links is left to the link editor's own command, not this table's.
    EXPECT_FALSE(out->delete_link); // the link editor's
}
