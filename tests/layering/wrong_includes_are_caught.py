#!/usr/bin/env python3
"""The layering check fails on includes that cross the layers, and on a status strip field
written anywhere but by its owner.

Each case copies the program's folders into a scratch tree, adds one line to one file and
runs scripts/check-layers on the copy: a wrong include must fail it and be named, an allowed
one must pass.
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

root = pathlib.Path(sys.argv[1]).resolve()
checker = root / "scripts" / "check-layers"
program_folders = ["analysis", "app", "calibration", "core", "datafile", "framework", "graph",
                   "instrument", "measurement", "modules", "printing", "quantification",
                   "settings", "tools"]

# (file to change, line to add, whether the check must fail, text the failure names)
cases = [
    ("core/real6.h", '#include "graph/window_graph.h"', True, "core/real6.h"),
    ("framework/menu.h", '#include "core/real6.h"', True, "framework/menu.h"),
    ("settings/settings.h", "#include <QString>", True, "Qt header"),
    ("instrument/modules.h", '#include "instrument/simulated/simulated_instruments.h"', True,
     "instrument/simulated/"),
    ("graph/window_graph.h", '#include "app/main_window.h"', True, "app/"),
    ("quantification/quantify.h", '#include "measurement/acquisition.h"', True, "measurement/"),
    ("measurement/acquisition.h", '#include "graph/window_graph.h"', True, "graph/"),
    ("graph/graph_mouse.cpp", '    host_.setControlText(status::Time, "");', True,
     "graph/graph_mouse.cpp"),
    ("app/status_strip_owner.cpp", '    host_.setControlText(status::Time, "");', False, ""),
    ("framework/qt/qt_convert.h", "#include <QFont>", False, ""),
    ("core/new_part/extra.h", '#include "core/real6.h"', False, ""),
]

failures = []
for path, line, must_fail, named in cases:
    with tempfile.TemporaryDirectory() as scratch:
        tree = pathlib.Path(scratch)
        for folder in program_folders:
            shutil.copytree(root / folder, tree / folder)
        target = tree / path
        target.parent.mkdir(parents=True, exist_ok=True)
        old = target.read_text() if target.exists() else ""
        target.write_text(old + "\n" + line + "\n")
        result = subprocess.run([sys.executable, str(checker), str(tree)],
                                capture_output=True, text=True)
        failed = result.returncode != 0
        if failed != must_fail or (must_fail and named not in result.stdout):
            failures.append(f"{path} + {line!r}: exit {result.returncode}, expected "
                            f"{'failure naming ' + named if must_fail else 'success'}\n"
                            f"{result.stdout}")

for failure in failures:
    print(failure)
print(f"layering cases as expected: {len(cases) - len(failures)} of {len(cases)}")
sys.exit(1 if failures else 0)
