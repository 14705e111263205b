"""Scripts talk to the running Torvik.exe through a second start with arguments: the
exit codes, what is printed, what the board receives and what the run log says."""
import os
import re
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402

TESTWINDOW = os.path.join(winehost.WIN64_BIN, "testwindow.exe")
SCRIPTPIPE = os.path.join(winehost.WIN64_BIN, "scriptpipe.exe")
SC_MINIMIZE = 0xF020


class ScriptCommandsTest(winehost.WineTestCase):
    config_defaults = {"timeout": "60"}

    def command(self, *args, cwd=None):
        """Runs Torvik.exe with arguments, as a script would, from another folder; (exit code, output)."""
        exe = winehost.install_torvik(self.workdir)
        elsewhere = cwd or os.path.join(self.workdir, "elsewhere")
        os.makedirs(elsewhere, exist_ok=True)
        code, out, _ = winehost.run_captured([winehost.WINE, exe, *args], self.env, timeout=60, cwd=elsewhere)
        return code, out

    def beside_torvik(self, tool):
        """A copy of a Win32 tool in Torvik's folder, as a miner's programs lie beside it."""
        path = os.path.join(self.workdir, os.path.basename(tool))
        shutil.copyfile(tool, path)
        return path

    def pipe_client(self, *args):
        """The hand-made client of the scripts' pipe, from Torvik's folder; (exit code, output)."""
        window = re.search(r"^hwnd (0x[0-9a-fA-F]+)", self.driver("window"), re.M).group(1)
        code, out, _ = winehost.run_captured([winehost.WINE, self.beside_torvik(SCRIPTPIPE), "--window", window, *args],
                                             self.env, timeout=60, cwd=self.workdir)
        return code, out

    def linked(self, **entries):
        self.write_config(**entries)
        board = self.attach_board(4, "--version", "900")
        self.start_torvik()
        self.wait_in_log("WatchDog linked!")
        return board

    def test_with_no_running_copy_a_command_exits_1_and_opens_no_window(self):
        code, out = self.command("/status")
        self.assertEqual(code, 1, out)
        self.assertIn("Torvik is not running from ", out)
        self.assertFalse(os.path.exists(os.path.join(self.workdir, "RunLog.txt")), "no window was started")
        code, out = self.command("/pause", "0")
        self.assertEqual(code, 2, "bad arguments")
        self.assertIn("/pause MINUTES", out, "the usage is printed")
        code, out = self.command("/?")
        self.assertEqual(code, 0)
        self.assertIn("/reset REASON", out)

    def test_status_prints_the_link_and_a_reset_with_a_reason_reaches_the_board_and_the_next_start(self):
        board = self.linked()
        code, out = self.command("/status")
        self.assertEqual(code, 0, out)
        self.assertIn("Board: linked on COM4", out)
        self.assertIn("Firmware: 900", out)
        code, out = self.command("/bogus")
        self.assertEqual(code, 2, out)
        code, out = self.command("/reset", "low", "hashrate")
        self.assertEqual(code, 0, out)
        self.wait_for(lambda: board.kinds("reset-now"), 20, "the reset command 255")
        log = self.run_log()
        self.assertIn(b"Reset requested: low hashrate", log)
        self.assertLess(log.index(b"Reset requested: low hashrate"), log.index(b"Reboot the system!"))
        self.screenshot("script_reset")
        # The board resets the PC: Torvik ends without closing, and the next start says why.
        for proc in self.procs:
            proc.kill()
            proc.wait(timeout=10)
        self.wait_for(lambda: self.command("/status")[0] == 1, 30, "the first copy to end")
        self.start_torvik()
        self.wait_in_log("Last run: restart requested at ")
        self.assertRegex(self.run_log().decode("gbk"), r"Last run: restart requested at [-0-9 :]+: low hashrate\.")

    def test_a_reset_with_no_board_linked_is_refused_with_3(self):
        self.write_config()
        self.start_torvik()
        code, out = self.command("/reset", "GPU lost")
        self.assertEqual(code, 3, out)
        self.assertIn("no watchdog board is linked", out)
        self.assertNotIn(b"Reboot the system!", self.run_log())

    def test_pause_1_holds_the_missing_program_for_the_minute_and_the_reset_comes_after(self):
        board = self.linked(AppName="Miner")  # no such window: the first pass would reset
        started = time.monotonic()
        code, out = self.command("/pause", "1")
        self.assertEqual(code, 0, out)
        self.wait_in_log("Supervision paused until ")
        until = re.search(r"until [-0-9]+ (\d\d:\d\d):\d\d\.", out)
        self.assertTrue(until, out)
        self.assertEqual(self.driver("text", "1009"), "Paused until " + until.group(1))
        self.screenshot("script_paused")
        while time.monotonic() - started < 55:
            self.assertFalse(board.kinds("reset-now"), "no 255 while paused")
            time.sleep(1)
        with open(os.path.join(self.workdir, "config.inf"), "rb") as f:
            self.assertIn(b"PauseUntil=", f.read())
        self.wait_for(lambda: board.kinds("reset-now"), 60, "the reset command 255 after the pause")
        self.assertIn(b"Supervision resumed (the pause ended).", self.run_log())
        with open(os.path.join(self.workdir, "config.inf"), "rb") as f:
            self.assertNotIn(b"PauseUntil=", f.read())

    def test_another_programs_dialog_in_the_folder_takes_neither_a_command_nor_the_second_start(self):
        self.linked()
        self.driver("syscommand", str(SC_MINIMIZE))
        # A dialog of another program whose exe lies in Torvik's folder, above Torvik's window.
        self.start_windows_program(self.beside_torvik(TESTWINDOW), "Miner settings", "--dialog")
        self.driver("wait", "30", caption="Miner settings")
        code, out = self.command("/status")
        self.assertEqual(code, 0, out)
        self.assertIn("Board: linked on COM4", out)
        code, out = self.command("/pause", "5")
        self.assertEqual(code, 0, out)
        self.wait_in_log("Supervision paused until ")
        # A second start without arguments brings Torvik's own window back, not the dialog.
        second = self.start_windows_program(winehost.install_torvik(self.workdir))
        self.wait_exit(second, 30)
        self.wait_for(lambda: "iconic 0" in self.driver("window"), 10, "Torvik's window restored")
        self.screenshot("script_beside_a_dialog")

    def test_a_request_is_judged_by_the_pipes_own_client_not_by_what_it_names(self):
        board = self.linked()
        # The old way: a WM_COPYDATA naming Torvik's own window as its sender goes unanswered.
        code, out = self.pipe_client("--copydata", "/reset", "claimed")
        self.assertEqual(code, 101, out)
        self.assertIn("reply 0", out)
        # A request naming Torvik's own process and window as its sender: Torvik judges the
        # client on the pipe (Wine shows one user only: it is served), and the claim is no
        # more than a word it wrote.
        code, out = self.pipe_client("--claim-torvik", "/status")
        self.assertEqual(code, 2, out)
        self.assertIn("Unknown command: /sender:", out)
        code, out = self.pipe_client("/status")
        self.assertEqual(code, 0, out)
        self.assertIn("Board: linked on COM4", out)
        time.sleep(2)
        self.assertFalse(board.kinds("reset-now"), "no 255 from any of them")
        self.assertNotIn(b"Reset requested", self.run_log())

    def test_a_second_start_that_finds_another_users_copy_says_so_in_a_box(self):
        self.write_config()
        # The folder's guard held so that this user may not open it, as another user's copy holds it.
        holder = self.start_windows_program(self.beside_torvik(SCRIPTPIPE), "--hold-guard", "90")
        self.wait_for(lambda: os.path.exists(holder.output_path) and b"holding" in open(holder.output_path, "rb").read(),
                      30, "the guard held")
        second = self.start_windows_program(winehost.install_torvik(self.workdir))
        self.driver("wait", "30", caption="Torvik")
        self.assertIn("started by another user (or run as administrator) is already running from this folder",
                      self.driver("list", caption="Torvik"))
        self.screenshot("script_another_users_copy")
        self.assertIsNone(second.poll(), "it waits for the box")
        self.assertFalse(os.path.exists(os.path.join(self.workdir, "RunLog.txt")), "no window of its own")


if __name__ == "__main__":
    unittest.main()
