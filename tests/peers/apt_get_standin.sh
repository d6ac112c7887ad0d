#!/bin/sh
# Stand-in for the package tool's simulated upgrade. It accepts only the read-only call
#     --simulate -o Debug::NoLocking=true dist-upgrade
# and then prints the file named by APT_STANDIN_OUTPUT (apt-get's own output with "Inst" lines)
# and exits with APT_STANDIN_EXIT (0 when unset). Any other call fails with 100. With
# APT_STANDIN_HANG set it prints nothing and waits (a search that never ends).
if [ "$#" -ne 4 ] || [ "$1" != "--simulate" ] || [ "$2" != "-o" ] || [ "$3" != "Debug::NoLocking=true" ] ||
    [ "$4" != "dist-upgrade" ]; then
    echo "E: unexpected call: $*" >&2
    exit 100
fi
if [ -n "$APT_STANDIN_HANG" ]; then
    exec sleep 600
fi
if [ -n "$APT_STANDIN_OUTPUT" ]; then
    cat "$APT_STANDIN_OUTPUT"
fi
if [ -n "$APT_STANDIN_EXIT" ] && [ "$APT_STANDIN_EXIT" != 0 ]; then
    echo "E: Could not open lock file /var/lib/dpkg/lock-frontend" >&2
fi
exit "${APT_STANDIN_EXIT:-0}"
