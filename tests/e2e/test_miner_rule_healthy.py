"""A healthy rig under the miner rule, with the real Torvik.exe, the board simulator and a
fake miner API on a plain socket: three minutes with one look at zero among them (a DAG
build, a pool switch) reset nothing, restart nothing and say nothing."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from fake_miner_api import RESTART, MinerApiCase  # noqa: E402


class MinerRuleHealthyTest(MinerApiCase):
    def test_a_healthy_rig_with_a_short_drop_is_never_reset_over_three_minutes(self):
        api = self.api("raw")
        board, _ = self.linked(MinerApi=f"teamredminer@127.0.0.1:{api.port}", MinHashrate="50 MH/s",
                               HashrateMinutes="2", MinerGraceMinutes="0", MinerRestart=RESTART)
        time.sleep(60)
        looks = len(api.requests)
        api.mhs = 0  # about 20 s at zero: two looks low, then healthy again
        self.wait_for(lambda: len(api.requests) >= looks + 2, 30, "two looks at the drop")
        api.mhs = 60
        time.sleep(125)  # past a whole window after the drop

        self.assertGreaterEqual(len(api.requests), 17, "a look every 10 s")
        self.assertFalse(self.marker(), "no restart command")
        self.assertFalse(board.kinds("reset-now"))
        log = self.run_log()
        for line in (b"Hashrate ", b"GPU ", b"Miner restarted:", b"does not answer", b"Reboot the system!"):
            self.assertNotIn(line, log)
        gaps = self.feed_gaps(board)
        self.assertGreater(len(gaps), 170)
        self.assertLess(max(gaps), 2000, gaps)
        code, out = self.command("/status")
        self.assertEqual(code, 0, out)
        self.assertIn(f"Miner: 127.0.0.1:{api.port} answers; hashrate 60 MH/s; ", out)


if __name__ == "__main__":
    unittest.main()
