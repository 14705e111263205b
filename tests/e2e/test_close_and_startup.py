"""Closing with a board linked asks first, and the board keeps being fed while any box of
the window is open; Torvik works in its own folder, and its system menu puts it into the
Startup folder."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402

CONFIG = (b"timeout=%d;\r\nTimedRestartDays=7;\r\nAppName=;\r\nVideoCardMonitor=0;\r\ndisplay_time=1;\r\n"
          b"display_card_num=1;\r\nsound_switch=1;\r\nnet_notlink_times=0;\r\nlogo_display=1;\r\n"
          b"language=%d;\r\n\t\t\t")
QUESTION_CAPTION = ("Close Torvik", "关闭 Torvik")
ABOUT_CAPTION = "关于 Quellon"
YES, NO = "6", "7"  # the question's buttons
CLOSE_WAYS = (
    ("close box", ["close"]),
    ("enter in the program edit", ["key", "1026", "enter"]),
    ("escape in the website edit", ["key", "1025", "escape"]),
)


def write_config(folder, timeout=10, language=0):
    with open(os.path.join(folder, "config.inf"), "wb") as f:
        f.write(CONFIG % (timeout, language))


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def longest_gap_ms(records):
    return max((b[0] - a[0] for a, b in zip(records, records[1:])), default=0)


class LinkedBoardTestCase(winehost.WineTestCase):
    def start_linked(self, language=0):
        write_config(self.workdir, timeout=10, language=language)
        for board in self.boards:  # a board of an earlier start in this folder
            board.stop()
            if os.path.exists(board.log):
                os.unlink(board.log)
        board = self.attach_board(4)
        proc = self.start_torvik()
        self.wait_for(lambda: len(board.kinds("feed")) >= 3, 30, "three feeds")
        return board, proc

    def box_text(self, caption):
        rows = self.driver("list", caption=caption).splitlines()
        return " ".join(row.split("\t")[6] for row in rows if row.split("\t")[1].lower() == "static")


class CloseQuestionTest(LinkedBoardTestCase):
    def test_each_way_of_closing_asks_and_no_keeps_the_board_fed(self):
        board, proc = self.start_linked()
        for name, how in CLOSE_WAYS:
            with self.subTest(way=name):
                feeds_before = len(board.kinds("feed"))
                self.driver(*how)
                self.driver("wait", "10", caption=QUESTION_CAPTION[0])
                self.assertIn("10 seconds", self.box_text(QUESTION_CAPTION[0]))
                if name == "close box":
                    self.screenshot("close_question")
                time.sleep(3.5)  # the question stays open a while
                self.driver("click", NO, caption=QUESTION_CAPTION[0])
                self.driver("wait-gone", "10", caption=QUESTION_CAPTION[0])
                time.sleep(1)
                self.assertIsNone(proc.poll(), "No keeps the program running")
                feeds = board.kinds("feed")
                self.assertGreaterEqual(len(feeds) - feeds_before, 4, "fed while the question was open")
                self.assertLessEqual(longest_gap_ms(feeds), 2000, "no gap in the feeding")
        self.assertFalse(board.kinds("reset-pc"))

    def test_chinese_window_asks_in_chinese(self):
        self.start_linked(language=1)
        self.driver("close")
        self.driver("wait", "10", caption=QUESTION_CAPTION[1])
        self.assertIn("10 秒", self.box_text(QUESTION_CAPTION[1]))
        self.driver("click", NO, caption=QUESTION_CAPTION[1])
        self.driver("wait-gone", "10", caption=QUESTION_CAPTION[1])

    def test_yes_ends_the_program_then_nothing_is_sent_and_the_board_resets_after_its_timeout(self):
        for index, (name, how) in enumerate(CLOSE_WAYS):
            with self.subTest(way=name):
                board, proc = self.start_linked()
                self.driver(*how)
                self.driver("wait", "10", caption=QUESTION_CAPTION[0])
                self.driver("click", YES, caption=QUESTION_CAPTION[0])
                self.assertEqual(self.wait_exit(proc), 0)
                if index > 0:
                    continue  # one Yes path for all: the board's timeout is watched out once
                resets = self.wait_for(lambda: board.kinds("reset-pc"), 25, "the board to reset the PC")
                records = board.records()
                last_feed = board.kinds("feed")[-1][0]
                after = {r[1] for r in records if r[0] > last_feed}
                self.assertEqual(after, {"reset-pc"}, "nothing sent after the last feed")
                self.assertAlmostEqual(resets[0][0] - last_feed, 10000, delta=600)


class AboutBoxFeedingTest(LinkedBoardTestCase):
    def test_the_about_box_open_keeps_the_board_fed(self):
        board, proc = self.start_linked()
        feeds_before = len(board.kinds("feed"))
        self.driver("syscommand", "16")
        self.driver("wait", "10", caption=ABOUT_CAPTION)
        time.sleep(4)
        self.driver("key", "1", "enter", caption=ABOUT_CAPTION)
        self.driver("wait-gone", "10", caption=ABOUT_CAPTION)
        feeds = board.kinds("feed")
        self.assertGreaterEqual(len(feeds) - feeds_before, 4)
        self.assertLessEqual(longest_gap_ms(feeds), 2000)
        self.assertIsNone(proc.poll())


class LogScrollTest(winehost.WineTestCase):
    def test_the_on_screen_log_shows_its_newest_line(self):
        self.start_torvik()
        self.wait_in_log("VideoCard Number:")
        for _ in range(14):  # three lines each: the heading, the adapter and the line's end
            self.driver("click", "1030")
        lines = dict(line.split(" ") for line in self.driver("lines", "1029").splitlines())
        first, count, visible = (int(lines[k]) for k in ("first", "count", "visible"))
        self.assertGreaterEqual(count, 40)
        self.assertGreater(visible, 2)
        newest = count - 2  # the last line is the empty one after the final line end
        self.assertTrue(first <= newest < first + visible, lines)
        self.screenshot("log_scrolled")


class OwnFolderTest(winehost.WineTestCase):
    def test_settings_and_log_live_beside_the_program_whatever_the_working_folder(self):
        program, elsewhere = (os.path.join(self.workdir, name) for name in ("program", "elsewhere"))
        os.makedirs(program)
        os.makedirs(elsewhere)
        self.start_torvik(exe_folder=program, cwd=elsewhere)
        log = os.path.join(program, "RunLog.txt")
        self.wait_for(lambda: os.path.exists(log) and b"VideoCard Number:" in read_bytes(log), 20,
                      "the run log beside the program")
        self.assertTrue(os.path.exists(os.path.join(program, "config.inf")))
        self.assertEqual(os.listdir(elsewhere), [])


class LongRunLogTest(winehost.WineTestCase):
    def test_the_previous_run_is_read_from_the_end_of_a_log_past_2_gib(self):
        log = os.path.join(self.workdir, "RunLog.txt")
        self.addCleanup(os.unlink, log)  # after the program has ended
        with open(log, "wb") as f:
            f.truncate(3 << 30)  # sparse: three gigabytes of nothing, then the last run's lines
            f.seek(0, os.SEEK_END)
            f.write(b"\r\n[ 2026-01-02 03:04:05 ] : Start...\r\n[ 2026-01-02 03:04:06 ] : Torvik closed.\r\n")
        write_config(self.workdir)
        self.start_torvik()
        self.wait_for(lambda: b"Last run: closed normally at 2026-01-02 03:04:06." in self.tail(log), 20,
                      "the previous run's line")

    @staticmethod
    def tail(path):
        with open(path, "rb") as f:
            f.seek(-4096, os.SEEK_END)
            return f.read()


class StartWithWindowsTest(winehost.WineTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # Wine would also copy a new shortcut into the host's desktop menus.
        cls.env["WINEDLLOVERRIDES"] += ";winemenubuilder.exe=d"

    def setUp(self):
        super().setUp()
        self.program = os.path.join(self.workdir, "program")
        os.makedirs(self.program)
        self.remove_shortcuts()

    def tearDown(self):
        self.remove_shortcuts()
        super().tearDown()

    def shortcuts(self):
        """Every Torvik.lnk under the prefix's user folders."""
        found = []
        for root, _, files in os.walk(os.path.join(winehost.PREFIX, "drive_c", "users")):
            found += [os.path.join(root, name) for name in files if name.lower() == "torvik.lnk"]
        return found

    def remove_shortcuts(self):
        for path in self.shortcuts():
            os.unlink(path)

    def entry(self):
        """The entry's text, and "checked" after it while it has its check mark."""
        for line in self.driver("menu").splitlines():
            if line.startswith("32\t"):
                return line.split("\t")[1:]
        self.fail("the system menu has no entry 32")

    def test_the_menu_entry_creates_and_removes_the_startup_shortcut(self):
        self.start_torvik(exe_folder=self.program)
        menu = self.driver("menu").splitlines()
        self.assertEqual(menu[-6:], ["sep", "32\tStart with Windows", "64\tPause supervision for 30 minutes",
                                     "80\tResume supervision\tdisabled", "sep", "16\t关于 Quellon(&A)..."])
        self.assertEqual(self.shortcuts(), [])

        self.driver("syscommand", "32")
        self.assertEqual(self.entry(), ["Start with Windows", "checked"])
        shortcuts = self.shortcuts()
        self.assertEqual(len(shortcuts), 1)
        self.assertEqual(os.path.basename(os.path.dirname(shortcuts[0])).lower(), "startup")
        link = read_bytes(shortcuts[0])
        # Its working folder is the program's folder, as Wine names it.
        self.assertIn(("Z:" + self.program.replace("/", "\\")).encode("utf-16-le"), link)

        self.driver("syscommand", "32")
        self.assertEqual(self.entry(), ["Start with Windows"])
        self.assertEqual(self.shortcuts(), [])
        log = read_bytes(os.path.join(self.program, "RunLog.txt"))
        self.assertLess(log.index(b"Start with Windows: on"), log.index(b"Start with Windows: off"))

    def test_the_check_mark_at_start_shows_a_shortcut_made_before_in_the_windows_language(self):
        write_config(self.program, language=1)
        proc = self.start_torvik(exe_folder=self.program)
        self.assertEqual(self.entry(), ["开机自动运行"])
        self.driver("syscommand", "32")
        proc.kill()
        proc.wait(timeout=10)
        self.driver("wait-gone", "10")
        self.start_torvik(exe_folder=self.program)
        self.assertEqual(self.entry(), ["开机自动运行", "checked"])

    def test_a_shortcut_to_another_copy_shows_unchecked_and_the_entry_points_it_here(self):
        # The old release's copy puts its shortcut in the Startup folder.
        old = os.path.join(self.workdir, "Torvik-old")
        os.makedirs(old)
        proc = self.start_torvik(exe_folder=old)
        self.driver("syscommand", "32")
        self.assertEqual(self.entry(), ["Start with Windows", "checked"])
        proc.kill()
        proc.wait(timeout=10)
        self.driver("wait-gone", "10")

        # The new release, unpacked beside it, finds the shortcut pointing to the old exe.
        self.start_torvik(exe_folder=self.program)
        self.assertEqual(self.entry(), ["Start with Windows"])
        old_exe = "Z:" + os.path.join(old, "Torvik.exe").replace("/", "\\")
        log_path = os.path.join(self.program, "RunLog.txt")
        line = f"Start with Windows points to {old_exe}; choose the entry to point it here.".encode("gbk")
        self.wait_for(lambda: line in read_bytes(log_path), 20, "the line naming the old copy")

        self.driver("syscommand", "32")
        self.assertEqual(self.entry(), ["Start with Windows", "checked"])
        shortcuts = self.shortcuts()
        self.assertEqual(len(shortcuts), 1)
        link = read_bytes(shortcuts[0])
        self.assertIn(("Z:" + self.program.replace("/", "\\")).encode("utf-16-le"), link)
        self.assertNotIn(old.replace("/", "\\").encode("utf-16-le"), link)
        self.assertEqual(read_bytes(log_path).count(b"points to"), 1)


if __name__ == "__main__":
    unittest.main(verbosity=2)
