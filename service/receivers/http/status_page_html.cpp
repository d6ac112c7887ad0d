/*
 * Turns a TStatusPageState and a list of web-log entries into the status page, with CR LF after
 * every line, and wraps fragments as JSON for pushing into an open page. create_html writes the
 * head with an inline script and style, then the receiver list, then the pager list when any pager
 * entry is shown, then the event table. Both lists follow the fixed label tables rather than
 * TPageEntry's order, and they hold only entries whose flag is set. The page script keeps a
 * WebSocket open and swaps the list or table content with each pushed message.
 */
#include "service/receivers/http/status_page_html.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <iterator>

namespace {

// The one line end used by lines() and by the direct appends in create_html.
const QString crlf = QStringLiteral("\r\n");

// The entries of the receiver list in their order, with their labels.
struct Labelled {
    TPageEntry entry;
    const char* label;
};
// Display order of the receiver list, independent of TPageEntry's order: iow comes first in the
// enum but fourth here. An entry missing from this table is never listed, whatever its flag.
constexpr Labelled receiver_entries[] = {
    {TPageEntry::fms32, "FMS32"},
    {TPageEntry::monitord, "monitord"},
    {TPageEntry::poc32, "POC32"},
    {TPageEntry::iow, "IOW"},
    {TPageEntry::cult1, "CULT (1)"},
    {TPageEntry::cult2, "CULT (2)"},
    {TPageEntry::cult3, "CULT (3)"},
    {TPageEntry::tetra1, "Tetra (1)"},
    {TPageEntry::tetra2, "Tetra (2)"},
    {TPageEntry::tetra3, "Tetra (3)"},
    {TPageEntry::tetra4, "Tetra (4)"},
    {TPageEntry::tetra5, "Tetra (5)"},
    {TPageEntry::tetra6, "Tetra (6)"},
    {TPageEntry::tetracontrol, "TETRAcontrol"},
    {TPageEntry::mqtt, "MQTT"},
    {TPageEntry::telnet, "Telnet-Server"},
    {TPageEntry::soundcard_record0, "Soundkarte(0)"},
    {TPageEntry::soundcard_record1, "Soundkarte(1)"},
    {TPageEntry::soundcard_record2, "Soundkarte(2)"},
    {TPageEntry::soundcard_record3, "Soundkarte(3)"},
};
// Pager entries, listed in their own block; create_html also scans this table to decide whether
// that block is written.
constexpr Labelled pager_entries[] = {
    {TPageEntry::melder1, "Melder (1)"},     {TPageEntry::melder2, "Melder (2)"},
    {TPageEntry::melder3, "Melder (3)"},     {TPageEntry::melder4, "Melder (4)"},
    {TPageEntry::melder5, "Melder (5)"},     {TPageEntry::melder6, "Melder (6)"},
    {TPageEntry::melderip1, "MelderIP (1)"}, {TPageEntry::melderip2, "MelderIP (2)"},
    {TPageEntry::melderip3, "MelderIP (3)"}, {TPageEntry::melderip4, "MelderIP (4)"},
    {TPageEntry::melderip5, "MelderIP (5)"}, {TPageEntry::melderip6, "MelderIP (6)"},
};

// Every line gets CR LF, the last one too; an empty list gives an empty string.
QString lines(const QStringList& list) {
    QString out;
    for (const QString& line : list)
        out += line + crlf;
    return out;
}

} // namespace

// Flags start false, so nothing is shown until a caller sets them. States start OFFLINE, except
// three receivers and the GSM modem, which start UNKNOWN, and the four recording entries, which
// start as NOTHING and render as a bare label without colour.
TStatusPageState::TStatusPageState() {
    status.fill(stOFFLINE);
    for (TPageEntry e : {TPageEntry::fms32, TPageEntry::monitord, TPageEntry::poc32, TPageEntry::gsm_modem})
        state(e) = stUNKNOWN;
    for (TPageEntry e : {TPageEntry::soundcard_record0, TPageEntry::soundcard_record1,
                         TPageEntry::soundcard_record2, TPageEntry::soundcard_record3})
        state(e) = stNOTHING;
}

