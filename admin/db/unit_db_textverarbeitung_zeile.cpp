/*
 * Writes line rules to textverarbeitung_zeile through the shared TDbTable helper; nothing here
 * reads a rule back. Insert and update share line_columns, and only insert adds CONFIGID, so an
 * update keeps the rule with its configuration.
 */
#include "admin/db/unit_db_textverarbeitung_zeile.h"

#include "admin/db/table_access.h"

const TDbTable kTextverarbeitungZeileTable{QStringLiteral("textverarbeitung_zeile")};

namespace {

// The columns both writes store, CONFIGID aside.
TDbColumns line_columns(const TTextverarbeitungZeileData& data) {
    // regex, deletesearchtext, delimiter, linebreaktyp and multiLine are not columns here, so
    // changes to them are not saved.
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung},
            {QStringLiteral("AKTIV"), data.aktiv},
            {QStringLiteral("TYP"), data.typid},
            {QStringLiteral("LINE"), data.line},
            {QStringLiteral("ZUORDNUNG"), data.zuordnung},
            {QStringLiteral("KEYWORD"), data.keyword},
            {QStringLiteral("STARTKEYWORD"), data.startkeyword},
            {QStringLiteral("STOPKEYWORD"), data.stopkeyword},
            {QStringLiteral("PARAMETER"), data.parameter},
            {QStringLiteral("SUCHEN_ERSETZEN_ID"), data.suchen_ersetzen_id}};
}

} // namespace

int insert_db_textverarbeitung_zeile(TDM1& dm, const TTextverarbeitungZeileData& data) {
    return kTextverarbeitungZeileTable.insert(
        dm, line_columns(data) + TDbColumns{{QStringLiteral("CONFIGID"), data.configid}});
}

int update_db_textverarbeitung_zeile(TDM1& dm, const TTextverarbeitungZeileData& data) {
    return kTextverarbeitungZeileTable.update(dm, data.id, line_columns(data)).value_or(0);
}

bool delete_db_textverarbeitung_zeile(TDM1& dm, int id) {
    return kTextverarbeitungZeileTable.delete_id(dm, id);
}
