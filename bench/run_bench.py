#!/usr/bin/env python3
"""Forwarding benchmark of the alarm service.

Runs the real BVWinS against a stand-in POC32 decoder (tests/peers/decoder_server.py) and the
stand-in alarm API (tests/peers/alarm_api.py, run inside this process so that every request is
stamped the moment it arrives), with --rics configured RICs, each linked to one alarm group.
Two phases, each telegram to another RIC so that none is a double:

  steady: --count telegrams as a Poisson stream of --rate per second. Prints the latency from the
    decoder's send to the alarm API's receipt (median, 95th and 99th percentile, maximum) and the
    service's CPU time per alarm.
  burst: --burst telegrams within one second. Prints whether every one reached the alarm API
    exactly once, the time until the last arrived, the largest backlog seen (sent, not yet at
    the alarm API) and the service's peak memory.

  flood: --flood telegrams to RICs that match nothing (a busy paging channel), then one alarm;
    prints how long that alarm took from the decoder to the alarm API.
  group burst: --group-burst telegrams at once, each to a RIC linked to --groups alarm groups;
    prints the time from the first telegram to the last request at the alarm API.
  steady rate: --steady-rate telegrams a second for --steady-minutes minutes (10 by default; a
    shorter run by the option); prints the median and p95 latency of each minute, and how many
    had not arrived a minute after the last was sent.
  latency table (latency_phase.py): Poisson streams at --latency-rates (1, 10 and 50 a second),
    each for --latency-seconds; the median, p95, p99 and maximum latency at each rate.

  https: --https alarms one after the other over HTTPS (a stand-in with a certificate of its
    own, trusted through BVWINS_CA_FILE), first with a new connection for each alarm (the
    stand-in closes every connection), then on a kept connection; prints the service's CPU time
    per alarm (the CPU time of its threads, in nanoseconds), the median and p95 latency of each,
    and on how many new connections the TLS session was resumed. The service is started again
    for it.
  spool: the time an insert of the request spool takes on this disk (WAL, one row a
    transaction) with synchronous=NORMAL and with FULL, which the spool uses.

Before HTTPS: the service's CPU use and wake-ups (context switches of each thread) while idle
for --idle seconds (idle_phase.py). Last, the outage: the service restarted with the station's default attempts ([traffic]
retries 4, retry_seconds 10), the alarm API refusing connections for --outage seconds (180 by
default) while --outage-alarms alarms of one group are sent (bench/outage_phase.py); prints how long after the API came
back each alarm arrived (the promise: 30 s at the most), and how many were given up. Then the
general alarm: one telegram to a RIC linked to 20 groups while the API answers each request after
--slow seconds; prints when the 20 requests arrived and how many the API had in hand at once.
Only requests the stand-in answered with success (or late) count as arrived.
A phase with a count of 0 is left out. The machine's load is printed first.

It asserts nothing. Everything runs on 127.0.0.1 with ports chosen by the system.
"""

import argparse
import collections
import json
import os
import random
import shutil
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
PEERS = os.path.join(SOURCE, "tests", "peers")
sys.path.insert(0, PEERS)
import alarm_api  # noqa: E402  (the stand-in, used as a module)
import outage_phase  # noqa: E402  (bench/, beside this file)
import idle_phase  # noqa: E402
import latency_phase  # noqa: E402


class StampedState(alarm_api.State):
    """The stand-in's state, keeping each request with the time it arrived."""

    def __init__(self):
        super().__init__("success", json.dumps({"success": True}), "")
        self.received = []  # (monotonic time, body object)
        self.tls_resumed = {}  # text -> whether its request came on a resumed TLS session
        self.cond = threading.Condition()

    def append(self, entry):
        answer = entry.get("answer", "success")
        # A slow answer is a success that comes late; the request is stamped as it arrives.
        if answer != "success" and not answer.startswith("slow:"):
            return
        self.most_in_flight = max(getattr(self, "most_in_flight", 0), entry.get("in_flight", 0))
        now = time.monotonic()
        try:
            body = json.loads(entry.get("body") or "{}")
        except ValueError:
            body = {}
        with self.cond:
            self.received.append((now, body))
            self.tls_resumed[body.get("text")] = entry.get("tls_resumed", False)
            self.cond.notify_all()