// Escapes the five characters that are special in HTML text and quoted attributes, one UTF-16 unit
// at a time: a<b & "c" becomes a&lt;b &amp; &quot;c&quot;.
QString html_escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString websocket_address(const QByteArray& host_header) {
    // Compiled once. It accepts dot-separated labels of 1 to 63 letters, digits or inner hyphens,
    // or a bracketed run of hex digits, colons and dots. Either form may be followed by a colon
    // and 1 to 5 digits, and the port's range is not checked.
    static const QRegularExpression host(QStringLiteral(
        R"(^(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*|\[[0-9A-Fa-f:.]+\])(?::[0-9]{1,5})?$)"));
    const QString text = QString::fromLatin1(host_header);
    if (host_header.size() > 300 || !host.match(text).hasMatch())
        return QStringLiteral("ws://");
    return QStringLiteral("ws://") + text;
}

// Splits the raw query on & and returns, percent-decoded as UTF-8, what follows refresh= in the
// first parameter where that part is non-empty. It is a substring search, so xrefresh=5 gives 5
// and refresh=&refresh=10 gives 10; no match gives an empty string.
QString refresh_value(const QByteArray& query) {
    for (const QByteArray& parameter : query.split('&')) {
        const qsizetype at = parameter.indexOf("refresh=");
        if (at < 0)
            continue;
        const QByteArray value = parameter.mid(at + 8);
        if (!value.isEmpty())
            return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    }
    return {};
}

// Labels are inserted as given. A status outside these cases returns an empty string, which still
// becomes an empty line in the list.
QString service_item(const QString& label, TServiceStatus status) {
    switch (status) {
    case stOFFLINE:
        return QStringLiteral("<li class=\"bg_red fg_white\">%1 OFFLINE</li>").arg(label);
    case stONLINE:
        return QStringLiteral("<li class=\"bg_green\">%1 ONLINE</li>").arg(label);
    case stUNKNOWN:
        return QStringLiteral("<li class=\"bg_yellow\">%1 UNKNOWN</li>").arg(label);
    case stCONNECTING:
        return QStringLiteral("<li class=\"bg_yellow\">%1 CONNECTING</li>").arg(label);
    case stRECORDING:
        return QStringLiteral("<li class=\"bg_green\">%1 Aufnahme</li>").arg(label);
    case stNOTHING:
        return QStringLiteral("<li class=\"\">%1</li>").arg(label);
    }
    return {};
}

QString gsm_item(const QString& label, TServiceStatus status, TGSMQualityStatus quality) {
    // A modem in RECORDING gets no item, only an empty line from lines(); every other state except
    // ONLINE uses the plain service item.
    if (status == stRECORDING)
        return {};
    if (status != stONLINE)
        return service_item(label, status);
    // The modem reports "better" for signal values 20 to 30: it reads as "very good".
    static const char* const words[] = {"Fehler", "keine",    "schwach",    "ausreichend",
                                        "gut",    "sehr gut", "erstklassig"};
    static_assert(std::size(words) == kGsmQualityCount);
    // The quality indexes the word table directly, so gsmqualGOOD (4) gives gut; a value outside
    // the enum leaves Qualität: with no word after it.
    const QString word =
        quality >= gsmqualERROR && quality <= gsmqualPERFECT ? QString::fromUtf8(words[quality]) : QString();
    return QStringLiteral("<li class=\"bg_green\">%1 ONLINE Qualität:%2</li>").arg(label, word);
}

