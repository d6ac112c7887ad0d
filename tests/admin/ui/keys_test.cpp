#include "admin/db/unit_db_api.h"
#include "admin/ui/keys/api_requests.h"
#include "admin/ui/keys/frm_apikey_new.h"
#include "admin/ui/keys/frm_websocketkey_new.h"
#include "admin/ui/shell/frm_admin.h"
#include "common/http/bvhttp_settings.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "tests/admin/ui/keys_fixture.h"

namespace {

// The separator the page puts between the parts of its boxes and questions; expected texts are
// built with it so they match character for character.
const QString kLB = QStringLiteral("\n\r");

// The tables that hold rows of an API key.
const char* const kKeyTables[] = {"api_keys",   "api_kuerzel",       "remote_fms",      "api_fms",
                                  "api_iow_in", "api_pocsag",        "api_qualify",     "api_sds",
                                  "api_telnet", "api_texterkennung", "api_websocket",   "api_zvei",
                                  "api_melder", "api_battery",       "api_httptrigger", "api_mqtt"};

// Adds helpers to KeysFixture that open the import dialog through the page and seed the database
// with rows of a key.
class KeysTest : public KeysFixture {
protected:
    // Opens the import dialog from the page; act gets the dialog once it is the modal one, and the
    // dialog is closed afterwards unless act closed it.
    void import_with(const std::function<void(Tfrm_apikey_new&)>& act) {
        // The action is registered first so it is waiting when the page's click makes the dialog
        // modal; act is captured by value into the lambda.
        when_modal<Tfrm_apikey_new>([act](Tfrm_apikey_new& dialog) {
            act(dialog);
            // act may already have closed the dialog, for example through a valid reply; rejecting
            // only a visible dialog ensures it is never left open once act is done.
            if (dialog.isVisible())
                dialog.reject();
        });
        // The page's click handler opens the dialog; the action above runs while it is the modal
        // widget.
        page_->btn_apikey_importClick();
    }
    // Types key into the import dialog and clicks "API-Key prüfen".
    void import_key(const QString& key) {
        import_with([key](Tfrm_apikey_new& dialog) {
            dialog.edt_apikey->setText(key);
            // An ASSERT inside the lambda returns only from the lambda, so import_with still
            // rejects the dialog after a failure here.
            ASSERT_TRUE(dialog.btn_apikey_check->isEnabled());
            dialog.btn_apikey_check->click();
        });
    }
    // One row of key in every table that holds rows of a key.
    void fill_key_tables(const QString& key) {
        // Each listed table gets one row that carries only the key; api_kuerzel is inserted with
        // the group 'G' as well.
        for (const char* table : kKeyTables) {
            const QString name = QString::fromLatin1(table);
            if (name == QStringLiteral("api_kuerzel"))
                exec(QStringLiteral("INSERT INTO api_kuerzel (APIKEY, GRUPPENKUERZEL) VALUES ('%1', 'G')")
                         .arg(key));
            else
                exec(QStringLiteral("INSERT INTO %1 (APIKEY) VALUES ('%2')").arg(name, key));
        }
        // The rows were inserted with plain SQL behind the model, so the key query must be re-run
        // before the page's grid shows them.
        context_.dm().qry_api_keys.requery();
    }
    void store_key(const QString& key, const QStringList& groups) {
        // The customer number is the six characters from index 4. The 16-character case in the
        // syntax test implies a three-character prefix, so index 4 is right after the dash: for
        // test_key("555555") this gives 555555.
        ASSERT_TRUE(insert_db_api_keys(context_.dm(), key, key.mid(4, 6)));
        // Groups are stored as "Name " plus the group, which is why the synchronisation test
        // expects "Name B" for a group the reply does not rename.
        for (const QString& group : groups)
            insert_db_api_kuerzel(context_.dm(), key, group, QStringLiteral("Name ") + group);
    }
};

} // namespace

TEST_F(KeysTest, KeySyntaxEnablesTheCheckButtonOfBothDialogs) {
    const QString prefix = api_key_prefix();
    // Exactly 16 characters after trimming enable the button and 15 do not. Blanks and tabs around
    // the text are trimmed first, so the third case trims to 15. The prefix must start the text in
    // its own case. Empty and all-blank input keep the button disabled.
    const struct {
        QString text;
        bool enabled;
    } cases[] = {
        {prefix + QStringLiteral("0123456789abc"), true}, // 16 characters
        {prefix + QStringLiteral("0123456789ab"), false}, // 15
        {QStringLiteral("  ") + prefix + QStringLiteral("0123456789ab  "), false},
        {QStringLiteral(" \t") + prefix + QStringLiteral("0123456789abc "), true}, // blanks do not count
        {prefix.toUpper() + QStringLiteral("0123456789abc"), false},
        {QStringLiteral("x") + prefix + QStringLiteral("0123456789abc"), false},
        {QString(), false},
        {QStringLiteral("                    "), false},
    };
    // Both dialogs are built directly, without the page, using the fixture's real post function;
    // their check buttons start disabled because the field is empty.
    Tfrm_apikey_new keys(context_, post(), nullptr);
    Tfrm_websocketkey_new websocket_keys(context_, post(), nullptr);
    EXPECT_FALSE(keys.btn_apikey_check->isEnabled());
    EXPECT_FALSE(websocket_keys.btn_websocketkey_check->isEnabled());
    // setText emits its change signal synchronously, so the button state can be read right after
    // each set without turning the event loop.
    for (const auto& c : cases) {
        keys.edt_apikey->setText(c.text);
        websocket_keys.edt_apikey->setText(c.text);
        EXPECT_EQ(keys.btn_apikey_check->isEnabled(), c.enabled) << c.text.toStdString();
        EXPECT_EQ(websocket_keys.btn_websocketkey_check->isEnabled(), c.enabled) << c.text.toStdString();
    }
    // A key of the wrong syntax is never sent, whatever calls the check.
    keys.edt_apikey->setText(prefix + QStringLiteral("0123456789ab"));
    keys.btn_apikey_checkClick();
    websocket_keys.edt_apikey->setText(prefix.toUpper() + QStringLiteral("0123456789abc"));
    websocket_keys.btn_websocketkey_checkClick();
    EXPECT_TRUE(api_.requests().isEmpty());
}

