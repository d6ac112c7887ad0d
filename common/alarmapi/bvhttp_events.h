#pragma once
// The events of one alarm-API request. Each is raised only when assigned.

#include <QString>
#include <QStringList>
#include <functional>

struct TBVHTTP_Events {
    std::function<void(const QString& text)> Logging;
    // alarm: how log lines name the alarm (request_about); later: later attempts follow
    std::function<void(const QString& text, const QString& alarm, bool later)> SendSMS;
    std::function<void(const QString& ident, const QStringList& eventids)> SendEventIds;
    std::function<void(const QString& eventid, const QString& fileid, const QString& filename,
                       const QString& fileextension, const QString& filedata)>
        SendEventFile;
    std::function<void(int errorcode, const QString& apikey)> Error;
    std::function<void(const QString& apikey)> On_bv_apikey_success;
    std::function<void(int errorcode, const QString& apikey)> On_bv_apikey_error;
    // The administration program's client only: a group alarm the reply reports failed, or its
    // event IDs; On_bv_action_error and On_http_status are there for its users and never raised.
    std::function<void(const QString& errortext)> On_bv_triggeralarm_error;
    std::function<void(const QStringList& eventids)> On_bv_triggeralarm_success;
    std::function<void(const QString& errortext)> On_bv_action_error;
    std::function<void(const QStringList& groups)> On_bv_action_groups;
    std::function<void(const QString& statustext)> On_http_status;
    std::function<void(const QString& errortext)> On_http_error;
    std::function<void()> On_http_success;
};
