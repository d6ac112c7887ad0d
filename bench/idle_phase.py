"""The idle measurement of the forwarding benchmark (run_bench.py): the service's CPU use and its
wake-ups while nothing arrives.

A wake-up is a context switch of a thread (voluntary: it slept and was woken; involuntary: it was
preempted while running, rare in an idle service). Both counts come from
/proc/<pid>/task/<tid>/status, the CPU time of each thread from /proc/<pid>/task/<tid>/schedstat
(nanoseconds; the clock ticks of /proc/<pid>/stat are too coarse for a fraction of a per mille).
CPU of threads that end within the window is added from /proc/<pid>/stat.
"""

import os
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")


def add_arguments(parser):
    parser.add_argument("--idle", type=float, default=30.0, help="seconds of idle measurement")


def thread_samples(pid):
    """{(tid, name): (voluntary switches, involuntary switches, CPU ns)} of every thread."""
    result = {}
    task = "/proc/%d/task" % pid
    for tid in os.listdir(task):
        name, voluntary, involuntary, cpu_ns = "?", 0, 0, 0
        try:
            with open(os.path.join(task, tid, "status")) as f:
                for line in f:
                    if line.startswith("Name:"):
                        name = line.split(":", 1)[1].strip()
                    elif line.startswith("voluntary_ctxt_switches:"):
                        voluntary = int(line.split(":", 1)[1])
                    elif line.startswith("nonvoluntary_ctxt_switches:"):
                        involuntary = int(line.split(":", 1)[1])
            with open(os.path.join(task, tid, "schedstat")) as f:
                cpu_ns = int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            continue
        result[(tid, name)] = (voluntary, involuntary, cpu_ns)
    return result


def process_cpu_seconds(pid):
    """User and system CPU seconds of the process so far, threads that ended included (clock ticks)."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK  # utime, stime


def idle_phase(pid, seconds):
    """Samples the idle service for `seconds` and prints its CPU use and wake-ups per thread."""
    before = thread_samples(pid)
    ticks_before = process_cpu_seconds(pid)
    start = time.monotonic()
    time.sleep(seconds)
    after = thread_samples(pid)
    wall = time.monotonic() - start
    ticks = process_cpu_seconds(pid) - ticks_before

    rows = []
    for key, (voluntary, involuntary, cpu_ns) in after.items():
        v0, i0, c0 = before.get(key, (0, 0, 0))
        rows.append((key, (voluntary - v0) / wall, (involuntary - i0) / wall, (cpu_ns - c0) / 1e9))
    gone = [key for key in before if key not in after]
    cpu = sum(r[3] for r in rows)
    if gone:
        cpu = max(cpu, ticks)  # the ended threads' time is only in the process's clock ticks
    total_voluntary = sum(r[1] for r in rows)
    total_involuntary = sum(r[2] for r in rows)

    print("  idle: %.1f s with nothing arriving; load average %.2f %.2f %.2f, %d cores"
          % ((wall,) + os.getloadavg() + (os.cpu_count() or 0,)))
    print("    service CPU while idle: %.4f %% of a core (%.1f ms CPU over the window)"
          % (cpu * 100.0 / wall, cpu * 1000.0))
    print("    wake-ups while idle: %.2f /s in all %d threads (voluntary %.2f /s, involuntary %.2f /s)"
          % (total_voluntary + total_involuntary, len(rows), total_voluntary, total_involuntary))
    if gone:
        print("    threads that ended within the window: %s" % ", ".join("%s (%s)" % (n, t) for t, n in gone))
    for (tid, name), voluntary, involuntary, cpu_s in sorted(rows, key=lambda r: -(r[1] + r[2])):
        if voluntary + involuntary > 0:
            print("      %-22s %7.2f /s  CPU %7.3f ms" % ("%s (%s)" % (name, tid), voluntary + involuntary,
                                                       cpu_s * 1000.0))
    quiet = sum(1 for r in rows if r[1] + r[2] == 0)
    print("      %d threads without a wake-up" % quiet)
