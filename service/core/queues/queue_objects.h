#pragma once
// Hand-over objects of the alarm pipeline: each carries only the fields of its stage. They are
// aggregates, built by the producer with designated initialisers and pushed in one step:
//     queues().POCSAG_Queue.push({.Fric = ric, .Fsub = sub, .Ftext = text, ...});
// every field has a default member initialiser, so a field left out keeps its default (and the
// compiler does not take it for a forgotten one). An object belongs to its queue from the push
// until it is dequeued. Alarm records are carried as shared pointers: the object never decides
// alone when a record is released. An accepted telegram and the hand-overs it leads to carry its
// journal row's ticket in one member, `Fjournal` (journal_ticket.h); a follow-on item is made of
// the item it follows through `follow_on`, which copies the ticket, and nowhere else.
//
// Each struct is followed by its hand-over declaration (handover.h): the container member of the
// service's queue set, the dispatcher branch's name and the container's place in the start.

#include "common/constants/data_source.h"
#include "service/core/alarms/alarm_data.h"
#include "service/core/queues/journal_ticket.h"
#include "service/core/queues/handover.h"

#include <QDateTime>
#include <QString>

// A follow-on item of `from` (a search's matched row, a delayed input alarm, a text-recognition
// result): `next` with from's journal ticket.
//     queues().ZVEI_API_Queue.push(follow_on(item, TZVEI_API_QueueObject{.Fzveiid = id}));
template <class Next, class From> Next follow_on(const From& from, Next next) {
    next.Fjournal = from.Fjournal;
    return next;
}

// One line received by the IPC server.
struct TIPC_QueueObject {
    QString Fdata{};
};
BV_HANDOVER(TIPC_QueueObject, TLockedQueue, IPC_Queue, "IPC", 0);

// One message of a cloud WebSocket link.
struct TWebSocketQueueObject {
    QString Fapikey{};
    QString Fdata{};
};
BV_HANDOVER(TWebSocketQueueObject, TLockedQueue, WebSocketMessageQueue, "WebSocketMessageQueue", 1);

// One switched IO-Warrior input.
struct TIOW_In_QueueObject {
    QString Fserialnumber{};
    int Fport = 0;
    int Fdevice = 0;
    bool Fstatus_on = false;
    TJournalRef Fjournal{}; // its telegram's journal row
};
BV_HANDOVER(TIOW_In_QueueObject, TLockedQueue, IOW_In_Queue, "IOW", 2);

// Outputs to switch for a matched row (source word as in column ALARMFROM, row ID).
struct TIOW_Out_QueueObject {
    QString Falarmfrom{};
    int Falarmfromid = 0;
};
BV_HANDOVER(TIOW_Out_QueueObject, TLockedQueue, IOW_Out_Queue, "IOW", 3);

// An IO-Warrior input alarm that becomes due at `Falarmtime`; `Factiontime` is its creation
// time, which the producer sets from its clock.
struct TIOW_In_OnDelay_QueueObject {
    // Due once its alarm time is not after `now`.
    bool is_due(const QDateTime& now) const { return !(Falarmtime > now); }

    QString Falarmfrom{};
    int Falarmfromid = 0;
    QDateTime Falarmtime{};
    QDateTime Factiontime{};
    TJournalRef Fjournal{}; // its telegram's journal row
};
BV_HANDOVER(TIOW_In_OnDelay_QueueObject, TLockedList, IOW_In_OnDelay_Queue, "IOW", 4);

// Action lists to run for a matched row; the alarm record may be absent.
struct TACTIONLIST_QueueObject {
    QString Falarmfrom{};
    int Falarmfromid = 0;
    QString Ftext{};
    PAlarmData FAlarmData{};
};
BV_HANDOVER(TACTIONLIST_QueueObject, TLockedQueue, ACTIONLIST_Queue, "ACTIONLIST_Queue", 5);

struct TZVEI_QueueObject {
    QString Fzvei{};
    QString Fsirene{};
    TRequestApp Frequestapp = asUnknown;
    TJournalRef Fjournal{}; // its telegram's journal row
};
BV_HANDOVER(TZVEI_QueueObject, TLockedQueue, ZVEI_Queue, "ZVEI_Queue", 6);

