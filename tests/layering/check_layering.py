#!/usr/bin/env python3
"""Checks that the sources keep the layering of the code base.

common/ is the ground; service/core/ stands on it; service/intake/, service/receivers/ and
service/forwarding/ stand side by side on core; service/host/ is on top. The administration
program's database layer admin/db/ stands on common/, its windows admin/ui/ on admin/db/; inside
admin/ui/, base/ is the ground, every page folder and every editor family under editors/ stands on
base/ alone, and only shell/ includes pages and editors. The updater stands on common/ only. A
file may include project headers only from its own layer and the layers below it. Prints every
include that breaks the rule and exits 1 when there is one.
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
    # The windows, pages and editors stand on the database layer; inside admin/ui/ the rows below
    # (admin_ui_allowed) apply.
    "admin/ui/": ["common/", "admin/db/", "admin/ui/"],
    "admin/main.cpp": ["common/", "admin/"],
    # The updater is a program of its own beside the service: it stands on common/ only.
    "updater/": ["common/", "updater/"],
}

UI = "admin/ui/"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def admin_ui_allowed(path):
    """The folders a file below admin/ui/ may include.

    base/ includes nothing else of admin/ui/; shell/ composes and may include all of it; a page
    folder (any other folder directly below admin/ui/) and an editor family (a folder below
    editors/) include base/ and their own folder only: neither each other nor pages or editors.
    """
    # TAdminSettings is what TAdminContext::settings() gives: every page and editor may read it.
    ground = ["common/", "admin/db/", UI + "base/", UI + "settings/admin_settings.h"]
    parts = path[len(UI):].split("/")
    if len(parts) == 1:  # a file directly in admin/ui/
        return ground
    folder = parts[0]
    if folder == "base":
        return ground
    if folder == "shell":
        return ["common/", "admin/db/", UI]
    if folder == "editors":
        if len(parts) == 2:  # a file directly in editors/
            return ground
        return ground + [UI + "editors/" + parts[1] + "/"]
    return ground + [UI + folder + "/"]


def layer_of(path):
    best = None
    for prefix in ALLOWED:
        if path == prefix or path.startswith(prefix):
            if best is None or len(prefix) > len(best):
                best = prefix
    return best


def allowed_for(path):
    if path.startswith(UI):
        return admin_ui_allowed(path)
    layer = layer_of(path)
    return None if layer is None else ALLOWED[layer]


def check(root):
    """Every include below root that breaks the layering, as "<file> includes <header>"."""
    broken = []
    for top in ("common", "service", "admin", "updater"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                allowed = allowed_for(path)
                if allowed is None:
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    if not target.startswith(("common/", "service/", "admin/", "updater/")):
                        continue
                    if not any(target.startswith(ok) for ok in allowed):
                        broken.append("%s includes %s" % (path, target))
    return sorted(broken)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    broken = check(os.path.abspath(root))
    for line in broken:
        print(line)
    print("%d include(s) across the layering" % len(broken))
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
