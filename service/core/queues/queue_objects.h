#pragma once
// Hand-over objects of the alarm pipeline: each carries only the fields of its stage. The
// constructor takes its arguments in field order and copies them; an object belongs to its
// queue from enqueue until it is dequeued. Alarm records are carried as shared pointers: the
// object never decides alone when a record is released.

#include "common/constants/data_source.h"
#include "service/core/alarms/alarm_data.h"

#include <QDateTime>
#include <QString>

// One line received by the IPC server.
class TIPC_QueueObject {
public:
    explicit TIPC_QueueObject(const QString& Adata) : Fdata(Adata) {}
    QString Fdata;
};

// One message of a cloud WebSocket link.
class TWebSocketQueueObject {
public:
    TWebSocketQueueObject(const QString& Aapikey, const QString& Adata) : Fapikey(Aapikey), Fdata(Adata) {}
    QString Fapikey;
    QString Fdata;
};

// One switched IO-Warrior input.
class TIOW_In_QueueObject {
public:
    TIOW_In_QueueObject(const QString& Aserialnumber, int Aport, int Adevice, bool Astatus_on)
        : Fserialnumber(Aserialnumber), Fport(Aport), Fdevice(Adevice), Fstatus_on(Astatus_on) {}
    QString Fserialnumber;
    int Fport = 0;
    int Fdevice = 0;
    bool Fstatus_on = false;
};

// Outputs to switch for a matched row (source word as in column ALARMFROM, row ID).
class TIOW_Out_QueueObject {
public:
    TIOW_Out_QueueObject(const QString& Aalarmfrom, int Aalarmfromid)
        : Falarmfrom(Aalarmfrom), Falarmfromid(Aalarmfromid) {}
    QString Falarmfrom;
    int Falarmfromid = 0;
};

// An IO-Warrior input alarm that becomes due at `Falarmtime`; `Factiontime` is its creation time.
class TIOW_In_OnDelay_QueueObject {
public:
    TIOW_In_OnDelay_QueueObject(const QString& Aalarmfrom, int Aalarmfromid, const QDateTime& Aalarmtime)
        : Falarmfrom(Aalarmfrom), Falarmfromid(Aalarmfromid), Falarmtime(Aalarmtime),
          Factiontime(QDateTime::currentDateTime()) {}

    // Due once its alarm time is not after `now`.
    bool is_due(const QDateTime& now) const { return !(Falarmtime > now); }

    QString Falarmfrom;
    int Falarmfromid = 0;
    QDateTime Falarmtime;
    QDateTime Factiontime;
};

// Action lists to run for a matched row; the alarm record may be absent.
class TACTIONLIST_QueueObject {
public:
    TACTIONLIST_QueueObject(const QString& Aalarmfrom, int Aalarmfromid, const QString& Atext,
                            PAlarmData AAlarmData)
        : Falarmfrom(Aalarmfrom), Falarmfromid(Aalarmfromid), Ftext(Atext),
          FAlarmData(std::move(AAlarmData)) {}
    QString Falarmfrom;
    int Falarmfromid = 0;
    QString Ftext;
    PAlarmData FAlarmData;
};

class TZVEI_QueueObject {
public:
    TZVEI_QueueObject(const QString& Azvei, const QString& Asirene, TRequestApp Arequestapp)
        : Fzvei(Azvei), Fsirene(Asirene), Frequestapp(Arequestapp) {}
    QString Fzvei;
    QString Fsirene;
    TRequestApp Frequestapp = asUnknown;
};

class TPOCSAG_QueueObject {
public:
    TPOCSAG_QueueObject(const QString& Aric, const QString& Asub, const QString& Atext,
                        const QDateTime& Auhrzeit, TRequestApp Arequestapp)
        : Fric(Aric), Fsub(Asub), Ftext(Atext), Fuhrzeit(Auhrzeit), Frequestapp(Arequestapp) {}
    QString Fric;
    QString Fsub;
    QString Ftext;
    QDateTime Fuhrzeit;
    TRequestApp Frequestapp = asUnknown;
};

class TFMS_QueueObject {
public:
    TFMS_QueueObject(const QString& Akennung, const QString& Aissi, const QString& Astatus,
                     const QString& Atext, const QString& Arichtung)
        : Fkennung(Akennung), Fissi(Aissi), Fstatus(Astatus), Ftext(Atext), Frichtung(Arichtung) {}
    QString Fkennung;
    QString Fissi;
    QString Fstatus;
    QString Ftext;
    QString Frichtung;
};

