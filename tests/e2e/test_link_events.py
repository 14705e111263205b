"""What the log tells an operator afterwards: a board pulled and plugged back in."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402


class LinkEventsTest(winehost.WineTestCase):
    def test_unplugged_and_plugged_back_gives_one_line_each(self):
        with open(os.path.join(self.workdir, "config.inf"), "wb") as f:
            f.write(b"timeout=60;TimedRestartDays=0;language=0;")
        board = self.attach_board(4, "--version", "900", "--unplug-after-feed", "4", "--replug-after", "6")
        self.start_torvik()
        self.wait_in_log("WatchDog linked!")
        self.wait_in_log("WatchDog link lost! (COM4)", seconds=30)
        self.wait_in_log("WatchDog linked again (COM4)", seconds=30)
        time.sleep(4)  # a board that stays linked adds nothing more
        log = self.run_log()
        self.assertEqual(log.count(b"WatchDog link lost!"), 1, log)
        self.assertEqual(log.count(b"WatchDog linked again"), 1, log)
        self.assertLess(log.index(b"WatchDog link lost! (COM4)"), log.index(b"WatchDog linked again (COM4)"))
        feeds = [ms for ms, _, _ in board.kinds("feed")]
        self.assertTrue(feeds and feeds[-1] > [ms for ms, kind, _ in board.records() if kind == "plug-in"][0],
                        "fed again after the replug")


if __name__ == "__main__":
    unittest.main(verbosity=2)
