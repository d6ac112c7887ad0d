#!/usr/bin/env python3
"""What a SIGKILL during a burst costs.

Runs the real BVWinS against the stand-in POC32 decoder and the stand-in alarm API (the helpers of
run_bench.py). For each kill point: a burst of --burst telegrams, each to a RIC of its own (one
linked group each, so none is a double), goes out in one write of the decoder; the service is
killed with SIGKILL that many milliseconds after the write, started again, and given --settle
seconds to deliver. Each burst is the first after a start: the service is started for it, and the
burst goes out 2.5 s after it connected to the decoder. Prints per kill point how many telegrams of the burst reached the alarm API, how many
the journal ran again, how many were lost and how many reached it more than once.

Usage: bench/kill_phase.py [--build build] [--burst 200] [--kills 10,20,...,100] [--runs 1]

It asserts nothing. Everything runs on 127.0.0.1 with ports chosen by the system.
"""

import argparse
import collections
import os
import shutil
import signal
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import run_bench  # noqa: E402  (beside this file)


def start_connected(service, decoder, connects):
    service.start()
    end = time.monotonic() + 30
    while decoder.events.count("CONNECTED") <= connects and time.monotonic() < end:
        time.sleep(0.05)
    time.sleep(2.5)  # the POC32 client ignores what arrives in its first second


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(run_bench.SOURCE, "build"))
    parser.add_argument("--burst", type=int, default=200, help="telegrams of each burst, one write")
    parser.add_argument("--kills", default="10,20,30,40,50,60,70,80,90,100",
                        help="milliseconds after the write at which the service is killed")
    parser.add_argument("--runs", type=int, default=1, help="bursts per kill point")
    parser.add_argument("--settle", type=float, default=120.0, help="seconds to deliver after the restart")
    args = parser.parse_args()
    kills = [int(k) for k in args.kills.split(",") if k.strip()]

    binary = os.path.join(args.build, "service", "BVWinS")
    if not os.access(binary, os.X_OK):
        sys.exit("no service program at %s (make build first)" % binary)
    program_dir = tempfile.mkdtemp(prefix="bvwins-kill-")
    server, state = run_bench.start_alarm_api()
    decoder = run_bench.Decoder()
    service = run_bench.Service(binary, program_dir + "/")
    try:
        with open(os.path.join(program_dir, "konfig.ini"), "w", encoding="utf-8") as f:
            f.write(run_bench.konfig(decoder.port, server.server_address[1], retries=5, retry_seconds=2))
        service.start()
        if not service.wait_for_log("Datenbank starten", 30):
            sys.exit("the service did not open its database:\n" + service.log_text()[-3000:])
        service.stop()
        run_bench.fill_database(os.path.join(program_dir, "bvwins.mdb"), args.burst)

        print("BVWinS: SIGKILL during a burst of %d POC32 telegrams (one write of the decoder)" % args.burst)
        print("  machine: %d cores, load average %.2f %.2f %.2f at the start"
              % ((os.cpu_count() or 0,) + os.getloadavg()))
        for run in range(args.runs):
            for kill_ms in kills:
                start_connected(service, decoder, decoder.events.count("CONNECTED"))
                tag = "K%d-%d" % (kill_ms, run)
                stamp = time.strftime("%d.%m.%Y %H:%M:%S")
                texts = ["%s %d" % (tag, i) for i in range(args.burst)]
                burst = "".join("%s\\tb\\tc\\t%07d\\te\\ta\\t%s\\r\\n" % (stamp, 1000001 + i, text)
                                for i, text in enumerate(texts))
                before = service.log_text().count("wird erneut verarbeitet")
                written = time.monotonic()
                decoder.send(burst)
                time.sleep(max(0.0, written + kill_ms / 1000.0 - time.monotonic()))
                service.proc.send_signal(signal.SIGKILL)
                service.proc.wait()
                start_connected(service, decoder, decoder.events.count("CONNECTED"))
                run_bench.wait_received(state, set(texts), time.monotonic() + args.settle)
                time.sleep(2.0)  # a second request of a telegram comes after the first
                arrived = collections.Counter(body.get("text") for _, body in state.received)
                got = [t for t in texts if arrived[t] > 0]
                doubled = sum(1 for t in texts if arrived[t] > 1)
                again = service.log_text().count("wird erneut verarbeitet") - before
                print("  kill %3d ms after the write: delivered %d of %d, run again from the journal %d, "
                      "lost %d, more than once %d"
                      % (kill_ms, len(got), args.burst, again, args.burst - len(got), doubled))
                service.stop()
    finally:
        service.stop()
        decoder.close()
        server.shutdown()
        shutil.rmtree(program_dir, ignore_errors=True)


if __name__ == "__main__":
    main()
