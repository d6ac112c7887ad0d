#!/usr/bin/env python3
"""`make admin` builds, creates demo/konfig.ini as `make run` does and starts the administration
program on demo/: checked on the commands make would run (make -n, forcing every target).

Usage: make_admin_target.py SOURCE_DIR BUILD_DIR
"""

import subprocess
import sys


def commands(source, build, target):
    done = subprocess.run(["make", "-n", "-B", "--no-print-directory", "-C", source, target, "BUILD=" + build],
                          capture_output=True, text=True, check=True)
    return [line.strip() for line in done.stdout.splitlines()]


def main():
    source, build = sys.argv[1], sys.argv[2]
    admin = commands(source, build, "admin")
    run = commands(source, build, "run")
    start = build + "/admin/BVWinsAdmin --program-dir demo"
    problems = []
    if start not in admin:
        problems.append("make admin does not start %r" % start)
    if not any(line.startswith("cmake --build " + build) for line in admin):
        problems.append("make admin does not build")
    konfig = [line for line in run if "demo/konfig.ini" in line]
    if not konfig or any(line not in admin for line in konfig):
        problems.append("make admin does not create demo/konfig.ini as make run does: %r" % konfig)
    if admin and start in admin and admin.index(start) != len(admin) - 1:
        problems.append("make admin starts the program before its other steps")
    for problem in problems:
        print(problem)
    print("\n".join(admin))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
