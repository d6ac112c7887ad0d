#pragma once
// The telnet console's view of the service object. The commands whose features are built by
// other parts of the service reach them through the hooks marked below.

#include "service/host/consoles/telnet_console_host.h"

class TBVWinService;

class TServiceConsoleHost : public TTelnetConsoleHost {
public:
    explicit TServiceConsoleHost(TBVWinService& service) : service_(service) {}

    std::shared_ptr<const TServiceSettings> settings() const override;
    void reload() override;
    int debug_level() const override;
    void set_debug_level(int level) override;
    void log(const QString& text) override;
    bool runs(TConsoleFeature feature) const override;
    TListenPoint listen_point(TConsoleFeature feature) const override;
    QStringList telnet_identifiers() override;
    void telnet_trigger(const QString& text) override;
    void telnet_tcptest() override;
    bool send_sms(const QString& dnr, const QString& text) override;
    void update_websocket_identifier(const QString& identifier) override;

private:
    // The telnet-source intake, run in the console connection's thread (console_hooks.cpp).
    void consoles_telnet_alarm(const QString& identifier, const QString& message);

    TBVWinService& service_;
};
