#pragma once
// A service as the telnet console sees it: settings in memory, the GSM modem and the running
// threads as switches, and every call recorded. Safe to use from the console's threads.

#include "service/host/consoles/telnet_console_host.h"

#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <set>
#include <stdexcept>

class FakeHost : public TTelnetConsoleHost {
public:
    FakeHost() : settings_(std::make_shared<TServiceSettings>()) {}

    std::shared_ptr<const TServiceSettings> settings() const override { return settings_; }
    void reload() override {
        ++reloads;
        level = file_level.load();
    }
    int debug_level() const override { return level; }
    void set_debug_level(int l) override { level = l; }
    void log(const QString& text) override {
        QMutexLocker lock(&mutex_);
        logs << text;
    }
    bool runs(TConsoleFeature f) const override { return running.count(f) > 0; }
    TListenPoint listen_point(TConsoleFeature f) const override {
        return f == TConsoleFeature::HTTPServer ? http_listens : TListenPoint{};
    }
    QStringList telnet_identifiers() override { return identifiers; }
    void telnet_trigger(const QString& text) override {
        if (trigger_throws)
            throw std::runtime_error(text.toStdString());
        record("trigger:" + text);
    }
    void telnet_tcptest() override { record("tcptest"); }
    bool send_sms(const QString& dnr, const QString& text) override {
        record("sms:" + dnr + "|" + text);
        return modem;
    }
    void update_websocket_identifier(const QString& id) override { record("websocket:" + id); }

    TServiceSettings& s() { return *settings_; }
    QStringList log_lines() const {
        QMutexLocker lock(&mutex_);
        return logs;
    }

    std::shared_ptr<TServiceSettings> settings_;
    std::atomic<int> level{0};
    std::atomic<int> file_level{0};
    std::atomic<int> reloads{0};
    bool modem = false;
    std::atomic<bool> trigger_throws{false}; // the trigger fails with its text as the message
    std::set<TConsoleFeature> running;
    TListenPoint http_listens; // where the status page listens
    QStringList identifiers;
    QStringList logs;  // use log_lines() while a server runs
    QStringList calls; // read only once the server is closed

private:
    void record(const QString& call) {
        QMutexLocker lock(&mutex_);
        calls << call;
    }
    mutable QMutex mutex_;
};
