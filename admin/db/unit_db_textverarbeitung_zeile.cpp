#include "admin/db/unit_db_textverarbeitung_zeile.h"

#include "admin/db/table_access.h"

namespace {

const TDbTable kLines{QStringLiteral("textverarbeitung_zeile")};

// The columns both writes store, CONFIGID aside.
TDbColumns line_columns(const TTextverarbeitungZeileData& data) {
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
    return kLines.insert(dm, line_columns(data) + TDbColumns{{QStringLiteral("CONFIGID"), data.configid}});
}

int update_db_textverarbeitung_zeile(TDM1& dm, const TTextverarbeitungZeileData& data) {
    return kLines.update(dm, data.id, line_columns(data)).value_or(0);
}

void delete_db_textverarbeitung_zeile(TDM1& dm, int id) {
    kLines.delete_id(dm, id);
}
