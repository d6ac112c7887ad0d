#pragma once

#include "admin/db/unit_db_battery.h"
#include "admin/db/unit_db_fms.h"
#include "admin/db/unit_db_httptrigger.h"
#include "admin/db/unit_db_iow.h"
#include "admin/db/unit_db_melder.h"
#include "admin/db/unit_db_mqtt.h"
#include "admin/db/unit_db_pocsag.h"
#include "admin/db/unit_db_qualify.h"
#include "admin/db/unit_db_sds.h"
#include "admin/db/unit_db_telnet.h"
#include "admin/db/unit_db_texterkennung.h"
#include "admin/db/unit_db_timer.h"
#include "admin/db/unit_db_websocket.h"
#include "admin/db/unit_db_zvei.h"

#include <QString>

#include <cstdint>
#include <variant>

class QVariant;

// The kind of source a node of the overview tree belongs to. Its own order and meaning; never
// converted into the alarm service's TDataSource. Scoped, so that a file may include both: the
// enumerators share their names with TDataSource's.
enum class TInternDataSource : std::uint8_t {
    dsZVEI,        // 0
    dsPOCSAG,      // 1
    dsFMS,         // 2
    dsSDS,         // 3
    dsQUALIFY,     // 4
    dsIOW_INPUT,   // 5
    dsIOW_OUTPUT,  // 6: output links only
    dsTELNET,      // 7
    dsTIMER,       // 8
    dsWEBSOCKET,   // 9
    dsACTIONLIST,  // 10: action-list links only
    dsMELDER,      // 11
    dsBATTERY,     // 12
    dsTE,          // 13
    dsHTTPTRIGGER, // 14
    dsMQTT,        // 15
    dsUnknown,     // 16: never used by a node
};

// The customer number of an API key: its characters 5 to 10 (counted from 1); fewer for a shorter
// key, empty below five characters.
QString get_kdnr_from_apikey(const QString& apikey);

// A value for a short-string field of a node: the text, cut to 255 characters.
QString tree_short_string(const QVariant& value);

// The row of a source node, as its family's table unit reads and writes it; a link node holds its
// source's record with the source row's ID (`id`), an output link the IO-Warrior record of its
// row. Nothing: a folder of the tree.
using TSourceRecord = std::variant<std::monostate, TZveiData, TPocsagData, TFmsData, TSDSData, TQualifyData,
                                   TIowData, TTelnetData, TTimerData, TWebsocketData, TMelderData,
                                   TBatteryData, TTexterkennungData, THttpTriggerData, TmqttData>;

// The data of one node of the overview tree: its kind, folder flag, name, active flag and link
// fields, and the row behind it as its family's record (texts, sort keys and the search filter read
// it there). A new object has every number 0, every flag false, every text empty and no record.
// Fields marked "short" hold at most 255 characters (tree_short_string).
class TTreeDataClass {
public:
    QString Fnachricht;
    bool Fisfolder = false;
    bool Fis_kuerzel = false;
    TInternDataSource Fsource = TInternDataSource::dsZVEI;
    qint32 Fapiid = 0;
    QString Fapikey;         // short
    QString Fgruppenkuerzel; // short
    qint32 Factionlistid = 0;
    qint32 Fdelay = 0;
    qint32 Ftv_id = 0;
    QString Fbezeichnung;
    QString Ffilter;
    bool Fis_aktiv = false;

    // The node's row.
    TSourceRecord Frecord;

    // The record of family R; a node that holds another family's record (or none) is given a new,
    // empty R first.
    template <class R> R& record() {
        if (!std::holds_alternative<R>(Frecord))
            Frecord.emplace<R>();
        return std::get<R>(Frecord);
    }
    // The record of family R; an empty one when the node holds another family's record or none.
    template <class R> const R& record() const {
        static const R empty{};
        const R* held = std::get_if<R>(&Frecord);
        return held ? *held : empty;
    }
};

// A node's record of family R as a dialog edits it: with the node's name and active flag, which the
// node keeps for the tree (and the activation toggle changes) where R has such fields.
template <class R> R node_record(const TTreeDataClass& node) {
    R data = node.record<R>();
    if constexpr (requires { data.bezeichnung; })
        data.bezeichnung = node.Fbezeichnung;
    if constexpr (requires { data.aktiv; })
        data.aktiv = node.Fis_aktiv;
    return data;
}
// Stores an edited record in the node, with its name and active flag.
template <class R> void store_record(TTreeDataClass& node, const R& data) {
    node.Frecord = data;
    if constexpr (requires { data.bezeichnung; })
        node.Fbezeichnung = data.bezeichnung;
    if constexpr (requires { data.aktiv; })
        node.Fis_aktiv = data.aktiv;
}

// The source row's ID of a node of family R (its record's `id`), and the setter the kind table names.
template <class R> int record_source_id(const TTreeDataClass& node) {
    return node.record<R>().id;
}
template <class R> void set_record_source_id(TTreeDataClass& node, int id) {
    node.record<R>().id = id;
}
