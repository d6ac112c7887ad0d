/*
 * Holds one constant description for each TInternDataSource value: its captions and stored words,
 * its source and link tables, its data-module query, its loaders and its update, insert and delete
 * routines. It also holds flags for delay and for output and action-list links, folder placement,
 * and the link dialog's texts. Lookups index the array directly by the enum value, and two
 * static_asserts tie array length and order to the enum at compile time. Helpers turn a kind into
 * its caption or stored word. An out-of-range value falls back to the dsUnknown entry, which sets
 * only its kind.
 */
#include "admin/db/source_kinds.h"

#include "admin/db/dm1.h"
#include "admin/db/unit_db_action.h"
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
#include "admin/db/zuordnung_data.h"

#include <iterator>

namespace {

using K = TInternDataSource;
using D = TTreeDataClass;
using O = TOutputLinks;
using F = TFolderSwitch;

// The source row's ID in a field of the node.
template <qint32 TTreeDataClass::*Field> int field_source_id(const TTreeDataClass& node) {
    // The member pointer is a template argument, so each instantiation is an ordinary function
    // with no captured state and can be used wherever a plain function pointer is expected.
    return node.*Field;
}
template <qint32 TTreeDataClass::*Field> void set_field_source_id(TTreeDataClass& node, int id) {
    // The counterpart of field_source_id, writing to the same qint32 member of the node.
    node.*Field = id;
}

// A new FMS link takes its source row's ID in the record.
int insert_fms_link(TDM1& dm, const TZuordnungData& data, int fmsid) {
    // The link record is copied because data is const and fmsid must be filled in first.
    // insert_db_fms_api takes no separate source ID, so this adapter moves the ID into the record
    // to match the three-argument form that the other kinds' insert routines share in the
    // insert_link slot. The routine's result is passed through unchanged.
    TZuordnungData link = data;
    link.fmsid = fmsid;
    return insert_db_fms_api(dm, link);
}

// A new FMS link stores its source row's code.
QString fms_link_kennung(const TTreeDataClass& source) {
    // Only the FMS entry sets new_link_kennung, so the source node here holds an FMS row, and the
    // new link takes that row's kennung.
    return source.record<TFmsData>().kennung;
}

// By TInternDataSource value; a field left out keeps its default (empty, none, false).
constexpr TSourceKind kKinds[] = {
    {.kind = K::dsZVEI,
     .caption = "ZVEI",
     .word = "ZVEI",
     .output_link_word = "ZVEI",
     .actionlist_link_word = "ZVEI",
     .source_table = &kZveiTable,
     .link_table = &kZveiLinkTable,
     .query = &TDM1::qry_zvei,
     .load_nodes = load_db_zvei_nodes,
     .load_links = load_db_zvei_api_nodes,
     .source_id = record_source_id<TZveiData>,
     .set_source_id = set_record_source_id<TZveiData>,
     .set_aktiv = update_db_zvei_aktiv,
     .set_link_aktiv = update_db_zvei_api_aktiv,
     .delete_link = delete_db_zvei_api,
     .delay = true,
     .filter = true,
     .output_links = O::WhenIowShown,
     .output_link_new = true,
     .actionlist_links = true,
     .actionlist_link_new = true,
     .folder_order = 1,
     .node_text = zvei_node_text,
     .sort_key = zvei_sort_key,
     .insert_link = insert_db_zvei_api,
     .update_link = update_db_zvei_api,
     .new_link_delay = true,
     .link_message = "Alarmtext",
     .link_message_hint = "Geben Sie hier Ihren Alarmtext ein.",
     .link_update_failure = TLinkUpdateFailure::DuplicateChoice,
     .link_double_click = true},
    {.kind = K::dsPOCSAG,
     .caption = "POCSAG",
     .word = "POCSAG",
     .output_link_word = "POCSAG",
     .actionlist_link_word = "POCSAG",
     .source_table = &kPocsagTable,
     .link_table = &kPocsagLinkTable,
     .query = &TDM1::qry_pocsag,
     .load_nodes = load_db_pocsag_nodes,
     .load_links = load_db_pocsag_api_nodes,
     .source_id = record_source_id<TPocsagData>,
     .set_source_id = set_record_source_id<TPocsagData>,
     .set_aktiv = update_db_pocsag_aktiv,
     .set_link_aktiv = update_db_pocsag_api_aktiv,
     .delete_link = delete_db_pocsag_api,
     .delay = true,
     .output_links = O::WhenIowShown,
     .output_link_new = true,
     .actionlist_links = true,
     .actionlist_link_new = true,
     .folder_order = 2,
     .node_text = pocsag_node_text,
     .sort_key = pocsag_sort_key,
     .insert_link = insert_db_pocsag_api,
     .update_link = update_db_pocsag_api,
     .new_link_delay = true,
     .link_message = "[TEXT]",
     .link_message_hint = "Schlüsselwörter: [TEXT] [RIC] [SUB]",
     .link_double_click = true},
    {.kind = K::dsFMS,
     .caption = "FMS",
     .word = "FMS",
     .output_link_word = "FMS",
     .actionlist_link_word = "FMS",
     .source_table = &kFmsTable,
     .link_table = &kFmsLinkTable,
     .query = &TDM1::qry_fms,
     .load_nodes = load_db_fms_nodes,
     .load_links = load_db_fms_api_nodes,
     .source_id = record_source_id<TFmsData>,
     .set_source_id = set_record_source_id<TFmsData>,
     .set_aktiv = update_db_fms_aktiv,
     .set_link_aktiv = update_db_fms_api_aktiv,
     .delete_link = delete_db_fms_api,
     .delay = true,
     .output_links = O::WhenIowShown,
     .output_link_new = true,
     .actionlist_links = true,
     .actionlist_link_new = true,
     .folder_order = 3,
     .node_text = fms_node_text,
     .sort_key = fms_sort_key,
     .insert_link = insert_fms_link,
     .update_link = update_db_fms_api,
     .new_link_kennung = fms_link_kennung,
     .link_kennung = get_db_fms_api_kennung,
     .link_opta = get_db_fms_api_opta,
     .link_issi = get_db_fms_api_issi,
     .link_message = "[TEXT]",
     .link_message_hint = "Schlüsselwörter: [TEXT]",
     .link_double_click = true},
    // The tree offers a new output link on SDS rows, but none is stored under "SDS".
    {.kind = K::dsSDS,
     .caption = "TETRA",
     .word = "SDS",
     .actionlist_link_word = "SDS",
     .source_table = &kSdsTable,
     .link_table = &kSdsLinkTable,
     .query = &TDM1::qry_sds,
     .load_nodes = load_db_sds_nodes,
     .load_links = load_db_sds_api_nodes,
     .source_id = record_source_id<TSDSData>,
     .set_source_id = set_record_source_id<TSDSData>,
     .set_aktiv = update_db_sds_aktiv,
     .set_link_aktiv = update_db_sds_api_aktiv,
     .delete_link = delete_db_sds_api,
     .delay = true,
     .text_processing = true,
     .output_links = O::WhenIowShown,
     .output_link_new = true,
     .actionlist_links = true,
     .actionlist_link_new = true,
     .folder_order = 5,
     .folder_jet_only = true,
     .node_text = sds_node_text,
     .sort_key = sds_sort_key,
     .insert_link = insert_db_sds_api,
     .update_link = update_db_sds_api,
     .new_link_delay = true,
     .link_kennung = get_db_sds_api_kennung,
     .link_opta = get_db_sds_api_opta,
     .link_issi = get_db_sds_api_issi,
     .link_message = "[TEXT]",
     .link_message_hint = "Schlüsselwörter: [TEXT] [CALLINGIDENT] [CALLEDIDENT]",
     .link_double_click = true},
    // Group links without DELAY; no output or action-list links.
    {.kind = K::dsQUALIFY,
     .caption = "Überwachung",
     .source_table = &kQualifyTable,
     .link_table = &kQualifyLinkTable,
     .query = &TDM1::qry_qualify,
     .load_nodes = load_db_qualify_nodes,
     .load_links = load_db_qualify_api_nodes,
     .source_id = record_source_id<TQualifyData>,
     .set_source_id = set_record_source_id<TQualifyData>,
     .set_aktiv = update_db_qualify_aktiv,
     .set_link_aktiv = update_db_qualify_api_aktiv,
     .delete_link = delete_db_qualify_api,
     .folder_order = 6,
     .folder_switch = F::QualifyShow,
     .node_text = name_node_text,
     .sort_key = name_sort_key,
     .insert_link = insert_db_qualify_api,
     .update_link = update_db_qualify_api,
     .link_message_hidden = true,
     .link_double_click = true},
    // The folder exists only with [iow] show.
    {.kind = K::dsIOW_INPUT,
     .caption = "IOW-Eingang",
     .word = "IOW",
     .output_link_word = "IOW",
     .actionlist_link_word = "IOW",
     .source_table = &kIowTable,
     .link_table = &kIowInputLinkTable,
     .query = &TDM1::qry_iow,
     .load_nodes = load_db_iow_nodes,
     .load_links = load_db_iow_in_api_nodes,
     .source_id = record_source_id<TIowData>,
     .set_source_id = set_record_source_id<TIowData>,
     .set_aktiv = update_db_iow_aktiv,
     .set_link_aktiv = update_db_iow_in_api_aktiv,
     .delete_link = delete_db_iow_in_api,
     .delay = true,
     .output_links = O::Always,
     .output_link_new = true,
     .actionlist_links = true,
     .actionlist_link_new = true,
     .folder_order = 7,
     .folder_switch = F::IowShow,
     .folder_jet_only = true,
     .node_text = iow_input_node_text,
     .sort_key = iow_input_sort_key,
     .insert_link = insert_db_iow_in_api,
     .update_link = update_db_iow_in_api,
     .new_link_delay = true,
     .link_double_click = true},
    // Output links only.
    {.kind = K::dsIOW_OUTPUT,
     .link_table = &kIowOutputLinkTable,
     .set_link_aktiv = update_db_iow_out_api_aktiv,
     .delete_link = delete_db_iow_out_api},
    {.kind = K::dsTELNET,
     .caption = "Telnet",
     .word = "TELNET",
     .output_link_word = "TELNET",
     .actionlist_link_word = "TELNET",
     .source_table = &kTelnetTable,
     .link_table = &kTelnetLinkTable,
     .query = &TDM1::qry_telnet,
     .load_nodes = load_db_telnet_nodes,
     .load_links = load_db_telnet_api_nodes,
     .source_id = record_source_id<TTelnetData>,
     .set_source_id = set_record_source_id<TTelnetData>,
     .set_aktiv = update_db_telnet_aktiv,
     .set_link_aktiv = update_db_telnet_api_aktiv,
     .delete_link = delete_db_telnet_api,
     .delay = true,
     .output_links = O::WhenIowShown,
     .output_link_new = true,
     .actionlist_links = true,
     .actionlist_link_new = true,
     .folder_order = 8,
     .folder_switch = F::TelnetAktiv,
     .folder_jet_only = true,
     .node_text = identifier_node_text,
     .sort_key = identifier_sort_key,
     .insert_link = insert_db_telnet_api,
     .update_link = update_db_telnet_api,
     .new_link_delay = true,
     .link_message = "[TEXT]",
     .link_double_click = true},
    // No links of its own and no delete; its new action-list links are stored but not loaded.
    {.kind = K::dsTIMER,
     .caption = "Timer",
     .word = "timer",
     .output_link_word = "TIMER",
     .actionlist_link_word = "TIMER",
     .source_table = &kTimerTable,
     .query = &TDM1::qry_timer,
     .load_nodes = load_db_timer_nodes,
     .source_id = record_source_id<TTimerData>,
     .set_source_id = set_record_source_id<TTimerData>,
     .set_aktiv = update_db_timer_aktiv,
     .output_links = O::WhenIowShown,
     .output_link_new = true,
     .actionlist_link_new = true,
     .folder_order = 9,
     .folder_switch = F::TimerAktiv,
     .folder_jet_only = true,
     .node_text = identifier_node_text},
    // No links of its own; its new action-list links are stored but not loaded.
    {.kind = K::dsWEBSOCKET,
     .caption = "WebSocket",
     .word = "WEBSOCKET",
     .output_link_word = "WEBSOCKET",
     .actionlist_link_word = "WEBSOCKET",
     .source_table = &kWebsocketTable,
     .query = &TDM1::qry_websocket,
     .load_nodes = load_db_websocket_nodes,
     .source_id = record_source_id<TWebsocketData>,
     .set_source_id = set_record_source_id<TWebsocketData>,
     .set_aktiv = update_db_websocket_aktiv,
     .output_links = O::WhenIowShown,
     .output_link_new = true,
     .actionlist_link_new = true,
     .folder_order = 10,
     .folder_switch = F::WebsocketAktiv,
     .folder_jet_only = true,
     .node_text = identifier_node_text},
    // Action-list links only.
    {.kind = K::dsACTIONLIST,
     .link_table = &kActionlistLinkTable,
     .set_link_aktiv = update_db_actionlist_api_aktiv,
     .delete_link = delete_db_actionlist_api},
    {.kind = K::dsMELDER,
     .caption = "Melder",
     .source_table = &kMelderTable,
     .link_table = &kMelderLinkTable,
     .query = &TDM1::qry_melder,
     .load_nodes = load_db_melder_nodes,
     .load_links = load_db_melder_api_nodes,
     .source_id = record_source_id<TMelderData>,
     .set_source_id = set_record_source_id<TMelderData>,
     .set_aktiv = update_db_melder_aktiv,
     .set_link_aktiv = update_db_melder_api_aktiv,
     .delete_link = delete_db_melder_api,
     .delay = true,
     .folder_order = 11,
     .folder_jet_only = true,
     .node_text = melder_node_text,
     .insert_link = insert_db_melder_api,
     .update_link = update_db_melder_api,
     .link_message = "[TEXT]",
     .link_update_failure = TLinkUpdateFailure::NothingSaved,
     .link_double_click = true},
    {.kind = K::dsBATTERY,
     .caption = "Batterie",
     .source_table = &kBatteryTable,
     .link_table = &kBatteryLinkTable,
     .query = &TDM1::qry_battery,
     .load_nodes = load_db_battery_nodes,
     .load_links = load_db_battery_api_nodes,
     .source_id = record_source_id<TBatteryData>,
     .set_source_id = set_record_source_id<TBatteryData>,
     .set_aktiv = update_db_battery_aktiv,
     .set_link_aktiv = update_db_battery_api_aktiv,
     .delete_link = delete_db_battery_api,
     .delay = true,
     .folder_order = 12,
     .folder_switch = F::BatteryShow,
     .folder_jet_only = true,
     .node_text = identifier_node_text,
     .sort_key = identifier_sort_key,
     .insert_link = insert_db_battery_api,
     .update_link = update_db_battery_api,
     .link_message = "[TEXT]"},
    // Its links keep the DELAY they were stored with.
    {.kind = K::dsTE,
     .caption = "Texterkennung",
     .word = "TEXTERKENNUNG",
     .output_link_word = "TEXTERKENNUNG",
     .actionlist_link_word = "TEXTERKENNUNG",
     .source_table = &kTexterkennungTable,
     .link_table = &kTexterkennungLinkTable,
     .query = &TDM1::qry_texterkennung,
     .load_nodes = load_db_texterkennung_nodes,
     .load_links = load_db_texterkennung_api_nodes,
     .source_id = record_source_id<TTexterkennungData>,
     .set_source_id = set_record_source_id<TTexterkennungData>,
     .set_aktiv = update_db_texterkennung_aktiv,
     .set_link_aktiv = update_db_texterkennung_api_aktiv,
     .delete_link = delete_db_texterkennung_api,
     .text_processing = true,
     .output_links = O::WhenIowShown,
     .output_link_new = true,
     .actionlist_links = true,
     .actionlist_link_new = true,
     .folder_order = 4,
     .folder_switch = F::TexterkennungAktiv,
     .node_text = name_node_text,
     .sort_key = identifier_sort_key,
     .insert_link = insert_db_texterkennung_api,
     .update_link = update_db_texterkennung_api,
     .link_message = "[TEXT]",
     .link_update_failure = TLinkUpdateFailure::NothingSaved},
    // Shows the output links stored under its word, but the tree offers none.
    {.kind = K::dsHTTPTRIGGER,
     .caption = "HTTPTrigger",
     .word = "HTTPTRIGGER",
     .source_table = &kHttpTriggerTable,
     .link_table = &kHttpTriggerLinkTable,
     .query = &TDM1::qry_httptrigger,
     .load_nodes = load_db_httptrigger_nodes,
     .load_links = load_db_httptrigger_api_nodes,
     .source_id = record_source_id<THttpTriggerData>,
     .set_source_id = set_record_source_id<THttpTriggerData>,
     .set_aktiv = update_db_httptrigger_aktiv,
     .set_link_aktiv = update_db_httptrigger_api_aktiv,
     .delete_link = delete_db_httptrigger_api,
     .delay = true,
     .output_links = O::WhenIowShown,
     .folder_order = 13,
     .folder_jet_only = true,
     .node_text = httptrigger_node_text,
     .insert_link = insert_db_httptrigger_api,
     .update_link = update_db_httptrigger_api,
     .link_message = "[TEXT]",
     .link_update_failure = TLinkUpdateFailure::NothingSaved},
    // No routine switches an MQTT row or link on or off.
    {.kind = K::dsMQTT,
     .caption = "MQTT",
     .word = "MQTT",
     .output_link_word = "MQTT",
     .actionlist_link_word = "MQTT",
     .source_table = &kMqttTable,
     .link_table = &kMqttLinkTable,
     .query = &TDM1::qry_mqtt,
     .load_nodes = load_db_mqtt_nodes,
     .load_links = load_db_mqtt_api_nodes,
     .source_id = record_source_id<TmqttData>,
     .set_source_id = set_record_source_id<TmqttData>,
     .delete_link = delete_db_mqtt_api,
     .delay = true,
     .output_links = O::WhenIowShown,
     .output_link_new = true,
     .actionlist_links = true,
     .actionlist_link_new = true,
     .folder_order = 14,
     .folder_jet_only = true,
     .node_text = mqtt_node_text,
     .insert_link = insert_db_mqtt_api,
     .update_link = update_db_mqtt_api,
     .link_message = "[TEXT]",
     .link_update_failure = TLinkUpdateFailure::NothingSaved},
    // Never used by a node.
    {.kind = K::dsUnknown},
};
// One entry per enumerator up to dsUnknown: with dsUnknown at 16, that is 17 entries. Adding an
// enumerator without an entry, or the reverse, fails to compile. Each entry uses designated
// initializers, which C++20 requires in the struct's declaration order; a field left out takes its
// default member initializer.
static_assert(std::size(kKinds) == std::size_t(K::dsUnknown) + 1);

// Checks at compile time that entry i has kind i; for example, kKinds[2].kind must be dsFMS. This
// is what lets source_kind() index the array by the enum value instead of searching it.
constexpr bool in_value_order() {
    for (std::size_t i = 0; i < std::size(kKinds); ++i)
        if (std::size_t(kKinds[i].kind) != i)
            return false;
    return true;
}
// Fails the build if an entry is moved, so entries must stay in enum order. Display order comes
// from folder_order, never from array position: dsTE, with order 4, sits between FMS's 3 and SDS's
// 5 in the tree although it is entry 13.
static_assert(in_value_order());

} // namespace

