"""Runs the real Torvik.exe under Wine on a virtual display, for end-to-end tests.

One Wine prefix per test run (made by make_prefix.py, shared by every test file and
used one test at a time); each test file starts its own virtual display and ends
every Wine process of the prefix when it is done.
"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

WORK = os.environ.get("TORVIK_E2E_WORK", "/tmp/torvik-e2e")
PREFIX = os.path.join(WORK, "prefix")
WIN64_BIN = os.environ.get("TORVIK_WIN64_BIN", "")
NATIVE_BIN = os.environ.get("TORVIK_NATIVE_BIN", "")
# The Windows build under test: Torvik.exe and the UI driver of the same build (the win64 one
# unless TORVIK_EXE_BIN names another); the other Win32 tools come from the win64 build.
EXE_BIN = os.environ.get("TORVIK_EXE_BIN") or WIN64_BIN
TORVIK_EXE = os.path.join(EXE_BIN, "Torvik.exe")
UIDRIVER = os.path.join(EXE_BIN, "uidriver.exe")
MAIN_CAPTION = "Torvik V9.00"
# Debian's `wine` launcher prefers the 32-bit loader whenever wine32 is installed, even for a
# 64-bit program, and so fails every call on a machine whose kernel runs no i386 programs.
# Every Wine call here names the 64-bit loader and server; a 32-bit exe started with the
# 64-bit loader is handed on to the 32-bit one by Wine itself.
WINE_DIR = os.environ.get("TORVIK_WINE_DIR", "/usr/lib/wine")
WINE = os.path.join(WINE_DIR, "wine64")
WINESERVER = os.path.join(WINE_DIR, "wineserver64")
# Where Wine 8 reads the screen's DPI from: user32's system DPI (the desktop key) and
# the font code's (the current hardware profile).
DPI_KEYS = [r"HKCU\Control Panel\Desktop",
            r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts"]


def run_captured(command, env, timeout, cwd=None):
    """Runs a command and returns (exit code, stdout, stderr) as text.

    Output goes through files, not pipes: a Wine program may start the prefix's
    server and desktop, which would hold a pipe open long after the program ended."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        proc = subprocess.Popen(command, env=env, cwd=cwd, stdout=out, stderr=err, stdin=subprocess.DEVNULL)
        try:
            code = proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            raise
        out.seek(0)
        err.seek(0)
        return code, out.read().decode("utf-8", "replace"), err.read().decode("utf-8", "replace")


def install_torvik(folder):
    """Copies Torvik.exe into folder and returns the copy's path: the program keeps its settings
    file and run log beside itself."""
    exe = os.path.join(folder, "Torvik.exe")
    # A copy that is already there may be running: it is left alone unless it differs.
    if not (os.path.exists(exe) and filecmp.cmp(exe, TORVIK_EXE, shallow=False)):
        shutil.copyfile(TORVIK_EXE, exe)
    return exe


def wine_env(display=None):
    env = dict(os.environ)
    env.update(WINEPREFIX=PREFIX, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", LANG="C.UTF-8",
               WINELOADER=WINE, WINESERVER=WINESERVER)
    if display:
        env["DISPLAY"] = display
    return env


def stop_prefix():
    """Ends every Wine process of the prefix and waits until its registry is saved."""
    subprocess.run([WINESERVER, "-k"], env=wine_env(), check=False)
    subprocess.run([WINESERVER, "-w"], env=wine_env(), check=False, timeout=60)


def set_dpi(dpi):
    """Sets the prefix's screen DPI (96 = 100 %); programs started afterwards see it."""
    stop_prefix()
    for key in DPI_KEYS:
        # The first program of a stopped prefix boots it again; under load a write made
        # while it boots can fail once (seen with five prefixes made side by side).
        for attempt in range(3):
            done = subprocess.run([WINE, "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"],
                                  env=wine_env(), capture_output=True)
            if done.returncode == 0:
                break
            if attempt == 2:
                raise subprocess.CalledProcessError(done.returncode, done.args, done.stdout, done.stderr)
            time.sleep(2)
    stop_prefix()


