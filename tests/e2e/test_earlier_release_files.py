"""Files an earlier release wrote in local time (config.inf's PauseUntil= and the lines of
ResetHistory.txt) still hold with the real Torvik.exe: the pause goes on after the
upgrade, and the resets in the history still count toward the limit."""
import calendar
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402

YES = "6"  # the close question's Yes


class EarlierReleaseFilesTest(winehost.WineTestCase):
    config_defaults = {"timeout": "60", "AppName": "Miner"}  # no such window: a pass would reset

    def setUp(self):
        super().setUp()
        # A zone away from UTC, where the process honours it, so that a local time read as UTC would show.
        self.env = {**type(self).env, "TZ": "Asia/Shanghai"}

    def local_offset(self):
        """Seconds Torvik's local time stands ahead of UTC, from the stamp of its first line."""
        self.write_config()
        proc = self.start_torvik()
        self.wait_in_log("Start...")
        utc = time.time()
        stamp = re.search(rb"\[ (\d{4}-\d\d-\d\d \d\d:\d\d:\d\d) \] : Start\.\.\.", self.run_log()).group(1)
        local = calendar.timegm(time.strptime(stamp.decode(), "%Y-%m-%d %H:%M:%S"))
        self.driver("close")
        self.wait_exit(proc)
        os.remove(os.path.join(self.workdir, "RunLog.txt"))
        return round((local - utc) / 900) * 900

    def local_text(self, utc, offset):
        return time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(utc + offset))

    def run_linked(self, board, **entries):
        self.write_config(**entries)
        proc = self.start_torvik()
        self.wait_in_log("WatchDog linked!")
        return proc

    def close(self, proc):
        self.driver("close")
        self.driver("wait", "10", caption="Close Torvik")
        self.driver("click", YES, caption="Close Torvik")
        self.wait_exit(proc)

    def test_a_pause_and_a_reset_limit_written_in_local_time_still_hold(self):
        offset = self.local_offset()
        board = self.attach_board(4, "--version", "900")
        until = time.time() + 20 * 60
        proc = self.run_linked(board, PauseUntil=self.local_text(until, offset))
        hhmm = self.local_text(until, offset)[11:16]
        self.wait_in_log(f"Supervision paused until {hhmm} (")
        time.sleep(25)  # through the first health-check pass
        self.assertFalse(board.kinds("reset-now"), "no 255 while the pause holds")
        with open(os.path.join(self.workdir, "config.inf"), "rb") as f:
            stored = re.search(rb"PauseUntil=([^;]*);", f.read())
        self.assertTrue(stored)
        self.assertEqual(stored.group(1).decode(), time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(int(until))),
                         "written back in UTC")
        self.close(proc)

        with open(os.path.join(self.workdir, "ResetHistory.txt"), "wb") as f:
            f.write((self.local_text(time.time() - 3600, offset) + "\r\n").encode())
        proc = self.run_linked(board, ResetLimit="1")
        self.wait_in_log("Reset limit reached: 1 resets in 24 hours.", seconds=60)
        self.assertFalse(board.kinds("reset-now"), "the reset of an hour ago still counts")
        self.close(proc)


if __name__ == "__main__":
    unittest.main()
