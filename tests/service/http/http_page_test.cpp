// The status page's text and the trigger's token search as tables: page lines by refresh value,
// receiver and pager lists, the modem entry, words, date and escaping; the request reader's
// results for whole, split, oversized and malformed requests.
#include "service/receivers/http/http_request_reader.h"
#include "service/receivers/http/http_trigger_tokens.h"
#include "service/receivers/http/status_page_html.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Checks that every line ends in CR LF, then splits on CR LF; the split leaves one empty element
// after the final CR LF, which removeLast drops, so "a\r\nb\r\n" gives ["a", "b"].
QStringList crlf_lines(const QString& text) {
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    QString copy = text;
    // remove() changes the string it works on, hence the copy; once every CR LF pair is gone, any
    // remaining LF was a line without a CR.
    EXPECT_FALSE(copy.remove(QStringLiteral("\r\n")).contains(u'\n')) << "a line without CR";
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

// The fixed time 2024-03-07 08:05:09 makes the date column predictable; sub goes into
// DataSourceSub, which data_source_word appends to the pager words (2 gives "MELDER2").
TWebLogData entry(TDataSource ds, const QString& text, TRequestApp app = asUnknown, int sub = 0) {
    TWebLogData e;
    e.DataSource = ds;
    e.DataSourceSub = sub;
    e.Text = text;
    e.ApplicationSource = app;
    e.Time = QDateTime(QDate(2024, 3, 7), QTime(8, 5, 9));
    return e;
}

} // namespace