// The key is typed with blanks around it. The request and the stored row must both use the trimmed
// key, and the two groups of the reply are stored under it.
TEST_F(KeysTest, ImportStoresTheTrimmedKeyWithItsGroups) {
    const QString key = test_key(QStringLiteral("123456"));
    // The reply lists G2 before G1, so the ORDER BY query below, not the reply's order, decides
    // the order the test checks.
    ASSERT_TRUE(api_.setActionReply(
        QStringLiteral("getgroups"),
        QStringLiteral(
            R"({"success":true,"groups":[{"kuerzel":"G2","name":"Zwei"},{"kuerzel":"G1","name":"Eins"}]})")));
    import_with([&](Tfrm_apikey_new& dialog) {
        dialog.edt_apikey->setText(QStringLiteral("  ") + key + QStringLiteral(" "));
        EXPECT_FALSE(page_->btn_apikey_import->isEnabled()); // while the dialog is open
        dialog.btn_apikey_check->click();
        // A valid reply closes the dialog from inside the click, so import_with's reject is
        // skipped. The intern_valid_* fields hold the trimmed key and the six characters after the
        // dash.
        EXPECT_FALSE(dialog.isVisible()); // closed by the valid reply
        EXPECT_EQ(dialog.intern_valid_apikey, key);
        EXPECT_EQ(dialog.intern_valid_kdnr, QStringLiteral("123456"));
        // The progress bar shown during the request is hidden again once the reply is handled.
        EXPECT_FALSE(dialog.gauge_check->isVisible());
    });
    EXPECT_TRUE(page_->btn_apikey_import->isEnabled());
    // A successful import shows no box at all.
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char(' ')).toStdString();

    const QList<QJsonObject> requests = api_.requests();
    ASSERT_EQ(requests.size(), 1);
    // The body is compared as text, so the field order (action before apikey), the absence of
    // spaces and the trimmed key all matter.
    EXPECT_EQ(requests[0].value(QStringLiteral("path")).toString(), QStringLiteral("/api/custom/?"));
    EXPECT_EQ(requests[0].value(QStringLiteral("body")).toString(),
              QStringLiteral(R"({"action":"getgroups","apikey":")") + key + QStringLiteral(R"("})"));
    EXPECT_TRUE(requests[0]
                    .value(QStringLiteral("headers"))
                    .toObject()
                    .value(QStringLiteral("content-type"))
                    .toString()
                    .startsWith(QStringLiteral("application/json")));
    // sql_rows joins each row's columns with "|", so one stored row reads key|123456.
    EXPECT_EQ(rows(QStringLiteral("SELECT APIKEY, KDNR FROM api_keys")),
              QStringList{key + QStringLiteral("|123456")});
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT APIKEY, GRUPPENKUERZEL, GRUPPENNAME FROM api_kuerzel ORDER BY GRUPPENKUERZEL")),
              (QStringList{key + QStringLiteral("|G1|Eins"), key + QStringLiteral("|G2|Zwei")}));
    // The grids show the new key and its groups.
    EXPECT_EQ(page_->dbgrid_apikeys->model()->index(0, 0).data().toString(), QStringLiteral("123456"));
    // Column 0 of the key grid shows the customer number and column 1 is headed "API-Key".
    EXPECT_EQ(page_->dbgrid_apikeys->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("API-Key"));
    // The group grid follows the current key, which is the imported one, and lists its two groups.
    EXPECT_EQ(page_->dbgrid_kuerzel->model()->rowCount(), 2);
    // The refresh button needs a current key, so it turns on once the imported key is in the grid.
    EXPECT_TRUE(page_->btn_apikey_refresh->isEnabled());
    // The log also receives the HTTP client's lines through the fixture; none of them may contain
    // the whole key.
    expect_no_key_logged({key});
}

