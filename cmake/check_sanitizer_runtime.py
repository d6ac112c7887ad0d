#!/usr/bin/env python3
"""Fails unless the sanitizer runtime is loaded in every program given.

check_sanitizer_runtime.py address|thread PROGRAM...

Each program is started with the sanitizer's help=1 (the runtime prints its flags while it starts,
before main) and, for AddressSanitizer, sleep_after_init, so that its memory map can be read: the
AddressSanitizer build needs AddressSanitizer with LeakSanitizer on and the UndefinedBehaviorSanitizer
runtime loaded; the ThreadSanitizer build needs ThreadSanitizer's flag list. The program is then killed; its own code
never runs under AddressSanitizer."""

import concurrent.futures
import os
import re
import select
import signal
import subprocess
import sys
import time

DEADLINE_S = 120


def wait_for_help(proc, marker):
    """Reads the program's error output until the runtime's flag list has come and a pause follows
    (the runtime sleeps after it), or the output ends."""
    seen = b""
    end = time.monotonic() + DEADLINE_S
    fd = proc.stderr.fileno()
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], 0.3 if marker in seen else 5)
        if not ready:
            if marker in seen:
                break
            continue
        chunk = os.read(fd, 65536)
        if not chunk:
            break
        seen += chunk
    return seen


def check(kind, program):
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    if kind == "address":
        name, marker = "ASAN_OPTIONS", b"Available flags for AddressSanitizer"
        extra = "help=1:sleep_after_init=600"
        needed = ["libasan", "libubsan"]
    else:
        name, marker = "TSAN_OPTIONS", b"Available flags for ThreadSanitizer"
        extra = "help=1"
        needed = []  # the flag list comes from the runtime's start: enough
    env[name] = (env.get(name, "") + ":" + extra).lstrip(":")
    try:
        proc = subprocess.Popen([program], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, env=env, start_new_session=True)
    except OSError as e:
        return [f"cannot start: {e.strerror}"]
    problems = []
    try:
        out = wait_for_help(proc, marker)
        if marker not in out:
            problems.append("the sanitizer runtime did not start (no flag list)")
        if kind == "address":
            match = re.search(rb"\tdetect_leaks\n\t\t- [^\n]*\(Current Value: (\w+)\)", out)
            if not match or match.group(1) != b"true":
                problems.append("LeakSanitizer is off (detect_leaks)")
        try:
            with open(f"/proc/{proc.pid}/maps") as f:
                maps = f.read()
        except OSError:
            maps = ""
        with open(program, "rb") as f:
            image = f.read()
        for lib in needed:
            # A runtime linked statically (clang's default) is part of the program itself.
            static = lib == "libubsan" and b"__ubsan_handle_" in image
            if f"/{lib}.so" not in maps and not static:
                problems.append(f"{lib} is not loaded")
    finally:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()
    return problems


def main():
    kind, programs = sys.argv[1], sys.argv[2:]
    failed = 0
    # Most of a check is waiting for the program's start: a few at a time.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(lambda program: check(kind, program), programs))
    for program, problems in zip(programs, results):
        status = "ok" if not problems else "; ".join(problems)
        print(f"{os.path.basename(program)}: {status}")
        failed += bool(problems)
    print(f"{len(programs) - failed} of {len(programs)} programs run with the {kind} sanitizers")
    return 1 if failed or not programs else 0


if __name__ == "__main__":
    sys.exit(main())