// The first refresh value in the query wins, but an empty one is skipped ("refresh=&refresh=3"
// gives "3"). The key matches even inside "xrefresh". "0" removes both the meta line and the
// socket script. Any other value keeps the meta line and drops the socket. No value at all keeps
// both, with an empty content attribute.
TEST(StatusPage, RefreshValueDecidesMetaLineAndSocket) {
    struct Case {
        QByteArray query;
        QString refresh;
        bool meta;
        bool socket;
    } cases[] = {
        {"", "", true, true},
        {"refresh=0", "0", false, false},
        {"refresh=5", "5", true, false},
        {"a=1&refresh=7&refresh=9", "7", true, false},
        {"refresh=&refresh=3", "3", true, false},
        {"xrefresh=4", "4", true, false},
        {"b=2", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        const QString refresh = refresh_value(c.query);
        EXPECT_EQ(refresh, c.refresh);
        // The WebSocket constructor line appears in every case, whatever the refresh value; only
        // the script that starts and checks the socket depends on it.
        const QStringList page = crlf_lines(create_html({}, {}, refresh, QStringLiteral("ws://h:81"), 0));
        // Built from the expected value, so for an empty refresh this looks for content="" and
        // still expects to find it.
        const QString meta = QStringLiteral("<meta http-equiv=\"refresh\" content=\"%1\">").arg(c.refresh);
        EXPECT_EQ(page.contains(meta), c.meta);
        EXPECT_EQ(page.contains(QStringLiteral("createsocket();")), c.socket);
        EXPECT_EQ(page.contains(QStringLiteral("setInterval(check_wss, 1000*3);")), c.socket);
        EXPECT_TRUE(page.contains(QStringLiteral("  this.ws = new WebSocket(\"ws://h:81\");")));
    }
}

// Debug level 4 gives the plain table style and level 5 adds the red border. With an empty state,
// no pager block is written.
TEST(StatusPage, PageFrameAndDebugStyle) {
    const QStringList page = crlf_lines(create_html({}, {}, QString(), QStringLiteral("ws://"), 4));
    EXPECT_EQ(page.first(), QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                                           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"));
    EXPECT_TRUE(page.contains(QStringLiteral("<title>Brevant-WinS</title>")));
    EXPECT_TRUE(page.contains(QStringLiteral("\t  this.ws.onopen = function(event){ ")));
    EXPECT_TRUE(page.contains(
        QStringLiteral("\t\t\tdocument.getElementById(\"services\").innerHTML = json.div_services;")));
    EXPECT_TRUE(page.contains(QStringLiteral("table { border-collapse: collapse; width:100%}")));
    EXPECT_FALSE(page.contains(QStringLiteral("<div id=\"services2\"  class=\"data_block services\">")));
    // The page must close with exactly these two lines, in this order.
    EXPECT_EQ(page.mid(page.size() - 2), (QStringList{QStringLiteral("</body>"), QStringLiteral("</html>")}));
    const QStringList debug = crlf_lines(create_html({}, {}, QString(), QStringLiteral("ws://"), 5));
    EXPECT_TRUE(debug.contains(
        QStringLiteral("table { border-collapse: collapse; border: solid 1px red; width:100%}")));
}

// The query value is percent-decoded before use (%22, %3E and %3C become a quote, ">" and "<"), so
// escaping in the attribute is the only thing that keeps a script tag out of the page.
TEST(StatusPage, RefreshValueIsEscapedInItsAttribute) {
    const QString refresh = refresh_value("refresh=%22%3E%3Cscript%3E");
    const QString page = create_html({}, {}, refresh, QStringLiteral("ws://"), 0);
    EXPECT_TRUE(page.contains(QStringLiteral("content=\"&quot;&gt;&lt;script&gt;\">")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
}

TEST(StatusPage, HostHeaderGoesIntoTheScriptOnlyWhenItIsAHost) {
    struct Case {
        QByteArray host;
        QString address;
    } cases[] = {
        {"", "ws://"},
        {"localhost", "ws://localhost"},
        {"127.0.0.1:8081", "ws://127.0.0.1:8081"},
        {"station-1.feuerwehr.example:81", "ws://station-1.feuerwehr.example:81"},
        {"[::1]:81", "ws://[::1]:81"},
        {"h\");alert(1);//", "ws://"},
        {"a b", "ws://"},
        {"host:port", "ws://"},
        {"host:123456", "ws://"},
        {"-bad.example", "ws://"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(websocket_address(c.host), c.address) << c.host.toStdString();
}

// Each state maps to a colour class and a word: stRECORDING shows "Aufnahme", and stNOTHING gives
// an empty class and no word.
TEST(StatusPage, ReceiverListEntryForEveryState) {
    struct Case {
        TServiceStatus status;
        QString line;
    } cases[] = {
        {stOFFLINE, "<li class=\"bg_red fg_white\">MQTT OFFLINE</li>"},
        {stONLINE, "<li class=\"bg_green\">MQTT ONLINE</li>"},
        {stUNKNOWN, "<li class=\"bg_yellow\">MQTT UNKNOWN</li>"},
        {stCONNECTING, "<li class=\"bg_yellow\">MQTT CONNECTING</li>"},
        {stRECORDING, "<li class=\"bg_green\">MQTT Aufnahme</li>"},
        {stNOTHING, "<li class=\"\">MQTT</li>"},
    };
    for (const Case& c : cases) {
        // A fresh state shows nothing, so only the one entry switched on below appears between the
        // list tags.
        TStatusPageState state;
        state.shown(TPageEntry::mqtt) = true;
        state.state(TPageEntry::mqtt) = c.status;
        EXPECT_EQ(crlf_lines(services_html(state)), (QStringList{"<ul>", c.line, "</ul>"}));
    }
}

// With every flag set, the fixed order and the start values show: decoders start UNKNOWN, devices
// start OFFLINE, sound cards carry no state, and the last three entries carry no class. Pager
// entries are not part of this list.
TEST(StatusPage, ReceiverListOrderAndStartValues) {
    TStatusPageState state;
    EXPECT_EQ(crlf_lines(services_html(state)), (QStringList{"<ul>", "</ul>"}));
    state.flag.fill(true);
    const QStringList list = crlf_lines(services_html(state));
    const QStringList expected{
        "<ul>",
        "<li class=\"bg_yellow\">FMS32 UNKNOWN</li>",
        "<li class=\"bg_yellow\">monitord UNKNOWN</li>",
        "<li class=\"bg_yellow\">POC32 UNKNOWN</li>",
        "<li class=\"bg_red fg_white\">IOW OFFLINE</li>",
        "<li class=\"bg_red fg_white\">CULT (1) OFFLINE</li>",
        "<li class=\"bg_red fg_white\">CULT (2) OFFLINE</li>",
        "<li class=\"bg_red fg_white\">CULT (3) OFFLINE</li>",
        "<li class=\"bg_red fg_white\">Tetra (1) OFFLINE</li>",
        "<li class=\"bg_red fg_white\">Tetra (2) OFFLINE</li>",
        "<li class=\"bg_red fg_white\">Tetra (3) OFFLINE</li>",
        "<li class=\"bg_red fg_white\">Tetra (4) OFFLINE</li>",
        "<li class=\"bg_red fg_white\">Tetra (5) OFFLINE</li>",
        "<li class=\"bg_red fg_white\">Tetra (6) OFFLINE</li>",
        "<li class=\"bg_red fg_white\">TETRAcontrol OFFLINE</li>",
        "<li class=\"bg_red fg_white\">MQTT OFFLINE</li>",
        "<li class=\"bg_red fg_white\">Telnet-Server OFFLINE</li>",
        "<li class=\"\">Soundkarte(0)</li>",
        "<li class=\"\">Soundkarte(1)</li>",
        "<li class=\"\">Soundkarte(2)</li>",
        "<li class=\"\">Soundkarte(3)</li>",
        "<li class=\"bg_yellow\">GSM-Modem UNKNOWN</li>",
        "<li>RTS</li>",
        "<li>DecoderCheckWork</li>",
        "<li>Proxy</li>",
        "</ul>",
    };
    EXPECT_EQ(list, expected);
}

// Only the ONLINE state appends the quality word. stRECORDING writes an empty line instead of an
// entry, so the expected list is the list tags around "".
TEST(StatusPage, ModemEntry) {
    struct Case {
        TServiceStatus status;
        TGSMQualityStatus quality;
        QString line;
    } cases[] = {
        {stONLINE, gsmqualOK, "<li class=\"bg_green\">GSM-Modem ONLINE Qualität:ausreichend</li>"},
        {stONLINE, gsmqualERROR, "<li class=\"bg_green\">GSM-Modem ONLINE Qualität:Fehler</li>"},
        {stONLINE, gsmqualNONE, "<li class=\"bg_green\">GSM-Modem ONLINE Qualität:keine</li>"},
        {stONLINE, gsmqualPOOR, "<li class=\"bg_green\">GSM-Modem ONLINE Qualität:schwach</li>"},
        {stONLINE, gsmqualGOOD, "<li class=\"bg_green\">GSM-Modem ONLINE Qualität:gut</li>"},
        {stONLINE, gsmqualBETTER, "<li class=\"bg_green\">GSM-Modem ONLINE Qualität:sehr gut</li>"},
        {stONLINE, gsmqualPERFECT, "<li class=\"bg_green\">GSM-Modem ONLINE Qualität:erstklassig</li>"},
        {stOFFLINE, gsmqualOK, "<li class=\"bg_red fg_white\">GSM-Modem OFFLINE</li>"},
        {stCONNECTING, gsmqualOK, "<li class=\"bg_yellow\">GSM-Modem CONNECTING</li>"},
        {stNOTHING, gsmqualOK, "<li class=\"\">GSM-Modem</li>"},
        {stRECORDING, gsmqualOK, ""},
    };
    // Every other entry stays hidden, so the modem line is the only one between the list tags.
    for (const Case& c : cases) {
        TStatusPageState state;
        state.shown(TPageEntry::gsm_modem) = true;
        state.state(TPageEntry::gsm_modem) = c.status;
        state.gsm_quality = c.quality;
        EXPECT_EQ(crlf_lines(services_html(state)), (QStringList{"<ul>", c.line, "</ul>"}));
    }
}

// A shown pager starts OFFLINE unless its state is set. Showing any pager adds the services2 block
// to the page, and that block holds melder_html's list.
TEST(StatusPage, PagerBlockOnlyWithAPagerFlag) {
    TStatusPageState state;
    state.shown(TPageEntry::melder3) = true;
    state.shown(TPageEntry::melderip6) = true;
    state.state(TPageEntry::melderip6) = stONLINE;
    EXPECT_EQ(crlf_lines(melder_html(state)),
              (QStringList{"<ul>", "<li class=\"bg_red fg_white\">Melder (3) OFFLINE</li>",
                           "<li class=\"bg_green\">MelderIP (6) ONLINE</li>", "</ul>"}));
    const QStringList page = crlf_lines(create_html(state, {}, QString(), QStringLiteral("ws://"), 0));
    const qsizetype at =
        page.indexOf(QStringLiteral("<div id=\"services2\"  class=\"data_block services\">"));
    ASSERT_GE(at, 0);
    // The block's div line is followed directly by the pager list's opening tag.
    EXPECT_EQ(page.at(at + 1), QStringLiteral("<ul>"));
    // The pager entries stay out of the receiver list.
    EXPECT_EQ(crlf_lines(services_html(state)), (QStringList{"<ul>", "</ul>"}));
}

// Sources and apps without a word give an empty string, not a placeholder.
TEST(StatusPage, TypeAndOriginWords) {
    const std::pair<TDataSource, QString> types[] = {
        {dsZVEI, "ZVEI"},
        {dsPOCSAG, "POCSAG"},
        {dsSDS, "SDS"},
        {dsFMS, "FMS"},
        {dsTIMER, "TIMER"},
        {dsBATTERY, "BATTERY"},
        {dsIOW, "IOW"},
        {dsACTIONLIST, "Aktionsliste"},
        {dsBVRequest, "Auslösung"},
        {dsHTTPTRIGGER, "HTTP-Trigger"},
        {dsMQTT, "MQTT"},
        {dsTELNET, ""},
        {dsQUALIFY, ""},
        {dsCDW, ""},
        {dsUnknown, ""},
    };
    for (const auto& [ds, word] : types)
        EXPECT_EQ(data_source_word(ds, 0), word) << int(ds);
    // A sub value of 0 adds no number; any other value is appended straight after the word.
    EXPECT_EQ(data_source_word(dsMELDER, 0), QStringLiteral("MELDER"));
    EXPECT_EQ(data_source_word(dsMELDER, 3), QStringLiteral("MELDER3"));
    EXPECT_EQ(data_source_word(dsMELDERIP, 2), QStringLiteral("MELDERIP2"));
    const std::pair<TRequestApp, QString> apps[] = {
        {asFMS32, "fms32"},
        {asMONITORD, "monitord"},
        {asPOC32, "poc32"},
        {asCULT, "Cult"},
        {asTETRACONTROL, "TETRAcontrol"},
        {asIOW, "IOW"},
        {asTETRA, "Tetra"},
        {asLARDIS, "Lardis"},
        {asTEXTERKENNUNG, "Texterkennung"},
        {asHTTPTRIGGER, "HTTP-Trigger"},
        {asMQTT, "MQTT"},
        {asTELNET, ""},
        {asMELDER, ""},
        {asUnknown, ""},
    };
    for (const auto& [app, word] : apps)
        EXPECT_EQ(request_app_word(app), word) << int(app);
}

// An empty table has 12 lines, with the tbody tags at 9 and 10, so rows inserted between them
// start at index 10.
TEST(StatusPage, EventTableNewestFirstWithDateAndEscapedText) {
    const QStringList empty = crlf_lines(table_html({}));
    EXPECT_EQ(empty.size(), 12);
    EXPECT_EQ(empty.at(9), QStringLiteral("<tbody>"));
    EXPECT_EQ(empty.at(10), QStringLiteral("</tbody>"));

    QList<TWebLogData> entries{
        entry(dsPOCSAG, QStringLiteral("alt"), asPOC32),
        entry(dsBVRequest, QStringLiteral("<b>Brand</b> & \"Rauch\"\r\nZeile 2"), asUnknown),
        entry(dsMELDER, QStringLiteral("M"), asUnknown, 2)};
    // The oldest entry is first in the list and comes out last: rows appear in reverse list order.
    // The two other entries share a time, so their order also comes from list position.
    entries[0].Time = QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58));
    const QStringList t = crlf_lines(table_html(entries));
    // Three entries at six lines each make 18 lines.
    const QStringList rows = t.mid(10, 18);
    // Only the auslösung source gets bg_yellow. The date format puts two spaces between date and
    // time. Text is HTML-escaped and its CR LF becomes <br>.
    const QStringList expected{
        "<tr class=\"row\">",
        " <td class=\"date\">07.03.2024  08:05:09</td>",
        " <td class=\"action\">MELDER2</td>",
        " <td class=\"action\"></td>",
        " <td class=\"action\">M</td>",
        "</tr>",
        "<tr class=\"row bg_yellow\">",
        " <td class=\"date\">07.03.2024  08:05:09</td>",
        " <td class=\"action\">Auslösung</td>",
        " <td class=\"action\"></td>",
        " <td class=\"action\">&lt;b&gt;Brand&lt;/b&gt; &amp; &quot;Rauch&quot;<br>Zeile 2</td>",
        "</tr>",
        "<tr class=\"row\">",
        " <td class=\"date\">31.12.2023  23:59:58</td>",
        " <td class=\"action\">POCSAG</td>",
        " <td class=\"action\">poc32</td>",
        " <td class=\"action\">alt</td>",
        "</tr>",
    };
    EXPECT_EQ(rows, expected);
}

// The object is compact, with one member. Non-ASCII letters such as "ö" stay as they are, while CR
// and LF are written as JSON escapes.
TEST(StatusPage, PushMessageIsOneCompactMemberWithLettersUnescaped) {
    const QByteArray message = push_message("div_table", QStringLiteral("<td>Auslöser</td>\r\n"));
    EXPECT_EQ(message, QByteArray("{\"div_table\":\"<td>Auslöser</td>\\r\\n\"}"));
    const QJsonObject object = QJsonDocument::fromJson(message).object();
    EXPECT_EQ(object.keys(), QStringList{QStringLiteral("div_table")});
}

// A token is lowercase "port" followed by exactly two digits, and the search runs left to right
// without percent-decoding. "/port123" yields port12 and leaves the "3". In "/port1port23",
// "port1" is followed by a letter and is skipped. In "/port0123port4", port01 is taken and "port4"
// has one digit only. A path without a leading slash is still searched.
TEST(TriggerTokens, SearchOfThePath) {
    struct Case {
        QByteArray path;
        QStringList tokens;
    } cases[] = {
        {"/port05", {"port05"}},
        {"/alarm/port05/port12", {"port05", "port12"}},
        {"/port01port02", {"port01", "port02"}},
        {"/port5", {}},
        {"/PORT05", {}},
        {"/Port05", {}},
        {"/port123", {"port12"}},
        {"/port1port23", {"port23"}},
        {"/portport77", {"port77"}},
        {"/port0123port4", {"port01"}},
        {"/%70ort01", {}},
        {"/port%3001", {}},
        {"", {}},
        {"port99", {"port99"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(http_trigger_tokens(c.path), c.tokens) << c.path.toStdString();
    // The query is no part of the path the server searches.
    THttpRequest r;
    // path() ends at "?", so port05 and port07 in the query are never searched.
    r.target = "/port01?port=05&x=port07";
    EXPECT_EQ(http_trigger_tokens(r.path()), QStringList{QStringLiteral("port01")});
}

namespace {

// refusal is the HTTP status the reader refuses with, and 0 while it has refused nothing. taken
// counts the bytes the reader accepted, which shows where it stopped.
struct ReadResult {
    THttpRequestReader::TState state;
    int refusal = 0;
    THttpRequest request;
    qsizetype taken = 0;
};

// Feeds `bytes` in pieces of `piece` bytes until the reader stops taking them.
ReadResult read(const QByteArray& bytes, qsizetype piece, THttpLimits limits = {}) {
    // A fresh reader per call, so no bytes or state carry over between cases.
    THttpRequestReader reader(limits);
    ReadResult r;
    for (qsizetype at = 0; at < bytes.size() && reader.state() == THttpRequestReader::TState::Reading;) {
        // The last piece is shortened to the bytes left, so the slice never runs past the end.
        const qsizetype n = reader.feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
        r.taken += n;
        at += n;
        // A reader that accepts nothing more would otherwise be fed the same slice forever.
        if (n == 0)
            break;
    }
    r.state = reader.state();
    r.refusal = reader.refusal_status();
    r.request = reader.request();
    return r;
}

} // namespace

// Pieces of 1 byte, 7 bytes and everything at once cover a split inside every token, a split at
// odd places and a whole request, and all three must give the same result.
TEST(RequestReader, WholeAndSplitRequests) {
    const QByteArray get = "GET /a%20b?refresh=5 HTTP/1.1\r\nHost: x:81\r\nX-Long: one\r\n\r\n";
    const QByteArray post = "POST /port01 HTTP/1.1\r\nHost: y\r\nContent-Length: 5\r\n\r\nhello";
    const QByteArray chunked = "PUT /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n";
    for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(100000)}) {
        SCOPED_TRACE(piece);
        // A second request follows the first. The reader must stop at the blank line that ends the
        // first one, leaving the rest unread.
        const ReadResult g = read(get + "GET /next HTTP/1.1\r\n\r\n", piece);
        EXPECT_EQ(g.state, THttpRequestReader::TState::Complete);
        EXPECT_EQ(g.taken, get.size()) << "stops at the end of the first request";
        EXPECT_EQ(g.request.method, "GET");
        EXPECT_EQ(g.request.target, "/a%20b?refresh=5");
        EXPECT_EQ(g.request.path(), "/a%20b");
        EXPECT_EQ(g.request.query(), "refresh=5");
        // Header names are looked up without regard to case.
        EXPECT_EQ(g.request.header("host"), "x:81");
        EXPECT_EQ(g.request.header("X-LONG"), "one");
        EXPECT_TRUE(g.request.keep_alive);
        const ReadResult p = read(post, piece);
        EXPECT_EQ(p.state, THttpRequestReader::TState::Complete);
        EXPECT_EQ(p.request.method, "POST");
        EXPECT_EQ(p.request.body, "hello");
        const ReadResult c = read(chunked, piece);
        EXPECT_EQ(c.state, THttpRequestReader::TState::Complete);
        EXPECT_EQ(c.request.body, "abc");
    }
    // HTTP/1.0 without a Connection header gives no keep-alive, while the HTTP/1.1 request above
    // keeps it by default.
    const ReadResult http10 = read("GET / HTTP/1.0\r\n\r\n", 1000);
    EXPECT_FALSE(http10.request.keep_alive);
    const ReadResult upgrade =
        read("GET / HTTP/1.1\r\nHost: h\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n", 1000);
    EXPECT_EQ(upgrade.state, THttpRequestReader::TState::Complete);
    EXPECT_TRUE(upgrade.request.upgrade);
}

// The head limit counts the whole head with its blank line. "GET / HTTP/1.1\r\nX: " is 19 bytes,
// 41 letters and the closing 4 bytes make exactly 64, which is accepted, and one letter more makes
// 65, which gets 431. A declared length of 9 is refused with 413 before any body arrives. Two
// chunks of 5 exceed 8 even without the final chunk.
TEST(RequestReader, LimitsAndMalformedRequests) {
    const THttpLimits small{.max_head = 64, .max_body = 8};
    struct Case {
        const char* name;
        QByteArray bytes;
        THttpRequestReader::TState state;
        int refusal;
    } cases[] = {
        {"head at the limit", "GET / HTTP/1.1\r\nX: " + QByteArray(64 - 23, 'a') + "\r\n\r\n",
         THttpRequestReader::TState::Complete, 0},
        {"head above the limit", "GET / HTTP/1.1\r\nX: " + QByteArray(64 - 22, 'a') + "\r\n\r\n",
         THttpRequestReader::TState::Refused, 431},
        {"endless head", "GET / HTTP/1.1\r\n" + QByteArray(500, 'a'), THttpRequestReader::TState::Refused,
         431},
        {"declared body above the limit", "POST / HTTP/1.1\r\nContent-Length: 9\r\n\r\n",
         THttpRequestReader::TState::Refused, 413},
        {"body at the limit", "POST / HTTP/1.1\r\nContent-Length: 8\r\n\r\n12345678",
         THttpRequestReader::TState::Complete, 0},
        {"chunked body above the limit",
         "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n5\r\nfghij\r\n",
         THttpRequestReader::TState::Refused, 413},
        {"garbage", "\x01\x02 nonsense\r\n\r\n", THttpRequestReader::TState::Refused, 400},
        {"bad version", "GET / HTTP/x\r\n\r\n", THttpRequestReader::TState::Refused, 400},
        {"bad content length", "POST / HTTP/1.1\r\nContent-Length: x\r\n\r\n",
         THttpRequestReader::TState::Refused, 400},
        {"half a request", "GET /port01 HTTP/1.1\r\nHost:", THttpRequestReader::TState::Reading, 0},
    };
    for (const Case& c : cases) {
        // Each case runs byte by byte and whole; the limits must not depend on how the bytes
        // arrive.
        for (const qsizetype piece : {qsizetype(1), qsizetype(4096)}) {
            const ReadResult r = read(c.bytes, piece, small);
            EXPECT_EQ(r.state, c.state) << c.name << " in pieces of " << piece;
            // A request cut short is not an error: it stays Reading with no refusal.
            EXPECT_EQ(r.refusal, c.refusal) << c.name;
        }
    }
}
