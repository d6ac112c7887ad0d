// Request bodies, key masking and reply reading of the alarm-API client.

#include "common/alarmapi/api_key_masking.h"
#include "common/alarmapi/bvhttp_reply.h"
#include "common/alarmapi/bvhttp_request_json.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The test expects customer_number to be the six characters after the first four ("123456"), and
// mask_apikey to keep only those six between runs of four asterisks.
const QString kKey = QStringLiteral("ABCD123456EFGHIJKLMNOPQRSTUV");

// Shared by every test. collect() empties it, so after a build_request_json call it holds only
// that call's lines.
QStringList logged;

TUpdateFile updateFile(const QString& name, const QString& version, int channel) {
    TUpdateFile file;
    file.FileName = name;
    file.FileVersion = version;
    file.Channel = channel;
    return file;
}
// Clears the shared list before handing out the sink. Each build call therefore starts with an
// empty log, and the lambda appends every line that call emits.
TBVHTTP_LogFn collect() {
    logged.clear();
    return [](const QString& line) { logged << line; };
}

TEST(AlarmApiKey, CustomerNumberAndMask) {
    struct Case {
        QString key, number;
    };
    // Whitespace around the key is trimmed first: "  \tABCD123456EF \n" still gives "123456". A
    // short key gives what is there after the first four characters ("ABCD12" gives "12"), and
    // four or fewer characters give an empty number.
    for (const Case& c : {Case{kKey, "123456"}, Case{"  \tABCD123456EF \n", "123456"}, Case{"ABCD12", "12"},
                          Case{"ABCD", ""}, Case{"", ""}}) {
        EXPECT_EQ(customer_number(c.key), c.number) << c.key.toStdString();
    }
    EXPECT_EQ(mask_apikey(kKey), "****123456****");
    // Both occurrences of the key in the line must be replaced, not only the first.
    const QString line = redact_apikey("key [" + kKey + "] and again " + kKey, kKey);
    EXPECT_FALSE(line.contains(kKey));
    EXPECT_TRUE(line.contains("****123456****"));
}

TEST(AlarmApiBody, GroupAlarmMembers) {
    TBVHTTP_QueueObject r;
    r.Faction = apiTriggerGroupAlarm;
    r.Fapi_key = kKey;
    r.Fgruppenkuerzel = "GRP1";
    r.Fnachricht = "Brand Wohnhaus äöü";
    r.Fversion = "1.0.0.1";
    r.Fsendername = "Wache 1";
    r.Fort = "Musterstadt";
    r.Flat = "50.1";
    r.Flong = "8.6";
    // Set but absent from the expected body: a group alarm leaves the OS version out.
    r.Fosversion = "not sent for a group alarm";
    TBVHTTP_Attachments fax;
    fax.fax_filename = "fax.pdf";
    fax.fax_data = "QUJD";
    // The fax attachment turns into the pdf_filename and pdf_filedata members. The log sink should
    // stay empty because nothing failed.
    const QJsonObject body = build_request_json(r, fax, collect());
    const QJsonObject expected{
        {"action", "triggergroupalarm"}, {"apikey", kKey},        {"kuerzel", "GRP1"},
        {"text", "Brand Wohnhaus äöü"},  {"version", "1.0.0.1"},  {"sender", "Wache 1"},
        {"ort", "Musterstadt"},          {"lat", "50.1"},         {"long", "8.6"},
        {"pdf_filename", "fax.pdf"},     {"pdf_filedata", "QUJD"}};
    EXPECT_EQ(body, expected); // an empty "strasse" is no member at all
    EXPECT_TRUE(logged.isEmpty());

    // The body itself carries the whole key; only its logged form is masked.
    const QString shown = json_for_log(body);
    EXPECT_FALSE(shown.contains(kKey));
    EXPECT_TRUE(shown.contains("****123456****"));
}