// Entries differ in which slots are filled. Only dsIOW_INPUT has output_links Always, while the
// other kinds with output links have WhenIowShown. dsTIMER and dsWEBSOCKET have no link_table or
// load_links, dsMQTT has no set_aktiv or set_link_aktiv, and dsQUALIFY and dsTE lack delay. A
// caller walking the entries must test a slot before using it.
std::span<const TSourceKind> source_kinds() {
    // A span over the whole static array, so it never dangles. It includes the link-only entries
    // dsIOW_OUTPUT and dsACTIONLIST and the empty dsUnknown, none of which has a caption or source
    // table.
    return kKinds;
}

// Every lookup of a kind's description goes through here. The returned reference points into the
// constant array and stays valid for the whole program.
const TSourceKind& source_kind(TInternDataSource kind) {
    const auto index = std::size_t(kind);
    // An enum class with a uint8_t underlying type can hold values above dsUnknown, for example 20
    // cast from a stored number. Such a value maps to the dsUnknown entry instead of reading past
    // the array, while 0 to 16 index directly.
    return kKinds[index < std::size(kKinds) ? index : std::size_t(K::dsUnknown)];
}

QString intern_data_source_caption(TInternDataSource source) {
    // Captions are read as UTF-8 because some, such as "Überwachung", hold non-ASCII text. The
    // link-only entries and dsUnknown have no caption and so give no text.
    return QString::fromUtf8(source_kind(source).caption);
}

QString intern_data_source_word(TInternDataSource source) {
    // Words are read as Latin-1. dsQUALIFY, dsMELDER, dsBATTERY, the link-only entries and
    // dsUnknown have no word and give no text. dsTIMER gives lower-case "timer", while its output
    // and action-list words are "TIMER".
    return QString::fromLatin1(source_kind(source).word);
}
