"""The program-window probe and the process picker against real windows: a hidden
window is never matched nor listed, a minimised one is both; and with a desktop full
of windows the health-check pass, the Test button and the Add button keep the board
fed every second."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402

TESTWINDOW = os.path.join(winehost.WIN64_BIN, "testwindow.exe")
MANYWINDOWS = os.path.join(winehost.WIN64_BIN, "manywindows.exe")
FILLERS = 3000  # as many as the benchmark's mode; the run is shorter (a list box's cost grows faster than its lines)
PROGRAM_EDIT, PROGRAM_TEST, ADD, PROCESS_LIST = "1026", "1032", "1037", "1039"


class WindowProbeTest(winehost.WineTestCase):
    def write_config(self, app_name):
        with open(os.path.join(self.workdir, "config.inf"), "wb") as f:
            f.write(f"timeout=10;\r\nTimedRestartDays=0;\r\nlanguage=0;\r\nAppName={app_name};\r\n".encode("gbk"))

    def listed(self, at_least=1):
        """The process list's lines once it is filled (it fills at a tick once the titles
        are read): at least `at_least` lines, our own window's among them."""
        def lines():
            items = self.driver("items", PROCESS_LIST).split("\n")[:-1]
            return items if len(items) >= at_least and winehost.MAIN_CAPTION in items else None
        return self.wait_for(lines, 30, f"{at_least} lines in the process list")

    def program_test(self, title):
        """Sets the watched title, presses Test and returns its answer: "Running!" or the
        not-running line (other lines, such as the device search's, are passed over)."""
        self.driver("settext", PROGRAM_EDIT, title)
        before = len(self.run_log())
        self.driver("click", PROGRAM_TEST)
        answers = {"Running!", f'"{title}" is not running!'}

        def answer():
            for line in self.run_log()[before:].decode("gbk").split("\r\n"):
                text = line.split(" : ", 1)[-1]
                if text in answers:
                    return text
            return None
        return self.wait_for(answer, 20, f"the Test answer for {title!r}")

    def test_hidden_window_is_never_seen_and_a_minimised_one_is(self):
        self.start_windows_program(TESTWINDOW, "HiddenMiner", "--hidden")
        self.start_windows_program(TESTWINDOW, "SmallMiner", "--minimized")
        self.driver("wait", "60", caption="HiddenMiner")
        self.driver("wait", "60", caption="SmallMiner")
        hidden = self.driver("window", caption="HiddenMiner").splitlines()
        small = self.driver("window", caption="SmallMiner").splitlines()
        self.assertIn("visible 0", hidden)
        self.assertIn("visible 1", small)
        self.assertIn("iconic 1", small, "the window really is minimised")
        self.write_config("")
        self.start_torvik()

        self.driver("click", ADD)
        items = self.listed()
        self.assertIn("SmallMiner", items)
        self.assertNotIn("HiddenMiner", items)

        self.assertEqual(self.program_test("HiddenMiner"), '"HiddenMiner" is not running!')
        self.assertEqual(self.program_test("SmallMiner"), "Running!")
        self.assertEqual(self.driver("items", PROCESS_LIST), "", "a probe empties the list")

    def test_thousands_of_windows_keep_the_feed_regular(self):
        fillers = self.start_windows_program(MANYWINDOWS, str(FILLERS))
        # Made last: once it stands, they all do (a minute or two under load).
        self.wait_for(lambda: self.driver("wait", "10", caption="Filler 00001", check=False)[0] == 0, 400,
                      f"{FILLERS} windows")
        self.write_config("Filler 00001")
        board = self.attach_board(4, "--version", "900")
        started = time.monotonic()
        self.start_torvik()
        self.wait_in_log("WatchDog linked!")
        # The first health-check pass reads every window about 19 s after the start.
        time.sleep(max(0.0, started + 25 - time.monotonic()))
        self.driver("click", PROGRAM_TEST)
        self.wait_in_log("Running!", seconds=30)
        self.driver("click", ADD)
        items = self.listed(FILLERS)
        self.assertEqual(sum(1 for line in items if line.startswith("Filler ")), FILLERS - FILLERS // 10)
        self.assertEqual(items.count(""), FILLERS // 10, "every tenth filler is untitled: an empty line each")
        time.sleep(3)

        self.assertNotIn(b"is not running", self.run_log())
        feeds = [ms for ms, _, _ in board.kinds("feed")]
        gaps = [b - a for a, b in zip(feeds, feeds[1:])]
        self.assertGreater(len(feeds), 20)
        self.assertLess(max(gaps), 4000, f"longest feed gap {max(gaps)} ms")
        self.assertFalse(board.kinds("reset-pc"))
        self.assertFalse(board.kinds("reset-now"))
        self.assertIsNone(fillers.poll(), "the windows stood to the end")


if __name__ == "__main__":
    unittest.main(verbosity=2)
