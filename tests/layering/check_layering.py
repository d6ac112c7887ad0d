#!/usr/bin/env python3
"""Checks that the sources keep the layering of the code base.

common/ is the ground; service/core/ stands on it; service/intake/, service/receivers/ and
service/forwarding/ stand side by side on core; service/host/ is on top. A file may include
project headers only from its own layer and the layers below it. Prints every include that
breaks the rule and exits 1 when there is one.
"""

import os
import re
import sys

# Folder -> the folders whose headers it may include (besides its own).
ALLOWED = {
    "common/": ["common/"],
    "service/core/": ["common/", "service/core/"],
    "service/intake/": ["common/", "service/core/", "service/intake/"],
    "service/receivers/": ["common/", "service/core/", "service/receivers/"],
    "service/forwarding/": ["common/", "service/core/", "service/forwarding/"],
    "service/host/": ["common/", "service/"],
    "service/main.cpp": ["common/", "service/"],
    "admin/db/": ["common/", "admin/db/"],
    # The windows, pages and editors stand on the database layer.
    "admin/ui/": ["common/", "admin/db/", "admin/ui/"],
    # The updater is a program of its own beside the service: it stands on common/ only.
    "updater/": ["common/", "updater/"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(path):
    best = None
    for prefix in ALLOWED:
        if path == prefix or path.startswith(prefix):
            if best is None or len(prefix) > len(best):
                best = prefix
    return best


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    root = os.path.abspath(root)
    broken = []
    for top in ("common", "service", "admin", "updater"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                layer = layer_of(path)
                if layer is None:
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    if not target.startswith(("common/", "service/", "admin/", "updater/")):
                        continue
                    if not any(target.startswith(ok) for ok in ALLOWED[layer]):
                        broken.append("%s includes %s" % (path, target))
    for line in broken:
        print(line)
    print("%d include(s) across the layering" % len(broken))
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
