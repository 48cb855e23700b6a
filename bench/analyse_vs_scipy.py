#!/usr/bin/python3
"""Times `velmora-tool analyse` against the same peak detection and integration written with
NumPy/SciPy, on the same data files, and prints the ratio.

    bench/analyse_vs_scipy.py [--tool PATH] [--repeat N] [--width S] [--cutoff PCT]
                              [--method maximum|calculated] [--table-only] [FILE.fia ...]

Runs under Debian's python3 (/usr/bin/python3, with python3-numpy and python3-scipy).
Without files it writes a full run (16300 points at 0.1 s, 50 injections, default axes
'0'/'100 s' and '-1'/'1 uA') with `velmora-tool create` into a temporary directory.

The tool's time is the wall time of one whole command (process start, file load, analysis,
output); the NumPy time is the file read and the analysis inside this process, so the ratio
is what an operator would see between the two ways of getting the table, not a measure of
the analysis loop alone (bench_analysis measures that). The script also says whether both
tables are identical. The NumPy version rounds the thresholds and the area window limits to
the stored precision as the program does; without that, a window end that falls on a
sample time of an evenly timed run takes one trapezoid more (on the generated run the
first peak's area moves from 2.445 to 2.463 uC).
"""
import argparse
import math
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np
from scipy import integrate

HEADER = 8
ITEM = 14
PARAMS = 759

# The unit tables as the program searches them: last row first.
TIME_UNITS = [("s", 1.0), ("min", 60.0), ("h", 3600.0), ("ms", 1e-3), ("us", 1e-6),
              ("ns", 1e-9), ("ps", 1e-12)]
CURRENT_UNITS = [("A", 1.0), ("mA", 1e-3), ("uA", 1e-6), ("nA", 1e-9), ("pA", 1e-12)]
CHARGE = [(1.0, "C"), (1e-3, "mC"), (1e-6, "uC"), (1e-9, "nC"), (1e-12, "pC")]


def real6(raw):
    """Values of an (n, 6) uint8 array of 6-byte reals."""
    raw = raw.astype(np.uint64)
    exponent = raw[:, 0].astype(np.int64)
    fraction = np.zeros(len(raw), dtype=np.uint64)
    for i in range(5, 0, -1):
        fraction = (fraction << np.uint64(8)) | raw[:, i]
    sign = np.where((fraction >> np.uint64(39)) & np.uint64(1), -1.0, 1.0)
    fraction &= np.uint64((1 << 39) - 1)
    value = sign * np.ldexp(1.0 + fraction.astype(np.float64) / 2.0**39, exponent - 129)
    return np.where(exponent == 0, 0.0, value)


def stored(x):
    """x rounded to the 6-byte real's 40 significant bits (ties to even), as the program
    rounds its thresholds and area window limits."""
    bits = np.array([x], dtype=np.float64).view(np.uint64)
    bits = (bits + np.uint64(0xFFF) + ((bits >> np.uint64(13)) & np.uint64(1))) & \
        ~np.uint64(0x1FFF)
    return float(bits.view(np.float64)[0])


def read_fia(path):
    data = np.fromfile(path, dtype=np.uint8)
    count = int(data[2]) | int(data[3]) << 8
    n = count - 1
    items = data[HEADER:HEADER + ITEM * n].reshape(n, ITEM)
    t = real6(items[:, 2:8])
    y = real6(items[:, 8:14])
    p = data[HEADER + ITEM * n + 2:HEADER + ITEM * n + 2 + PARAMS].tobytes()
    text = lambda off: p[off:off + 21].split(b"\0")[0].decode("latin-1")
    shift = real6(np.frombuffer(p[745:751], dtype=np.uint8).reshape(1, 6))[0]
    return t, y, shift, (text(640), text(661)), (text(682), text(703))


def parse_range(lower, upper, table):
    def quantity(s, need_unit):
        s = s.replace(" ", "")
        try:
            return float(s), None
        except ValueError:
            pass
        for name, factor in reversed(table):
            if name in s:
                return float(s.replace(name, "", 1)), (name, factor)
        raise ValueError(s)
    lo, lo_unit = quantity(lower, False)
    up, up_unit = quantity(upper, True)
    m = max(abs(lo), abs(up))
    decimals = 4 if m < 1 else 3 if m < 10 else 2 if m < 100 else 1 if m < 1000 else 0
    lo_v = lo * (lo_unit or up_unit)[1]
    up_v = up * up_unit[1]
    return max(abs(lo_v), abs(up_v)), decimals, up_unit[1], up_unit[0]


def fixed(v, d):
    q = round(abs(v) * 10**d + 1e-9)  # halves away from zero, as the table rounds
    s = f"{q / 10**d:.{d}f}"
    return ("-" if v < 0 else "") + s


