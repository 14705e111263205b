"""A frozen window, a watched file that stops changing, and the limit on resets, with
the real Torvik.exe and the board simulator: what the board receives and when."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402

TESTWINDOW = os.path.join(winehost.WIN64_BIN, "testwindow.exe")
YES = "6"  # the close question's Yes



class HangFileLimitTest(winehost.WineTestCase):
    config_defaults = {"timeout": "60"}

    def linked(self):
        board = self.attach_board(4, "--version", "900")
        started = time.monotonic()  # the simulator counts its milliseconds from about here
        self.start_torvik()
        self.wait_in_log("WatchDog linked!")
        return board, lambda ms: started + ms / 1000.0

    def test_a_window_that_stops_answering_is_reset_after_app_hung_seconds_and_not_before(self):
        self.write_config(AppName="Miner", AppHungSeconds="30")
        self.start_windows_program(TESTWINDOW, "Miner", "--hang-after", "3")
        self.driver("wait", "20", caption="Miner")
        hung_from = time.monotonic() + 3  # it stops reading its messages; the system says so 5 s later
        board, at = self.linked()
        resets = self.wait_for(lambda: board.kinds("reset-now"), 120, "the reset command 255")
        self.assertGreaterEqual(at(resets[0][0]) - hung_from, 30, "not before the window was hung 30 s")
        log = self.run_log()
        self.assertIn(b"Miner is not responding!", log)
        self.assertLess(log.index(b"Miner is not responding!"), log.index(b"Reboot the system!"))
        self.assertNotIn(b"is not running!", log)
        self.screenshot("hung_window_reset")

    def test_a_hung_window_hidden_behind_its_ghost_is_still_there_and_reset_after_app_hung_seconds(self):
        self.write_config(AppName="Miner", AppHungSeconds="30")
        self.start_windows_program(TESTWINDOW, "Miner", "--hang-after", "3", "--ghosted")
        self.driver("wait", "20", caption="Miner")
        hung_from = time.monotonic() + 3
        self.driver("wait", "20", caption="Miner (Not Responding)")
        board, at = self.linked()
        resets = self.wait_for(lambda: board.kinds("reset-now"), 120, "the reset command 255")
        self.assertGreaterEqual(at(resets[0][0]) - hung_from, 30, "not before the window was hung 30 s")
        log = self.run_log()
        self.assertIn(b"Miner is not responding!", log)
        self.assertNotIn(b"is not running!", log)

    def test_a_watched_file_that_stops_changing_is_reset_after_its_seconds_and_not_before(self):
        beat = os.path.join(self.workdir, "heart beat 心跳.txt")
        self.write_config(WatchFile="Z:" + beat.replace("/", "\\"), WatchFileSeconds="30")
        board, at = self.linked()
        touched = time.monotonic()
        while time.monotonic() - touched < 45:  # a script that beats every 2 s for a while
            with open(beat, "a") as f:
                f.write("beat\n")
            last_touch = time.monotonic()
            time.sleep(2)
        self.assertFalse(board.kinds("reset-now"), "a file that changes is fresh")
        resets = self.wait_for(lambda: board.kinds("reset-now"), 90, "the reset command 255")
        self.assertGreaterEqual(at(resets[0][0]) - last_touch, 30, "not before the file was 30 s old")
        self.assertIn("heart beat 心跳.txt has not changed for 30 seconds!".encode("gbk"), self.run_log())

    def test_a_watched_path_that_is_a_pipe_cannot_be_read_and_is_reset_after_its_seconds(self):
        fifo = os.path.join(self.workdir, "beat pipe")
        os.mkfifo(fifo)  # Wine opens it as a file; nobody ever writes to it
        path = "Z:" + fifo.replace("/", "\\")
        self.write_config(WatchFile=path, WatchFileSeconds="30")
        board, at = self.linked()
        started = time.monotonic()
        self.wait_in_log(path + " cannot be read!", seconds=40)
        self.assertFalse(board.kinds("reset-now"), "not before WatchFileSeconds")
        resets = self.wait_for(lambda: board.kinds("reset-now"), 60, "the reset command 255")
        self.assertGreaterEqual(at(resets[0][0]) - started, 30, "not before the path was 30 s unchanged")
        self.assertTrue(board.kinds("feed"), "the board is fed while the pipe is watched")
        log = self.run_log()
        line = (path + " cannot be read!").encode("gbk")
        self.assertEqual(log.count(line), 1)
        self.assertLess(log.index(line), log.index((path + " has not changed for 30 seconds!").encode("gbk")))
        self.assertLess(log.index(b"has not changed for 30 seconds!"), log.index(b"Reboot the system!"))

    def test_with_reset_limit_two_the_third_start_logs_the_limit_and_keeps_feeding(self):
        self.write_config(AppName="Miner", ResetLimit="2")
        board = self.attach_board(4, "--version", "900")
        for run in range(3):
            with self.subTest(run=run + 1):
                before = len(board.kinds("reset-now"))
                log_before = len(self.run_log())
                proc = self.start_torvik()
                if run < 2:
                    self.wait_for(lambda: len(board.kinds("reset-now")) > before, 60, "the reset command 255")
                else:
                    self.wait_in_log("Reset limit reached: 2 resets in 24 hours.", seconds=60)
                    feeds = len(board.kinds("feed"))
                    time.sleep(25)  # through the next pass
                    self.assertEqual(len(board.kinds("reset-now")), before, "no 255 in the third run")
                    self.assertGreaterEqual(len(board.kinds("feed")), feeds + 20, "it keeps feeding")
                    self.assertEqual(self.run_log()[log_before:].count(b"Reset limit reached:"), 1)
                    self.assertEqual(self.driver("text", "1009"), "Reset limit reached")
                    self.screenshot("reset_limit_reached")
                self.driver("close")
                self.driver("wait", "10", caption="Close Torvik")
                self.driver("click", YES, caption="Close Torvik")
                self.wait_exit(proc)
        with open(os.path.join(self.workdir, "ResetHistory.txt"), "rb") as f:
            self.assertEqual(len(f.read().splitlines()), 2)


if __name__ == "__main__":
    unittest.main()
