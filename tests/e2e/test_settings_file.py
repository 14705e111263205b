"""The settings file when another program holds it or it is read-only, and one Torvik per folder."""
import os
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402

HOLDFILE = os.path.join(winehost.WIN64_BIN, "holdfile.exe")

# A user's settings, as an earlier save wrote them.
USERS_CONFIG = (b"timeout=300;//Timeout reset time can only be 10 integers, range 10-1270 seconds\r\n"
                b"TimedRestartDays=0;//Auto restart days\r\n"
                b"HttpName=;//The linked domain name is not filled to indicate that it is not monitored,"
                b"for example:www.example.com\r\n"
                b"AppName=Line 1; Col 5;//Fill in the window title here, No fill means no monitoring\r\n"
                b"VideoCardMonitor=1;\r\ndisplay_time=1;\r\ndisplay_card_num=1;\r\nsound_switch=0;\r\n"
                b"net_notlink_times=0;\r\nlogo_display=1;\r\nlanguage=0;")


class SettingsFileTest(winehost.WineTestCase):
    def setUp(self):
        super().setUp()
        self.config = os.path.join(self.workdir, "config.inf")
        with open(self.config, "wb") as f:
            f.write(USERS_CONFIG)

    def tearDown(self):
        if os.path.exists(self.config):
            os.chmod(self.config, 0o644)
        super().tearDown()

    @staticmethod
    def output_so_far(proc):
        with open(proc.output_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def config_bytes(self):
        with open(self.config, "rb") as f:
            return f.read()

    def test_a_file_held_by_another_program_is_kept_and_read_before_the_first_save(self):
        board = self.attach_board(4, "--version", "900")
        holder = self.start_windows_program(HOLDFILE, "config.inf", "20")
        self.wait_for(lambda: "held" in self.output_so_far(holder), 60, "the file held")
        self.start_torvik()
        self.wait_in_log("Start...")
        self.assertEqual(self.config_bytes(), USERS_CONFIG, "a file that exists is never replaced at start-up")
        self.assertEqual(self.driver("text", "1020"), "180")
        self.assertIn("pos=180 ", self.controls()[1021][0]["state"], "the slider agrees with its label")
        feeds = self.wait_for(lambda: board.kinds("feed"), 30, "a feed")
        self.assertTrue(feeds[0][2].startswith("12 "), f"fed 180 s, not 10 s: {feeds}")

        self.driver("slider", "1024", "5")  # a change while the file is still held: a save
        self.assertEqual(self.config_bytes(), USERS_CONFIG)
        self.assertFalse(self.controls()[1027][0]["enabled"], "Save is disabled all the same")

        self.assertIn("released", self.program_output(holder, 60))
        self.driver("slider", "1024", "9")  # the next save reads the file first
        self.assertEqual(self.config_bytes(), USERS_CONFIG, "the user's settings, saved as they were read")
        self.assertEqual(self.driver("text", "1020"), "300")
        self.assertEqual(self.driver("text", "1026"), "Line 1; Col 5")
        log = self.run_log()
        self.assertEqual(log.count(b"] : config.inf could not be read!\r\n"), 1, log)
        self.assertEqual(log.count(b"] : config.inf could not be read, settings not saved!\r\n"), 1, log)

    def test_a_save_onto_a_read_only_file_writes_nothing_says_so_once_and_keeps_save_enabled(self):
        os.chmod(self.config, 0o444)  # Wine shows a file without write permission as read-only
        self.start_torvik()
        self.wait_in_log("VideoCard Number:")
        self.driver("slider", "1021", "500")
        self.assertEqual(self.driver("text", "1020"), "500")
        self.wait_in_log("config.inf could not be saved!")
        self.driver("slider", "1021", "600")
        self.assertEqual(self.driver("text", "1020"), "600")
        time.sleep(1)
        self.assertEqual(self.config_bytes(), USERS_CONFIG)
        self.assertTrue(self.controls()[1027][0]["enabled"], "Save stays enabled: the edits are not on the disk")
        self.assertEqual(self.run_log().count(b"] : config.inf could not be saved!\r\n"), 1, "said once")
        self.assertEqual(sorted(n for n in os.listdir(self.workdir) if n.startswith("config.inf")), ["config.inf"],
                         "no temporary file left behind")

        os.chmod(self.config, 0o644)
        self.driver("click", "1027")
        self.wait_for(lambda: b"timeout=600;" in self.config_bytes(), 10, "the settings saved")
        self.assertFalse(self.controls()[1027][0]["enabled"])


class OneTorvikPerFolderTest(winehost.WineTestCase):
    def start_copy(self, exe):
        log = open(os.path.join(self.workdir, f"wine-output-{len(self.procs)}.txt"), "wb")
        proc = subprocess.Popen([winehost.WINE, exe], cwd=self.workdir, env=self.env, stdout=log,
                                stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.procs.append(proc)
        return proc

    def start_first(self, path=None):
        """Copies Torvik.exe into the test's folder and starts it (through `path` when given),
        feeding a board; returns the process and the board."""
        shutil.copy(winehost.TORVIK_EXE, os.path.join(self.workdir, "Torvik.exe"))
        with open(os.path.join(self.workdir, "config.inf"), "wb") as f:
            f.write(USERS_CONFIG.replace(b"timeout=300;", b"timeout=10;"))
        board = self.attach_board(4, "--version", "900")
        first = self.start_copy(path or os.path.join(self.workdir, "Torvik.exe"))
        self.driver("wait", "30")
        self.wait_for(lambda: len(board.kinds("feed")) >= 3, 30, "feeding")
        return first, board

    def assert_the_first_runs_alone(self, first, board):
        feeds_before = len(board.kinds("feed"))
        time.sleep(4)
        self.assertIsNone(first.poll(), "the first keeps running")
        self.assertGreaterEqual(len(board.kinds("feed")) - feeds_before, 2, "and feeding")
        self.assertEqual(board.kinds("reset-pc"), [])
        self.assertEqual(len(self.driver("find").splitlines()), 1, "one main window")
        self.assertEqual(self.run_log().count(b"Start..."), 1, "no second copy started")

    def test_a_second_start_in_the_same_folder_ends_and_the_first_keeps_feeding(self):
        first, board = self.start_first()
        self.driver("syscommand", "0xF020")  # minimised: the second start brings it back
        self.wait_for(lambda: "iconic 1" in self.driver("window"), 10, "the window minimised")
        second = self.start_copy(os.path.join(self.workdir, "Torvik.exe"))
        started = time.monotonic()
        self.assertEqual(self.wait_exit(second, 15), 0)
        self.assertLess(time.monotonic() - started, 10)
        self.assert_the_first_runs_alone(first, board)
        self.assertIn("iconic 0", self.driver("window"), "the running window was shown")

    def test_a_second_start_through_another_path_to_the_folder_ends(self):
        # Drive Y: of the prefix leads to the same folder, as a mapped or substituted drive
        # would. Made before the first start: Wine gives a folder the volume serial number of
        # the drive that maps it closest at the time it is asked.
        alias = os.path.join(winehost.PREFIX, "dosdevices", "y:")
        if os.path.lexists(alias):
            os.unlink(alias)
        os.symlink(self.workdir, alias)
        self.addCleanup(os.unlink, alias)
        long_path = "Z:" + os.path.join(self.workdir, "Torvik.exe").replace("/", "\\")
        first, board = self.start_first(long_path)

        short_path = self.driver("shortpath", long_path)
        self.assertNotEqual(short_path.lower(), long_path.lower())
        for way, path in (("a drive alias", "Y:\\Torvik.exe"), ("the short name", short_path)):
            with self.subTest(way):
                self.assertEqual(self.wait_exit(self.start_copy(path), 15), 0)
        self.assert_the_first_runs_alone(first, board)

if __name__ == "__main__":
    unittest.main(verbosity=2)