def analyse_numpy(path, width, cutoff, calculated):
    t, y0, shift, time_texts, current_texts = read_fia(path)
    _, tdec, tfac, tunit = parse_range(*time_texts, TIME_UNITS)
    m, cdec, cfac, cunit = parse_range(*current_texts, CURRENT_UNITS)
    y = y0 + shift
    n = len(y)
    if n == 0:
        return "No data for analysis"
    factor, charge = next(((f, u) for f, u in CHARGE if f <= m), CHARGE[-1])
    h1 = stored(stored(cutoff * stored(0.012)) * m)
    h2 = stored(stored(cutoff * stored(0.008)) * m)
    mag = np.abs(y)
    starts = np.flatnonzero(mag[1:] > h1) + 1
    ends = np.flatnonzero(mag < h2)
    lines = ["Peak\tTime\tHeight\tArea", f"number\t[{tunit}]\t[{cunit}]\t[{charge}]",
             "\t".join(["---------"] * 4)]
    i, number = 0, 0
    while True:
        k = np.searchsorted(starts, i + 1)
        if k == len(starts):
            break
        s = starts[k]
        e_k = np.searchsorted(ends, s + 1)
        e = ends[e_k] if e_k < len(ends) else n - 1
        imax = s + int(np.argmax(mag[s:e + 1]))  # first of equal maxima
        tp, height = t[imax], y[imax]
        if calculated:
            yh = y[imax] / 2
            left = np.flatnonzero(y[1:imax] <= yh)
            j1 = left[-1] + 1 if len(left) else (0 if imax == 1 else 1)
            right = np.flatnonzero(y[imax + 1:n - 1] <= yh)
            j2 = imax + 1 + right[0] if len(right) else max(imax, n - 2)
            dt = t[j1:j2 + 1] - t[imax]
            if len(np.unique(dt)) < 3:
                return "Calculation error"
            q2, q1, q0 = np.polyfit(dt, y[j1:j2 + 1], 2)
            if q2 == 0:
                return "Calculation error"
            tp, height = t[imax] - q1 / (2 * q2), q0 - q1 * q1 / (4 * q2)
        r = np.searchsorted(t[imax + 1:], stored(tp + width / 2)) + imax + 1
        r = min(r, n - 1)
        lo = np.flatnonzero(t[1:imax] <= stored(tp - width / 2))
        l = lo[-1] + 1 if len(lo) else (0 if imax == 1 else 1)
        area = integrate.trapezoid(y[l:r + 1], t[l:r + 1]) / factor
        number += 1
        a = abs(area)
        ad = 0 if a > 1000 else 1 if a > 100 else 2 if a > 10 else 3 if a > 1 else 4
        lines.append(f"{number}\t{fixed(tp / tfac, tdec)}\t{fixed(height / cfac, cdec)}\t"
                     f"{fixed(area, ad)}")
        i = e
    return "\r\n".join(lines) + "\r\n"


def make_run(tool, folder):
    rng = np.random.default_rng(3)
    count, peaks = 16300, 50
    t = np.arange(count) * 0.1
    spacing = count * 0.1 / peaks
    since = np.fmod(t, spacing) - 5
    y = np.where(since < 0, 0.6e-6 * np.exp(-since**2 / 2), 0.6e-6 * np.exp(-since / 4))
    y += 2e-9 * t / 100 + rng.normal(0, 4e-9, count)
    points = os.path.join(folder, "run.txt")
    with open(points, "w") as f:
        f.writelines(f"{a:.4f} {b:.6e}\n" for a, b in zip(t, y))
    out = os.path.join(folder, "run.fia")
    subprocess.run([tool, "create", out, "--points", points], check=True)
    return out


def median_time(fn, repeat):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        result = fn()
        times.append(time.perf_counter() - start)
    return statistics.median(times), result


def peak_times(table):
    return [line.split("\t")[1] for line in table.split("\r\n")[3:] if line]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tool", default=os.path.join(here, "..", "build", "default", "tools",
                                                   "velmora-tool"))
    ap.add_argument("--repeat", type=int, default=20)
    ap.add_argument("--width", type=float, default=10.0)
    ap.add_argument("--cutoff", type=float, default=10.0)
    ap.add_argument("--method", choices=["maximum", "calculated"], default="maximum")
    ap.add_argument("--table-only", action="store_true",
                    help="print the NumPy/SciPy table of each file and nothing else (the "
                         "script as a process, for bench/process_compare.py)")
    ap.add_argument("files", nargs="*")
    args = ap.parse_args()
    if args.table_only:
        for path in args.files:
            sys.stdout.buffer.write(analyse_numpy(path, args.width, args.cutoff,
                                                  args.method == "calculated").encode("latin-1"))
        return

    with tempfile.TemporaryDirectory() as folder:
        files = args.files or [make_run(args.tool, folder)]
        for path in files:
            command = [args.tool, "analyse", path, "--width", str(args.width),
                       "--cutoff", str(args.cutoff), "--method", args.method]
            tool_s, tool_out = median_time(
                lambda: subprocess.run(command, check=True, capture_output=True).stdout,
                args.repeat)
            numpy_s, numpy_out = median_time(
                lambda: analyse_numpy(path, args.width, args.cutoff,
                                      args.method == "calculated"), args.repeat)
            tool_table = tool_out.decode("latin-1")
            same = tool_table == numpy_out
            print(f"{os.path.basename(path)}: velmora-tool analyse {tool_s * 1e3:.2f} ms, "
                  f"NumPy/SciPy {numpy_s * 1e3:.2f} ms, ratio tool/numpy "
                  f"{tool_s / numpy_s:.2f}; {len(peak_times(tool_table))} peaks, "
                  f"{'identical tables' if same else 'tables differ'}")
            if not same:
                sys.stdout.write("tool:\n" + tool_table + "numpy:\n" + numpy_out)


if __name__ == "__main__":
    main()