// Receivers come in table order, then the GSM modem, then RTS, DecoderCheckWork and Proxy, which
// have a flag but no status or colour.
QString services_html(const TStatusPageState& state) {
    QStringList list{QStringLiteral("<ul>")};
    for (const Labelled& e : receiver_entries)
        if (state.shown(e.entry))
            list << service_item(QString::fromUtf8(e.label), state.state(e.entry));
    if (state.shown(TPageEntry::gsm_modem))
        list << gsm_item(QStringLiteral("GSM-Modem"), state.state(TPageEntry::gsm_modem), state.gsm_quality);
    if (state.shown(TPageEntry::rts))
        list << QStringLiteral("<li>RTS</li>");
    if (state.shown(TPageEntry::dcw))
        list << QStringLiteral("<li>DecoderCheckWork</li>");
    if (state.shown(TPageEntry::proxy))
        list << QStringLiteral("<li>Proxy</li>");
    list << QStringLiteral("</ul>");
    return lines(list);
}

// Same item format as the receiver list, over the pager table only.
QString melder_html(const TStatusPageState& state) {
    QStringList list{QStringLiteral("<ul>")};
    for (const Labelled& e : pager_entries)
        if (state.shown(e.entry))
            list << service_item(QString::fromUtf8(e.label), state.state(e.entry));
    list << QStringLiteral("</ul>");
    return lines(list);
}

// Pager sources append a positive sub-number: dsMELDERIP with 3 gives MELDERIP3, and with 0 just
// MELDERIP. Unlisted sources give an empty cell.
QString data_source_word(TDataSource ds, int ds_sub) {
    switch (ds) {
    case dsZVEI:
        return QStringLiteral("ZVEI");
    case dsPOCSAG:
        return QStringLiteral("POCSAG");
    case dsSDS:
        return QStringLiteral("SDS");
    case dsFMS:
        return QStringLiteral("FMS");
    case dsTIMER:
        return QStringLiteral("TIMER");
    case dsMELDER:
    case dsMELDERIP: {
        const QString word = ds == dsMELDER ? QStringLiteral("MELDER") : QStringLiteral("MELDERIP");
        return ds_sub > 0 ? word + QString::number(ds_sub) : word;
    }
    case dsBATTERY:
        return QStringLiteral("BATTERY");
    case dsIOW:
        return QStringLiteral("IOW");
    case dsACTIONLIST:
        return QStringLiteral("Aktionsliste");
    case dsBVRequest:
        return QStringLiteral("Auslösung");
    case dsHTTPTRIGGER:
        return QStringLiteral("HTTP-Trigger");
    case dsMQTT:
        return QStringLiteral("MQTT");
    default:
        return {};
    }
}

// Unlisted applications give an empty cell.
QString request_app_word(TRequestApp app) {
    switch (app) {
    case asFMS32:
        return QStringLiteral("fms32");
    case asMONITORD:
        return QStringLiteral("monitord");
    case asPOC32:
        return QStringLiteral("poc32");
    case asCULT:
        return QStringLiteral("Cult");
    case asTETRACONTROL:
        return QStringLiteral("TETRAcontrol");
    case asIOW:
        return QStringLiteral("IOW");
    case asTETRA:
        return QStringLiteral("Tetra");
    case asLARDIS:
        return QStringLiteral("Lardis");
    case asTEXTERKENNUNG:
        return QStringLiteral("Texterkennung");
    case asHTTPTRIGGER:
        return QStringLiteral("HTTP-Trigger");
    case asMQTT:
        return QStringLiteral("MQTT");
    default:
        return {};
    }
}

