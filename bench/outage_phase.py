"""The outage phase of the forwarding benchmark (run_bench.py).

The service restarted with the station's default attempts ([traffic] retries 4, retry_seconds
10), the alarm API answering 500 for --outage seconds while --outage-alarms alarms are sent (one
linked group each); then the API answers again. Prints, for each alarm, the time from the moment
the API came back to its delivery, with the median and maximum, and how many alarms were given up.
Only requests the stand-in answered with success count as delivered.
"""

import os
import statistics
import time


def run(bench, args, service, program_dir, decoder, server, state, sent):
    """bench: the run_bench module, whose helpers (konfig, send_telegram, wait_received) it uses."""
    service.stop()
    with open(os.path.join(program_dir, "konfig.ini"), "w", encoding="utf-8") as f:
        f.write(bench.konfig(decoder.port, server.server_address[1], retries=4, retry_seconds=10))
    connects = service.log_text().count("POCS32: OnConnect")
    service.start()
    end = time.monotonic() + 30
    while service.log_text().count("POCS32: OnConnect") <= connects and time.monotonic() < end:
        time.sleep(0.1)
    time.sleep(2.5)  # the POC32 client ignores what arrives in its first second
    state.set_mode("status500")
    texts = []
    for i in range(args.outage_alarms):
        text = "Outage %d" % i
        texts.append(text)
        bench.send_telegram(decoder, sent, i, text)
    time.sleep(args.outage)
    back = time.monotonic()
    state.set_mode("success")
    bench.wait_received(state, set(texts), back + 300)
    after = {}
    for when, body in list(state.received):
        t = body.get("text")
        if t in texts and t not in after:
            after[t] = when - back
    given_up = service.log_text().count("Versuchen aufgegeben")
    print("  outage: the alarm API answered 500 for %.0f s; %d alarms sent at its start "
          "(retries 4, retry_seconds 10)" % (args.outage, args.outage_alarms))
    print("    delivered %d of %d, given up %d" % (len(after), args.outage_alarms, given_up))
    if after:
        values = list(after.values())
        print("    delivery after the API came back: median %.1f s, max %.1f s (later attempts "
              "30 s, 60 s, then every 120 s apart)" % (statistics.median(values), max(values)))
        print("    each alarm: " + ", ".join("%s %.1f s" % (t, after[t]) for t in texts if t in after))
    missing = [t for t in texts if t not in after]
    if missing:
        print("    not delivered within 300 s after the API came back: " + ", ".join(missing))
