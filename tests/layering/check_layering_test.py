#!/usr/bin/env python3
"""The layering check against fixture trees in a temporary directory: every row of the layering
is tried with one include it allows and one it forbids, and the script itself fails on a tree
with one forbidden include and passes on the same tree without it. The one-name check finds a
class or struct that two headers define, and only that."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
import check_layering  # noqa: E402

# (file, the header it includes, allowed)
CASES = [
    ("common/text/a.cpp", "common/ini/ini_file.h", True),
    ("common/text/a.cpp", "service/core/x.h", False),
    ("common/text/a.cpp", "admin/ui/base/admin_context.h", False),
    # The HTTP transport, the update units and the alarm-API client include each other in one
    # direction only.
    ("common/alarmapi/a.cpp", "common/http/curl_post.h", True),
    ("common/alarmapi/a.cpp", "common/update/update_file.h", True),
    ("common/update/u.cpp", "common/http/curl_post.h", True),
    ("common/update/u.cpp", "common/alarmapi/bvhttp_sender.h", False),
    ("common/http/c.cpp", "common/update/update_file.h", False),
    ("common/http/c.cpp", "common/alarmapi/bvhttp_sender.h", False),
    # The journal stands on the pipeline context and the queues; they don't include it back.
    ("service/core/journal/j.cpp", "service/core/queues/journal_ticket.h", True),
    ("service/core/journal/j.cpp", "service/core/pipeline_context.h", True),
    ("service/core/pipeline_context.h", "service/core/journal/journal.h", False),
    ("service/core/queues/q.h", "service/core/journal/journal_telegram.h", False),
    ("service/core/alarms/a.cpp", "service/core/queues/journal_ticket.h", True),
    ("service/receivers/r.cpp", "service/core/x.h", True),
    ("service/receivers/r.cpp", "service/intake/x.h", False),
    ("service/host/h.cpp", "updater/upgrade_cycle.h", False),
    ("service/host/h.cpp", "admin/ui/base/admin_context.h", False),
    ("updater/u.cpp", "common/update/update_reply.h", True),
    ("updater/u.cpp", "service/core/x.h", False),
    ("admin/db/d.cpp", "common/schema/x.h", True),
    ("admin/db/d.cpp", "admin/ui/base/admin_context.h", False),
    ("admin/db/d.cpp", "updater/zip_extract.h", False),
    ("admin/main.cpp", "admin/ui/shell/frm_admin.h", True),
    # base/ includes nothing else of admin/ui/.
    ("admin/ui/base/b.h", "admin/db/dm1.h", True),
    ("admin/ui/base/b.h", "admin/ui/base/c.h", True),
    ("admin/ui/base/b.h", "admin/ui/overview/o.h", False),
    ("admin/ui/base/b.h", "admin/ui/shell/s.h", False),
    ("admin/ui/base/b.h", "service/core/x.h", False),
    ("admin/ui/base/b.h", "updater/local_files.h", False),
    # Editor families include base/ and themselves only.
    ("admin/ui/editors/zvei_pocsag/e.cpp", "admin/ui/base/admin_context.h", True),
    ("admin/ui/editors/zvei_pocsag/e.cpp", "admin/ui/editors/zvei_pocsag/dlg.h", True),
    ("admin/ui/editors/zvei_pocsag/e.cpp", "admin/ui/editors/sds_fms/dlg.h", False),
    ("admin/ui/editors/zvei_pocsag/e.cpp", "admin/ui/overview/o.h", False),
    ("admin/ui/editors/zvei_pocsag/e.cpp", "admin/ui/shell/s.h", False),
    # The settings record of TAdminContext::settings(), but no settings page.
    ("admin/ui/editors/zvei_pocsag/e.cpp", "admin/ui/settings/admin_settings.h", True),
    ("admin/ui/keys/k.cpp", "admin/ui/settings/admin_settings.h", True),
    ("admin/ui/keys/k.cpp", "admin/ui/settings/general_page.h", False),
    ("admin/ui/base/b.h", "admin/ui/settings/admin_settings.h", False),
    # Pages include neither editors nor each other.
    ("admin/ui/overview/o.cpp", "admin/ui/base/overview_tree.h", True),
    ("admin/ui/overview/o.cpp", "admin/ui/overview/proxy.h", True),
    ("admin/ui/overview/o.cpp", "admin/ui/settings/p.h", False),
    ("admin/ui/overview/o.cpp", "admin/ui/editors/mqtt/e.h", False),
    # The settings record that TAdminContext::settings() gives, but no settings page.
    ("admin/ui/links/l.cpp", "admin/ui/settings/admin_settings.h", True),
    ("admin/ui/editors/mqtt/e.cpp", "admin/ui/settings/admin_settings.h", True),
    ("admin/ui/links/l.cpp", "admin/ui/settings/general_page.h", False),
    # Only shell/ composes pages and editors.
    ("admin/ui/shell/s.cpp", "admin/ui/overview/o.h", True),
    ("admin/ui/shell/s.cpp", "admin/ui/editors/mqtt/e.h", True),
    ("admin/ui/shell/s.cpp", "service/core/x.h", False),
]


# (text of a second header beside common/a.h, which defines struct TMelderData at namespace level;
# whether the tree then has a name defined twice)
TWIN_CASES = [
    ("struct TMelderData {\n    int port = 0;\n};\n", True),
    ("class TMelderData final : public QObject {\n};\n", True),
    ("template <class T> struct TMelderData {\n    T value;\n};\n", True),
    ("namespace x {\nstruct TMelderData {};\n}\n", False),
    ("namespace {\nstruct TMelderData {};\n}\n", False),
    ("struct TMelderData;\nclass TMelderData* find();\n", False),
    ("enum class TMelderData { a, b };\n", False),
    ("class TOuter {\n    struct TMelderData {\n        int n;\n    };\n};\n", False),
    ("// struct TMelderData {\n/* class TMelderData { */\nconst char* s = \"struct TMelderData {\";\n", False),
    ("void f() {\n    struct TMelderData {};\n}\n", False),
]


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


class LayeringCheck(unittest.TestCase):
    def test_every_row_allows_and_forbids(self):
        for path, target, allowed in CASES:
            with self.subTest(path=path, target=target), tempfile.TemporaryDirectory() as root:
                write(root, path, '#pragma once\n#include <QString>\n#include "%s"\n' % target)
                expected = [] if allowed else ["%s includes %s" % (path, target)]
                self.assertEqual(check_layering.check(root), expected)

    def test_the_script_fails_on_a_forbidden_include_and_passes_without_it(self):
        script = os.path.join(HERE, "check_layering.py")
        with tempfile.TemporaryDirectory() as root:
            write(root, "admin/ui/base/admin_context.h", '#include "admin/db/dm1.h"\n')
            write(root, "admin/ui/editors/mqtt/mqtt_editor.cpp",
                  '#include "admin/ui/base/admin_context.h"\n#include "admin/ui/editors/mqtt/mqtt_editor.h"\n')
            run = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stdout)

            write(root, "admin/ui/editors/mqtt/mqtt_editor.h", '#include "admin/ui/settings/mqtt_page.h"\n')
            run = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
            self.assertEqual(run.returncode, 1, run.stdout)
            self.assertIn("admin/ui/editors/mqtt/mqtt_editor.h includes admin/ui/settings/mqtt_page.h",
                          run.stdout)

    def test_a_class_or_struct_defined_in_two_headers_is_found(self):
        for text, twin in TWIN_CASES:
            with self.subTest(text=text), tempfile.TemporaryDirectory() as root:
                write(root, "common/a.h", "#pragma once\nstruct TMelderData {\n    bool aktiv;\n};\n")
                write(root, "admin/db/b.h", "#pragma once\n" + text)
                expected = ["TMelderData is defined in admin/db/b.h, common/a.h"] if twin else []
                self.assertEqual(check_layering.duplicate_types(root), expected)

    def test_the_script_fails_on_a_name_defined_twice(self):
        script = os.path.join(HERE, "check_layering.py")
        with tempfile.TemporaryDirectory() as root:
            write(root, "common/settings/records.h", "struct TMelderIniData {\n};\n")
            write(root, "admin/db/melder.h", "struct TMelderData {\n};\n")
            run = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stdout)

            write(root, "tests/support/melder.h", "namespace {\n}\nstruct TMelderData {\n};\n")
            run = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
            self.assertEqual(run.returncode, 1, run.stdout)
            self.assertIn("TMelderData is defined in admin/db/melder.h, tests/support/melder.h", run.stdout)


if __name__ == "__main__":
    unittest.main()
