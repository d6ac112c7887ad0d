/*
 * Builds the overview tree's display texts and sort keys from each node's record and its
 * Fbezeichnung, one function per kind. Most texts are made with two helpers: joined puts a blank
 * between a code and a name, and status_tail appends the status block. Most sort keys reuse the
 * node text. FMS, SDS and IOW inputs build keys of their own, and only the FMS key reads `first`,
 * so both nodes in a comparison get the key shape that the starting node's type picks. Link texts
 * format a TZuordnungData, led by the customer number that get_kdnr_from_apikey takes from its
 * key.
 */
#include "admin/db/source_node_texts.h"

#include "admin/db/tree_data.h"

#include <variant>

namespace {

// "  [ Status <status> ]", with its two leading blanks.
QString status_tail(const QString& status) {
    return QStringLiteral("  [ Status ") + status + QStringLiteral(" ]");
}

QString joined(const QString& code, const QString& name) {
    return code + QLatin1Char(' ') + name;
}

// The keyword of a telnet, timer or WebSocket row; empty for a node whose record has none.
QString record_identifier(const TTreeDataClass& node) {
    // The requires-clause is checked at compile time for each alternative of the record variant.
    // Records with an `identifier` member return it, and every other record type returns an empty
    // QString.
    return std::visit(
        [](const auto& record) {
            if constexpr (requires { record.identifier; })
                return record.identifier;
            else
                return QString();
        },
        node.Frecord);
}

} // namespace

QString zvei_node_text(const TTreeDataClass& node) {
    return joined(node.record<TZveiData>().zvei, node.Fbezeichnung);
}

QString pocsag_node_text(const TTreeDataClass& node) {
    const TPocsagData& pocsag = node.record<TPocsagData>();
    return pocsag.ric + QStringLiteral(" [") + pocsag.sub + QStringLiteral("] ") + node.Fbezeichnung;
}

QString fms_node_text(const TTreeDataClass& node) {
    const TFmsData& fms = node.record<TFmsData>();
    // Any nonzero typ drops the status block and always shows KENNUNG. For typ 0 the ISSI wins
    // when it is present: issi "", kennung "1234", name "RTW", status "3" gives "1234 RTW  [
    // Status 3 ]".
    if (fms.typ != 0)
        return joined(fms.kennung, node.Fbezeichnung);
    const QString& code = fms.issi.isEmpty() ? fms.kennung : fms.issi;
    return joined(code, node.Fbezeichnung) + status_tail(fms.status);
}

QString sds_node_text(const TTreeDataClass& node) {
    const TSDSData& sds = node.record<TSDSData>();
    // Only typ 1 shows a status, and then only the calling identity. Every other typ shows calling
    // and called joined by "=>".
    if (sds.typ == 1)
        return node.Fbezeichnung + status_tail(sds.status) + QStringLiteral(" [") + sds.calling_identity +
               QLatin1Char(']');
    return node.Fbezeichnung + QStringLiteral(" [") + sds.calling_identity + QStringLiteral("]=>[") +
           sds.called_identity + QLatin1Char(']');
}

QString name_node_text(const TTreeDataClass& node) {
    return node.Fbezeichnung;
}

QString iow_input_node_text(const TTreeDataClass& node) {
    const TIowData& input = node.record<TIowData>();
    const QString port = QLatin1Char('[') + input.port + QLatin1Char(']');
    // The name is never part of this text. Port "3" alone gives "[3]", and with serial number "A1"
    // the result is "[A1][3]".
    if (input.serialnumber.isEmpty())
        return port;
    return QLatin1Char('[') + input.serialnumber + QLatin1Char(']') + port;
}

QString identifier_node_text(const TTreeDataClass& node) {
    return joined(record_identifier(node), node.Fbezeichnung);
}

QString melder_node_text(const TTreeDataClass& node) {
    const QString& kennung = node.record<TMelderData>().kennung;
    // Without a Kennung the name stands alone instead of being followed by empty brackets.
    if (kennung.isEmpty())
        return node.Fbezeichnung;
    return node.Fbezeichnung + QStringLiteral(" [") + kennung + QLatin1Char(']');
}

QString httptrigger_node_text(const TTreeDataClass& node) {
    return joined(node.record<THttpTriggerData>().port, node.Fbezeichnung);
}

QString mqtt_node_text(const TTreeDataClass& node) {
    return joined(node.record<TmqttData>().topic, node.Fbezeichnung);
}

QString zvei_sort_key(const TTreeDataClass&, const TTreeDataClass& node) {
    return zvei_node_text(node);
}

QString pocsag_sort_key(const TTreeDataClass&, const TTreeDataClass& node) {
    return pocsag_node_text(node);
}

QString fms_sort_key(const TTreeDataClass& first, const TTreeDataClass& node) {
    const TFmsData& fms = node.record<TFmsData>();
    const QString key = joined(fms.kennung, node.Fbezeichnung);
    // The shape comes from first's typ, not from node's, so both sides of one comparison carry the
    // status tail or neither does. Unlike the node text, the key always uses KENNUNG and never the
    // ISSI.
    return first.record<TFmsData>().typ == 0 ? key + status_tail(fms.status) : key;
}

QString sds_sort_key(const TTreeDataClass&, const TTreeDataClass& node) {
    // The name leads the key, so SDS rows compare by name first and by calling identity second.
    return joined(node.Fbezeichnung, node.record<TSDSData>().calling_identity);
}

QString name_sort_key(const TTreeDataClass&, const TTreeDataClass& node) {
    return node.Fbezeichnung;
}

QString iow_input_sort_key(const TTreeDataClass&, const TTreeDataClass& node) {
    const TIowData& input = node.record<TIowData>();
    // An empty serial number still keeps the separating blank: port "3" gives " [3]".
    return input.serialnumber + QStringLiteral(" [") + input.port + QLatin1Char(']');
}

QString identifier_sort_key(const TTreeDataClass&, const TTreeDataClass& node) {
    return identifier_node_text(node);
}

QString group_link_text(const TZuordnungData& link) {
    // A single multi-argument arg fills %1 and %2 in one pass, so a percent sign inside the
    // customer number is not replaced again.
    return QStringLiteral("%1 [%2]").arg(get_kdnr_from_apikey(link.apikey), link.gruppenkuerzel);
}

QString vehicle_link_text(const TZuordnungData& link) {
    return QStringLiteral("%1 [%2] [%3]").arg(get_kdnr_from_apikey(link.apikey), link.kennung, link.opta);
}

QString status_link_text(const TZuordnungData& link) {
    // The status link text is the vehicle text with the ISSI appended in one more bracket.
    return vehicle_link_text(link) + QStringLiteral(" [%1]").arg(link.issi);
}

QString actionlist_link_text(const QString& list_name) {
    return QStringLiteral("Aktionsliste [%1]").arg(list_name);
}
