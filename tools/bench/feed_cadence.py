#!/usr/bin/env python3
"""Feed-cadence benchmark: runs the real Torvik.exe under Wine with the board simulator
for a number of seconds and reports, from the simulator's timestamps, how regularly the
board was fed. A benchmark, not a test: it prints figures and asserts nothing.

    tools/bench/feed_cadence.py [--seconds 60] [--silent-website] [--windows 3000]
                                [--config-line 'AppName=Miner;']
    tools/bench/feed_cadence.py --answer-time [--seconds 60]
    tools/bench/feed_cadence.py --idle-cost [--seconds 300]

--silent-website watches a loopback server that accepts connections and never answers.
--windows N fills the desktop with N small windows (tools/manywindows), watches one of
them, and presses the program Test button and the Add button while they stand; it
reports the longest gap around the first health-check pass and each press.
--answer-time runs with no board and 0, 5 and 15 serial ports that never answer
(pseudo-terminals mapped as COM1..COMn) and reports how long the window takes to
answer a message (WM_NULL) while the device search runs every second.
--trickling-website watches a loopback server that answers a byte at a time and never
finishes (10 minutes unless --seconds says otherwise), and reports Torvik's thread
count and resident memory from /proc, and the server's open connections.
--idle-cost runs, side by side in one run, two bare windows (tools/testwindow: one with
nothing but its message loop, one with a 500 ms timer as Torvik's feed has), Torvik with
the default settings and Torvik with every rule on (program, frozen window, watched file,
website, display adapters, reset limit, metrics), each copy with a board of its own, and
reports each one's CPU at rest (user and system time from /proc, as % of one core; 300 s
unless --seconds says otherwise), Torvik's as a ratio of each bare window's, and the
wake-ups of each process's threads (voluntary context switches from /proc). Wine's server is
shared and not counted in the figures; its own share is printed beside them.

Needs the two builds (scripts/build.sh)."""
import argparse
import http.server
import os
import shutil
import socket
import statistics
import subprocess
import sys
import time
import threading
import tty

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