QString table_html(const QList<TWebLogData>& entries) {
    QStringList list{
        QStringLiteral("<table border=\"0\" class=\"hover_tr\">"),
        QStringLiteral("<thead>"),
        QStringLiteral("<tr>"),
        QStringLiteral(" <th scope=\"col\" class=\"element td_datum\">Datum / Zeit</th>"),
        QStringLiteral(" <th scope=\"col\" class=\"element td_typ\">Typ</th>"),
        QStringLiteral(" <th scope=\"col\" class=\"element td_application\">Auslöser</th>"),
        QStringLiteral(" <th scope=\"col\" class=\"element\">Aktion</th>"),
        QStringLiteral("</tr>"),
        QStringLiteral("</thead>"),
        QStringLiteral("<tbody>"),
    };
    // Walks backwards, so entries A, B, C become rows C, B, A.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const TWebLogData& e = *it;
        // Triggering requests (dsBVRequest) are highlighted yellow.
        list << (e.DataSource == dsBVRequest ? QStringLiteral("<tr class=\"row bg_yellow\">")
                                             : QStringLiteral("<tr class=\"row\">"));
        list << QStringLiteral(" <td class=\"date\">%1</td>")
                    .arg(e.Time.toString(QStringLiteral("dd.MM.yyyy  hh:mm:ss")));
        list << QStringLiteral(" <td class=\"action\">%1</td>")
                    .arg(data_source_word(e.DataSource, e.DataSourceSub));
        list << QStringLiteral(" <td class=\"action\">%1</td>").arg(request_app_word(e.ApplicationSource));
        // Texts come from peers (pager texts, payloads, telegram fields): escaped before the line
        // breaks become markup.
        QString text = html_escape(e.Text);
        // Escaping must come first, or the inserted <br> would itself be escaped into visible
        // text. Only CR LF pairs become breaks; a lone LF stays and renders as a space.
        text.replace(crlf, QStringLiteral("<br>"));
        list << QStringLiteral(" <td class=\"action\">%1</td>").arg(text);
        list << QStringLiteral("</tr>");
    }
    list << QStringLiteral("</tbody>") << QStringLiteral("</table>");
    return lines(list);
}