struct TPOCSAG_QueueObject {
    QString Fric{};
    QString Fsub{};
    QString Ftext{};
    QDateTime Fuhrzeit{};
    TRequestApp Frequestapp = asUnknown;
    TJournalRef Fjournal{}; // its telegram's journal row
};
BV_HANDOVER(TPOCSAG_QueueObject, TLockedQueue, POCSAG_Queue, "POCSAG_Queue", 7);

struct TFMS_QueueObject {
    QString Fkennung{};
    QString Fissi{};
    QString Fstatus{};
    QString Ftext{};
    QString Frichtung{};
    TJournalRef Fjournal{}; // its telegram's journal row
};
BV_HANDOVER(TFMS_QueueObject, TLockedQueue, FMS_Queue, "FMS_Queue", 8);

// The fields of an SDS that its queue item and its matched row's item both carry. An item made
// from another takes them whole: `TSDS_API_QueueObject api{sds};`.
struct TSDS_QueueFields {
    QString Fservice{};
    QString Fprotocol{};
    QString Fcalling_identity{};
    QString Fcalling_identity_type{};
    QString Fcalled_identity{};
    QString Fcalled_identity_type{};
    QString Ftext{};
};

// Built with its fields first: `TSDS_QueueObject{{.Fservice = s, ...}, requestapp, record}`.
struct TSDS_QueueObject : TSDS_QueueFields {
    TRequestApp Frequestapp = asUnknown;
    PAlarmData Falarmdata{};
    TJournalRef Fjournal{}; // its telegram's journal row
};
BV_HANDOVER(TSDS_QueueObject, TLockedQueue, SDS_Queue, "SDS_Queue", 9);

// A matched `zvei` row to forward.
struct TZVEI_API_QueueObject {
    int Fzveiid = 0;
    TRequestApp Frequestapp = asUnknown;
    TJournalRef Fjournal{}; // its telegram's journal row
};
BV_HANDOVER(TZVEI_API_QueueObject, TLockedQueue, ZVEI_API_Queue, "ZVEI_API_Queue", 10);

// A matched `pocsag` row to forward.
struct TPOCSAG_API_QueueObject {
    int Fricid = 0;
    QString Fric{};
    QString Fsub{};
    QString Ftext{};
    TRequestApp Frequestapp = asUnknown;
    TJournalRef Fjournal{}; // its telegram's journal row
};
BV_HANDOVER(TPOCSAG_API_QueueObject, TLockedQueue, POCSAG_API_Queue, "POCSAG_API_Queue", 11);

// A matched `sds` row to forward; `Ftyp` 1 marks a status row.
struct TSDS_API_QueueObject : TSDS_QueueFields {
    int Fsdsid = 0;
    int Ftyp = 0;
    QString Fstatus{};
    TRequestApp Frequestapp = asUnknown;
    TJournalRef Fjournal{}; // its telegram's journal row
};
BV_HANDOVER(TSDS_API_QueueObject, TLockedQueue, SDS_API_Queue, "SDS_API_Queue", 12);

// A matched `mqtt` row to forward.
struct TMQTT_API_QueueObject {
    int Fmqttid = 0;
    QString Ftopic{};
    QString Ftext{};
    TJournalRef Fjournal{}; // its telegram's journal row
};
BV_HANDOVER(TMQTT_API_QueueObject, TLockedQueue, MQTT_API_Queue, "MQTT_API_Queue", 13);

// (Place 14 of the start belongs to the alarm-API request queue, service_queues.h.)

struct TMQTT_QueueObject {
    QString Ftopic{};
    QString Ftext{};
    TJournalRef Fjournal{}; // its telegram's journal row
};
BV_HANDOVER(TMQTT_QueueObject, TLockedQueue, MQTT_Queue, "MQTT_Queue", 15);

// One text-recognition result, filled and emptied within one text-recognition call (the
// dispatcher does not take this queue). It carries the SDS text it was recognised in and that SDS's
// journal row, so that a request left over by a failed call goes out with its own text and keeps
// its telegram open until then.
struct TTE_QueueObject {
    int Ftypid = 0;
    QString Fapikey{};
    QString Fgruppenkuerzel{};
    QString Fnachricht{};
    TRequestApp Frequestapp = asUnknown;
    PAlarmData Falarmdata{};
    int Ftextverarbeitungid = 0;
    QString Ftext{};
    int Ffailures = 0;      // hand-overs to the forwarding that failed
    TJournalRef Fjournal{}; // its SDS's journal row
};
BV_HANDOVER(TTE_QueueObject, TLockedQueue, TEXTERKENNUNG_Queue, nullptr, 17);
