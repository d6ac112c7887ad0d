#pragma once

#include "admin/db/source_node_texts.h"
#include "admin/db/tree_data.h"
#include "admin/db/tree_loaders.h"

#include <QString>

#include <span>

class TDM1;
class TDMQuery;
struct TDbTable;
struct TZuordnungData;

// What the link editor shows when the update of a group link fails: the box "Sie haben eine Auswahl
// getroffen, die schon vorhanden ist!", the box "Es wurde keine Änderung gespeichert!", or the edit
// error box (the node keeps its values in every case).
enum class TLinkUpdateFailure { EditError, DuplicateChoice, NothingSaved };

// The setting that shows a kind's folder in the overview tree, beside the database mode.
enum class TFolderSwitch {
    Always,
    TexterkennungAktiv, // [texterkennung] aktiv
    QualifyShow,        // [qualify] show
    IowShow,            // [iow] show
    TelnetAktiv,        // [telnet] aktiv
    TimerAktiv,         // [timer] aktiv
    WebsocketAktiv,     // [websocket] aktiv
    BatteryShow,        // [battery] show
};

// The one table of the overview tree's source kinds: one row per TInternDataSource value, in value
// order. The tree's folders, its menu's enabling, the activation toggle, the link editor and the
// loaders read what they need of a kind here; no other code switches over the kinds.
struct TSourceKind {
    TInternDataSource kind = TInternDataSource::dsUnknown;
    const char* caption = ""; // the folder caption (UTF-8); empty for the kinds without a folder
    // The ALARMFROM word under which the loaders read the output and action-list links of a source
    // row of this kind; empty when they read none.
    const char* word = "";
    // The ALARMFROM words that a new output link and a new action-list link of a source row are
    // stored under ("TIMER" where the loaders read "timer": the database compares them without
    // regard to case); empty: such a link is not stored for this kind.
    const char* output_link_word = "";
    const char* actionlist_link_word = "";

    // The table of the kind's source rows (zvei); none for the link-only kinds.
    const TDbTable* source_table = nullptr;
    // The table of the kind's link nodes: the group links (api_zvei, with the source row's ID in
    // its parent column), or for the link-only kinds api_iow_out and api_actionlist; none for timer
    // and WebSocket rows, which have no links of their own.
    const TDbTable* link_table = nullptr;
    TDMQuery TDM1::*query = nullptr;       // the data module's query of the source table
    TLevel1Loader load_nodes = nullptr;    // fills the kind's folder
    TGroupLinkLoader load_links = nullptr; // the group links of one source row
    // The source row's ID in a source node: read and set (none for the link-only kinds); a link
    // node holds it in its record.
    int (*source_id)(const TTreeDataClass& node) = nullptr;
    void (*set_source_id)(TTreeDataClass& node, int id) = nullptr;

    // The activation toggle's routines (ID, new AKTIV): of a source row and of a link row (ID from
    // link_row_id); none: only the node changes.
    bool (*set_aktiv)(TDM1& dm, int id, bool aktiv) = nullptr;
    bool (*set_link_aktiv)(TDM1& dm, int id, bool aktiv) = nullptr;
    // Deletes one link row by its ID (the tree's "löschen" on a link node).
    bool (*delete_link)(TDM1& dm, int id) = nullptr;

    // What the kind offers. `delay`: its group links store the DELAY chosen in the link dialog;
    // `filter`: a filter statement (FILTER); `text_processing`: a text-processing configuration
    // (TEXTVERARBEITUNGID).
    bool delay = false;
    bool filter = false;
    bool text_processing = false;
    // Output links: which ones the level-1 loader shows, and whether the tree offers a new one
    // ("IOW anlegen", only with [iow] show).
    TOutputLinks output_links = TOutputLinks::None;
    bool output_link_new = false;
    // Action-list links: whether the level-1 loader shows them, and whether the tree offers a new
    // one ("Aktionsliste anlegen").
    bool actionlist_links = false;
    bool actionlist_link_new = false;

    // The kind's folder in the overview tree: its place in the rebuild (1 first; 0: no folder),
    // the setting that shows it, and whether it shows only in Jet mode (not with [db] type
    // "sqlite").
    int folder_order = 0;
    TFolderSwitch folder_switch = TFolderSwitch::Always;
    bool folder_jet_only = false;
    // The text of a source node and its sort key; no sort key: the source nodes keep their loading
    // order. A link node shows its Fbezeichnung, behind "[FILTER] " where the kind has `filter` and
    // the link a filter statement.
    TNodeText node_text = nullptr;
    TNodeSortKey sort_key = nullptr;
    // The link editor's group links. insert_link: a new link of the source row parent_id with the
    // record's values (the new ID, 0 on failure); update_link: writes the record to the link `id`
    // (an edit writes back the vehicle columns as the record holds them).
    // None: the kind has no group links, and a new link stores nothing.
    int (*insert_link)(TDM1& dm, const TZuordnungData& data, int parent_id) = nullptr;
    bool (*update_link)(TDM1& dm, const TZuordnungData& data, int id) = nullptr;
    // A new link stores the DELAY chosen (otherwise it keeps 0 until an edit writes it).
    bool new_link_delay = false;
    // What a new link stores as its KENNUNG, read from the source node (FMS: the row's code).
    QString (*new_link_kennung)(const TTreeDataClass& source) = nullptr;
    // The link dialog: the message a new link starts with (UTF-8), the hint of the message edit, and
    // whether the message is not edited at all (its edit hidden, the stored one kept).
    const char* link_message = "";
    const char* link_message_hint = "";
    bool link_message_hidden = false;
    // What a failed update of a link shows.
    TLinkUpdateFailure link_update_failure = TLinkUpdateFailure::EditError;
    // A double-click on a group link edits it.
    bool link_double_click = false;
};

// Every row, in TInternDataSource order (dsUnknown last).
std::span<const TSourceKind> source_kinds();
// The row of a kind; the dsUnknown row for a value outside the enumeration.
const TSourceKind& source_kind(TInternDataSource kind);

// The folder caption of a kind ("ZVEI", "TETRA", "Überwachung", ...); empty for the kinds that
// have no folder (output links, action-list links, dsUnknown).
QString intern_data_source_caption(TInternDataSource source);
// The word in ALARMFROM of api_iow_out and api_actionlist under which the loaders find a source
// row's links ("ZVEI", "SDS", "timer", ...); empty for the kinds that have none.
QString intern_data_source_word(TInternDataSource source);