class KeepingHandler(alarm_api.Handler):
    """The stand-in's handler; while the state says keep_alive it keeps each connection open."""

    def _answer(self, status, text, content_type="application/json; charset=utf-8"):
        if not getattr(self.server.state, "keep_alive", False):
            return super()._answer(status, text, content_type)
        data = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


class BenchServer(alarm_api.Server):
    def __init__(self, address, state, tls_context):
        self.state = state
        self.tls_context = tls_context
        alarm_api.ThreadingHTTPServer.__init__(self, address, KeepingHandler)


def start_alarm_api(tls_context=None):
    state = StampedState()
    state.keep_alive = False
    server = BenchServer(("127.0.0.1", 0), state, tls_context)
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
    thread.start()
    return server, state


def make_certificate(directory):
    """A self-signed certificate for 127.0.0.1; (cert, key) paths."""
    cert = os.path.join(directory, "bench-cert.pem")
    key = os.path.join(directory, "bench-key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    return cert, key


def spool_insert_times(directory, synchronous, count):
    """Milliseconds of each insert into a spool-like SQLite file (WAL, one row a transaction)."""
    path = os.path.join(directory, "spool-%s.db" % synchronous)
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("PRAGMA synchronous=%s" % synchronous)
    db.execute("CREATE TABLE spool (ID INTEGER PRIMARY KEY AUTOINCREMENT, CREATED_MS INTEGER, REQUEST TEXT)")
    text = json.dumps({"text": "x" * 400})
    times = []
    for i in range(count):
        t0 = time.perf_counter()
        db.execute("INSERT INTO spool (CREATED_MS, REQUEST) VALUES (?, ?)", (i, text))
        times.append((time.perf_counter() - t0) * 1000.0)
        db.execute("DELETE FROM spool WHERE ID = (SELECT MIN(ID) FROM spool)")
    db.close()
    return times


class Decoder:
    """tests/peers/decoder_server.py --kind poc32 as a child process."""

    def __init__(self):
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(PEERS, "decoder_server.py"), "--kind", "poc32"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.port = int(self.proc.stdout.readline().strip())
        self.events = []
        self.cond = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            with self.cond:
                self.events.append(line.rstrip("\n"))
                self.cond.notify_all()

    def wait_for(self, word, timeout):
        end = time.monotonic() + timeout
        with self.cond:
            while not any(e.startswith(word) for e in self.events):
                left = end - time.monotonic()
                if left <= 0:
                    return False
                self.cond.wait(left)
        return True

    def send(self, text):
        self.proc.stdin.write("SEND " + text + "\n")
        self.proc.stdin.flush()

    def close(self):
        try:
            self.proc.stdin.write("QUIT\n")
            self.proc.stdin.flush()
        except OSError:
            pass
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Service:
    def __init__(self, binary, program_dir):
        self.binary = binary
        self.dir = program_dir
        self.proc = None

    def start(self, env=None):
        self.proc = subprocess.Popen([self.binary, "--program-dir", self.dir], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def log_text(self):
        text = ""
        log_dir = os.path.join(self.dir, "log")
        if os.path.isdir(log_dir):
            for name in sorted(os.listdir(log_dir)):
                if name.startswith("BVWinS-"):
                    with open(os.path.join(log_dir, name), encoding="utf-8", errors="replace") as f:
                        text += f.read()
        return text

    def wait_for_log(self, text, timeout):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if text in self.log_text():
                return True
            if self.proc.poll() is not None:
                return False
            time.sleep(0.1)
        return False

    def cpu_seconds(self):
        return idle_phase.process_cpu_seconds(self.proc.pid)

    def cpu_ns(self):
        """CPU time of the threads running now, in nanoseconds (finer than cpu_seconds())."""
        return sum(sample[2] for sample in idle_phase.thread_samples(self.proc.pid).values())

    def status(self, key):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith(key + ":"):
                    return line.split(":", 1)[1].strip()
        return "?"

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def konfig(decoder_port, api_port, scheme="http", retries=1, retry_seconds=1):
    return ("[poc32]\naktiv=1\nhost=127.0.0.1\nport=%d\nttl=60\n"
            "[traffic]\nurl=%s://127.0.0.1:%d/api/custom/?\nretries=%d\nretry_seconds=%d\n"
            "sendername=Bench\n"
            "[debug]\nlevel=0\n[ipc]\naktiv=0\n") % (decoder_port, scheme, api_port, retries,
                                                  retry_seconds)


# The RICs of the group burst (each linked to several groups) and the RICs that match nothing; the
# RIC of the general alarm, linked to GENERAL_GROUPS groups.
BURST_RIC_BASE = 2000000
UNMATCHED_RIC_BASE = 3000000
GENERAL_RIC = "4000000"
GENERAL_GROUPS = 20


def fill_database(path, rics, burst_rics=0, groups=0):
    # Sub-address "0", as the administration program stores the telegrams' "a".
    db = sqlite3.connect(path, timeout=30)
    with db:
        db.execute("DELETE FROM api_pocsag")
        db.execute("DELETE FROM pocsag")
        db.executemany(
            "INSERT INTO pocsag (ID, BEZEICHNUNG, RIC, SUB, EXPRESSALARM, REGEX, AKTIV) "
            "VALUES (?, ?, ?, '0', 0, '', 1)",
            [(i, "Bench %d" % i, "%07d" % (1000000 + i)) for i in range(1, rics + 1)])
        db.executemany(
            "INSERT INTO api_pocsag (APIKEY, GRUPPENKUERZEL, POCSAGID, NACHRICHT, AKTIV, DELAY) "
            "VALUES (?, ?, ?, '[TEXT]', 1, 0)",
            [("BENCH%06d-key" % i, "G%d" % i, i) for i in range(1, rics + 1)])
        db.executemany(
            "INSERT INTO pocsag (ID, BEZEICHNUNG, RIC, SUB, EXPRESSALARM, REGEX, AKTIV) "
            "VALUES (?, ?, ?, '0', 0, '', 1)",
            [(rics + i, "Burst %d" % i, "%07d" % (BURST_RIC_BASE + i)) for i in range(1, burst_rics + 1)])
        db.executemany(
            "INSERT INTO api_pocsag (APIKEY, GRUPPENKUERZEL, POCSAGID, NACHRICHT, AKTIV, DELAY) "
            "VALUES (?, ?, ?, '[TEXT]', 1, 0)",
            [("BURSTGROUP%02d-key" % g, "B%d" % g, rics + i)
             for i in range(1, burst_rics + 1) for g in range(1, groups + 1)])
        general = rics + burst_rics + 1
        db.execute("INSERT INTO pocsag (ID, BEZEICHNUNG, RIC, SUB, EXPRESSALARM, REGEX, AKTIV) "
                   "VALUES (?, 'Vollalarm', ?, '0', 0, '', 1)", (general, GENERAL_RIC))
        db.executemany(
            "INSERT INTO api_pocsag (APIKEY, GRUPPENKUERZEL, POCSAGID, NACHRICHT, AKTIV, DELAY) "
            "VALUES (?, ?, ?, '[TEXT]', 1, 0)",
            [("GENERAL%02d-key" % g, "V%d" % g, general) for g in range(1, GENERAL_GROUPS + 1)])
    db.close()


def percentile(values, p):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    k = max(0, min(len(ordered) - 1, int(round(p / 100.0 * len(ordered) + 0.5)) - 1))
    return ordered[k]


def send_telegram(decoder, sent, n, text, ric=None):
    ric = ric or "%07d" % (1000000 + 1 + n)
    stamp = time.strftime("%d.%m.%Y %H:%M:%S")
    sent[text] = time.monotonic()
    decoder.send("%s\\tb\\tc\\t%s\\te\\ta\\t%s\\r\\n" % (stamp, ric, text))


def wait_received(state, texts, deadline, on_wait=None):
    """Waits until every text in texts has arrived or the deadline passes."""
    with state.cond:
        while time.monotonic() < deadline:
            got = {body.get("text") for _, body in state.received}
            if texts <= got:
                return
            if on_wait:
                on_wait(len(texts - got))
            state.cond.wait(0.2)


def https_phase(args, service, program_dir, decoder):
    """The service against a TLS stand-in: CPU and latency per alarm on new and on kept connections."""
    import ssl
    cert, key = make_certificate(program_dir)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(cert, key)
    server, state = start_alarm_api(context)
    try:
        with open(os.path.join(program_dir, "konfig.ini"), "w", encoding="utf-8") as f:
            f.write(konfig(decoder.port, server.server_address[1], "https"))
        env = dict(os.environ, BVWINS_CA_FILE=cert)
        decoder.events.clear()
        service.start(env)
        if not decoder.wait_for("CONNECTED", 30):
            print("  https: the service did not connect to the POC32 stand-in")
            return
        time.sleep(2.5)
        sent = {}
        for keep in (False, True):
            state.keep_alive = keep
            latencies = []
            cpu_ns = 0
            resumed = 0
            for i in range(args.https + 1):
                text = "Https %s %d" % ("kept" if keep else "new", i)
                before = service.cpu_ns()
                send_telegram(decoder, sent, i % args.rics, text)
                wait_received(state, {text}, time.monotonic() + 30)
                # The request is answered once it has arrived; the sender's work ends soon after.
                time.sleep(0.3)
                arrived = [when for when, body in state.received if body.get("text") == text]
                if i == 0 or not arrived:
                    continue  # the first opens the connection that the others keep
                cpu_ns += service.cpu_ns() - before
                resumed += bool(state.tls_resumed.get(text))
                latencies.append((arrived[0] - sent[text]) * 1000.0)
            if latencies:
                print("  https, %s: %d alarms, service CPU %.2f ms per alarm (incl. 0.3 s idle each), "
                      "latency median %.1f ms, p95 %.1f ms%s"
                      % ("a kept connection" if keep else "a new connection for each alarm", len(latencies),
                         cpu_ns / 1e6 / len(latencies), statistics.median(latencies),
                         percentile(latencies, 95),
                         "" if keep else "; TLS session resumed on %d of them" % resumed))
    finally:
        service.stop()
        server.shutdown()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--rics", type=int, default=10000)
    parser.add_argument("--count", type=int, default=300, help="telegrams to send")
    parser.add_argument("--rate", type=float, default=5.0, help="telegrams per second (mean)")
    parser.add_argument("--burst", type=int, default=1000, help="telegrams of the burst, sent within 1 s")
    parser.add_argument("--flood", type=int, default=1000, help="unmatched telegrams ahead of one alarm")
    parser.add_argument("--steady-rate", type=float, default=50.0, help="telegrams a second, steady phase")
    parser.add_argument("--steady-minutes", type=float, default=10.0, help="length of the steady phase")
    parser.add_argument("--group-burst", type=int, default=20, help="telegrams of the group burst")
    parser.add_argument("--groups", type=int, default=5, help="alarm groups linked to each burst RIC")
    parser.add_argument("--https", type=int, default=30, help="alarms of each HTTPS phase")
    parser.add_argument("--spool", type=int, default=200, help="inserts of the spool measurement")
    idle_phase.add_arguments(parser)
    latency_phase.add_arguments(parser)
    parser.add_argument("--outage", type=float, default=180.0, help="seconds the alarm API refuses")
    parser.add_argument("--outage-alarms", type=int, default=5, help="alarms sent during the outage")
    parser.add_argument("--slow", type=float, default=2.0,
                        help="seconds the alarm API takes to answer in the general alarm (0: left out)")
    parser.add_argument("--seed", type=int, default=None, help="seed of the arrival times")
    parser.add_argument("--keep", action="store_true", help="keep the program directory")
    parser.add_argument("--dir", default=None,
                        help="where the program directory is made (default: the system's temporary "
                             "directory); a tmpfs such as /dev/shm compares the spool without a disk")
    args = parser.parse_args()
    args.count = min(args.count, args.rics)
    args.burst = min(args.burst, args.rics - args.count)
    rng = random.Random(args.seed)

    binary = os.path.join(args.build, "service", "BVWinS")
    if not os.access(binary, os.X_OK):
        sys.exit("no service program at %s (make build first)" % binary)

    program_dir = tempfile.mkdtemp(prefix="bvwins-bench-", dir=args.dir)
    server, state = start_alarm_api()
    decoder = Decoder()
    service = Service(binary, program_dir + "/")
    try:
        with open(os.path.join(program_dir, "konfig.ini"), "w", encoding="utf-8") as f:
            f.write(konfig(decoder.port, server.server_address[1]))

        # First run: the service creates its database; then the RICs and links go in.
        service.start()
        if not service.wait_for_log("Datenbank starten", 30):
            sys.exit("the service did not open its database:\n" + service.log_text()[-3000:])
        service.stop()
        fill_database(os.path.join(program_dir, "bvwins.mdb"), args.rics, args.group_burst, args.groups)

        service.start()
        if not decoder.wait_for("CONNECTED", 30):
            sys.exit("the service did not connect to the POC32 stand-in:\n" + service.log_text()[-3000:])
        time.sleep(2.5)  # the POC32 client ignores what arrives in its first second

        sent = {}
        cpu_before = service.cpu_seconds()
        steady = set()

        def send_steady(n):
            text = "Bench %d" % n
            steady.add(text)
            send_telegram(decoder, sent, n, text)

        latency_phase.poisson_stream(rng, args.rate, args.count, send_steady)

        # Each send tick hands over one request.
        wait_received(state, steady, time.monotonic() + 30 + args.count * 0.2)
        cpu_after = service.cpu_seconds()

        latencies = []
        seen = collections.Counter(body.get("text") for _, body in state.received)
        for when, body in list(state.received):
            t0 = sent.get(body.get("text"))
            if t0 is not None and body.get("text") in steady:
                latencies.append((when - t0) * 1000.0)
        received = len(latencies)
        missing = sorted(steady - set(seen))

        print("BVWinS forwarding benchmark")
        print("  machine: %d cores, load average %.2f %.2f %.2f at the start"
              % ((os.cpu_count() or 0,) + os.getloadavg()))
        fs = subprocess.run(["stat", "-f", "-c", "%T", program_dir], capture_output=True, text=True)
        print("  program directory (spool and journal): %s (%s)" % (program_dir, fs.stdout.strip() or "?"))
        print("  configured RICs (one link each): %d" % args.rics)
        print("  steady: %d telegrams, Poisson arrivals at %.1f/s; requests received: %d"
              % (args.count, args.rate, received))
        if missing:
            print("    never arrived: %s" % ", ".join(missing[:10]))
        if latencies:
            print("    latency decoder send -> alarm API receipt: median %.1f ms, p95 %.1f ms, p99 %.1f ms, "
                  "max %.1f ms" % (statistics.median(latencies), percentile(latencies, 95),
                                   percentile(latencies, 99), max(latencies)))
        if received:
            print("    service CPU time per alarm: %.2f ms" % ((cpu_after - cpu_before) * 1000.0 / received))

        if args.burst > 0:
            burst = set()
            backlog = [0]
            start = time.monotonic()
            for i in range(args.burst):
                n = args.count + i
                due = start + i * (1.0 / args.burst)
                delay = due - time.monotonic()
                if delay > 0:
                    time.sleep(delay)
                text = "Burst %d" % n
                burst.add(text)
                send_telegram(decoder, sent, n, text)
            sent_at = time.monotonic() - start

            def note(left):
                backlog[0] = max(backlog[0], left)

            # One request per 100 ms send tick: a burst drains at ten a second.
            wait_received(state, burst, time.monotonic() + 60 + args.burst * 0.3, note)
            arrivals = [when for when, body in state.received if body.get("text") in burst]
            counts = collections.Counter(body.get("text") for _, body in state.received
                                         if body.get("text") in burst)
            once = sum(1 for t in burst if counts.get(t) == 1)
            doubled = sum(1 for t in burst if counts.get(t, 0) > 1)
            print("  burst: %d telegrams sent within %.2f s" % (args.burst, sent_at))
            print("    reached the alarm API exactly once: %d of %d (missing %d, more than once %d)"
                  % (once, args.burst, args.burst - once - doubled, doubled))
            if arrivals:
                print("    time until the last arrived: %.1f s" % (max(arrivals) - start))
            print("    largest backlog seen (sent, not yet at the alarm API): %d" % backlog[0])
            print("    service peak memory (VmHWM): %s" % service.status("VmHWM"))

        if args.flood > 0:
            time.sleep(2.0)
            for i in range(args.flood):
                send_telegram(decoder, sent, 0, "Flood %d" % i, "%07d" % (UNMATCHED_RIC_BASE + i))
            text = "After the flood"
            send_telegram(decoder, sent, args.rics - 1, text)
            wait_received(state, {text}, time.monotonic() + 60 + args.flood * 0.2)
            arrived = [when for when, body in state.received if body.get("text") == text]
            print("  flood: %d telegrams that match nothing, then one alarm" % args.flood)
            if arrived:
                print("    alarm delayed by: %.2f s (decoder send -> alarm API receipt)" % (arrived[0] - sent[text]))
            else:
                print("    the alarm never arrived")

        if args.group_burst > 0 and args.groups > 0:
            time.sleep(2.0)
            start = time.monotonic()
            for i in range(1, args.group_burst + 1):
                send_telegram(decoder, sent, 0, "Group burst %d" % i, "%07d" % (BURST_RIC_BASE + i))
            expected = args.group_burst * args.groups
            group_texts = {"Group burst %d" % i for i in range(1, args.group_burst + 1)}

            def burst_arrivals():
                return [when for when, body in state.received if body.get("text") in group_texts]

            deadline = time.monotonic() + 60 + expected * 0.3
            with state.cond:
                while len(burst_arrivals()) < expected and time.monotonic() < deadline:
                    state.cond.wait(0.2)
            arrivals = burst_arrivals()
            print("  group burst: %d telegrams x %d groups at once; requests arrived %d of %d"
                  % (args.group_burst, args.groups, len(arrivals), expected))
            if arrivals:
                print("    time until the last request: %.2f s" % (max(arrivals) - start))

        if args.steady_rate > 0 and args.steady_minutes > 0:
            time.sleep(2.0)
            total = int(args.steady_rate * args.steady_minutes * 60)
            texts = {}
            start = time.monotonic()

            def send_steady_rate(n):
                text = "Steady %d" % n
                texts[text] = int((time.monotonic() - start) // 60)
                # Another text each time: a RIC may come again without being a double.
                send_telegram(decoder, sent, n % args.rics, text)

            latency_phase.poisson_stream(rng, args.steady_rate, total, send_steady_rate)
            wait_received(state, set(texts), time.monotonic() + 60)
            by_minute = collections.defaultdict(list)
            for when, body in list(state.received):
                t = body.get("text")
                if t in texts:
                    by_minute[texts[t]].append((when - sent[t]) * 1000.0)
            arrived = sum(len(v) for v in by_minute.values())
            print("  steady rate: %d telegrams at %.0f/s (Poisson) for %.1f min; arrived %d, "
                  "not arrived a minute after the last: %d"
                  % (total, args.steady_rate, args.steady_minutes, arrived, total - arrived))
            for minute in sorted(by_minute):
                values = by_minute[minute]
                print("    minute %2d: median %8.1f ms, p95 %8.1f ms (%d alarms)"
                      % (minute + 1, statistics.median(values), percentile(values, 95), len(values)))

        latency_phase.latency_phase(
            args, rng, state, lambda n, text: send_telegram(decoder, sent, n % args.rics, text),
            lambda texts, deadline: wait_received(state, texts, deadline), percentile)
        time.sleep(2.0)
        print("  service peak memory (VmHWM) over the whole run: %s" % service.status("VmHWM"))
        if args.idle > 0:
            idle_phase.idle_phase(service.proc.pid, args.idle)

        if args.https > 0:
            service.stop()
            https_phase(args, service, program_dir, decoder)

        if args.spool > 0:
            fs = subprocess.run(["stat", "-f", "-c", "%T", program_dir], capture_output=True, text=True)
            print("  spool insert in %s (%s; WAL, %d single-row transactions):"
                  % (program_dir, fs.stdout.strip() or "?", args.spool))
            for mode in ("NORMAL", "FULL"):
                times = spool_insert_times(program_dir, mode, args.spool)
                print("    synchronous=%-6s median %.2f ms, p99 %.2f ms"
                      % (mode, statistics.median(times), percentile(times, 99)))

        if args.outage > 0 and args.outage_alarms > 0:
            outage_phase.run(sys.modules[__name__], args, service, program_dir, decoder, server, state, sent)
        if args.slow > 0:
            outage_phase.general_alarm(sys.modules[__name__], args, decoder, state, sent)
    finally:
        service.stop()
        decoder.close()
        server.shutdown()
        if args.keep:
            print("  program directory kept: %s" % program_dir)
        else:
            shutil.rmtree(program_dir, ignore_errors=True)


if __name__ == "__main__":
    main()