def window_answer_time(silent_count, seconds):
    """Window answer-time figures ({samples, p50, p99, max, ...} in ms) over `seconds`
    with no board and `silent_count` silent serial ports."""
    work = os.path.join(winehost.WORK, f"answer-{silent_count}")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(os.path.join(work, "config.inf"), "wb") as f:
        f.write(b"timeout=10;TimedRestartDays=0;language=0;")
    ptys = [os.openpty() for _ in range(silent_count)]
    for master, slave in ptys:
        tty.setraw(master)
        tty.setraw(slave)
    display = winehost.VirtualDisplay().start()
    env = winehost.wine_env(display.name)
    winehost.map_com_ports({n + 1: os.ttyname(slave) for n, (_, slave) in enumerate(ptys)})
    torvik = subprocess.Popen([winehost.WINE, winehost.install_torvik(work)], cwd=work, env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        winehost.run_captured([winehost.WINE, winehost.UIDRIVER, "wait", "30"], env, timeout=90)
        time.sleep(3)  # past start-up, into the searches of every second
        _, out, _ = winehost.run_captured(
            [winehost.WINE, os.path.join(winehost.WIN64_BIN, "answertime.exe"), winehost.MAIN_CAPTION, str(seconds)],
            env, timeout=seconds + 120)
    finally:
        torvik.kill()
        torvik.wait()
        subprocess.run([winehost.WINESERVER, "-k"], env=winehost.wine_env(), check=False)
        subprocess.run([winehost.WINESERVER, "-w"], env=winehost.wine_env(), check=False, timeout=60)
        display.stop()
        for master, slave in ptys:
            os.close(master)
            os.close(slave)
    return dict(line.split() for line in out.splitlines() if " " in line)


def answer_time_modes(seconds):
    print(f"window answer time over {seconds:.0f} s, no board (ms):")
    print("silent ports  samples    p50    p99    max  over-100  over-250")
    for count in (0, 5, 15):
        f = window_answer_time(count, seconds)
        print(f"{count:>12}  {f.get('samples', '-'):>7}  {f.get('p50', '-'):>5}  {f.get('p99', '-'):>5}  "
              f"{f.get('max', '-'):>5}  {f.get('over-100', '-'):>8}  {f.get('over-250', '-'):>8}")
    winehost.map_com_ports({})
    return 0


MANYWINDOWS = os.path.join(winehost.WIN64_BIN, "manywindows.exe")
WATCHED_FILLER = "Filler 00001"  # made last: once it stands, every window does


def start_many_windows(count, env):
    """Starts tools/manywindows with `count` windows and waits until the last one stands."""
    proc = subprocess.Popen([winehost.WINE, MANYWINDOWS, str(count)], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started = time.monotonic()
    code, _, _ = winehost.run_captured([winehost.WINE, winehost.UIDRIVER, "--caption", WATCHED_FILLER, "wait", "600"],
                                       env, timeout=660)
    if code != 0:
        raise RuntimeError("the windows did not come up")
    print(f"{count} windows made in {time.monotonic() - started:.0f} s")
    return proc


def press_among_windows(seconds, env, torvik_started):
    """The windows mode's script: lets the first health-check pass run (about 20 s after
    start), presses Test, then Add, and waits out the run. Returns {phase: (from, to)} in
    monotonic seconds."""
    def click(control):
        before = time.monotonic()
        winehost.run_captured([winehost.WINE, winehost.UIDRIVER, "--timeout", "120", "click", str(control)], env, timeout=180)
        return before

    time.sleep(max(0.0, torvik_started + 26 - time.monotonic()))
    test_pressed = click(1032)
    time.sleep(max(0.0, test_pressed + 6 - time.monotonic()))
    add_pressed = click(1037)
    time.sleep(max(0.0, add_pressed + 8 - time.monotonic()))
    _, items, _ = winehost.run_captured([winehost.WINE, winehost.UIDRIVER, "items", "1039"], env, timeout=120)
    print(f"process list lines 8 s after Add: {items.count(chr(10))}")
    time.sleep(max(0.0, torvik_started + seconds - time.monotonic()))
    return {"first pass": (torvik_started + 15, test_pressed), "Test pressed": (test_pressed, add_pressed),
            "Add pressed": (add_pressed, add_pressed + 12)}


def longest_gap_within(feeds_ms, board_started, span):
    """The longest feed gap that overlaps the span (monotonic seconds)."""
    lo, hi = ((t - board_started) * 1000 for t in span)
    gaps = [b - a for a, b in zip(feeds_ms, feeds_ms[1:]) if b >= lo and a <= hi]
    return max(gaps) if gaps else None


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


class QuietSite(http.server.BaseHTTPRequestHandler):
    """A loopback site that answers every request at once."""

    def do_GET(self):  # noqa: N802 (the server's name for it)
        self.send_response(200)
        self.send_header("Content-Length", "2")
        self.end_headers()
        self.wfile.write(b"ok")

    def log_message(self, *args):
        pass


def cpu_seconds(pid):
    """User plus system time of a Linux process and all its threads, the ended ones
    included, in seconds (the kernel sums the threads' run time; it shows it in ticks)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wine_server_pid():
    """The Wine server of the benchmark's prefix, or None."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                command = f.read().split(b"\0")[0]
            with open(f"/proc/{entry}/environ", "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if command.endswith(b"wineserver64") and f"WINEPREFIX={winehost.PREFIX}".encode() in environ:
            return int(entry)
    return None


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def start_in(folder, command, env):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return subprocess.Popen(command, cwd=folder, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def print_wake_ups(name, first, last, spent):
    """Per thread: wake-ups (voluntary switches) over the measured span, and the involuntary
    switches beside them; threads that came or went in it are counted apart."""
    kept = sorted(set(first) & set(last))
    woken = {t: last[t][1] - first[t][1] for t in kept}
    pushed = {t: last[t][2] - first[t][2] for t in kept}
    print(f"  {name}: {sum(woken.values()) / spent:.2f} wake-ups/s over {len(kept)} threads"
          f" ({len(set(last) - set(first))} came, {len(set(first) - set(last))} went meanwhile)")
    for number, tid in enumerate(kept, start=1):
        if woken[tid] or pushed[tid]:
            print(f"    thread {number:<3} {last[tid][0]:<16} {woken[tid]:>6} wake-ups ({woken[tid] / spent:.2f}/s), "
                  f"{pushed[tid]} involuntary switches")


def idle_cost(seconds):
    """The --idle-cost mode: CPU at rest and wake-ups of two bare windows and two Torvik copies."""
    if not os.path.exists(os.path.join(winehost.PREFIX, "system.reg")):
        make_prefix.main()
    site = http.server.ThreadingHTTPServer(("127.0.0.1", 0), QuietSite)
    threading.Thread(target=site.serve_forever, daemon=True).start()
    watched_title = "Bare window"
    testwindow = os.path.join(winehost.WIN64_BIN, "testwindow.exe")
    # The bare windows: one with nothing but its message loop, and one with a timer as
    # often as Torvik's own (the feed's), which stays at rest by design.
    bare = {
        "bare window": [watched_title],
        "bare window+timer": ["Bare window with a timer", "--timer", "500"],
    }
    copies = {
        "default settings": "timeout=60;TimedRestartDays=0;language=0;",
        "every rule on": ("timeout=60;TimedRestartDays=0;language=0;VideoCardMonitor=1;"
                          f"AppName={watched_title};AppHungSeconds=30;WatchFile=beat.txt;WatchFileSeconds=86400;"
                          f"HttpName=127.0.0.1:{site.server_address[1]};ResetLimit=3;"
                          f"metrics=127.0.0.1:{free_port()};"),
    }
    procs, boards, folders = [], [], {}
    for number, name in enumerate(copies, start=4):
        work = os.path.join(winehost.WORK, f"idle-{number}")
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        with open(os.path.join(work, "config.inf"), "wb") as f:
            f.write(copies[name].encode("gbk"))
        with open(os.path.join(work, "beat.txt"), "wb") as f:
            f.write(b"beat")
        boards.append(winehost.SimulatedBoard(work, "board", "--version", "900"))
        folders[name] = (work, "Torvik.exe")
    winehost.map_com_ports({})  # before any Wine program: the ports' first entry restarts Wine's server
    display = winehost.VirtualDisplay().start()
    env = winehost.wine_env(display.name)
    try:
        for number, (name, args) in enumerate(bare.items(), start=1):
            folder = os.path.join(winehost.WORK, f"idle-bare-{number}")
            procs.append(start_in(folder, [winehost.WINE, testwindow, *args], env))
            folders[name] = (folder, "testwindow.exe")
        # One copy at a time, each with only its own board linked: two copies started
        # together could both link the first board they find.
        for number, (name, board) in enumerate(zip(copies, boards), start=4):
            winehost.map_com_ports({number: board.link})
            work = folders[name][0]
            procs.append(subprocess.Popen([winehost.WINE, winehost.install_torvik(work)], cwd=work, env=env,
                                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL))
            deadline = time.monotonic() + 90
            while not board.kinds("feed") and time.monotonic() < deadline:
                time.sleep(0.5)
        pids = {name: winehost.windows_process_pid(exe, work) for name, (work, exe) in folders.items()}
        # The window made last becomes the active one, where a focused edit's caret blinks
        # on a timer of its own: a window not measured takes that place, for the same
        # conditions for all four.
        procs.append(start_in(os.path.join(winehost.WORK, "idle-active"),
                              [winehost.WINE, testwindow, "Active window"], env))
        server = wine_server_pid()
        time.sleep(30)  # past start-up, the first search and the first health-check pass
        before = {name: cpu_seconds(pid) for name, pid in pids.items()}
        switches_before = {name: winehost.thread_switches(pid) for name, pid in pids.items()}
        server_before = cpu_seconds(server) if server else None
        started = time.monotonic()
        time.sleep(seconds)
        spent = time.monotonic() - started
        after = {name: cpu_seconds(pid) for name, pid in pids.items()}
        switches_after = {name: winehost.thread_switches(pid) for name, pid in pids.items()}
        server_after = cpu_seconds(server) if server else None
    finally:
        for proc in procs:
            proc.kill()
            proc.wait()
        subprocess.run([winehost.WINESERVER, "-k"], env=winehost.wine_env(), check=False)
        for board in boards:
            board.stop()
        display.stop()
        site.shutdown()
        winehost.map_com_ports({})
    share = {name: (after[name] - before[name]) / spent * 100 for name in pids}
    tick = 100 / os.sysconf("SC_CLK_TCK") / spent
    print(f"CPU at rest over {spent:.0f} s, side by side, % of one core (user + system from /proc, "
          f"in steps of {tick:.3f} %; Wine's server not counted):")
    for name, percent in share.items():
        ratios = "  ".join(f"{percent / share[b]:.2f} x the {b}" for b in bare if share[b] and name not in bare)
        print(f"  {name:<18} {percent:6.3f} %  {ratios}")
    if server_before is not None:
        print(f"  (Wine's server, shared by all four: {(server_after - server_before) / spent * 100:.3f} %)")
    aim = share["every rule on"] / share["bare window+timer"] if share["bare window+timer"] else None
    print("every rule on within 1.5 x the bare window with a timer: " +
          ("-" if aim is None else f"{'yes' if aim <= 1.5 else 'no'} ({aim:.2f} x)"))
    if share["default settings"]:
        print(f"what the rules add at rest: every rule on is {share['every rule on'] / share['default settings']:.2f} x "
              "the default settings")
    for name in copies:
        feeds = [ms for ms, kind, _ in boards[list(copies).index(name)].records() if kind == "feed"]
        print(f"  feeds, {name}: {len(feeds)}")
    print(f"wake-ups at rest over {spent:.0f} s (voluntary context switches per thread, from /proc):")
    for name in pids:
        print_wake_ups(name, switches_before[name], switches_after[name], spent)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=float, default=None, help="60, or 600 with --trickling-website")
    parser.add_argument("--config-line", action="append", default=[],
                        help="extra entry for config.inf, e.g. 'HttpName=127.0.0.1:8089;'")
    parser.add_argument("--silent-website", action="store_true")
    parser.add_argument("--answer-time", action="store_true",
                        help="window answer time with no board and 0, 5 and 15 silent serial ports")
    parser.add_argument("--windows", type=int, default=0, help="fill the desktop with this many windows")
    parser.add_argument("--trickling-website", action="store_true")
    parser.add_argument("--idle-cost", action="store_true",
                        help="CPU at rest: a bare window, Torvik with default settings and with every rule on")
    args = parser.parse_args()
    if args.seconds is None:
        args.seconds = 600 if args.trickling_website else 300 if args.idle_cost else 60
    if args.idle_cost:
        return idle_cost(args.seconds)
    if args.answer_time:
        if not os.path.exists(os.path.join(winehost.PREFIX, "system.reg")):
            make_prefix.main()
        return answer_time_modes(args.seconds)
    if args.windows:
        args.seconds = max(args.seconds, 50)  # the script below needs the time
        args.config_line.append(f"AppName={WATCHED_FILLER};")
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
    many = start_many_windows(args.windows, env) if args.windows else None
    board_started = time.monotonic()
    board = winehost.SimulatedBoard(work, "board", "--version", "900")
    winehost.map_com_ports({4: board.link})
    torvik = subprocess.Popen([winehost.WINE, winehost.install_torvik(work)], cwd=work, env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    torvik_started = time.monotonic()
    phases = {}
    try:
        if args.windows:
            phases = press_among_windows(args.seconds, env, torvik_started)
        elif trickling:
            trickling.watch(work, args.seconds)
        else:
            time.sleep(args.seconds)
    finally:
        if many:
            many.kill()
        torvik.kill()
        torvik.wait()
        subprocess.run([winehost.WINESERVER, "-k"], env=winehost.wine_env(), check=False)
        board.stop()
        try:
            display.stop()
        except subprocess.TimeoutExpired:  # thousands of windows take the display a while to free
            display.proc.kill()
            display.proc.wait()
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
    for phase, span in phases.items():
        gap = longest_gap_within(feeds, board_started, span)
        print(f"longest gap, {phase}: {gap} ms")
    if args.windows:
        log = open(os.path.join(work, "RunLog.txt"), "rb").read()
        print(f"program Test answered: {log.count(b'Running!')}, not-running lines: {log.count(b'is not running!')}")
    if args.silent_website or trickling:
        errors = open(os.path.join(work, "RunLog.txt"), "rb").read().count(b"Internet checked error!")
        print(f"website passes counted as failed: {errors}")
    if trickling:
        trickling.report()
    return 0


if __name__ == "__main__":
    sys.exit(main())
