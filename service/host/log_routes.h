#pragma once
// The log routes of the service: one slot per source of log events, each writing the source's
// text into the service log behind the source's fixed prefix. Receivers and workers never hold
// the logger; the thread start-up connects their log signal to the matching slot here.

#include <QObject>
#include <QString>

class TServiceLogRoutes : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The service's only way into the log; thread-safe, never throws.
    virtual void writelog(const QString& text) = 0;
    // "TETRA: " + text.
    void writelog_TETRA(const QString& text);

    // The prefix that a route puts in front of its text, e.g. "CULT: " for
    // "workData_CULT_logging"; empty for an unknown handler name.
    static QString route_prefix(const char* handler);

public slots:
    void workData_ACTIONLIST_logging(const QString& text);
    void workData_CULT_logging(const QString& text);
    void workData_CDW_logging(const QString& text);
    void workData_FMS32_logging(const QString& text);
    void workData_FOLDERWATCH_logging(const QString& text);
    void workData_GSM_logging(const QString& text);
    void workData_HTTPTRIGGERSERVER_logging(const QString& text);
    void workData_HTTP_logging(const QString& text);
    void workData_IOW_logging(const QString& text);
    void workData_LARDIS_logging(const QString& text);
    void workData_LARDIS_logging2(const QString& text);
    void workData_MELDERIP_logging(const QString& text);
    void workData_MELDERIP_2_logging(const QString& text);
    void workData_MELDERIP_3_logging(const QString& text);
    void workData_MELDERIP_4_logging(const QString& text);
    void workData_MELDERIP_5_logging(const QString& text);
    void workData_MELDERIP_6_logging(const QString& text);
    void workData_MELDER_logging1(const QString& text);
    void workData_MELDER_logging2(const QString& text);
    void workData_MELDER_logging3(const QString& text);
    void workData_MELDER_logging4(const QString& text);
    void workData_MELDER_logging5(const QString& text);
    void workData_MELDER_logging6(const QString& text);
    void workData_MONITORD_logging(const QString& text);
    void workData_MQTT_logging(const QString& text);
    void workData_MULTICASTRECIVER_logging(const QString& text);
    void workData_ONBATTERY_logging(const QString& text);
    void workData_BVHTTP_logging(const QString& text);
    void workData_POC32_logging(const QString& text);
    void workData_PROXY_logging(const QString& text);
    void workData_RTS_logging(const QString& text);
    void workData_SQLiteLogger_logging(const QString& text);
    void workData_TETRACONTROL_logging(const QString& text);
    void workData_TETRA_logging1(const QString& text);
    void workData_TETRA_logging2(const QString& text);
    void workData_TETRA_logging3(const QString& text);
    void workData_TETRA_logging4(const QString& text);
    void workData_TETRA_logging5(const QString& text);
    void workData_TETRA_logging6(const QString& text);
    void workData_WEBSOCKET_logging(const QString& text);
    void workData_WUS_logging(const QString& text);
    void workData_SOUND1_logging(const QString& text);
    void workData_SOUND2_logging(const QString& text);
    void workData_SOUND3_logging(const QString& text);
    void workData_SOUND4_logging(const QString& text);
    void workData_SOUND_logging(const QString& text);
};
