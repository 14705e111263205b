"""The miner rule with the real Torvik.exe, the board simulator and a fake miner API
answering over HTTP as T-Rex does: a healthy rig left alone, then a low one restarted and
reset, and the next start naming why."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from fake_miner_api import LOW_LINE, RESTART, MinerApiCase  # noqa: E402


class MinerRuleTest(MinerApiCase):
    def test_a_low_hashrate_gets_the_restart_command_then_the_reset_and_the_next_start_names_it(self):
        api = self.api("http")
        board, proc = self.linked(MinerApi=f"trex@127.0.0.1:{api.port}", MinHashrate="50 MH/s",
                                  HashrateMinutes="2", MinerGraceMinutes="0", MinerRestart=RESTART)
        time.sleep(32)  # a healthy rig: looked at every 10 s, nothing done
        self.assertFalse(board.kinds("reset-now"))
        self.assertFalse(self.marker())
        self.assertGreaterEqual(len(api.requests), 3)
        self.assertTrue(all(r[1] == b"GET /summary HTTP/1.0" for r in api.requests), api.requests)
        spacing = [b[0] - a[0] for a, b in zip(api.requests, api.requests[1:])]
        self.assertTrue(all(8 < s < 12 for s in spacing), spacing)
        code, out = self.command("/status")
        self.assertEqual(code, 0, out)
        self.assertIn(f"Miner: 127.0.0.1:{api.port} answers; hashrate 60 MH/s; GPU 0 30 MH/s, GPU 1 30 MH/s; "
                      "shares 10; read ", out)

        api.mhs = 10
        low_from = time.monotonic()
        self.wait_for(self.marker, 170, "the restart command's marker file")
        self.assertGreaterEqual(time.monotonic() - low_from, 115, "not before 2 minutes low")
        restarted = time.monotonic()
        log = self.run_log()
        self.assertIn(f"{LOW_LINE}".encode(), log)
        self.assertLess(log.index(LOW_LINE.encode()), log.index(f"Miner restarted: {RESTART}".encode()))
        self.assertFalse(board.kinds("reset-now"), "the restart comes first")

        self.wait_for(lambda: board.kinds("reset-now"), 170, "the reset command 255")
        self.assertGreaterEqual(time.monotonic() - restarted, 115, "not before another 2 minutes low")
        log = self.run_log()
        self.assertEqual(log.count(LOW_LINE.encode()), 2)
        self.assertLess(log.rindex(LOW_LINE.encode()), log.index(b"Reboot the system!"))
        with open(os.path.join(self.workdir, "ResetHistory.txt"), "rb") as f:
            self.assertIn(f"\tminer\t127.0.0.1:{api.port}\r\n".encode(), f.read())
        self.screenshot("miner_rule_reset")

        proc.kill()  # as the board's reset leaves it: no closing line
        proc.wait(timeout=10)
        self.start_torvik()
        self.wait_in_log("Last run: restart requested at ", seconds=30)
        self.assertIn(b": the miner's numbers showed it earning nothing. " + LOW_LINE.encode(), self.run_log())


if __name__ == "__main__":
    unittest.main()
