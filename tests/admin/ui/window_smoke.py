#!/usr/bin/env python3
"""Starts the real administration program under Xvfb, waits for its main window, keeps a
screenshot of the screen as a test artifact and stops the program by its PID.

Usage: window_smoke.py PROGRAM ARTIFACT_DIR
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DEADLINE = 60 * max(1, int(os.environ.get("BVWINS_TEST_DEADLINE_SCALE", "1") or 1))


def wait_for(what, check):
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        result = check()
        if result:
            return result
        time.sleep(0.1)
    raise SystemExit("timed out waiting for " + what)


def main():
    program, artifacts = sys.argv[1], sys.argv[2]
    os.makedirs(artifacts, exist_ok=True)
    workdir = tempfile.mkdtemp(prefix="bvwinsadmin-smoke-")
    xvfb = None
    admin = None
    try:
        # Xvfb picks a free display and writes its number to the pipe.
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp"], pass_fds=(write_fd,))
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            display = ":" + pipe.readline().strip()
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", HOME=workdir)
        admin = subprocess.Popen([program, "--program-dir", workdir], env=env, cwd=workdir)

        def window():
            if admin.poll() is not None:
                raise SystemExit("the program ended with %d before its window showed" % admin.returncode)
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Brevant-WinS-Admin"],
                                   env=env, capture_output=True, text=True)
            return found.stdout.split()[0] if found.returncode == 0 and found.stdout.strip() else None

        wid = wait_for("the main window", window)
        title = subprocess.run(["xdotool", "getwindowname", wid], env=env, capture_output=True,
                               text=True).stdout.strip()
        if not re.fullmatch(r"Brevant-WinS-Admin \[\d+\.\d+\.\d+\.\d+\]", title):
            raise SystemExit("unexpected window title: %r" % title)
        shot = os.path.join(artifacts, "bvwinsadmin.xwd")
        subprocess.run(["xwd", "-root", "-silent", "-out", shot], env=env, check=True)
        if os.path.getsize(shot) < 1024:
            raise SystemExit("screenshot is empty")
        print("window %s titled %r, screenshot %s" % (wid, title, shot))
        admin.send_signal(signal.SIGTERM)
        admin.wait(timeout=DEADLINE)
        admin = None
        return 0
    finally:
        if admin is not None and admin.poll() is None:
            admin.kill()
            admin.wait()
        if xvfb is not None:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
