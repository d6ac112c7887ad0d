#!/usr/bin/env python3
"""Starts Xvfb (1024 x 768) on a free display, waits until the display answers a client, then
starts the real administration program there and waits for its main window, checks that it opens
at 657 x 542 centred on the screen and asks the window manager for no minimum size above 640 x 480,
keeps a screenshot of the screen as a test artifact and stops the program by its PID. Then runs the
window test of the test program (WindowFits.*) on the same screen, which walks every page and
keeps a screenshot per page in ARTIFACT_DIR/pages/.

Usage: window_smoke.py PROGRAM ARTIFACT_DIR [TEST_PROGRAM]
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


SCREEN = (1024, 768)


def check_geometry(wid, env):
    """The window's client area is 657 x 542, centred, on the screen; its minimum size is at most
    640 x 480 (WM_NORMAL_HINTS)."""
    info = subprocess.run(["xwininfo", "-id", wid], env=env, capture_output=True, text=True,
                          check=True).stdout
    field = lambda name: int(re.search(r"^\s*%s:\s*(-?\d+)" % re.escape(name), info, re.M).group(1))
    x, y = field("Absolute upper-left X"), field("Absolute upper-left Y")
    width, height = field("Width"), field("Height")
    if (width, height) != (657, 542):
        raise SystemExit("the window opens %d x %d, not 657 x 542" % (width, height))
    if x < 0 or y < 0 or x + width > SCREEN[0] or y + height > SCREEN[1]:
        raise SystemExit("the window %d x %d at %d,%d leaves the screen" % (width, height, x, y))
    if abs(2 * x + width - SCREEN[0]) > 4 or abs(2 * y + height - SCREEN[1]) > 4:
        raise SystemExit("the window at %d,%d is not centred" % (x, y))
    hints = subprocess.run(["xprop", "-id", wid, "WM_NORMAL_HINTS"], env=env, capture_output=True,
                           text=True, check=True).stdout
    minimum = re.search(r"minimum size: (\d+) by (\d+)", hints)
    if minimum and (int(minimum.group(1)) > 640 or int(minimum.group(2)) > 480):
        raise SystemExit("the window asks for a minimum size of %s x %s" % minimum.groups())
    print("window %d x %d at %d,%d; %s" % (width, height, x, y,
                                           "minimum %s x %s" % minimum.groups() if minimum else "no minimum"))


def main():
    program, artifacts = sys.argv[1], sys.argv[2]
    os.makedirs(artifacts, exist_ok=True)
    workdir = tempfile.mkdtemp(prefix="bvwinsadmin-smoke-")
    xvfb = None
    admin = None
    try:
        # Xvfb picks a free display and writes its number to the pipe once it listens. By default
        # an X server resets when its last client leaves, and a client that connects during the
        # reset is dropped ("could not connect to display"): the window search below connects
        # and leaves every 100 ms while the program starts, so the server must not reset.
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=(write_fd,))
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number.isdigit():
            raise SystemExit("Xvfb ended with %s without a display" % xvfb.wait())
        display = ":" + number
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", HOME=workdir)

        def display_answers():
            if xvfb.poll() is not None:
                raise SystemExit("Xvfb ended with %d" % xvfb.returncode)
            return subprocess.run(["xdpyinfo", "-display", display], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode == 0

        # The program starts only on a display that has answered a client.
        wait_for("display %s to accept a connection" % display, display_answers)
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
        check_geometry(wid, env)
        shot = os.path.join(artifacts, "bvwinsadmin.xwd")
        subprocess.run(["xwd", "-root", "-silent", "-out", shot], env=env, check=True)
        if os.path.getsize(shot) < 1024:
            raise SystemExit("screenshot is empty")
        print("window %s titled %r, screenshot %s" % (wid, title, shot))
        admin.send_signal(signal.SIGTERM)
        admin.wait(timeout=DEADLINE)
        admin = None
        if len(sys.argv) > 3:
            pages = os.path.join(artifacts, "pages")
            shutil.rmtree(pages, ignore_errors=True)
            os.makedirs(pages)
            test_env = dict(env, BVWINS_WINDOW_SHOTS=pages, BVWINS_APT_GET="/nonexistent/apt-get")
            done = subprocess.run([sys.argv[3], "--gtest_filter=WindowFits.*"], env=test_env, cwd=workdir,
                                  timeout=DEADLINE * 5)
            if done.returncode != 0:
                raise SystemExit("the window test failed on the xcb platform")
            print("page screenshots in %s" % pages)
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