TEST_F(KeysTest, ImportRefusesStoredCustomerNumbersAndInvalidKeysStoringNothing) {
    const QString stored = test_key(QStringLiteral("111111"));
    // The stored key's customer number 111111 makes every other key with that number a duplicate.
    store_key(stored, {QStringLiteral("A")});
    const QString duplicate = QStringLiteral("Ein API-Key für die Kundennummer") + kLB +
                              QStringLiteral("111111") + kLB + QStringLiteral("ist schon vorhanden!");
    const QString invalid = QStringLiteral("Der eingegebene API-Key ist ungültig!");
    // Keys of 111111 are refused as duplicates whatever the reply says, even when the request is
    // refused. Keys of 222222 count as invalid when success is false or missing, when the reply is
    // an array rather than an object, or when the request fails.
    const struct {
        QString key;
        QString answer; // the stand-in's answer to "getgroups"
        QString box;
    } cases[] = {
        // The stored customer number is refused before validity: valid or not.
        {test_key(QStringLiteral("111111"), QStringLiteral("zzzzzzzz")),
         QStringLiteral(R"({"success":true})"), duplicate},
        {test_key(QStringLiteral("111111"), QStringLiteral("yyyyyyyy")),
         QStringLiteral(R"({"success":false})"), duplicate},
        {test_key(QStringLiteral("222222")),
         QStringLiteral(R"({"success":false,"groups":[{"kuerzel":"X"}]})"), invalid},
        {test_key(QStringLiteral("222222")), QStringLiteral(R"({"groups":[{"kuerzel":"X"}]})"), invalid},
        {test_key(QStringLiteral("222222")), QStringLiteral(R"([{"success":true}])"), invalid},
        // A request that fails reads as an invalid key (an error page is no verdict, but no key either).
        {test_key(QStringLiteral("222222")), QStringLiteral("status500"), invalid},
        {test_key(QStringLiteral("222222")), QStringLiteral("refuse"), invalid},
        {test_key(QStringLiteral("111111"), QStringLiteral("xxxxxxxx")), QStringLiteral("refuse"), duplicate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // Cleared each round so every case is compared against its own box only.
        boxes_.clear();
        ASSERT_TRUE(api_.setActionReply(QStringLiteral("getgroups"), c.answer));
        // Set inside the modal action before import_with rejects the dialog, and read after the
        // page's call has returned.
        bool stayed_open = false;
        import_with([&](Tfrm_apikey_new& dialog) {
            dialog.edt_apikey->setText(c.key);
            dialog.btn_apikey_check->click();
            stayed_open = dialog.isVisible();
            // After a refusal the check button stays enabled, so another key can be tried in the
            // same dialog.
            EXPECT_TRUE(dialog.btn_apikey_check->isEnabled());
        });
        EXPECT_TRUE(stayed_open);
        EXPECT_EQ(boxes_, QStringList{c.box});
    }
    // Neither table gained a row: refused keys store nothing, not even groups from a reply that
    // said success.
    EXPECT_EQ(rows(QStringLiteral("SELECT APIKEY FROM api_keys")), QStringList{stored});
    EXPECT_EQ(rows(QStringLiteral("SELECT GRUPPENKUERZEL FROM api_kuerzel")),
              QStringList{QStringLiteral("A")});
    // Failed requests and unusable replies leave "!!! Error: [" lines in the log. Only a lower
    // bound is checked, not a count per case.
    EXPECT_TRUE(context_.logged().filter(QStringLiteral("!!! Error: [")).size() >= 3);
    // Every typed key is collected, including the 111111 keys with other tails, to check that none
    // appears whole in the log.
    QStringList keys;
    for (const auto& c : cases)
        keys << c.key;
    expect_no_key_logged(keys);
}

// With an empty url, api_request_url joins the built-in host 0 and "/api/custom/?" and takes the
// scheme from its second argument; a url that is set is returned unchanged whatever scheme was
// asked for.
TEST_F(KeysTest, RequestsGoToTheSetUrlOrTheBuiltInHostWithTheSchemeOfTheirOperation) {
    const QString host = bvhttp_builtin_host(0);
    TTrafficSettings traffic;
    EXPECT_EQ(api_request_url(traffic, true),
              QStringLiteral("https://") + host + QStringLiteral("/api/custom/?"));
    EXPECT_EQ(api_request_url(traffic, false),
              QStringLiteral("http://") + host + QStringLiteral("/api/custom/?"));
    traffic.url = QStringLiteral("http://relay.lan/api/custom/?");
    // The set url is returned as is, even though it is http and https was asked for.
    EXPECT_EQ(api_request_url(traffic, true), traffic.url);

    // Without [traffic] url: the import follows [traffic] ssl; synchronisation and WebSocket keys
    // always use https. The URLs are recorded, nothing leaves the machine.
    settings_.traffic.url.clear();
    // This page gets a recording post function that answers every request as failed with the error
    // "offline", so nothing goes over the network and each flow stops after its first request.
    QStringList urls;
    const TApiPost recording = [&urls](const QString& url, const QByteArray&) {
        urls << url;
        return TApiPostResult{false, {}, QStringLiteral("offline")};
    };
    // A second page on the same context; it reads the fixture's settings_, so clearing the url
    // above applies to it.
    TApiKeysPage page(context_, recording, nullptr);
    const QString key = test_key(QStringLiteral("333333"));
    // One import with [traffic] ssl off and one with it on: the expected URLs begin with http and
    // then https.
    for (const bool ssl : {false, true}) {
        settings_.traffic.ssl = ssl;
        when_modal<Tfrm_apikey_new>([key](Tfrm_apikey_new& dialog) {
            dialog.edt_apikey->setText(key);
            // The reply is a failure, which leaves the dialog open, so the action rejects it
            // itself.
            dialog.btn_apikey_checkClick();
            dialog.reject();
        });
        page.btn_apikey_importClick();
    }
    // With ssl off here, the https of the WebSocket check and of the synchronisation cannot come
    // from [traffic] ssl.
    settings_.traffic.ssl = false;
    when_modal<Tfrm_websocketkey_new>([key](Tfrm_websocketkey_new& dialog) {
        dialog.edt_apikey->setText(key);
        dialog.btn_websocketkey_checkClick();
        dialog.reject();
    });
    page.mi_websocket_addClick();
    // Synchronisation needs a stored current key; without one the refresh would send no request.
    store_key(key, {});
    page.btn_apikey_refreshClick();
    // The four URLs in order: import with ssl off, import with ssl on, WebSocket key check,
    // synchronisation.
    const QString path = host + QStringLiteral("/api/custom/?");
    EXPECT_EQ(urls, (QStringList{QStringLiteral("http://") + path, QStringLiteral("https://") + path,
                                 QStringLiteral("https://") + path, QStringLiteral("https://") + path}));
}

TEST(KeysHttps, ImportOverVerifiedTls) {
    QTemporaryDir dir;
    QString cert, certkey;
    ASSERT_TRUE(make_test_certificate(dir.path(), cert, certkey));
    AlarmApiStandIn api(QStringLiteral("success"), cert, certkey);
    ASSERT_TRUE(api.isRunning());
    ASSERT_TRUE(
        api.setActionReply(QStringLiteral("getgroups"),
                           QStringLiteral(R"({"success":true,"groups":[{"kuerzel":"T","name":"TLS"}]})")));
    qputenv("BVWINS_CA_FILE", cert.toUtf8());
    FakeAdminContext context;
    ASSERT_TRUE(context.valid());
    TAdminSettings settings;
    settings.traffic.url = api.url(QStringLiteral("https"));
    context.set_settings(&settings);
    context.dm().qry_api_keys.open();
    const TNetHTTPClient client(TProxySettings{},
                                [&context](const QString& line) { context.admin_log(line); });
    qunsetenv("BVWINS_CA_FILE");
    QStringList boxes;
    set_message_box_hook([&boxes](TBoxKind, const QString&, const QString& text) { boxes << text; });
    TApiKeysPage page(
        context,
        [&client](const QString& url, const QByteArray& body) {
            // client is declared before the page, so it outlives the page whose post function
            // holds it by reference.
            const TNetHTTPClient::TResult reply = client.post_json(url, body);
            return TApiPostResult{reply.ok, reply.body, reply.error};
        },
        nullptr);
    const QString key = test_key(QStringLiteral("444444"));
    when_modal<Tfrm_apikey_new>([key](Tfrm_apikey_new& dialog) {
        dialog.edt_apikey->setText(key);
        dialog.btn_apikey_check->click();
        if (dialog.isVisible())
            dialog.reject();
    });
    page.btn_apikey_importClick();
    set_message_box_hook({});
    // No box and exactly one request mean the TLS request succeeded and the import went through.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(api.requests().size(), 1);
    QSqlQuery query(QSqlDatabase::database(context.dm().connection_name()));
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT GRUPPENKUERZEL FROM api_kuerzel WHERE APIKEY = '") + key +
                           QStringLiteral("'")));
    // The group T from the reply is stored under the imported key.
    EXPECT_TRUE(query.next() && query.value(0).toString() == QStringLiteral("T"));
}

