#pragma once

#include <QString>

class TTreeDataClass;
struct TZuordnungData;

// The overview tree's text of a source node (level 1) and its sort key, one function per kind; the
// kind table names them. A sort key is built by the rule of `first`, the node a comparison starts
// from (an FMS row's type decides the key of both nodes compared).
using TNodeText = QString (*)(const TTreeDataClass& node);
using TNodeSortKey = QString (*)(const TTreeDataClass& first, const TTreeDataClass& node);

// "<ZVEI> <name>"
QString zvei_node_text(const TTreeDataClass& node);
// "<RIC> [<SUB>] <name>"
QString pocsag_node_text(const TTreeDataClass& node);
// Type not 0: "<KENNUNG> <name>"; else "<ISSI or, without one, KENNUNG> <name>  [ Status <STATUS> ]"
QString fms_node_text(const TTreeDataClass& node);
// Type 1: "<name>  [ Status <STATUS> ] [<calling>]"; else "<name> [<calling>]=>[<called>]"
QString sds_node_text(const TTreeDataClass& node);
// "<name>"
QString name_node_text(const TTreeDataClass& node);
// "[<PORT>]", or "[<SERIALNUMBER>][<PORT>]" with a serial number (the name is not shown)
QString iow_input_node_text(const TTreeDataClass& node);
// "<IDENTIFIER> <name>" (starts with the blank when the row carries no identifier)
QString identifier_node_text(const TTreeDataClass& node);
// "<name> [<KENNUNG>]", or "<name>" without a Kennung
QString melder_node_text(const TTreeDataClass& node);
// "<PORT> <name>"
QString httptrigger_node_text(const TTreeDataClass& node);
// "<TOPIC> <name>"
QString mqtt_node_text(const TTreeDataClass& node);

// The node's text (ZVEI, POCSAG).
QString zvei_sort_key(const TTreeDataClass& first, const TTreeDataClass& node);
QString pocsag_sort_key(const TTreeDataClass& first, const TTreeDataClass& node);
// first's type 0: "<KENNUNG> <name>  [ Status <STATUS> ]"; else "<KENNUNG> <name>"
QString fms_sort_key(const TTreeDataClass& first, const TTreeDataClass& node);
// "<name> <calling>"
QString sds_sort_key(const TTreeDataClass& first, const TTreeDataClass& node);
// "<name>"
QString name_sort_key(const TTreeDataClass& first, const TTreeDataClass& node);
// "<SERIALNUMBER> [<PORT>]"
QString iow_input_sort_key(const TTreeDataClass& first, const TTreeDataClass& node);
// "<IDENTIFIER> <name>"
QString identifier_sort_key(const TTreeDataClass& first, const TTreeDataClass& node);

// The texts of link nodes. "<customer number> [<GRUPPENKUERZEL>]": a group link.
QString group_link_text(const TZuordnungData& link);
// "<customer number> [<KENNUNG>] [<OPTA>]": an FMS vehicle link (an empty group).
QString vehicle_link_text(const TZuordnungData& link);
// "<customer number> [<KENNUNG>] [<OPTA>] [<ISSI>]": an SDS status link (an empty group).
QString status_link_text(const TZuordnungData& link);
// "Aktionsliste [<name of the list>]": an action-list link.
QString actionlist_link_text(const QString& list_name);
