#include "admin/db/source_node_texts.h"

#include "admin/db/tree_data.h"

namespace {

// "  [ Status <status> ]", with its two leading blanks.
QString status_tail(const QString& status) {
    return QStringLiteral("  [ Status ") + status + QStringLiteral(" ]");
}

QString joined(const QString& code, const QString& name) {
    return code + QLatin1Char(' ') + name;
}

} // namespace

QString zvei_node_text(const TTreeDataClass& node) {
    return joined(node.Fzvei, node.Fbezeichnung);
}

QString pocsag_node_text(const TTreeDataClass& node) {
    return node.Fric + QStringLiteral(" [") + node.Fsub + QStringLiteral("] ") + node.Fbezeichnung;
}

QString fms_node_text(const TTreeDataClass& node) {
    if (node.Ffms_typ != 0)
        return joined(node.Ffms_kennung, node.Fbezeichnung);
    const QString& code = node.Ffms_issi.isEmpty() ? node.Ffms_kennung : node.Ffms_issi;
    return joined(code, node.Fbezeichnung) + status_tail(node.Ffms_status);
}

QString sds_node_text(const TTreeDataClass& node) {
    if (node.Fsds_typ == 1)
        return node.Fbezeichnung + status_tail(node.Fsds_status) + QStringLiteral(" [") +
               node.Fsds_calling_identity + QLatin1Char(']');
    return node.Fbezeichnung + QStringLiteral(" [") + node.Fsds_calling_identity + QStringLiteral("]=>[") +
           node.Fsds_called_identity + QLatin1Char(']');
}

QString name_node_text(const TTreeDataClass& node) {
    return node.Fbezeichnung;
}

QString iow_input_node_text(const TTreeDataClass& node) {
    const QString port = QLatin1Char('[') + node.Fiow_port + QLatin1Char(']');
    if (node.Fiow_serialnumber.isEmpty())
        return port;
    return QLatin1Char('[') + node.Fiow_serialnumber + QLatin1Char(']') + port;
}

QString identifier_node_text(const TTreeDataClass& node) {
    return joined(node.Fidentifier, node.Fbezeichnung);
}

QString melder_node_text(const TTreeDataClass& node) {
    const QString& kennung = node.record<TMelderData>().kennung;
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
    const QString key = joined(node.Ffms_kennung, node.Fbezeichnung);
    return first.Ffms_typ == 0 ? key + status_tail(node.Ffms_status) : key;
}

QString sds_sort_key(const TTreeDataClass&, const TTreeDataClass& node) {
    return joined(node.Fbezeichnung, node.Fsds_calling_identity);
}

QString name_sort_key(const TTreeDataClass&, const TTreeDataClass& node) {
    return node.Fbezeichnung;
}

QString iow_input_sort_key(const TTreeDataClass&, const TTreeDataClass& node) {
    return node.Fiow_serialnumber + QStringLiteral(" [") + node.Fiow_port + QLatin1Char(']');
}

QString identifier_sort_key(const TTreeDataClass&, const TTreeDataClass& node) {
    return identifier_node_text(node);
}
