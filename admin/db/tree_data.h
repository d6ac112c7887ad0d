#pragma once

#include "admin/db/actionlist_link_data.h"
#include "admin/db/battery_data.h"
#include "admin/db/fms_data.h"
#include "admin/db/httptrigger_data.h"
#include "admin/db/intern_data_source.h"
#include "admin/db/iow_data.h"
#include "admin/db/melder_data.h"
#include "admin/db/mqtt_data.h"
#include "admin/db/pocsag_data.h"
#include "admin/db/qualify_data.h"
#include "admin/db/sds_data.h"
#include "admin/db/telnet_data.h"
#include "admin/db/texterkennung_data.h"
#include "admin/db/timer_data.h"
#include "admin/db/websocket_data.h"
#include "admin/db/zuordnung_data.h"
#include "admin/db/zvei_data.h"

#include <QString>

#include <cassert>
#include <variant>

// The customer number of an API key: its characters 5 to 10 (counted from 1); fewer for a shorter
// key, empty below five characters.
QString get_kdnr_from_apikey(const QString& apikey);

// The row of a node, as its family's table unit reads and writes it: a source node holds its
// source family's record, a group or vehicle link a TZuordnungData, an output link the IO-Warrior
// record of its row, an action-list link a TActionlistLinkData. Nothing: a folder of the tree.
using TSourceRecord =
    std::variant<std::monostate, TZveiData, TPocsagData, TFmsData, TSDSData, TQualifyData, TIowData,
                 TTelnetData, TTimerData, TWebsocketData, TMelderData, TBatteryData, TTexterkennungData,
                 THttpTriggerData, TmqttData, TZuordnungData, TActionlistLinkData>;

// The data of one node of the overview tree: its kind, folder flag, link flag, name and active
// flag, and the row behind it as its family's record (texts, sort keys, the search filter and the
// link editors read it there). A new object has every flag false, every text empty and no record.
class TTreeDataClass {
public:
    bool Fisfolder = false;
    bool Fis_kuerzel = false; // a link node (group, vehicle, output or action-list link)
    TInternDataSource Fsource = TInternDataSource::dsZVEI;
    QString Fbezeichnung;
    bool Fis_aktiv = false;

    // The node's row.
    TSourceRecord Frecord;

    // The record of family R, to read. A node without a record (a folder) reads an empty R. A node
    // of another family is a programming error: it asserts, and a build without assertions reads
    // an empty R.
    template <class R> const R& record() const {
        static const R empty{};
        if (const R* held = record_if<R>())
            return *held;
        assert(std::holds_alternative<std::monostate>(Frecord) && "record of another family");
        return empty;
    }
    // The record of family R, to write; a node without a record is given an empty R first. A record
    // of another family is never replaced: asking for R there is a programming error that asserts,
    // and a build without assertions writes to an empty scratch R that the node does not keep.
    template <class R> R& edit_record() {
        if (std::holds_alternative<std::monostate>(Frecord))
            Frecord.emplace<R>();
        if (R* held = std::get_if<R>(&Frecord))
            return *held;
        assert(false && "record of another family");
        static thread_local R scratch;
        scratch = R{};
        return scratch;
    }
    // The record of family R, or nullptr when the node holds another family's record or none.
    template <class R> const R* record_if() const { return std::get_if<R>(&Frecord); }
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

// The link row's ID of a link node (its record's `id`); 0 for a node that holds no link record.
int link_row_id(const TTreeDataClass& node);

// The source row's ID of a node of family R (its record's `id`), and the setter the kind table names.
template <class R> int record_source_id(const TTreeDataClass& node) {
    return node.record<R>().id;
}
template <class R> void set_record_source_id(TTreeDataClass& node, int id) {
    node.edit_record<R>().id = id;
}
