"""scripts/run.sh as a user runs it: this run's log in UTF-8, a VNC server on loopback, and
nothing it started left behind when its window is closed, on Ctrl-C, or on an error."""
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import unittest
import uuid

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.dirname(os.path.dirname(os.path.abspath(winehost.WIN64_BIN)))  # <build>/win64/bin
CHINESE_CONFIG = (b"timeout=180;\r\nTimedRestartDays=7;\r\nAppName=;\r\nVideoCardMonitor=0;\r\ndisplay_time=1;\r\n"
                  b"display_card_num=1;\r\nsound_switch=1;\r\nnet_notlink_times=0;\r\nlogo_display=1;\r\n"
                  b"language=1;\r\n\t\t\t")
EARLIER_RUN = "[ 2020-01-01 00:00:00 ] : earlier run\r\n".encode("gbk")


def tagged_processes(tag):
    """Processes that carry the tag in their environment: run.sh and all it started."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if tag in f.read().split(b"\0"):
                    with open(f"/proc/{pid}/cmdline", "rb") as c:
                        found.append((int(pid), c.read().replace(b"\0", b" ").decode(errors="replace")))
        except OSError:
            continue
    return found


def listeners(port):
    """Local addresses (hex, as in /proc/net/tcp*) listening on the port."""
    found = []
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        if os.path.exists(table):
            with open(table) as f:
                for line in f.readlines()[1:]:
                    local, state = line.split()[1], line.split()[3]
                    address, local_port = local.rsplit(":", 1)
                    if state == "0A" and int(local_port, 16) == port:
                        found.append(address)
    return found


class RunCommandTest(winehost.WineTestCase):
    def setUp(self):
        super().setUp()
        self.rundir = os.path.join(self.workdir, "run")
        os.makedirs(os.path.join(self.rundir, "work"))
        # A copy of the test prefix spares run.sh the making of its own.
        shutil.copytree(winehost.PREFIX, os.path.join(self.rundir, "prefix"), symlinks=True)
        self.tag = b"TORVIK_RUN_TAG=" + uuid.uuid4().hex.encode()
        self.proc = None

    def tearDown(self):
        if self.proc and self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
        for pid, _ in tagged_processes(self.tag):
            os.kill(pid, signal.SIGKILL)
        super().tearDown()

    def start(self, *options):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WINEPREFIX")}
        env.update(TORVIK_BUILD=BUILD, TORVIK_RUN_DIR=self.rundir, LANG="C.UTF-8")
        name, value = self.tag.decode().split("=")
        env[name] = value
        self.output_path = os.path.join(self.rundir, "run-output.txt")
        with open(self.output_path, "wb") as out:
            # A session of its own, as a terminal gives: Ctrl-C goes to its whole process group.
            self.proc = subprocess.Popen([os.path.join(ROOT, "scripts", "run.sh"), "--no-build", *options], env=env,
                                         stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                         start_new_session=True)

    def output(self):
        with open(self.output_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def while_running(self, predicate):
        """The predicate, failing at once when run.sh has ended."""
        def check():
            if self.proc.poll() is not None:
                self.fail(f"run.sh ended early:\n{self.output()}")
            return predicate()
        return check

    def wait_for_feeding(self):
        self.wait_for(self.while_running(lambda: self.output().count("board: ") >= 3 and "log: " in self.output()), 90,
                      "the board fed and the log shown")

    def assert_ends_leaving_nothing(self, seconds=30):
        try:
            self.proc.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.fail(f"run.sh did not end:\n{self.output()}")
        deadline = time.monotonic() + 5
        while tagged_processes(self.tag) and time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertEqual(tagged_processes(self.tag), [], "processes run.sh left behind")

    def driver(self, *args):
        display = re.search(r"virtual display (:\d+)", self.output()).group(1)
        env = dict(winehost.wine_env(display), WINEPREFIX=os.path.join(self.rundir, "prefix"))
        code, out, err = winehost.run_captured([winehost.WINE, winehost.UIDRIVER, *args], env, timeout=90)
        self.assertEqual(code, 0, err)
        return out

    def test_closing_the_window_ends_everything_and_the_log_shows_this_run_in_utf8(self):
        with open(os.path.join(self.rundir, "work", "config.inf"), "wb") as f:
            f.write(CHINESE_CONFIG)
        with open(os.path.join(self.rundir, "work", "RunLog.txt"), "wb") as f:
            f.write(b"Great RunLog File!\r\n\r\n" + EARLIER_RUN)
        self.start("--vnc")
        port = int(self.wait_for(self.while_running(lambda: re.search(r"served on 127\.0\.0\.1:(\d+)", self.output())),
                                 60, "the VNC address").group(1))
        self.assertTrue(listeners(port), "the VNC server listens")
        loopback = {"0100007F", "00000000000000000000000001000000"}
        self.assertTrue(set(listeners(port)) <= loopback, f"VNC on loopback only: {listeners(port)}")
        self.wait_for_feeding()
        self.wait_for(self.while_running(lambda: "系统显卡数量：1" in self.output()), 30,
                      "the Chinese log line in UTF-8")

        self.driver("wait", "30")
        self.driver("close")
        # A board is linked: closing asks first (in the window's language); Yes closes.
        self.driver("--caption", "关闭 Torvik", "wait", "20")
        self.driver("--caption", "关闭 Torvik", "click", "6")
        self.assert_ends_leaving_nothing()
        log_lines = [line for line in self.output().splitlines() if line.startswith("log: ")]
        self.assertNotIn("earlier run", self.output())
        self.assertFalse(any("\r" in line for line in log_lines), log_lines)
        self.assertTrue(any(line.endswith(" : Start...") for line in log_lines), log_lines)

    def test_ctrl_c_ends_everything(self):
        self.start()
        self.wait_for_feeding()
        os.killpg(self.proc.pid, signal.SIGINT)  # what Ctrl-C in its terminal does
        self.assert_ends_leaving_nothing()
        self.assertNotEqual(self.proc.returncode, 0)

    def test_a_kill_of_the_run_command_alone_ends_everything(self):
        self.start()
        self.wait_for_feeding()
        self.proc.terminate()  # kill PID, or a time limit: only run.sh gets the signal
        self.assert_ends_leaving_nothing()
        self.assertNotEqual(self.proc.returncode, 0)

    def test_an_error_ends_everything(self):
        self.start("--no-such-board-option")
        self.assert_ends_leaving_nothing()
        self.assertNotEqual(self.proc.returncode, 0)
        self.assertIn("the board simulator did not start", self.output())

    def test_help_prints_the_run_command_usage(self):
        done = subprocess.run([os.path.join(ROOT, "scripts", "run.sh"), "--help"], capture_output=True, text=True,
                              timeout=30, env=dict(os.environ, TORVIK_BUILD=BUILD))
        self.assertEqual(done.returncode, 0)
        self.assertTrue(done.stdout.startswith("Usage: scripts/run.sh"), done.stdout)
        for option in ("--vnc", "--no-build", "--win32", "--help"):
            self.assertIn(option, done.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
