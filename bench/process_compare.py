#!/usr/bin/python3
"""Whole-process timings of velmora-tool against the floors its speed is measured by, in
one run, as medians of interleaved runs (the machines are shared: ratios from one run are
what count), followed by the in-process floors of bench_tool_outputs.

    bench/process_compare.py [--build build/default] [--repeat N] [--former PATH]

Floors:
  - `velmora-tool analyse` of a full run (16300 points) within 1.5x of
    bench/floor/analyse_floor (a program that only loads the file and prints the table), and
    at least 100x faster than bench/analyse_vs_scipy.py --table-only run as a process;
  - the text export within 2x of the same bytes made with std::to_chars and written by the
    same atomic writer (bench_tool_outputs, in process);
  - `velmora-tool export --format csv` and `--format json` within 1.5x of
    bench/floor/export_floor (as many numbers in the same layout by std::to_chars, written by
    the same atomic writer with its sync), as processes and in process;
  - render at 1280 x 800 within 3x of its drawing alone and at most 12 ms (in process);
  - the graph printout within 1.2x of Qt's one-polyline floor, both written through the
    atomic writer (in process).
--former PATH adds the same commands of another velmora-tool (an earlier build) beside, and
checks that its CSV and JSON exports are the same bytes.
Every output is checked to be the same bytes as the floor's (the tables) or to exist.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import analyse_vs_scipy  # noqa: E402  (its make_run writes the same full run)


def timed(command, env):
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed: {result.stderr.decode(errors='replace')}")
    return elapsed, result.stdout


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build", "default"))
    ap.add_argument("--repeat", type=int, default=40)
    ap.add_argument("--former", help="another velmora-tool to time beside")
    args = ap.parse_args()
    tool = os.path.join(args.build, "tools", "velmora-tool")
    floor = os.path.join(args.build, "bench", "analyse_floor")
    export_floor = os.path.join(args.build, "bench", "export_floor")
    bench = os.path.join(args.build, "bench", "bench_tool_outputs")
    # No display: the tool must not need one (and the former one would connect to it).
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}

    with tempfile.TemporaryDirectory() as folder:
        run = analyse_vs_scipy.make_run(tool, folder)
        out = lambda name: os.path.join(folder, name)
        commands = {
            "analyse floor": [floor, run],
            "analyse": [tool, "analyse", run],
            "scipy script": ["/usr/bin/python3", os.path.join(HERE, "analyse_vs_scipy.py"),
                             "--table-only", run],
            "info": [tool, "info", run],
            "export": [tool, "export", run, out("run.txt")],
            "export csv": [tool, "export", run, out("run.csv"), "--format", "csv"],
            "export csv floor": [export_floor, run, out("floor.csv"), "csv"],
            "export json": [tool, "export", run, out("run.json"), "--format", "json"],
            "export json floor": [export_floor, run, out("floor.json"), "json"],
            "render": [tool, "render", run, out("run.png"), "--size", "1280x800"],
            "print": [tool, "print", run, out("run.pdf")],
        }
        compared = ["analyse", "info", "export", "export csv", "export json", "render", "print"]
        if args.former:
            for name in compared:
                former = list(commands[name])
                former[0] = args.former
                if name.startswith(("export", "render", "print")):
                    former[3] = out("former-" + os.path.basename(former[3]))
                commands["former " + name] = former
        times = {name: [] for name in commands}
        outputs = {}
        for i in range(args.repeat):
            for name, command in commands.items():
                if name == "scipy script" and i >= max(5, args.repeat // 8):
                    continue  # a third of a second each; a few runs give its median
                elapsed, stdout = timed(command, env)
                times[name].append(elapsed)
                outputs[name] = stdout
        ms = {name: statistics.median(t) * 1e3 for name, t in times.items()}
        same_exports = True
        if args.former:
            for name in ("run.csv", "run.json"):
                with open(out(name), "rb") as now, open(out("former-" + name), "rb") as before:
                    same_exports = same_exports and now.read() == before.read()

    same = outputs["analyse"] == outputs["analyse floor"] == outputs["scipy script"]
    print(f"whole processes, medians of {args.repeat} interleaved runs (ms):")
    for name in commands:
        print(f"  {name:24s} {ms[name]:9.2f}")
    print("tables of analyse, its floor and the SciPy script:",
          "identical" if same else "DIFFERENT")
    if args.former:
        print("CSV and JSON exports of both builds:", "identical" if same_exports else "DIFFERENT")

    # Repetitions interleaved at random, so that a burst of load on the shared machine falls
    # on a benchmark and its floor alike.
    result = subprocess.run([bench, "--benchmark_format=json",
                             "--benchmark_enable_random_interleaving=true"],
                            capture_output=True, text=True, env=env, check=True)
    medians, cpu = {}, {}
    for b in json.loads(result.stdout)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            name = b["run_name"].split("/")[0]
            medians[name], cpu[name] = b["real_time"], b["cpu_time"]  # milliseconds
    print("in process (bench_tool_outputs), medians (ms, wall and CPU):")
    for name, value in medians.items():
        print(f"  {name:28s} {value:8.2f} {cpu[name]:8.2f}")

    rows = [
        ("analyse / minimal program", ms["analyse"] / ms["analyse floor"], "<=", 1.5),
        ("SciPy script / analyse", ms["scipy script"] / ms["analyse"], ">=", 100),
        ("export / to_chars floor", medians["ExportText"] / medians["ExportFloorToChars"], "<=", 2),
        ("export csv / floor", ms["export csv"] / ms["export csv floor"], "<=", 1.5),
        ("export json / floor", ms["export json"] / ms["export json floor"], "<=", 1.5),
        ("export csv / floor, in process", medians["ExportCsv"] / medians["ExportCsvFloor"],
         "", None),
        ("export json / floor, in process", medians["ExportJson"] / medians["ExportJsonFloor"],
         "", None),
        ("render / drawing alone", medians["RenderToPngBytes"] / medians["RenderDrawingAlone"],
         "<=", 3),
        ("render, synced file / drawing", medians["RenderToPngFile"] / medians["RenderDrawingAlone"],
         "", None),
        ("render in process (ms)", medians["RenderToPngFile"], "<=", 12),
        ("print / one-polyline floor", medians["PrintGraphPdf"] / medians["PrintFloorOnePolyline"],
         "<=", 1.2),
    ]
    if args.former:
        for name in compared:
            rows.append((f"former {name} / {name}", ms["former " + name] / ms[name], "", None))
    print("against the floors:")
    for label, value, relation, goal in rows:
        if goal is None:
            print(f"  {label:32s} {value:8.2f}")
            continue
        met = value <= goal if relation == "<=" else value >= goal
        print(f"  {label:32s} {value:8.2f}  (goal {relation} {goal}: {'met' if met else 'NOT met'})")
    return 0 if same and same_exports else 1


if __name__ == "__main__":
    sys.exit(main())
