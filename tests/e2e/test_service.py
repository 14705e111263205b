"""Torvik as a service, from install to uninstall, in the service lane's own prefix: the
service feeds the board with no window open and runs the website rule; a window started
afterwards becomes its agent (the link and the service's log lines on show, its Save
reaching config.inf, the program rule's missing window reset through the service); the
agent killed leaves the feeding regular and the program rule waiting for a logon;
scripts' commands reach the service; once uninstalled, a window copy feeds as before.

The steps share one installed service and run in order; once a step fails, the later ones
are skipped (they would only fail for the same reason)."""
import functools
import os
import re
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402
from service_lane import EXE_DOS, HOME, remove_service, service_key, service_state  # noqa: E402
from test_watch_rules import closed_port  # noqa: E402

TIMEOUT_SECONDS = 60
FEED_BYTE = "%02X" % (TIMEOUT_SECONDS // 10)  # the feed byte carries the timeout in tens of seconds
PASS_SECONDS = 20  # a health-check pass every 20 s
NO_LOGON_LINE = b"No one is logged on: the program rule waits for a logon."
WEBSITE, PROGRAM, SAVE, LOG, STATUS_LINE = "1025", "1026", "1027", "1029", "1009"


def step(method):
    """One step of the scenario: skipped once an earlier step failed."""

    @functools.wraps(method)
    def run(self):
        cls = type(self)
        if cls.failed_step:
            self.skipTest(f"the step {cls.failed_step} failed")
        try:
            method(self)
        except BaseException:
            cls.failed_step = method.__name__
            raise

    return run


def gaps(times):
    return [b - a for a, b in zip(times, times[1:])]


class ServiceTest(winehost.WineTestCase):
    failed_step = None
    installed = False
    agent = None
    board = None
    session = None

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        try:
            cls.prepare()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def prepare(cls):
        """The service's folder under Program Files with its config.inf, and the board on COM4."""
        cls.runs = os.path.join(winehost.WORK, "runs", "ServiceTest")
        shutil.rmtree(cls.runs, ignore_errors=True)
        os.makedirs(cls.runs)
        shutil.rmtree(HOME, ignore_errors=True)
        os.makedirs(HOME)
        winehost.install_torvik(HOME)
        cls.website = f"127.0.0.1:{closed_port()}"  # nobody listens there: every probe fails
        with open(os.path.join(HOME, "config.inf"), "wb") as f:
            f.write(winehost.config_bytes(timeout=str(TIMEOUT_SECONDS), HttpName=cls.website))
        # Wine ends the services of a prefix (they count as its system processes) once
        # the last ordinary process of the prefix has ended; on Windows the service
        # runs whoever is logged on. An idle command prompt stands for the session.
        cls.session = subprocess.Popen([winehost.WINE, "cmd.exe"], cwd=cls.runs, env=cls.env,
                                       stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.board_started = time.monotonic()  # the simulator counts its milliseconds from about here
        cls.board = winehost.SimulatedBoard(cls.runs, "board-com4", "--version", "900")
        if winehost.map_com_ports({4: cls.board.link}):
            cls.warm_up()

    @classmethod
    def tearDownClass(cls):
        try:
            if cls.agent and cls.agent.poll() is None:
                cls.agent.kill()
                cls.agent.wait(timeout=10)
            if cls.installed:
                winehost.run_captured([winehost.WINE, EXE_DOS, "/service", "uninstall"], cls.env, timeout=120,
                                      cwd=cls.runs)
            remove_service()  # whatever the uninstall did: the lane's next server must not start it
            if cls.board:
                cls.board.stop()
            if cls.session and cls.session.poll() is None:
                cls.session.kill()
                cls.session.wait(timeout=10)
        finally:
            super().tearDownClass()

    def setUp(self):
        print(f"starting {self.id().split('.', 1)[-1]}", file=sys.stderr, flush=True)
        self.workdir = self.runs
        self.procs = []
        self.boards = []

    def tearDown(self):
        pass  # the steps share the prefix, the service and the board

    # --- the service's folder and the board ----------------------------------------------
    def run_log(self):
        path = os.path.join(HOME, "RunLog.txt")
        return open(path, "rb").read() if os.path.exists(path) else b""

    def home_file(self, name):
        path = os.path.join(HOME, name)
        return open(path, "rb").read() if os.path.exists(path) else b""

    def board_ms(self):
        """Now, on the simulator's clock."""
        return (time.monotonic() - self.board_started) * 1000

    def feeds_since(self, since_ms):
        return [r for r in self.board.kinds("feed") if r[0] >= since_ms]

    def resets(self):
        return self.board.kinds("reset-now")

    def assert_fed_regularly(self, since_ms, seconds):
        feeds = self.feeds_since(since_ms)
        times = [r[0] for r in feeds]
        self.assertGreaterEqual(len(times), seconds - 2, times)
        self.assertLess(max(gaps(times)), 2000, times)
        self.assertEqual({r[2].split()[0] for r in feeds}, {FEED_BYTE}, "fed the configured timeout")
        self.assertEqual(self.board.kinds("reset-pc"), [], "the board never ran out of feeds")

    # --- programs ----------------------------------------------------------------------
    def command(self, *args):
        """Torvik.exe of the service's folder, with arguments, as a script runs it from
        another folder; (exit code, output)."""
        code, out, _ = winehost.run_captured([winehost.WINE, EXE_DOS, *args], self.env, timeout=120, cwd=self.runs)
        return code, out

    def start_window(self):
        """Torvik.exe of the service's folder, started with no arguments, as "Start with
        Windows" starts it; returns once its window is there."""
        log = open(os.path.join(self.runs, "wine-output.txt"), "ab")
        proc = subprocess.Popen([winehost.WINE, EXE_DOS], cwd=self.runs, env=self.env, stdout=log,
                                stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.driver("wait", "30")
        return proc

    def no_window(self):
        code, _ = self.driver("find", check=False)
        return code != 0

    # --- the steps ---------------------------------------------------------------------
    @step
    def test_1_install_registers_and_starts_a_service_that_feeds_with_no_window(self):
        code, out = self.command("/service", "install")
        self.assertEqual(code, 0, out)
        type(self).installed = True
        key = service_key(self.env)
        self.assertIsNotNone(key, "the service is registered")
        self.assertRegex(key, r"Start\s+REG_DWORD\s+0x2\b", "automatic start")
        self.assertIn(EXE_DOS, key)
        self.assertIn("/service run", key)
        self.assertRegex(key, r"ObjectName\s+REG_SZ\s+LocalSystem")
        self.wait_for(lambda: (service_state(self.env) or "").endswith("RUNNING"), 30, "the service running")

        self.wait_in_log("WatchDog linked!", seconds=60)
        linked_ms = self.board_ms()
        time.sleep(15)
        self.assertTrue(self.no_window(), "no window of Torvik's is open")
        self.assert_fed_regularly(linked_ms, 15)
        self.assertTrue(self.board.kinds("probe"), "the service searched for the board")

    @step
    def test_2_the_service_resets_for_the_missing_website(self):
        # The 2nd failing pass in a row resets; a pass runs every 20 s.
        self.wait_for(self.resets, 4 * PASS_SECONDS + 20, "the website's reset command 255")
        log = self.run_log()
        self.assertIn(b"Internet checked error!", log)
        self.assertLess(log.index(b"Internet checked error!"), log.index(b"Reboot the system!"))
        self.assertRegex(self.home_file("ResetHistory.txt"), rb"\twebsite\t" + re.escape(self.website.encode()))
        self.assertTrue(self.no_window(), "still no window: the service did it")

    @step
    def test_3_a_window_becomes_the_agent_shows_the_service_and_saves_through_it(self):
        starts = self.run_log().count(b"Start...")
        type(self).agent = self.start_window()
        self.wait_in_log("Agent connected: ", seconds=30)
        self.assertRegex(self.run_log().decode("gbk"), r"Agent connected: .+, session \d+")
        self.wait_for(lambda: self.driver("text", STATUS_LINE).startswith("WatchDog linked!"), 20,
                      "the link on the agent's status line")
        shown = self.wait_for(lambda: "Agent connected: " in self.driver("text", LOG) and self.driver("text", LOG),
                              20, "the service's log lines in the agent's window")
        self.assertIn("WatchDog linked!", shown)
        self.assertIn("Internet checked error!", shown)
        log = self.run_log()
        self.assertEqual(log.count(b"Start..."), starts, "an agent's start is no run's start")
        self.assertEqual(log.count(b"WatchDog linked!"), 1, "the agent neither searches nor takes the board")
        self.screenshot("service_agent_connected")

        # The website off and a program that has no window, saved through the service.
        self.driver("settext", WEBSITE, "")
        self.driver("settext", PROGRAM, "Miner")
        self.driver("click", SAVE)
        self.wait_for(lambda: b"AppName=Miner;" in self.home_file("config.inf"), 20, "config.inf with AppName=Miner")
        self.assertRegex(self.home_file("config.inf"), rb"HttpName=;")
        before = len(self.resets())
        # A new agent's looks count after its grace; then the next pass finds no "Miner".
        self.wait_in_log('"Miner" is not running!', seconds=3 * PASS_SECONDS + 20)
        self.wait_for(lambda: len(self.resets()) > before, 15, "the program rule's reset command 255")
        log = self.run_log()
        self.assertLess(log.index(b'"Miner" is not running!'), log.rindex(b"Reboot the system!"))
        self.assertRegex(self.home_file("ResetHistory.txt"), rb"\tprogram\tMiner")
        self.assertEqual(self.driver("text", PROGRAM), "Miner")
        self.screenshot("service_agent_program_reset")

    @step
    def test_4_the_agent_killed_leaves_the_feeding_regular_and_the_program_rule_waiting(self):
        # Killed right after a pass's reset, so the next pass comes without the agent.
        resets = len(self.resets())
        self.wait_for(lambda: len(self.resets()) > resets, 2 * PASS_SECONDS + 10, "the program rule's next 255")
        self.agent.kill()
        self.agent.wait(timeout=10)
        killed_ms = self.board_ms()
        resets = len(self.resets())
        self.wait_in_log("Agent closed", seconds=30)
        self.wait_in_log(NO_LOGON_LINE.decode(), seconds=2 * PASS_SECONDS + 10)
        time.sleep(2 * PASS_SECONDS + 5)  # past two more passes
        log = self.run_log()
        self.assertEqual(log.count(NO_LOGON_LINE), 1, "said once")
        self.assertLess(log.rindex(b"Agent closed"), log.index(NO_LOGON_LINE))
        self.assertEqual(len(self.resets()), resets, "no 255 for a missing agent")
        self.assertNotIn(b'"Miner" is not running!', log[log.index(NO_LOGON_LINE):])
        self.assert_fed_regularly(killed_ms, int((self.board_ms() - killed_ms) / 1000))
        self.assertTrue(self.no_window())

    @step
    def test_5_status_pause_and_resume_reach_the_service(self):
        code, out = self.command("/status")
        self.assertEqual(code, 0, out)
        self.assertIn("Board fed by: the service", out)
        self.assertIn("Board: linked on COM4", out)
        self.assertIn('Program: "Miner"', out)

        resets = len(self.resets())
        code, out = self.command("/pause", "5")
        self.assertEqual(code, 0, out)
        self.wait_in_log("Supervision paused until ")
        paused_ms = self.board_ms()
        self.assertIn(b"PauseUntil=", self.home_file("config.inf"))
        code, out = self.command("/status")
        self.assertEqual(code, 0, out)
        self.assertIn("Paused until: ", out)
        time.sleep(10)
        self.assert_fed_regularly(paused_ms, 10)  # the board is still fed its timeout while paused
        self.assertEqual(len(self.resets()), resets)

        code, out = self.command("/resume")
        self.assertEqual(code, 0, out)
        self.wait_in_log("Supervision resumed.")
        self.wait_for(lambda: b"PauseUntil=" not in self.home_file("config.inf"), 10, "the pause's end saved")

    @step
    def test_6_uninstall_removes_the_service_and_a_window_copy_feeds_as_before(self):
        closed = self.run_log().count(b"Torvik closed.")
        code, out = self.command("/service", "uninstall")
        self.assertEqual(code, 0, out)
        self.wait_for(lambda: service_key(self.env) is None, 30, "the service's key gone")
        type(self).installed = False
        self.assertIsNone(service_state(self.env), "no such service")
        self.wait_for(lambda: self.run_log().count(b"Torvik closed.") > closed, 20, "the service's last line")
        code, out = self.command("/status")
        self.assertEqual(code, 1, "nothing runs from the folder now: " + out)

        linked = self.run_log().count(b"WatchDog linked!")
        self.start_window()
        self.wait_for(lambda: self.run_log().count(b"WatchDog linked!") > linked, 60, "the window linking the board")
        started_ms = self.board_ms()
        self.wait_for(lambda: self.driver("text", STATUS_LINE).startswith("WatchDog linked!"), 20,
                      "the link on the window's status line")
        time.sleep(10)
        self.assert_fed_regularly(started_ms, 10)
        code, out = self.command("/status")
        self.assertEqual(code, 0, out)
        self.assertIn("Board fed by: the window", out)
        self.assertNotIn(b"Agent connected: ", self.run_log()[self.run_log().rindex(b"Start..."):])
        self.screenshot("service_removed_window_feeds")

    @step
    def test_7_installing_while_a_window_copy_feeds_hands_the_board_over(self):
        handed_ms = self.board_ms()
        code, out = self.command("/service", "install")
        self.assertEqual(code, 0, out)
        type(self).installed = True
        self.wait_in_log("The board is handed over to the service.", seconds=30)

        def since_hand_over():
            log = self.run_log()
            return log[log.rindex(b"The board is handed over to the service."):]

        # The service links the board, and the window comes back as the agent of its session.
        self.wait_for(lambda: b"WatchDog linked!" in since_hand_over(), 60, "the service linking the board")
        self.wait_for(lambda: b"Agent connected: " in since_hand_over(), 60, "the window back as the agent")
        code, out = self.command("/status")
        self.assertEqual(code, 0, out)
        self.assertIn("Board fed by: the service", out)
        time.sleep(10)
        log = self.run_log()
        handed = log.rindex(b"The board is handed over to the service.")
        self.assertLess(handed, log.index(b"Torvik closed.", handed))
        self.assertLess(log.index(b"Torvik closed.", handed), log.index(b"Start...", handed),
                        "the window ended before the service started")
        feeds = self.feeds_since(handed_ms)
        times = [r[0] for r in feeds]
        longest = [r[0] for r in feeds if r[2].split()[0] == "7F"]
        self.assertEqual(len(longest), 1, "the window gave the board its longest timeout once")
        self.assertLess(max(gaps(times)), TIMEOUT_SECONDS * 1000, "no gap the board's timeout would not allow")
        after = [t for t in times if t > longest[0]]
        self.assertGreaterEqual(len(after), 8, times)
        self.assertGreater(min(gaps(after)), 300, "one feeder: no second feed beside the first")
        self.assertEqual(self.board.kinds("reset-pc"), [])
        self.screenshot("service_handed_over_agent")


if __name__ == "__main__":
    unittest.main(verbosity=2)