class TSDS_QueueObject {
public:
    TSDS_QueueObject(const QString& Aservice, const QString& Aprotocol, const QString& Acalling_identity,
                     const QString& Acalling_identity_type, const QString& Acalled_identity,
                     const QString& Acalled_identity_type, const QString& Atext, TRequestApp Arequestapp,
                     PAlarmData AAlarmData)
        : Fservice(Aservice), Fprotocol(Aprotocol), Fcalling_identity(Acalling_identity),
          Fcalling_identity_type(Acalling_identity_type), Fcalled_identity(Acalled_identity),
          Fcalled_identity_type(Acalled_identity_type), Ftext(Atext), Frequestapp(Arequestapp),
          Falarmdata(std::move(AAlarmData)) {}
    QString Fservice;
    QString Fprotocol;
    QString Fcalling_identity;
    QString Fcalling_identity_type;
    QString Fcalled_identity;
    QString Fcalled_identity_type;
    QString Ftext;
    TRequestApp Frequestapp = asUnknown;
    PAlarmData Falarmdata;
};

class TMQTT_QueueObject {
public:
    TMQTT_QueueObject(const QString& Atopic, const QString& Atext) : Ftopic(Atopic), Ftext(Atext) {}
    QString Ftopic;
    QString Ftext;
};

// A matched `zvei` row to forward.
class TZVEI_API_QueueObject {
public:
    TZVEI_API_QueueObject(int Azveiid, TRequestApp Arequestapp)
        : Fzveiid(Azveiid), Frequestapp(Arequestapp) {}
    int Fzveiid = 0;
    TRequestApp Frequestapp = asUnknown;
};

// A matched `pocsag` row to forward.
class TPOCSAG_API_QueueObject {
public:
    TPOCSAG_API_QueueObject(int Aricid, const QString& Aric, const QString& Asub, const QString& Atext,
                            TRequestApp Arequestapp)
        : Fricid(Aricid), Fric(Aric), Fsub(Asub), Ftext(Atext), Frequestapp(Arequestapp) {}
    int Fricid = 0;
    QString Fric;
    QString Fsub;
    QString Ftext;
    TRequestApp Frequestapp = asUnknown;
};

// A matched `sds` row to forward; `Ftyp` 1 marks a status row.
class TSDS_API_QueueObject {
public:
    TSDS_API_QueueObject(int Asdsid, const QString& Aservice, const QString& Aprotocol,
                         const QString& Acalling_identity, const QString& Acalling_identity_type,
                         const QString& Acalled_identity, const QString& Acalled_identity_type,
                         const QString& Atext, int Atyp, const QString& Astatus, TRequestApp Arequestapp)
        : Fsdsid(Asdsid), Fservice(Aservice), Fprotocol(Aprotocol), Fcalling_identity(Acalling_identity),
          Fcalling_identity_type(Acalling_identity_type), Fcalled_identity(Acalled_identity),
          Fcalled_identity_type(Acalled_identity_type), Ftext(Atext), Ftyp(Atyp), Fstatus(Astatus),
          Frequestapp(Arequestapp) {}
    int Fsdsid = 0;
    QString Fservice;
    QString Fprotocol;
    QString Fcalling_identity;
    QString Fcalling_identity_type;
    QString Fcalled_identity;
    QString Fcalled_identity_type;
    QString Ftext;
    int Ftyp = 0;
    QString Fstatus;
    TRequestApp Frequestapp = asUnknown;
};

// A matched `mqtt` row to forward.
class TMQTT_API_QueueObject {
public:
    TMQTT_API_QueueObject(int Amqttid, const QString& Atopic, const QString& Atext)
        : Fmqttid(Amqttid), Ftopic(Atopic), Ftext(Atext) {}
    int Fmqttid = 0;
    QString Ftopic;
    QString Ftext;
};

// One text-recognition result, filled and emptied within one text-recognition call.
class TTE_QueueObject {
public:
    TTE_QueueObject(int Atypid, const QString& Aapikey, const QString& Agruppenkuerzel,
                    const QString& Anachricht, TRequestApp Arequestapp, PAlarmData Aalarmdata,
                    int Atextverarbeitungid)
        : Ftypid(Atypid), Fapikey(Aapikey), Fgruppenkuerzel(Agruppenkuerzel), Fnachricht(Anachricht),
          Frequestapp(Arequestapp), Falarmdata(std::move(Aalarmdata)),
          Ftextverarbeitungid(Atextverarbeitungid) {}
    int Ftypid = 0;
    QString Fapikey;
    QString Fgruppenkuerzel;
    QString Fnachricht;
    TRequestApp Frequestapp = asUnknown;
    PAlarmData Falarmdata;
    int Ftextverarbeitungid = 0;
};
