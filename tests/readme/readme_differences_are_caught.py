#!/usr/bin/env python3
"""The README check passes on README.md and fails on a README that differs from --help.

Each case changes one line of the real README in a scratch copy and runs scripts/check-readme
on it: the check must fail and name the difference. The unchanged README must pass.
"""
import pathlib
import subprocess
import sys
import tempfile

root = pathlib.Path(sys.argv[1]).resolve()
build = sys.argv[2]
checker = root / "scripts" / "check-readme"
readme = (root / "README.md").read_text(encoding="utf-8")

# (text to replace, its replacement, text the failure names; empty: the check must pass)
cases = [
    ("", "", ""),
    ("[NAME] [--wait]", "[NAME]", '"velmora-sim hold" never shows --wait'),
    ("    velmora-sim replay off\n", "", 'no command line "velmora-sim replay off ...'),
    ("--format text|csv|json", "--format csv|json", '"velmora-tool export --format" never '
     "shows the value text"),
    ("    velmora-sim status\n", "    velmora-sim status\n    velmora-sim wobble 3\n",
     "velmora-sim wobble: not a command"),
    ("    velmora-tool info FILE.fia\n", "    velmora-tool info FILE.fia --deep\n",
     "velmora-tool info --deep: not an option"),
    ("    velmora-tool info FILE.fia\n", "    velmora-tool render a b --format png\n",
     "velmora-tool render --format: not an option"),
    ("--format csv|json]\n", "--format csv|xml]\n", "--format xml: --help lists csv|json"),
    ("`velmora --working-folder DIR`", "`velmora --working-dir DIR`",
     "velmora --working-dir: not an option"),
    ("| `packaging/` |", "| `packages/` |", "leaves out packaging/"),
    ("| `packaging/` |", "| `packages/` |", "names packages/, which does not exist"),
]

failures = 0
with tempfile.TemporaryDirectory() as scratch:
    for old, new, named in cases:
        if old and old not in readme:
            print(f"case {old!r}: not in README.md")
            failures += 1
            continue
        copy = pathlib.Path(scratch) / "README.md"
        copy.write_text(readme.replace(old, new, 1), encoding="utf-8")
        result = subprocess.run([sys.executable, str(checker), str(root), build, "--readme",
                                 str(copy)], capture_output=True, text=True, timeout=120)
        if not named:
            if result.returncode != 0:
                print(f"README.md as it is fails the check:\n{result.stdout}{result.stderr}")
                failures += 1
        elif result.returncode != 1 or named not in result.stdout:
            print(f"case {old!r} -> {new!r}: exit {result.returncode}, expected a line with "
                  f"{named!r}; the check said:\n{result.stdout}{result.stderr}")
            failures += 1
print(f"{len(cases) - failures} of {len(cases)} cases as expected")
sys.exit(1 if failures else 0)
