/*
 * Writes text-recognition types to typ_texterkennung and counts the recognitions that use a type.
 * Insert and update share type_columns. Update takes the row ID as its own argument, not from
 * data.id.
 */
#include "admin/db/unit_db_typ_texterkennung.h"

#include "admin/db/table_access.h"

const TDbTable kTypTexterkennungTable{QStringLiteral("typ_texterkennung")};

namespace {

// Eleven of the record's twelve fields are written; only id is left out.
TDbColumns type_columns(const TTypTexterkennungData& data) {
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung},
            {QStringLiteral("TYP"), data.typ},
            {QStringLiteral("SEARCHTEXT"), data.searchtext},
            {QStringLiteral("DELETESEARCHTEXT"), data.deletesearchtext},
            {QStringLiteral("STOPTEXT"), data.stoptext},
            {QStringLiteral("REGEX"), data.regex},
            {QStringLiteral("MULTILINE"), data.multiLine},
            {QStringLiteral("LINE"), data.line},
            {QStringLiteral("DELIMITER"), data.delimiter},
            {QStringLiteral("LINEBREAKTYP"), data.linebreaktyp},
            {QStringLiteral("AKTIV"), data.aktiv}};
}

} // namespace

bool update_db_typ_texterkennung(TDM1& dm, int id, const TTypTexterkennungData& data) {
    return kTypTexterkennungTable.update(dm, id, type_columns(data)).has_value();
}

int insert_db_typ_texterkennung(TDM1& dm, const TTypTexterkennungData& data) {
    return kTypTexterkennungTable.insert(dm, type_columns(data));
}

bool delete_db_typ_texterkennung(TDM1& dm, int id) {
    return kTypTexterkennungTable.delete_id(dm, id);
}

// Queries the texterkennung table by its name, not through kTexterkennungTable, matching TYPID to
// typid; with TDbFailure::Logged a failure is logged.
int count_db_texterkennung_with_typid(TDM1& dm, int typid) {
    return db_count_rows(dm, TDbFailure::Logged, QStringLiteral("texterkennung"),
                         {{QStringLiteral("TYPID"), typid}});
}
