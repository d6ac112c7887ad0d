"""The outage phase of the forwarding benchmark (run_bench.py).

The service restarted with the station's default attempts ([traffic] retries 4, retry_seconds
10), the alarm API refusing connections for --outage seconds while --outage-alarms alarms of one
group are sent; then the API answers again. Prints, for each alarm, the time from the moment the
API came back to its delivery, with the median and maximum (the promise: 30 s at the most), and
how many alarms were given up. Only requests the stand-in answered with success count as
delivered.

general_alarm: one telegram to the RIC linked to 20 groups while the API answers each request after
--slow seconds; prints when the 20 requests arrived after the telegram and how many requests the
API had in hand at once.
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
    state.set_mode("refuse")
    texts = []
    for i in range(args.outage_alarms):
        text = "Outage %d" % i
        texts.append(text)
        bench.send_telegram(decoder, sent, 0, text)  # one RIC, one group: in order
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
    print("  outage: the alarm API refused connections for %.0f s; %d alarms of one group sent at its "
          "start (retries 4, retry_seconds 10)" % (args.outage, args.outage_alarms))
    print("    delivered %d of %d, given up %d" % (len(after), args.outage_alarms, given_up))
    if after:
        values = list(after.values())
        print("    delivery after the API came back: median %.1f s, max %.1f s (promise: 30 s at the "
              "most; later attempts every 30 s, all at once after a delivery)"
              % (statistics.median(values), max(values)))
        print("    each alarm: " + ", ".join("%s %.1f s" % (t, after[t]) for t in texts if t in after))
    missing = [t for t in texts if t not in after]
    if missing:
        print("    not delivered within 300 s after the API came back: " + ", ".join(missing))


def general_alarm(bench, args, decoder, state, sent):
    """One telegram to the RIC linked to bench.GENERAL_GROUPS groups, the API answering after
    --slow seconds."""
    time.sleep(2.0)
    state.set_mode("slow:%g" % args.slow)
    state.most_in_flight = 0
    text = "Vollalarm"
    bench.send_telegram(decoder, sent, 0, text, bench.GENERAL_RIC)
    start = sent[text]
    deadline = time.monotonic() + 120
    with state.cond:
        while time.monotonic() < deadline:
            arrivals = [when for when, body in state.received if body.get("text") == text]
            if len(arrivals) >= bench.GENERAL_GROUPS:
                break
            state.cond.wait(0.2)
    arrivals = sorted(when - start for when, body in list(state.received) if body.get("text") == text)
    state.set_mode("success")
    print("  general alarm: one telegram to %d groups, the alarm API answering each after %.1f s"
          % (bench.GENERAL_GROUPS, args.slow))
    if arrivals:
        print("    %d of %d requests arrived, the first %.2f s and the last %.2f s after the telegram; "
              "at most %d in the API's hands at once"
              % (len(arrivals), bench.GENERAL_GROUPS, arrivals[0], arrivals[-1], state.most_in_flight))
    else:
        print("    no request arrived")