QString create_html(const TStatusPageState& state, const QList<TWebLogData>& entries, const QString& refresh,
                    const QString& ws_address, int debuglevel) {
    QStringList page{
        QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"),
        QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\" xml:lang=\"en\">"),
        QStringLiteral("<head>"),
        QStringLiteral("<title>Brevant-WinS</title>"),
    };
    // The refresh text picks the mode. "0" writes no refresh tag and opens no socket. An empty
    // text writes the tag with empty content and opens the socket. Any other value, e.g. 30,
    // reloads the page every 30 seconds without a socket.
    if (refresh != QStringLiteral("0"))
        page << QStringLiteral("<meta http-equiv=\"refresh\" content=\"%1\">").arg(html_escape(refresh));
    // ws_address goes into the script unescaped. On close the script turns the background pink and
    // reconnects after one second; on open it turns the background white again.
    page << QStringLiteral("<script language=\"JavaScript\">") << QStringLiteral(" var ws;")
         << QStringLiteral(" function createsocket(){")
         << QStringLiteral("  this.ws = new WebSocket(\"%1\");").arg(ws_address)
         << QStringLiteral("\t  this.ws.onopen = function(event){ ") << QStringLiteral("      ws_online();")
         << QStringLiteral("\t\t}") << QStringLiteral("      ws.onmessage = function(event){")
         << QStringLiteral("  var json = JSON.parse(event.data);")
         << QStringLiteral("  if (typeof json.message !== \"undefined\"){") << QStringLiteral("      }")
         << QStringLiteral("  if (typeof json.div_table !== \"undefined\"){")
         << QStringLiteral("\t\t\tdocument.getElementById(\"table\").innerHTML = json.div_table;")
         << QStringLiteral("      }") << QStringLiteral("  if (typeof json.div_services !== \"undefined\"){")
         << QStringLiteral("\t\t\tdocument.getElementById(\"services\").innerHTML = json.div_services;")
         << QStringLiteral("      }") << QStringLiteral("\t\t}")
         << QStringLiteral("\t  this.ws.onclose = function(event){")
         << QStringLiteral("      document.body.style.backgroundColor = \"#f5b7b1\";")
         << QStringLiteral("      setTimeout(createsocket, 1000);") << QStringLiteral("\t\t}")
         << QStringLiteral(" }");
    // check_wss runs every three seconds. It drops the reference to any socket that is not OPEN, a
    // connecting one included, and marks the page offline.
    page << QStringLiteral(" function check_wss(){") << QStringLiteral("   if (this.ws != null){")
         << QStringLiteral("  if (this.ws.readyState !== WebSocket.OPEN) {")
         << QStringLiteral("   this.ws = null;") << QStringLiteral("   ws_offline();")
         << QStringLiteral("  } else if (this.ws.readyState !== WebSocket.CLOSED) {") << QStringLiteral("  }")
         << QStringLiteral("  };") << QStringLiteral(" }");
    if (refresh.isEmpty())
        page << QStringLiteral("createsocket();") << QStringLiteral("setInterval(check_wss, 1000*3);");
    page << QStringLiteral("function ws_online(){")
         << QStringLiteral(" document.body.style.backgroundColor = \"white\";") << QStringLiteral(" }")
         << QStringLiteral("function ws_offline(){")
         << QStringLiteral(" document.body.style.backgroundColor = \"#f5b7b1\";") << QStringLiteral(" }")
         << QStringLiteral("</script>");
    // Debug levels above 4 outline the event table in red.
    page << QStringLiteral("<style type=\"text/css\">")
         << QStringLiteral("body {margin: 0px; font-size: 0.8em; font-family: Arial}")
         << (debuglevel <= 4
                 ? QStringLiteral("table { border-collapse: collapse; width:100%}")
                 : QStringLiteral("table { border-collapse: collapse; border: solid 1px red; width:100%}"))
         << QStringLiteral("td, th { padding: 0.2em 0.2em; text-align: left; vertical-align: top;}")
         << QStringLiteral("thead, th {background-color: silver;}")
         << QStringLiteral("ul { text-decoration:none; list-style:none;}")
         << QStringLiteral("li { padding:3px 10px 3px 10px;}")
         << QStringLiteral(".hover_tr tr:hover {background-color: #DFDFDF;}")
         << QStringLiteral(".td_datum {width:160px}") << QStringLiteral(".td_source {width:80px}")
         << QStringLiteral(".td_typ {width:100px}")
         << QStringLiteral("#services { border-collapse: collapse; width: 300px;}")
         << QStringLiteral(".services { border-collapse: collapse; width: 300px;}")
         << QStringLiteral(".data_block {margin: 10px, 10px, 10px, 10px; padding: 10px; left: 100px; width: "
                           "auto; height: auto; float: left;}")
         << QStringLiteral("p {font-size: 0.8em;}")
         << QStringLiteral("#autorefresh {position: absolute; right: 10px;}")
         << QStringLiteral("#zeitpunkt {padding-left: 10px;}") << QStringLiteral("#table { padding: 10px;  }")
         << QStringLiteral(".bg_red {background-color: red;}")
         << QStringLiteral(".bg_yellow {background-color: yellow;}")
         << QStringLiteral(".bg_green {background-color: lime;}")
         << QStringLiteral(".fg_black {color: black;}") << QStringLiteral(".fg_white {color: white;}")
         << QStringLiteral("</style>") << QStringLiteral("</head>") << QStringLiteral("<body>");
    QString out = lines(page);
    out += QStringLiteral("<div id=\"services\" class=\"data_block\">") + crlf + services_html(state) +
           QStringLiteral("</div>") + crlf;
    // The pager block is written only when at least one pager entry is shown.
    bool pager = false;
    for (const Labelled& e : pager_entries)
        pager = pager || state.shown(e.entry);
    if (pager)
        out += QStringLiteral("<div id=\"services2\"  class=\"data_block services\">") + crlf +
               melder_html(state) + QStringLiteral("</div>") + crlf;
    out +=
        QStringLiteral("<div id=\"table\">") + crlf + table_html(entries) + QStringLiteral("</div>") + crlf;
    out += QStringLiteral("</body>") + crlf + QStringLiteral("</html>") + crlf;
    return out;
}

// Wraps one fragment as a single-member JSON object; the page script acts only on div_table and
// div_services, replacing #table or #services with the value.
QByteArray push_message(const char* member, const QString& html) {
    QJsonObject object;
    object.insert(QLatin1String(member), html);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