// One queue object filled with every field is reused for each action. Each expected body shows
// exactly which fields that action picks, so any extra member makes the comparison fail.
TEST(AlarmApiBody, OtherActions) {
    TBVHTTP_QueueObject r;
    r.Fapi_key = kKey;
    r.Fversion = "1.2";
    r.Fosversion = "Linux";
    r.Fsendername = "S";
    r.Fnachricht = "N";
    r.Ffms_kennung = "12345678";
    r.Ffms_opta = "OPTA";
    r.Ffms_status = "3";
    r.Ffms_richtung = "1";
    r.Feventid = "E1";
    r.Feventuid = "U1";
    r.Ferror_title = "CDW missingsignal";
    // Sent as a JSON number (4), not as text, unlike the other members.
    r.Frequired_updates = 4;
    r.Fapplication = appALARMIERUNG;
    struct Case {
        TAPIaction action;
        QJsonObject expected;
    };
    const Case cases[] = {
        {apiFMS,
         {{"action", "setfms"},
          {"apikey", kKey},
          {"kennung", "12345678"},
          {"opta", "OPTA"},
          {"status", "3"},
          {"richtung", "1"},
          {"version", "1.2"},
          {"sender", "S"}}},
        {apiQualify,
         {{"action", "qualify"},
          {"apikey", kKey},
          {"version", "1.2"},
          {"osversion", "Linux"},
          {"sender", "S"},
          {"application", "alarmierung"},
          {"required_updates", 4}}},
        {apiEventFiles,
         {{"action", "geteventfiles"}, {"apikey", kKey}, {"eventid", "E1"}, {"eventuid", "U1"}}},
        {apiGetGroups,
         {{"action", "getgroups"}, {"apikey", kKey}, {"text", "N"}, {"version", "1.2"}, {"sender", "S"}}},
        {apiErrorReport,
         {{"action", "errorreport"},
          {"apikey", kKey},
          {"version", "1.2"},
          {"osversion", "Linux"},
          {"sender", "S"},
          {"errortitle", "CDW missingsignal"},
          {"errordata", ""}}},
    };
    // Only the action changes between cases. collect() is called again each time, so an earlier
    // case's log lines never leak into a later one.
    for (const Case& c : cases) {
        r.Faction = c.action;
        EXPECT_EQ(build_request_json(r, {}, collect()), c.expected)
            << api_action_word(c.action).toStdString();
    }

    r.Faction = apiUpdate;
    TBVHTTP_Attachments update;
    // The expected "files" array shows the file names lowercased ("BVWinS.EXE" becomes
    // "bvwins.exe"), while version and channel pass unchanged.
    update.update_files = {updateFile("BVWinS.EXE", "1.0.0.7", 2), updateFile("Admin.exe", "2.0", 0)};
    const QJsonObject body = build_request_json(r, update, collect());
    const QJsonArray files{QJsonObject{{"version", "1.0.0.7"}, {"filename", "bvwins.exe"}, {"channel", 2}},
                           QJsonObject{{"version", "2.0"}, {"filename", "admin.exe"}, {"channel", 0}}};
    EXPECT_EQ(body, (QJsonObject{{"action", "update"}, {"files", files}})); // no "apikey"
}

TEST(AlarmApiBody, AudioFileAndBrokenText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("rec.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\xfb\xff\xbf-a", 5)); // Base64 "+/+/LWE=" holds all three escaped characters
    file.close();

    TBVHTTP_QueueObject r;
    r.Faction = apiPushAudioFile;
    r.Fapi_key = kKey;
    r.Feventid = "77";
    r.Faudiofile = path;
    // The file's Base64 text is sent with '+', '/' and '=' percent-encoded: "+/+/LWE=" becomes
    // "%2B%2F%2B%2FLWE%3D".
    QJsonObject body = build_request_json(r, {}, collect());
    EXPECT_EQ(body.value("filedata").toString(), "%2B%2F%2B%2FLWE%3D");
    // The sent name is fixed, whatever the file on disk is called ("rec.wav" here).
    EXPECT_EQ(body.value("filename").toString(), "Aufzeichnung.wav");
    EXPECT_TRUE(logged.isEmpty());

    // An unreadable file still yields a body. Its filedata is empty, and exactly one error line is
    // logged.
    r.Faudiofile = dir.filePath("missing.wav");
    body = build_request_json(r, {}, collect());
    EXPECT_EQ(body.value("filedata").toString(), "");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith("Fehler encode_audiofile:[")) << logged[0].toStdString();

    // A lone surrogate does not survive UTF-8: logged, and sent as decoded.
    TBVHTTP_QueueObject g;
    g.Fnachricht = QString("A") + QChar(0xD800) + "B";
    body = build_request_json(g, {}, collect());
    const QString sent = body.value("text").toString();
    // The lone surrogate is replaced rather than dropped, so the text keeps its three characters.
    EXPECT_EQ(sent.size(), 3);
    EXPECT_FALSE(sent.contains(QChar(0xD800)));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith("!! Error UTF8 Konvertierung orig:[A")) << logged[0].toStdString();
}

