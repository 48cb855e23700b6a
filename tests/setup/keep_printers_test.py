#!/usr/bin/env python3
"""scripts/keep-printers puts the print service's queues and default printer back as noted.

A print service of the test's own (a cupsd with its configuration, spool and socket in a
scratch folder, reached through CUPS_SERVER) stands for the machine's. Each case gives it
queues and a default printer, notes them, then does to it what the PDF printer driver's
installation does (a queue "PDF", made the default where there is none), and restores: lpstat
-d and lpstat -p must read as before. Exit 77 (skipped) where no such service can run here.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

root = pathlib.Path(sys.argv[1]).resolve()
keep = root / "scripts" / "keep-printers"


def skip(why):
    print(f"skipped: {why}")
    sys.exit(77)


cupsd = shutil.which("cupsd", path="/usr/sbin:/usr/bin:/sbin")
if os.geteuid() != 0:
    skip("a print service of its own needs root")
if not cupsd or not shutil.which("lpadmin", path="/usr/sbin:/usr/bin") or not shutil.which("lpstat"):
    skip("cupsd, lpadmin or lpstat is not installed (scripts/setup installs them)")


def lpstat(env):
    out = subprocess.run(["lpstat", "-d", "-p"], env=env, capture_output=True, text=True)
    return "\n".join(line.split(" since ")[0] for line in out.stdout.splitlines())


def lpadmin(env, *args):
    subprocess.run(["lpadmin", *args], env=env, check=True, capture_output=True, timeout=30)


def run_case(name, queues, default):
    with tempfile.TemporaryDirectory() as scratch:
        d = pathlib.Path(scratch)
        os.chmod(d, 0o755)
        for sub in ["conf", "spool", "spool/tmp", "cache", "state", "log", "run"]:
            (d / sub).mkdir()
        sock = d / "run" / "cups.sock"
        (d / "conf" / "cups-files.conf").write_text(
            f"ServerRoot {d}/conf\nRequestRoot {d}/spool\nTempDir {d}/spool/tmp\n"
            f"CacheDir {d}/cache\nStateDir {d}/state\nErrorLog {d}/log/error_log\n"
            f"AccessLog {d}/log/access_log\nPageLog {d}/log/page_log\nUser lp\nGroup lp\n"
            "SystemGroup root\n")
        (d / "conf" / "cupsd.conf").write_text(
            f"Listen {sock}\nBrowsing No\nDefaultAuthType None\nWebInterface No\n"
            "<Policy default>\n<Limit All>\nOrder deny,allow\nAllow all\n</Limit>\n</Policy>\n")
        service = subprocess.Popen([cupsd, "-f", "-c", str(d / "conf" / "cupsd.conf"), "-s",
                                    str(d / "conf" / "cups-files.conf")],
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            env = dict(os.environ, CUPS_SERVER=str(sock), LC_ALL="C")
            for _ in range(100):
                if service.poll() is not None:
                    skip(f"cupsd did not start here: {service.stdout.read().decode().strip()}")
                if sock.exists() and subprocess.run(["lpstat", "-r"], env=env, capture_output=True,
                                                    text=True).stdout.startswith("scheduler is running"):
                    break
                time.sleep(0.1)
            else:
                skip("cupsd did not answer within 10 s")
            for q in queues:
                lpadmin(env, "-p", q, "-E", "-v", f"ipp://127.0.0.1:9/printers/{q}")
            if default:
                lpadmin(env, "-d", default)
            before = lpstat(env)
            noted = d / "noted"
            subprocess.run([keep, "note", noted], env=env, check=True)
            # What the driver's installation does to the print service.
            lpadmin(env, "-p", "PDF", "-E", "-v", "ipp://127.0.0.1:9/printers/PDF")
            if not default:
                lpadmin(env, "-d", "PDF")
            changed = lpstat(env)
            restored = subprocess.run([keep, "restore", noted], env=env, capture_output=True,
                                      text=True)
            after = lpstat(env)
            problems = []
            if changed == before:
                problems.append("the installation's queue changed nothing: the case shows nothing")
            if restored.returncode != 0:
                problems.append(f"restore failed: {restored.stderr.strip()}")
            if after != before:
                problems.append(f"lpstat -d -p before:\n{before}\nafter:\n{after}")
            for p in problems:
                print(f"{name}: {p}")
            return not problems
        finally:
            service.terminate()
            service.wait(timeout=15)


cases = [
    ("a queue that is the default", ["Office"], "Office"),
    ("two queues, no default", ["Office", "Lab"], ""),
    ("no queue at all", [], ""),
]
passed = sum(run_case(*c) for c in cases)
print(f"{passed} of {len(cases)} cases put back as they were")
sys.exit(0 if passed == len(cases) else 1)
