#!/usr/bin/env python3
"""Feed-cadence benchmark: runs the real Torvik.exe under Wine with the board simulator
for a number of seconds and reports, from the simulator's timestamps, how regularly the
board was fed. A benchmark, not a test: it prints figures and asserts nothing.

    tools/bench/feed_cadence.py [--seconds 60] [--silent-website] [--config-line 'AppName=Miner;']

--silent-website watches a loopback server that accepts connections and never answers.
--trickling-website watches a loopback server that answers a byte at a time and never
finishes (10 minutes unless --seconds says otherwise), and reports Torvik's thread
count and resident memory from /proc, and the server's open connections.

Needs the two builds (scripts/build.sh)."""
import argparse
import os
import shutil
import socket
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("TORVIK_BUILD", os.path.join(ROOT, "build"))
os.environ.setdefault("TORVIK_E2E_WORK", os.path.join(BUILD, "bench"))
os.environ.setdefault("TORVIK_WIN64_BIN", os.path.join(BUILD, "win64", "bin"))
os.environ.setdefault("TORVIK_NATIVE_BIN", os.path.join(BUILD, "native", "bin"))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import make_prefix  # noqa: E402
import winehost  # noqa: E402
from trickle_server import TrickleServer  # noqa: E402


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(fraction * (len(ordered) - 1))))]


class TricklingWebsite:
    """The --trickling-website mode: samples Torvik's threads and memory once a second."""

    def __init__(self):
        self.server = TrickleServer()
        self.samples = []  # (seconds, threads, resident kB, open connections)

    def config_line(self):
        return f"HttpName=127.0.0.1:{self.server.port};"

    def watch(self, work, seconds):
        started = time.monotonic()
        pid = winehost.windows_process_pid("Torvik.exe", work)
        while time.monotonic() - started < seconds:
            try:
                threads, kb = winehost.threads_and_memory(pid)
            except OSError:
                break  # the program ended
            self.samples.append((time.monotonic() - started, threads, kb, self.server.open_connections()))
            time.sleep(1)

    def report(self):
        self.server.stop()
        if not self.samples:
            print("no samples of the program")
            return
        # The program is up well before the first health-check pass (19 s).
        first = next((s for s in self.samples if s[0] >= 15), self.samples[0])
        last = self.samples[-1]
        print(f"threads: {first[1]} at {first[0]:.0f} s, {last[1]} at {last[0]:.0f} s, "
              f"most {max(s[1] for s in self.samples)}")
        print(f"resident memory: {first[2] / 1024:.1f} MB at {first[0]:.0f} s, {last[2] / 1024:.1f} MB at "
              f"{last[0]:.0f} s, most {max(s[2] for s in self.samples) / 1024:.1f} MB")
        print(f"connections to the site: {self.server.accepted} made, "
              f"at most {max(s[3] for s in self.samples)} open at once")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=float, default=None, help="60, or 600 with --trickling-website")
    parser.add_argument("--config-line", action="append", default=[],
                        help="extra entry for config.inf, e.g. 'HttpName=127.0.0.1:8089;'")
    parser.add_argument("--silent-website", action="store_true")
    parser.add_argument("--trickling-website", action="store_true")
    args = parser.parse_args()
    if args.seconds is None:
        args.seconds = 600 if args.trickling_website else 60
    trickling = TricklingWebsite() if args.trickling_website else None
    if trickling:
        args.config_line.append(trickling.config_line())

    silent = None
    if args.silent_website:
        silent = socket.socket()
        silent.bind(("127.0.0.1", 0))
        silent.listen(64)  # connections complete in the backlog and are never answered
        args.config_line.append(f"HttpName=127.0.0.1:{silent.getsockname()[1]};")

    if not os.path.exists(os.path.join(winehost.PREFIX, "system.reg")):
        make_prefix.main()
    work = os.path.join(winehost.WORK, "run")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(os.path.join(work, "config.inf"), "wb") as f:
        f.write(("timeout=10;TimedRestartDays=0;language=0;" + "".join(args.config_line)).encode("gbk"))

    display = winehost.VirtualDisplay().start()
    env = winehost.wine_env(display.name)
    board = winehost.SimulatedBoard(work, "board", "--version", "900")
    dosdevices = os.path.join(winehost.PREFIX, "dosdevices")
    for name in os.listdir(dosdevices):
        if name.lower().startswith("com"):
            os.unlink(os.path.join(dosdevices, name))
    os.symlink(board.link, os.path.join(dosdevices, "com4"))
    torvik = subprocess.Popen(["wine", winehost.TORVIK_EXE], cwd=work, env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if trickling:
            trickling.watch(work, args.seconds)
        else:
            time.sleep(args.seconds)
    finally:
        torvik.kill()
        torvik.wait()
        subprocess.run(["wineserver", "-k"], env=winehost.wine_env(), check=False)
        board.stop()
        display.stop()
        if silent:
            silent.close()

    feeds = [ms for ms, kind, _ in board.records() if kind == "feed"]
    if len(feeds) < 2:
        print(f"feeds: {len(feeds)} (too few to measure)")
        return 1
    gaps = [b - a for a, b in zip(feeds, feeds[1:])]
    print(f"run: {args.seconds:.0f} s, first feed at {feeds[0]} ms")
    print(f"feeds: {len(feeds)}")
    print(f"interval median: {statistics.median(gaps):.0f} ms")
    print(f"interval p99: {percentile(gaps, 0.99):.0f} ms")
    print(f"longest gap: {max(gaps)} ms")
    timeouts = [ms for ms, kind, _ in board.records() if kind == "reset-pc"]
    commands = [ms for ms, kind, _ in board.records() if kind == "reset-now"]
    print(f"resets because the feeding stopped: {len(timeouts)}")
    print(f"reset commands sent by the watch rules: {len(commands)}")
    if args.silent_website or trickling:
        errors = open(os.path.join(work, "RunLog.txt"), "rb").read().count(b"Internet checked error!")
        print(f"website passes counted as failed: {errors}")
    if trickling:
        trickling.report()
    return 0


if __name__ == "__main__":
    sys.exit(main())