// Each callback appends one string to calls in the order it fires. The tests thus compare both
// which events a reply raises and their sequence.
struct ReplyRecorder {
    QStringList calls;
    QList<TUpdateFile> downloads;
    TBVHTTP_Events events() {
        TBVHTTP_Events e;
        e.Logging = [this](const QString& t) { calls << "log " + t; };
        e.On_bv_apikey_success = [this](const QString& k) { calls << "success " + k; };
        e.Error = [this](int c, const QString& k) { calls << QString("Error %1 %2").arg(c).arg(k); };
        e.On_bv_apikey_error = [this](int c, const QString& k) {
            calls << QString("keyerror %1 %2").arg(c).arg(k);
        };
        e.SendEventIds = [this](const QString& id, const QStringList& ids) {
            calls << "eventids " + id + " " + ids.join(',');
        };
        e.SendEventFile = [this](const QString& ev, const QString& id, const QString& n, const QString& x,
                                 const QString& d) {
            calls << QStringList{"eventfile", ev, id, n, x, d}.join(' ');
        };
        e.On_bv_action_groups = [this](const QStringList& g) { calls << "groups " + g.join(','); };
        return e;
    }
};

TEST(AlarmApiReply, EventsInOrder) {
    const QList<TUpdateFile> wanted{updateFile("BVWinS.exe", "1.0", 0)};
    struct Case {
        QString reply;
        bool readable;
        QStringList calls;
    };
    // Each case is a reply text, whether read_bvhttp_reply should report it readable, and the
    // exact callback sequence expected.
    const Case cases[] = {
        {R"({"success":false,"errorcode":100})", true, {"Error 100 K", "keyerror 100 K"}},
        {R"({"success":true,"error":false})", true, {"success K", "success K"}},
        {R"({"triggergroupalarm":{"eventid":["11","12"]}})", true, {"eventids I 11,12"}},
        // Numbers: whole ones within 64 bits without a fraction, any other as Qt writes it.
        {R"({"triggergroupalarm":{"eventid":[13,-2.5,1e300,-9223372036854775808,true,null]}})",
         true,
         {"eventids I 13,-2.5,1e+300,-9223372036854775808,true,"}},
        {R"({"groups":[{"kuerzel":"A"},{"x":1},{"kuerzel":"B"}]})", true, {"groups A,B"}},
        {R"({"eventfiles":[{"fileid":"f1","filename":"n","fileextension":"pdf","filedata":"QUI="}]})",
         true,
         {"log fileid: [f1]", "log file_name: [n]", "log file_extension: [pdf]",
          "eventfile E f1 n pdf 5155493d"}},
        {R"({"eventfiles":[{"fileid":"f2","filedata":"*not base64*"}]})",
         true,
         {"log fileid: [f2]", "log !!! Error WorkEventFile:filedata is no Base64 text"}},
        // Each member of an offer present is logged ("upd_..."), also for files not asked for.
        {R"({"files":[{"filename":"bvwins.EXE","version":"2.0","url":"http://u","name":"new.exe"},{"filename":"x"}]})",
         true,
         {"log upd_filename: [bvwins.EXE]", "log upd_version: [2.0]", "log upd_url: [http://u]",
          "log upd_name: [new.exe]", "log upd_filename: [x]"}},
        {"no json", false, {}},
        {"[1,2]", false, {}},
    };
    for (const Case& c : cases) {
        ReplyRecorder rec;
        // "K", "I" and "E" reappear in the expected calls as the key, the id passed to
        // SendEventIds and the event passed to SendEventFile. The wanted list is what offered
        // files are matched against, and downloads receives the matches.
        const TBVHTTP_ReplyContext context{"K", "I", "E", 0, &wanted, &rec.downloads};
        // The return value is false for text that is no JSON and for JSON that is an array rather
        // than an object.
        EXPECT_EQ(read_bvhttp_reply(c.reply, context, rec.events()), c.readable) << c.reply.toStdString();
        if (c.readable) {
            EXPECT_EQ(rec.calls, c.calls) << c.reply.toStdString();
        } else {
            // An unreadable reply raises exactly one callback: the parse error line.
            ASSERT_EQ(rec.calls.size(), 1);
            EXPECT_TRUE(rec.calls[0].startsWith("log !!! Error parse_json:[")) << rec.calls[0].toStdString();
        }
        // Only the "files" case fills downloads. The offer "bvwins.EXE" matches the wanted
        // "BVWinS.exe" despite the case difference, and the entry keeps the wanted name. It takes
        // the offer's version, URL and new name, while the unwanted offer "x" is logged but not
        // added.
        if (c.reply.contains("\"files\"")) {
            ASSERT_EQ(rec.downloads.size(), 1);
            EXPECT_EQ(rec.downloads[0].FileName, "BVWinS.exe");
            EXPECT_EQ(rec.downloads[0].update_fileversion, "2.0");
            EXPECT_EQ(rec.downloads[0].update_filepath, "http://u");
            EXPECT_EQ(rec.downloads[0].update_newfilename, "new.exe");
        }
    }
}

} // namespace
