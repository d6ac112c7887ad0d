/*
 * Reads a key's customer number by position, and a link node's row ID from its link record.
 */
#include "admin/db/tree_data.h"

QString get_kdnr_from_apikey(const QString& apikey) {
    return apikey.mid(4, 6);
}

int link_row_id(const TTreeDataClass& node) {
    if (const auto* link = node.record_if<TZuordnungData>())
        return link->id;
    if (const auto* link = node.record_if<TActionlistLinkData>())
        return link->id;
    // An IO-Warrior record gives a row ID only on a link node.
    if (const auto* link = node.record_if<TIowData>(); link && node.Fis_kuerzel)
        return link->id;
    return 0;
}
