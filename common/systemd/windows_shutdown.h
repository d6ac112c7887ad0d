#pragma once
// Restart or shutdown of the computer through systemd (`systemctl reboot` / `systemctl poweroff`, the
// program settable by BVWINS_SYSTEMCTL).

#include <QString>

#include <functional>

// Computer: empty (or this computer's name) for this computer; any other computer is refused.
// Msg: when not empty, passed to systemd as the reason of the shutdown (--message=) and so logged.
// Time: seconds to wait before the request; the caller is blocked for that time.
// Force: ignores inhibitors and logged-in users (systemctl -i); the services still stop in order.
// Reboot: restart after the shutdown, else power off.
// True when systemd accepted the request. Every failure writes "Fehler beim Windows-Shutdown aufgetreten."
// through the log callback and gives false.
bool WindowsShutDown(const QString& Computer, const QString& Msg, quint16 Time, bool Force, bool Reboot,
                     const std::function<void(const QString&)>& log);