// Two keys are stored and only the second is synchronised. A is renamed, E is new, B is lost but
// still linked, so it is kept, and C and D are lost without links under this key, so they are
// deleted. remote_fms is replaced by the reply's vehicles, while every api_fms link stays and the
// lost ones are reported.
TEST_F(KeysTest, SynchronisationUpdatesGroupsReplacesVehiclesAndReportsWhatLinksStillUse) {
    const QString other = test_key(QStringLiteral("000001"));
    const QString key = test_key(QStringLiteral("555555"));
    store_key(other, {QStringLiteral("C")});
    // Groups: A renamed in the cloud, B lost but linked, C and D lost side by side without links,
    // E new; a link of C under another key does not count.
    store_key(key, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    // This POCSAG link under the synchronised key is what keeps B.
    exec(QStringLiteral("INSERT INTO api_pocsag (APIKEY, GRUPPENKUERZEL, POCSAGID) VALUES ('%1', 'B', 1)")
             .arg(key));
    exec(QStringLiteral("INSERT INTO api_zvei (APIKEY, GRUPPENKUERZEL, ZVEIID) VALUES ('%1', 'C', 1)")
             .arg(other));
    // An old vehicle with KENNUNG 1111; the reply's vehicle with the same KENNUNG brings new OPTA,
    // ISSI and name.
    exec(QStringLiteral("INSERT INTO remote_fms (APIKEY, KENNUNG, OPTA, ISSI, BEZEICHNUNG) "
                        "VALUES ('%1', '1111', 'ALT', '', 'alter Name')")
             .arg(key));
    // Vehicle links: one by KENNUNG, one by OPTA (the reply's vehicle has no KENNUNG), one lost.
    exec(QStringLiteral(
             "INSERT INTO api_fms (APIKEY, GRUPPENKUERZEL, KENNUNG, OPTA, FMSID) VALUES "
             "('%1', 'A', '1111', '', 1), ('%1', 'E', ' ', 'RTW 1', 2), ('%1', 'F', '9999', 'LF 9', 3)")
             .arg(key));
    // After the requery the grid shows the other key in row 0 and this key in row 1; moving to row
    // 1 makes it the key the refresh synchronises.
    context_.dm().qry_api_keys.requery();
    ASSERT_EQ(page_->current_apikey(), other); // the first row
    page_->dbgrid_apikeys->setCurrentIndex(page_->dbgrid_apikeys->model()->index(1, 0));
    ASSERT_EQ(page_->current_apikey(), key);
    // errorcode 0 with success true. Vehicle 1111 matches the A link by KENNUNG; the second
    // vehicle has an empty kennung and matches the E link, whose KENNUNG is a blank, by OPTA "RTW
    // 1". The F link, 9999/LF 9, matches no vehicle.
    ASSERT_TRUE(
        api_.setActionReply(QStringLiteral("getbvwins"), QStringLiteral(R"({"success":true,"errorcode":0,
            "groups":[{"kuerzel":"A","name":"Alpha neu"},{"kuerzel":"E","name":"Echo"}],
            "fms":[{"kennung":"1111","opta":"LF 1","issi":"2222","name":"neuer Name"},
                   {"kennung":"","opta":"RTW 1","issi":"","name":"RTW"}]})")));

    page_->btn_apikey_refreshClick();

    // Exactly one request: getbvwins for the current key.
    EXPECT_EQ(bodies(), QStringList{QStringLiteral(R"({"action":"getbvwins","apikey":")") + key +
                                    QStringLiteral(R"("})")});
    // The other key's C is untouched. A carries the new name, B keeps its stored name, and E is
    // added with the reply's name, while C and D of this key are gone.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT APIKEY, GRUPPENKUERZEL, GRUPPENNAME FROM api_kuerzel ORDER BY APIKEY, GRUPPENKUERZEL")),
        (QStringList{other + QStringLiteral("|C|Name C"), key + QStringLiteral("|A|Alpha neu"),
                     key + QStringLiteral("|B|Name B"), key + QStringLiteral("|E|Echo")}));
    // remote_fms now holds exactly the reply's two vehicles, in the reply's order; the old values
    // ALT and "alter Name" are gone.
    EXPECT_EQ(rows(QStringLiteral("SELECT KENNUNG, OPTA, ISSI, BEZEICHNUNG FROM remote_fms ORDER BY ID")),
              (QStringList{QStringLiteral("1111|LF 1|2222|neuer Name"), QStringLiteral("|RTW 1||RTW")}));
    // All three vehicle links remain, including F's link to the vehicle the reply no longer has;
    // they are only reported.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM api_fms")), QStringList{QStringLiteral("3")});
    // One box. It lists the missing linked groups B and F, where F appears only as a vehicle
    // link's group, then each missing vehicle with its Kennung and OPTA, then the closing
    // instruction; the sections are divided by a doubled separator.
    EXPECT_EQ(boxes_,
              QStringList{
                  QStringLiteral("Folgende Gruppe(n) sind verknüft, aber nicht mehr in Brevant verfügbar:") +
                  kLB + QStringLiteral("B") + kLB + QStringLiteral("F") + kLB + kLB +
                  QStringLiteral("Folgende Fahrzeuge sind verknüft, aber nicht mehr in Brevant verfügbar:") +
                  kLB + QStringLiteral("Kennung:[9999] OPTA:[LF 9] ") + kLB + kLB +
                  QStringLiteral("Löschen Sie die Zuordnung, oder erzeugen Sie die Elemente wieder!")});
    // B is logged both in general and as a POCSAG link, C and D only in general, and F both as an
    // FMS link's group and as the FMS vehicle.
    const QStringList log = context_.logged();
    for (const char* line :
         {"!! Gruppenkürzel:[B] KDNR:[555555] nicht vorhanden",
          "!! POCSAG Gruppenkürzel:[B] KDNR:[555555] nicht vorhanden",
          "!! Gruppenkürzel:[C] KDNR:[555555] nicht vorhanden",
          "!! Gruppenkürzel:[D] KDNR:[555555] nicht vorhanden",
          "!! FMS Gruppenkürzel:[F] Kennung:[9999] OPTA:[LF 9] KDNR:[555555] nicht vorhanden",
          "!! FMS:[F] Kennung:[9999] OPTA:[LF 9] KDNR:[555555] nicht vorhanden"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(log.filter(QStringLiteral("ZVEI Gruppenkürzel")).isEmpty());
    EXPECT_TRUE(page_->btn_apikey_refresh->isEnabled());
    // The progress bar is hidden again after the run.
    EXPECT_FALSE(page_->gauge_kuerzel_update->isVisible());
    // The page shows the synchronised key's groups.
    EXPECT_EQ(page_->current_apikey(), key);
    // The current key's three groups are shown: A, B and E.
    EXPECT_EQ(page_->dbgrid_kuerzel->model()->rowCount(), 3);

    // A second run with the same reply: the kept group B is reported again, nothing else changes.
    boxes_.clear();
    // B is still linked and still missing, so it is reported again, and api_kuerzel keeps its four
    // rows.
    page_->btn_apikey_refreshClick();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM api_kuerzel")), QStringList{QStringLiteral("4")});
    EXPECT_EQ(boxes_.size(), 1);
    expect_no_key_logged({key, other});
}

// A group the cloud lost is kept while any link table of the list still links it, not only the
// ZVEI, POCSAG and SDS links: deleting it would leave a vehicle link, a pager receiver's or an MQTT
// topic's link pointing at no group. Each kept group is logged with its table and reported.
TEST_F(KeysTest, SynchronisationKeepsAGroupThatAnyLinkTableStillUses) {
    const QString key = test_key(QStringLiteral("555555"));
    store_key(key, {QStringLiteral("A"), QStringLiteral("G"), QStringLiteral("H"), QStringLiteral("I"),
                    QStringLiteral("J")});
    // G: a vehicle link whose vehicle the cloud still has; H: a pager receiver's link; I: an MQTT
    // topic's link; J: no link at all.
    exec(QStringLiteral("INSERT INTO api_fms (APIKEY, GRUPPENKUERZEL, KENNUNG, OPTA, FMSID) VALUES "
                        "('%1', 'G', '1111', 'LF 1', 1)")
             .arg(key));
    exec(QStringLiteral("INSERT INTO api_melder (APIKEY, GRUPPENKUERZEL) VALUES ('%1', 'H')").arg(key));
    exec(QStringLiteral("INSERT INTO api_mqtt (APIKEY, GRUPPENKUERZEL) VALUES ('%1', 'I')").arg(key));
    context_.dm().qry_api_keys.requery();
    ASSERT_EQ(page_->current_apikey(), key);
    // The reply still has vehicle 1111/LF 1, so G survives only because of its group link and not
    // because of a lost vehicle.
    ASSERT_TRUE(api_.setActionReply(QStringLiteral("getbvwins"), QStringLiteral(R"({"success":true,
            "groups":[{"kuerzel":"A","name":"Alpha"}],
            "fms":[{"kennung":"1111","opta":"LF 1","issi":"","name":"LF"}]})")));

    page_->btn_apikey_refreshClick();

    EXPECT_EQ(
        rows(QStringLiteral("SELECT GRUPPENKUERZEL FROM api_kuerzel ORDER BY GRUPPENKUERZEL")),
        (QStringList{QStringLiteral("A"), QStringLiteral("G"), QStringLiteral("H"), QStringLiteral("I")}));
    const QStringList log = context_.logged();
    // Each kept group's line names the table that links it (FMS, MELDER, MQTT); J gets the plain
    // line.
    for (const char* line : {"!! FMS Gruppenkürzel:[G] KDNR:[555555] nicht vorhanden",
                             "!! MELDER Gruppenkürzel:[H] KDNR:[555555] nicht vorhanden",
                             "!! MQTT Gruppenkürzel:[I] KDNR:[555555] nicht vorhanden",
                             "!! Gruppenkürzel:[J] KDNR:[555555] nicht vorhanden"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.join('\n').toStdString();
    // The filter would also match a table-named line for J, so a count of one shows J got only the
    // plain line.
    EXPECT_EQ(log.filter(QStringLiteral("Gruppenkürzel:[J] KDNR")).size(), 1); // deleted without a link
    EXPECT_EQ(boxes_,
              QStringList{
                  QStringLiteral("Folgende Gruppe(n) sind verknüft, aber nicht mehr in Brevant verfügbar:") +
                  kLB + QStringLiteral("G") + kLB + QStringLiteral("H") + kLB + QStringLiteral("I") + kLB +
                  kLB + kLB +
                  QStringLiteral("Löschen Sie die Zuordnung, oder erzeugen Sie die Elemente wieder!")});
}

// With trace logging on, the vehicle match writes the key only masked as four asterisks, the
// customer number and four asterisks.
TEST_F(KeysTest, SynchronisationWithDebugTraceLogsNoKey) {
    const QString key = test_key(QStringLiteral("565656"));
    store_key(key, {QStringLiteral("A")});
    exec(QStringLiteral("INSERT INTO api_fms (APIKEY, GRUPPENKUERZEL, KENNUNG, OPTA, FMSID) VALUES ('%1', "
                        "'A', '1', 'X', 1)")
             .arg(key));
    // settings_ is the object the context reads, so raising the debug level after SetUp applies to
    // this run; level 11 makes the synchronisation write the trace line checked below.
    settings_.debug.level = 11;
    ASSERT_TRUE(api_.setActionReply(QStringLiteral("getbvwins"),
                                    QStringLiteral(R"({"success":true,"groups":[{"kuerzel":"A","name":"A"}],
                                        "fms":[{"kennung":"1","opta":"X","issi":"","name":"LF"}]})")));
    page_->btn_apikey_refreshClick();
    EXPECT_TRUE(boxes_.isEmpty());
    // One vehicle link matched against one reply vehicle gives exactly one trace line.
    const QStringList trace = context_.logged().filter(QStringLiteral("BVfms.APIkey:["));
    ASSERT_EQ(trace.size(), 1);
    EXPECT_EQ(trace[0], QStringLiteral("BVfms.APIkey:[****565656****] BVfms.kennung:[1] BVfms.opta:[X]  "
                                       "API-Key:[****565656****] Kennung:[1] OPTA:[X]"));
    expect_no_key_logged({key});
}

// Success with errorcode 100 makes the key invalid: every row of it in all the key tables is
// deleted, and the other key's rows stay.
TEST_F(KeysTest, ErrorCode100RemovesEveryRowOfTheKeyInEveryTable) {
    const QString key = test_key(QStringLiteral("666666"));
    const QString other = test_key(QStringLiteral("777777"));
    fill_key_tables(key);
    fill_key_tables(other);
    // The key of 666666 is in the first row and therefore current, so it is the one the refresh
    // synchronises.
    ASSERT_EQ(page_->current_apikey(), key);
    ASSERT_TRUE(api_.setActionReply(
        QStringLiteral("getbvwins"),
        QStringLiteral(R"({"success":true,"errorcode":100,"groups":[{"kuerzel":"G"}]})")));
    page_->btn_apikey_refreshClick();
    for (const char* table : kKeyTables) {
        // Each table must hold only the other key's row, so no table was left out and the other
        // key was not touched.
        EXPECT_EQ(rows(QStringLiteral("SELECT APIKEY FROM %1").arg(QLatin1String(table))), QStringList{other})
            << table;
    }
    EXPECT_TRUE(context_.logged().contains(
        QStringLiteral("!! API-Key [****666666****] ist ungültig, lösche alle Verknüpfungen")));
    EXPECT_TRUE(context_.logged().contains(QStringLiteral("delete_all_db_with_apikey: [****666666****]")));
    // With its key gone, the page moves to the remaining key.
    EXPECT_EQ(page_->current_apikey(), other);
    expect_no_key_logged({key, other});

    // "errorcode" 100 of an invalid reply removes nothing.
    ASSERT_TRUE(api_.setActionReply(QStringLiteral("getbvwins"),
                                    QStringLiteral(R"({"success":false,"errorcode":100})")));
    boxes_.clear();
    // With success false the errorcode is not acted on: only the invalid-key box appears, and the
    // remaining key is kept.
    page_->btn_apikey_refreshClick();
    EXPECT_EQ(boxes_, QStringList{QStringLiteral("Der eingegebene API-Key ist ungültig!")});
    EXPECT_EQ(rows(QStringLiteral("SELECT APIKEY FROM api_keys")), QStringList{other});
}

// Whether the connection is refused or the reply is status 500, the page shows one error box and
// logs one error line. The refresh button stays usable, the progress bar is hidden, and both
// tables keep every column of every row.
TEST_F(KeysTest, FailedSynchronisationRequestChangesNothingAndLeavesTheButtonUsable) {
    const QString key = test_key(QStringLiteral("888888"));
    store_key(key, {QStringLiteral("A"), QStringLiteral("B")});
    exec(QStringLiteral("INSERT INTO remote_fms (APIKEY, KENNUNG, OPTA, ISSI, BEZEICHNUNG) VALUES ('%1', "
                        "'1', '', '', 'LF')")
             .arg(key));
    // A snapshot of all columns of both tables, compared after each failure.
    const QStringList before =
        rows(QStringLiteral("SELECT * FROM api_kuerzel")) + rows(QStringLiteral("SELECT * FROM remote_fms"));
    for (const char* answer : {"refuse", "status500"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(api_.setActionReply(QStringLiteral("getbvwins"), QLatin1String(answer)));
        boxes_.clear();
        // The log size before the run, so mid(lines) sees only this run's lines.
        const qsizetype lines = context_.logged().size();
        page_->btn_apikey_refreshClick();
        EXPECT_EQ(boxes_, QStringList{QStringLiteral("Bei der Überprüfung ist ein Fehler aufgetreten!")});
        EXPECT_EQ(context_.logged().mid(lines).filter(QStringLiteral("!!! Error: [")).size(), 1);
        EXPECT_TRUE(page_->btn_apikey_refresh->isEnabled());
        EXPECT_FALSE(page_->gauge_kuerzel_update->isVisible());
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM api_kuerzel")) +
                      rows(QStringLiteral("SELECT * FROM remote_fms")),
                  before);
    }
    expect_no_key_logged({key});
}

// Deleting asks first. A "no" keeps every row, and a "yes" removes every row of the key from every
// key table.
TEST_F(KeysTest, DeletingTheCurrentKeyAsksAndRemovesAllItsRows) {
    const QString key = test_key(QStringLiteral("999999"));
    fill_key_tables(key);
    const QString question = QStringLiteral("Wollen Sie wirklich diesen API-Key für die Kundennummer") + kLB +
                             QStringLiteral("999999") + kLB +
                             QStringLiteral("inklusive aller Zuordnungen löschen?");
    // The fixture's question hook returns answer_, so false plays a "no".
    answer_ = false;
    page_->mi_api_key_delete->trigger();
    EXPECT_EQ(questions_, QStringList{question});
    // After the "no" the api_melder row is still there.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM api_melder")), QStringList{QStringLiteral("1")});
    answer_ = true;
    page_->mi_api_key_deleteClick();
    for (const char* table : kKeyTables)
        EXPECT_TRUE(rows(QStringLiteral("SELECT APIKEY FROM %1").arg(QLatin1String(table))).isEmpty())
            << table;
    EXPECT_EQ(page_->dbgrid_apikeys->model()->rowCount(), 0);
    // With no key left there is no current key, so the refresh button is off.
    EXPECT_FALSE(page_->btn_apikey_refresh->isEnabled());
    // Nothing left to delete: no question.
    page_->mi_api_key_deleteClick();
    EXPECT_EQ(questions_.size(), 2);
    expect_no_key_logged({key});
}

// WebSocket keys are a list of their own: an import stores the key and customer number in
// api_websocket but no groups. A second key of the same number and an invalid key are refused, and
// deleting from the menu touches only api_websocket.
TEST_F(KeysTest, WebSocketKeysAreImportedOnceAndDeletedFromTheirMenu) {
    const QString key = test_key(QStringLiteral("121212"));
    // The same key is an API key already: the WebSocket list is independent of it.
    store_key(key, {});
    // Opening the popup sets the delete item's state from whether a WebSocket key exists; there is
    // none yet.
    page_->popup_websocketPopup();
    EXPECT_FALSE(page_->mi_websocket_delete->isEnabled());

    ASSERT_TRUE(api_.setActionReply(
        QStringLiteral("getgroups"),
        QStringLiteral(R"({"success":true,"groups":[{"kuerzel":"W","name":"nicht gespeichert"}]})")));
    // Returns whether the dialog stayed open after the check, that is, whether the key was
    // refused. The add item must be off while the dialog is modal and on again afterwards.
    const auto add = [this](const QString& text) {
        bool stayed_open = false;
        when_modal<Tfrm_websocketkey_new>([&](Tfrm_websocketkey_new& dialog) {
            dialog.edt_apikey->setText(text);
            EXPECT_FALSE(page_->mi_websocket_add->isEnabled());
            dialog.btn_websocketkey_check->click();
            stayed_open = dialog.isVisible();
            if (stayed_open)
                dialog.reject();
        });
        page_->mi_websocket_add->trigger();
        EXPECT_TRUE(page_->mi_websocket_add->isEnabled());
        return stayed_open;
    };
    // The key is typed with blanks; a valid reply closes the dialog, so add returns false.
    EXPECT_FALSE(add(QStringLiteral(" ") + key + QStringLiteral("  ")));
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(bodies().last(),
              QStringLiteral(R"({"action":"getgroups","apikey":")") + key + QStringLiteral(R"("})"));
    EXPECT_EQ(rows(QStringLiteral("SELECT APIKEY, KDNR FROM api_websocket")),
              QStringList{key + QStringLiteral("|121212")});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM api_kuerzel")), QStringList{QStringLiteral("0")});
    // Column 1 of the WebSocket grid shows the whole key.
    EXPECT_EQ(page_->dbgrid_api_websocket->model()->index(0, 1).data().toString(), key);
    EXPECT_EQ(page_->dbgrid_api_websocket->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Websocket-APIKey"));

    // A second key of the same customer number is refused before it is stored; an invalid key too.
    EXPECT_TRUE(add(test_key(QStringLiteral("121212"), QStringLiteral("zzzzzzzz"))));
    EXPECT_EQ(boxes_, QStringList{QStringLiteral("Ein WebSocket-Key für die Kundennummer") + kLB +
                                  QStringLiteral("121212") + kLB + QStringLiteral("ist schon vorhanden!")});
    boxes_.clear();
    // A reply without success makes the next key invalid.
    ASSERT_TRUE(api_.setActionReply(QStringLiteral("getgroups"), QStringLiteral(R"({"error":true})")));
    EXPECT_TRUE(add(test_key(QStringLiteral("343434"))));
    EXPECT_EQ(boxes_, QStringList{QStringLiteral("Der eingegebene WebSocket-Key ist ungültig!")});
    // Both refusals leave the single stored WebSocket row.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM api_websocket")), QStringList{QStringLiteral("1")});

    page_->popup_websocketPopup();
    EXPECT_TRUE(page_->mi_websocket_delete->isEnabled());
    answer_ = true;
    // The question uses WebSocket wording. The "yes" removes the WebSocket row, while the API key
    // with the same text stays in api_keys.
    page_->mi_websocket_delete->trigger();
    EXPECT_EQ(questions_,
              QStringList{QStringLiteral("Wollen Sie wirklich diesen WebSocket-Key für die Kundennummer") +
                          kLB + QStringLiteral("121212") + kLB +
                          QStringLiteral("inklusive aller Zuordnungen löschen?")});
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM api_websocket")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT APIKEY FROM api_keys")), QStringList{key});
    page_->popup_websocketPopup();
    EXPECT_FALSE(page_->mi_websocket_delete->isEnabled());
    expect_no_key_logged({key});
}

// The main window reads konfig.ini from the program directory in BVWINS_PROGRAM_DIR and builds the
// keys page with its own HTTP client posting to [traffic] url. [websocket] show decides whether
// the WebSocket group box is visible. Both runs use the same directory, so the second window also
// sees the key the first one imported.
TEST(KeysWindow, TheMainWindowShowsThePageAndPostsThroughItsClientToTheTrafficUrl) {
    QTemporaryDir dir;
    AlarmApiStandIn api(QStringLiteral("success"));
    ASSERT_TRUE(api.isRunning());
    ASSERT_TRUE(api.setActionReply(QStringLiteral("getgroups"), QStringLiteral(R"({"success":true})")));
    for (const bool websocket : {false, true}) {
        SCOPED_TRACE(websocket);
        // Opening WriteOnly rewrites the file, so each run reads only its own settings.
        QFile konfig(dir.filePath(QStringLiteral("konfig.ini")));
        ASSERT_TRUE(konfig.open(QIODevice::WriteOnly));
        konfig.write(QStringLiteral("[traffic]\nurl=%1\nssl=0\n[websocket]\nshow=%2\n")
                         .arg(api.url())
                         .arg(websocket ? 1 : 0)
                         .toUtf8());
        konfig.close();
        // Set only while the window is constructed and removed right after, so the window takes
        // its program directory at construction.
        qputenv("BVWINS_PROGRAM_DIR", dir.path().toUtf8());
        QStringList boxes;
        set_message_box_hook([&boxes](TBoxKind, const QString&, const QString& text) { boxes << text; });
        Tfrm_admin window;
        qunsetenv("BVWINS_PROGRAM_DIR");
        EXPECT_EQ(window.settings().traffic.url, api.url());
        // The page is found as a child of the keys tab.
        auto* page = window.tab_keys->findChild<TApiKeysPage*>();
        ASSERT_NE(page, nullptr);
        // The group box is hidden exactly when show is 0.
        EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("grpb_websocket_keys"))->isHidden(), !websocket);
        const QString key = test_key(websocket ? QStringLiteral("131313") : QStringLiteral("141414"));
        when_modal<Tfrm_apikey_new>([key](Tfrm_apikey_new& dialog) {
            dialog.edt_apikey->setText(key);
            dialog.btn_apikey_check->click();
            if (dialog.isVisible())
                dialog.reject();
        });
        page->btn_apikey_importClick();
        set_message_box_hook({});
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char(' ')).toStdString();
        // The window's background update check posts to the same URL at its own time: look at
        // the key requests only.
        QStringList key_requests;
        for (const auto& request : api.requests()) {
            const QString body = request.value(QStringLiteral("body")).toString();
            if (!body.contains(QStringLiteral(R"("action":"update")")))
                key_requests << body;
        }
        ASSERT_FALSE(key_requests.isEmpty());
        EXPECT_EQ(key_requests.last(),
                  QStringLiteral(R"({"action":"getgroups","apikey":")") + key + QStringLiteral(R"("})"));
        // The second window also sees the key imported by the first, so its grid has two rows.
        EXPECT_EQ(page->dbgrid_apikeys->model()->rowCount(), websocket ? 2 : 1);
        EXPECT_TRUE(page->btn_apikey_refresh->isEnabled());
    }
}
