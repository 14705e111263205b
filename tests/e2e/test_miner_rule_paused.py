"""The miner rule under a maintenance pause, and an API that accepts and never answers,
with the real Torvik.exe, the board simulator and a fake miner API on a plain socket."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from fake_miner_api import LOW_LINE, RESTART, MinerApiCase  # noqa: E402


class MinerRulePausedTest(MinerApiCase):
    def test_a_paused_torvik_sends_nothing_and_a_hanging_api_leaves_the_feed_regular(self):
        api = self.api("raw")
        api.mhs = 10
        board, _ = self.linked(MinerApi=f"teamredminer@127.0.0.1:{api.port}", MinHashrate="50 MH/s",
                               HashrateMinutes="2", MinerGraceMinutes="0", MinerRestart=RESTART)
        code, out = self.command("/pause", "10")
        self.assertEqual(code, 0, out)
        self.wait_in_log(LOW_LINE, seconds=150)
        time.sleep(3)
        self.assertFalse(self.marker(), "the pause holds the restart")
        self.assertFalse(board.kinds("reset-now"))
        self.assertTrue(all(r[1] == b'{"command":"summary+devs"}' for r in api.requests), api.requests)
        self.assertNotIn(b"Miner restarted:", self.run_log())

        api.hang = True
        hung_from_ms = board.kinds("feed")[-1][0]
        looks = len(api.requests)
        time.sleep(35)
        gaps = self.feed_gaps(board, hung_from_ms)
        self.assertGreater(len(gaps), 30)
        self.assertLess(max(gaps), 2000, gaps)
        self.assertGreaterEqual(len(api.requests) - looks, 3, "a look every 10 s, each given up on")
        self.assertFalse(board.kinds("reset-now"))
        self.screenshot("miner_rule_paused_api_hangs")


if __name__ == "__main__":
    unittest.main()