def image_facts(path, crop=None):
    """(width, height, distinct colours, mean saturation 0..1) of a PNG, or of the
    screen rectangle `crop` (left, top, right, bottom) of it, as ImageMagick reads them."""
    source = path
    if crop:
        left, top, right, bottom = crop
        source = f"{path}[{right - left}x{bottom - top}+{left}+{top}]"
    out = subprocess.run(["convert", source, "+repage", "-format", "%w %h %k ", "-write", "info:",
                          "-colorspace", "HSL", "-channel", "G", "-separate", "-format", "%[fx:mean]", "info:"],
                         capture_output=True, check=True, timeout=60).stdout.decode()
    width, height, colours, saturation = out.split()
    return int(width), int(height), int(colours), float(saturation)


def windows_process_pid(exe_name, cwd, seconds=20):
    """The Linux process id of a Windows program that Wine runs in folder `cwd`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    command = f.read().split(b"\0")[0].decode("utf-8", "replace")
                same_folder = os.path.realpath(f"/proc/{entry}/cwd") == os.path.realpath(cwd)
            except OSError:
                continue
            if same_folder and command.replace("\\", "/").lower().endswith("/" + exe_name.lower()):
                return int(entry)
        time.sleep(0.2)
    raise RuntimeError(f"no {exe_name} process in {cwd}")


def threads_and_memory(pid):
    """(thread count, resident memory in kB) of a Linux process, from /proc."""
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            fields[key] = value.split()
    return int(fields["Threads"][0]), int(fields["VmRSS"][0])


def thread_switches(pid):
    """{thread id: (name, voluntary, involuntary context switches so far)} of a Linux process's
    threads, from /proc. A thread that sleeps is switched out voluntarily, once each time: the
    voluntary count rises by one per wake-up. Involuntary ones are the machine's doing (another
    program wanted the core)."""
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            counts = {}
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    key, _, value = line.partition(":")
                    counts[key] = value.strip()
        except OSError:
            continue  # the thread ended meanwhile
        threads[int(tid)] = (name, int(counts["voluntary_ctxt_switches"]), int(counts["nonvoluntary_ctxt_switches"]))
    return threads


class VirtualDisplay:
    """An Xvfb server on a display number nobody else uses; ends exactly its own process."""

    def __init__(self):
        self.proc = None
        self.name = None

    def start(self):
        for number in range(140, 400):
            lock = f"/tmp/.X{number}-lock"
            if os.path.exists(lock) or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            proc = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(50):
                if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                    self.proc, self.name = proc, f":{number}"
                    return self
                if proc.poll() is not None:
                    break
                time.sleep(0.1)
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        raise RuntimeError("no free X display")

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.name, "-window", "root", path], check=True, timeout=30)

    def stop(self):
        if self.proc:
            self.proc.terminate()
            self.proc.wait(timeout=10)
            self.proc = None


WINE_PORTS_KEY = r"HKEY_LOCAL_MACHINE\Software\Wine\Ports"
TEST_PORTS = range(1, 21)  # COM1..COM20: always in the prefix's list of serial ports
MAX_COM = 255  # the highest COM number the device search reaches
PORT_LINKS = os.path.join(PREFIX, "torvik-ports")
NOT_A_PORT = "not-a-serial-port"


def registered_com_ports():
    try:
        with open(os.path.join(PORT_LINKS, "registered")) as f:
            return [int(n) for n in f.read().split(",") if n.strip()]
    except (OSError, ValueError):
        return None


def register_com_ports(numbers=TEST_PORTS):
    """Once per prefix: Wine's port mapping (read when its server starts, and what puts a
    port in the system's list of serial ports) names exactly these COM numbers, each a link
    of ours in PORT_LINKS that map_com_ports points at a device or leaves missing (a port
    that does not open).

    Wine gives the host's own serial devices (/dev/ttyS*, ttyUSB*, ttyACM*) the first COM
    numbers the mapping leaves free, and makes each a link in dosdevices when its server
    starts. Every other COM name up to COM255 is therefore a folder there: Wine cannot put
    its link in its place, so it leaves the host's port out (no COM name, nothing in the
    list), and opening the name fails (host_port_problems checks it). True when it was written now (the server was ended)."""
    numbers = sorted(set(numbers))
    if registered_com_ports() == numbers:
        return False
    stop_prefix()
    os.makedirs(PORT_LINKS, exist_ok=True)
    dosdevices = os.path.join(PREFIX, "dosdevices")
    for n in range(1, MAX_COM + 1):
        path = os.path.join(dosdevices, f"com{n}")
        if os.path.isdir(path) and not os.path.islink(path):
            if n in numbers:
                shutil.rmtree(path)
            continue
        if os.path.lexists(path):
            os.unlink(path)
        if n not in numbers:
            os.makedirs(path)
            open(os.path.join(path, NOT_A_PORT), "w").close()
    lines = ["REGEDIT4", "", f"[-{WINE_PORTS_KEY}]", "", f"[{WINE_PORTS_KEY}]"]
    lines += [f'"COM{n}"="{os.path.join(PORT_LINKS, f"com{n}")}"' for n in numbers]
    reg_file = os.path.join(PORT_LINKS, "ports.reg")
    with open(reg_file, "w") as f:
        f.write("\r\n".join(lines) + "\r\n")
    run_captured([WINE, "regedit", "/S", "Z:" + reg_file.replace("/", "\\")], wine_env(), timeout=120)
    stop_prefix()
    with open(os.path.join(PORT_LINKS, "registered"), "w") as f:
        f.write(",".join(map(str, numbers)))
    return True


def host_port_problems(numbers):
    """What in the prefix, with its server started afresh, could lead to a serial port other
    than the mapped ones: a COM name in the system's list of serial ports, or a COM link
    in dosdevices, outside `numbers`, or a mapped name that is not our link."""
    stop_prefix()
    code, out, err = run_captured([WINE, "reg", "query", r"HKLM\HARDWARE\DEVICEMAP\SERIALCOMM"], wine_env(),
                                  timeout=120)
    # Started without a display: a program started next must find no server of this one.
    stop_prefix()
    problems = []
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] == "REG_SZ":
            name = fields[2]
            if not (name.upper().startswith("COM") and name[3:].isdigit() and int(name[3:]) in numbers):
                problems.append(f"{name} ({fields[0]}) is in the list of serial ports")
    dosdevices = os.path.join(PREFIX, "dosdevices")
    for name in sorted(os.listdir(dosdevices)):
        path = os.path.join(dosdevices, name)
        if not (name.lower().startswith("com") and name[3:].isdigit()):
            continue
        n = int(name[3:])
        if os.path.islink(path):
            if n not in numbers or os.readlink(path) != os.path.join(PORT_LINKS, f"com{n}"):
                problems.append(f"{name} leads to {os.path.realpath(path)}")
        elif not os.path.exists(os.path.join(path, NOT_A_PORT)):
            problems.append(f"{name} is neither our link nor a folder that stands in for none")
    return problems


def map_com_ports(ports):
    """Links exactly the given COM ports ({number: device path}, numbers 1 to 20); the
    other test ports lead nowhere. True when Wine's server had to be ended first
    (once per prefix; the next Wine program starts it again)."""
    unknown = set(ports) - set(TEST_PORTS)
    if unknown:
        raise ValueError(f"only COM1..COM20 can be mapped, not {sorted(unknown)}")
    restarted = register_com_ports(TEST_PORTS)
    dosdevices = os.path.join(PREFIX, "dosdevices")
    for number in TEST_PORTS:
        for link, target in ((os.path.join(PORT_LINKS, f"com{number}"), ports.get(number)),
                             (os.path.join(dosdevices, f"com{number}"), os.path.join(PORT_LINKS, f"com{number}"))):
            if os.path.lexists(link):
                os.unlink(link)
            if target:
                os.symlink(target, link)
    return restarted


class SimulatedBoard:
    """The board simulator on a pseudo-terminal, with its record of everything it received."""

    def __init__(self, folder, name, *options):
        self.link = os.path.join(folder, name + "-link")
        self.log = os.path.join(folder, name + ".log")
        self.proc = subprocess.Popen([os.path.join(NATIVE_BIN, "boardsim"), "--link", self.link, "--log", self.log,
                                      "--quiet", *options], stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while not os.path.islink(self.link):
            if time.monotonic() > deadline or self.proc.poll() is not None:
                raise RuntimeError("the board simulator did not come up")
            time.sleep(0.05)

    def records(self):
        """[(ms, kind, bytes as hex text, description)] in the order the board saw them."""
        if not os.path.exists(self.log):
            return []
        rows = []
        with open(self.log, encoding="utf-8", errors="replace") as f:
            for line in f:
                fields = line.rstrip("\n").split(" ", 2)
                if len(fields) < 3:
                    continue
                kind_bytes = fields[2]
                rows.append((int(fields[0]), fields[1], kind_bytes))
        return rows

    def kinds(self, kind):
        return [r for r in self.records() if r[1] == kind]

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)


def config_bytes(**entries):
    """config.inf as the scenarios write it: the given entries over quiet defaults (a 10 s
    timeout, no scheduled restart, no program, English, no board display or buzzer), one
    entry a line, in GBK."""
    base = {"timeout": "10", "TimedRestartDays": "0", "AppName": "", "language": "0", "display_time": "0",
            "display_card_num": "0", "sound_switch": "0"}
    base.update(entries)
    return "".join(f"{key}={value};\r\n" for key, value in base.items()).encode("gbk")


class WineTestCase(unittest.TestCase):
    """Base of the end-to-end tests: a display for the class, a fresh working folder per test."""

    display = None
    config_defaults = {}  # a scenario class's own defaults over config_bytes' ones

    @classmethod
    def setUpClass(cls):
        if not os.path.exists(os.path.join(PREFIX, "system.reg")):
            raise unittest.SkipTest("the Wine prefix is missing: run make_prefix.py first")
        cls.display = VirtualDisplay().start()
        cls.env = wine_env(cls.display.name)
        cls.warm_up()

    @classmethod
    def warm_up(cls):
        # Brings up the prefix's wineserver and desktop before two programs race to.
        run_captured([WINE, UIDRIVER, "find"], cls.env, timeout=180)

    @classmethod
    def tearDownClass(cls):
        subprocess.run([WINESERVER, "-k"], env=wine_env(), check=False)
        subprocess.run([WINESERVER, "-w"], env=wine_env(), check=False, timeout=60)
        cls.display.stop()

    def setUp(self):
        # The test command shows this as the scenario starts (ctest passes only whole lines on).
        print(f"starting {self.id().split('.', 1)[-1]}", file=sys.stderr, flush=True)
        self.workdir = os.path.join(WORK, "runs", self.id().split(".", 1)[-1])
        shutil.rmtree(self.workdir, ignore_errors=True)
        os.makedirs(self.workdir)
        self.procs = []
        self.boards = []
        self.map_com_ports({})

    def attach_board(self, com_number, *options):
        """Starts a simulated board and maps it as COMn (the only COM port of the prefix)."""
        board = SimulatedBoard(self.workdir, f"board-com{com_number}", *options)
        self.boards.append(board)
        self.map_com_ports({com_number: board.link})
        return board

    def tearDown(self):
        for board in self.boards:
            board.stop()
        for proc in self.procs:
            if proc.poll() is None:
                proc.kill()
                proc.wait(timeout=10)
        subprocess.run([WINESERVER, "-k"], env=wine_env(), check=False)
        subprocess.run([WINESERVER, "-w"], env=wine_env(), check=False, timeout=60)
        self.warm_up()

    def write_config(self, **entries):
        with open(os.path.join(self.workdir, "config.inf"), "wb") as f:
            f.write(config_bytes(**{**self.config_defaults, **entries}))

    # --- the prefix's COM ports ---------------------------------------------------------
    def map_com_ports(self, ports):
        """Links exactly the given COM ports ({number: device path}, 1 to 20); the other
        test ports lead nowhere. COM1..COM20 are in the system's list of serial ports
        (Wine's port mapping, entered once per prefix), as plugged-in adapters are."""
        if map_com_ports(ports):
            self.warm_up()

    # --- programs ----------------------------------------------------------------------------
    def start_torvik(self, exe_folder=None, cwd=None):
        """Starts a copy of Torvik.exe placed in exe_folder (default: the test's folder), where it keeps
        config.inf and RunLog.txt, from the working folder cwd (default: the same folder)."""
        exe = install_torvik(exe_folder or self.workdir)
        log = open(os.path.join(self.workdir, "wine-output.txt"), "wb")
        proc = subprocess.Popen([WINE, exe], cwd=cwd or self.workdir, env=self.env, stdout=log,
                                stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.procs.append(proc)
        self.driver("wait", "30")
        return proc

    def start_windows_program(self, exe, *args):
        """Starts a Win32 console program; its output lands in <workdir>/<exe name>.out."""
        out = open(os.path.join(self.workdir, os.path.basename(exe) + ".out"), "wb")
        proc = subprocess.Popen([WINE, exe, *args], cwd=self.workdir, env=self.env, stdout=out,
                                stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        proc.output_path = out.name
        self.procs.append(proc)
        return proc

    def program_output(self, proc, seconds=60):
        self.wait_exit(proc, seconds)
        with open(proc.output_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def driver(self, *args, caption=MAIN_CAPTION, check=True):
        code, out, err = run_captured([WINE, UIDRIVER, "--caption", caption, *args], self.env, timeout=90)
        if check and code != 0:
            self.fail(f"uidriver {' '.join(args)} failed: {err.strip()}")
        return out if check else (code, out)

    def controls(self):
        """The main window's children: {id: dict(cls, visible, enabled, rect, state, text)}, in order."""
        controls = {}
        for line in self.driver("list").splitlines():
            fields = line.split("\t")
            if len(fields) < 7:
                continue
            left, top, right, bottom = (int(v) for v in fields[4].split(","))
            controls.setdefault(int(fields[0]), []).append(dict(
                cls=fields[1], visible=fields[2] == "1", enabled=fields[3] == "1",
                rect=(left, top, right, bottom), state=fields[5], text=fields[6]))
        return controls

    def window_rect(self):
        for line in self.driver("window").splitlines():
            if line.startswith("rect "):
                return tuple(int(v) for v in line.split()[1:5])
        self.fail("no window rectangle")

    def client_rect(self):
        """The main window's client area in screen pixels (left, top, right, bottom)."""
        for line in self.driver("window").splitlines():
            if line.startswith("client-rect "):
                return tuple(int(v) for v in line.split()[1:5])
        self.fail("no client rectangle")

    def run_log(self):
        path = os.path.join(self.workdir, "RunLog.txt")
        return open(path, "rb").read() if os.path.exists(path) else b""

    def wait_in_log(self, text, seconds=20):
        wanted = text.encode("gbk")
        return self.wait_for(lambda: wanted in self.run_log(), seconds, f"{text!r} in RunLog.txt")

    def screenshot(self, name):
        path = os.path.join(WORK, "screenshots", name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.display.screenshot(path)
        return path

    def wait_exit(self, proc, seconds=20):
        try:
            return proc.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.fail("the program did not end")

    def wait_for(self, predicate, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = predicate()
            if value:
                return value
            time.sleep(0.2)
        self.fail(f"timed out waiting for {what}")
