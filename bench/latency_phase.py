"""The latency table of the forwarding benchmark (run_bench.py): telegrams as a Poisson stream at each
of a few rates over plain HTTP, each to another RIC or with another text so that none is a double;
median, 95th and 99th percentile and maximum of the time from the decoder's send to the alarm
API's receipt at each rate, with the machine's load average (1 minute) when the rate ended. A rate starts once the requests of the one before have all arrived.
"""

import os
import statistics
import time


def add_arguments(parser):
    parser.add_argument("--latency-rates", default="1,10,50",
                        help="telegrams a second of the latency table, comma-separated (empty: none)")
    parser.add_argument("--latency-seconds", type=float, default=30.0, help="seconds of each rate")
    parser.add_argument("--latency-min", type=int, default=60, help="telegrams of each rate at the least")


def rates(args):
    return [float(r) for r in args.latency_rates.split(",") if r.strip()]


def poisson_stream(rng, rate, count, send_one):
    """Calls send_one(i) for i in range(count) at the arrival times of a Poisson stream of `rate` a
    second."""
    due = time.monotonic()
    for i in range(count):
        due += rng.expovariate(rate)
        delay = due - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        send_one(i)


def latency_phase(args, rng, state, send, wait_received, percentile):
    """send(n, text) sends telegram n; wait_received(texts, deadline) waits for their requests."""
    table = []
    serial = 0
    for rate in rates(args):
        count = max(args.latency_min, int(rate * args.latency_seconds))
        sent = {}

        def send_one(i, rate=rate, first=serial, sent=sent):
            text = "Latency %g %d" % (rate, first + i)
            sent[text] = time.monotonic()
            send(first + i, text)

        poisson_stream(rng, rate, count, send_one)
        serial += count
        wait_received(set(sent), time.monotonic() + 60)
        latencies = []
        for when, body in list(state.received):
            t0 = sent.get(body.get("text"))
            if t0 is not None:
                latencies.append((when - t0) * 1000.0)
        table.append((rate, count, latencies, os.getloadavg()[0]))
        time.sleep(1.0)

    if not table:
        return
    print("  latency decoder send -> alarm API receipt over HTTP (Poisson arrivals):")
    print("    %8s %8s %9s %9s %9s %9s %6s" % ("rate/s", "alarms", "median", "p95", "p99", "max", "load"))
    for rate, count, latencies, load in table:
        if not latencies:
            print("    %8g %8d   none arrived" % (rate, count))
            continue
        print("    %8g %8d %6.2f ms %6.2f ms %6.2f ms %6.1f ms %6.1f%s"
              % (rate, count, statistics.median(latencies), percentile(latencies, 95),
                 percentile(latencies, 99), max(latencies), load,
                 "" if len(latencies) == count else "  (%d arrived)" % len(latencies)))
