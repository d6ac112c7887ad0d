#!/usr/bin/env python3
"""Checks that the sources keep the layering of the code base.

common/ is the ground; service/core/ stands on it; service/intake/, service/receivers/ and
service/forwarding/ stand side by side on core; service/host/ is on top. The administration
program's database layer admin/db/ stands on common/, its windows admin/ui/ on admin/db/; inside
admin/ui/, base/ is the ground, every page folder and every editor family under editors/ stands on
base/ alone, and only shell/ includes pages and editors. The updater stands on common/ only. A
file may include project headers only from its own layer and the layers below it. Inside common/,
the shared HTTP transport common/http/ includes neither the alarm-API client common/alarmapi/
nor the update units common/update/, and common/update/ does not include the alarm-API client,
which includes both: no include circle between them. Neither service/core/ itself nor its queues
include the journal service/core/journal/, which stands on both.

Besides, no two headers of the tree define a class or struct of the same (namespace-qualified)
name: such twins linked into one program break the one-definition rule without a word from the
compiler or the linker. Prints every include that breaks the rule and every such name, and exits 1
when there is one.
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

# Folder -> the folders whose headers it must not include although its row above allows them.
FORBIDDEN = {
    "common/http/": ["common/alarmapi/", "common/update/"],
    "common/update/": ["common/alarmapi/"],
}

# A folder (its own files, not those of its subfolders) -> the folders its files must not include.
FORBIDDEN_HERE = {
    # The journal stands on the pipeline context and the queues, which carry its tickets
    # (service/core/queues/journal_ticket.h): neither includes it back.
    "service/core/": ["service/core/journal/"],
    "service/core/queues/": ["service/core/journal/"],
}

UI = "admin/ui/"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def admin_ui_allowed(path):
    """The folders a file below admin/ui/ may include.

    base/ includes nothing else of admin/ui/; shell/ composes and may include all of it; a page
    folder (any other folder directly below admin/ui/) and an editor family (a folder below
    editors/) include base/ and their own folder only: neither each other nor pages or editors.
    """
    ground = ["common/", "admin/db/", UI + "base/"]
    parts = path[len(UI):].split("/")
    if len(parts) == 1:  # a file directly in admin/ui/
        return ground
    folder = parts[0]
    if folder == "base":
        return ground
    if folder == "shell":
        return ["common/", "admin/db/", UI]
    # The settings record that TAdminContext::settings() hands out is read by pages and editors.
    ground = ground + [UI + "settings/admin_settings.h"]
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


def forbidden_for(path):
    here = FORBIDDEN_HERE.get(path.rsplit("/", 1)[0] + "/", [])
    for prefix, folders in FORBIDDEN.items():
        if path.startswith(prefix):
            return folders + here
    return here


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
                forbidden = forbidden_for(path)
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    if not target.startswith(("common/", "service/", "admin/", "updater/")):
                        continue
                    if (not any(target.startswith(ok) for ok in allowed)
                            or any(target.startswith(no) for no in forbidden)):
                        broken.append("%s includes %s" % (path, target))
    return sorted(broken)


# The folders whose headers take part in the one-name check (the programs and their tests).
TYPE_FOLDERS = ("common", "service", "admin", "updater", "tests", "bench")

# Comments, string and character literals, and preprocessor lines (continued ones included).
NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|^\s*#(?:\\\n|[^\n])*',
                   re.S | re.M)
# What opens or closes a brace level: a namespace, a class or struct definition (not a forward
# declaration, nor an enum class), or any other brace.
BRACES = re.compile(
    r"\bnamespace\s*(?P<ns>[A-Za-z_]\w*(?:\s*::\s*\w+)*)?\s*\{"
    r"|\bextern\s*\{"
    r"|(?<!\benum\s)(?<!\benum\s\s)\b(?:class|struct)\s+(?:alignas\s*\([^)]*\)\s*)?"
    r"(?:[A-Z][A-Z0-9_]+\s+)?(?P<type>[A-Za-z_]\w*)\s*(?:final\s*)?(?::[^;{}()]*)?\{"
    r"|(?P<open>\{)|(?P<close>\})")


def defined_types(text):
    """The classes and structs a header defines at namespace level, each with its namespaces
    ("a::TName"); those of an anonymous namespace are left out (each file has its own)."""
    text = NOISE.sub(" ", text)
    stack = []  # one entry per open brace: a namespace name, "" for anonymous, or None
    names = []
    for m in BRACES.finditer(text):
        if m.group("close"):
            if stack:
                stack.pop()
            continue
        at_namespace_level = all(entry is not None for entry in stack)
        if m.group("type"):
            if at_namespace_level and "" not in stack:
                names.append("::".join([n for n in stack if n] + [m.group("type")]))
            stack.append(None)
        elif m.group("open"):
            stack.append(None)
        elif m.group(0).startswith("extern"):
            stack.append("extern")
        else:
            ns = m.group("ns")
            stack.append(re.sub(r"\s+", "", ns) if ns else "")
    return [n.replace("extern::", "") for n in names]


def duplicate_types(root):
    """Every class or struct name that more than one header below root defines, as
    "<name> is defined in <header>, <header>"."""
    where = {}
    for top in TYPE_FOLDERS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(".h"):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    for type_name in set(defined_types(f.read())):
                        where.setdefault(type_name, []).append(path)
    return sorted("%s is defined in %s" % (name, ", ".join(sorted(paths)))
                  for name, paths in where.items() if len(paths) > 1)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    broken = check(os.path.abspath(root))
    for line in broken:
        print(line)
    print("%d include(s) across the layering" % len(broken))
    twins = duplicate_types(os.path.abspath(root))
    for line in twins:
        print(line)
    print("%d class or struct name(s) defined in more than one header" % len(twins))
    return 1 if broken or twins else 0


if __name__ == "__main__":
    sys.exit(main())
