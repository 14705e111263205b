"""The API's access token in MinerApiToken=, with the real Torvik.exe, the board simulator
and an XMRig-shaped API that refuses any look without it: every look carries it, a low
rig is reset naming the figure read, and the token is written nowhere Torvik writes."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from fake_miner_api import MinerApiCase  # noqa: E402

TOKEN = "e2e-bearer-7Qx2v9"
LOW = b"Hashrate 100 H/s below 1000 H/s for 2 minutes!"


class MinerApiTokenTest(MinerApiCase):
    def assert_every_look_carried_the_token(self, api):
        self.assertEqual([r for r in api.requests if r[2] != f"Bearer {TOKEN}"], [])
        self.assertEqual(api.refused, [])

    def test_every_look_carries_the_token_and_a_low_rig_is_reset_naming_the_figure_read(self):
        api = self.api("xmrig", token=TOKEN)
        api.hs = 1500
        board, _ = self.xmrig_linked(api, MinerApiToken=TOKEN)
        self.wait_for(lambda: len(api.requests) >= 3, 60, "three looks at a healthy rig")
        self.assert_every_look_carried_the_token(api)
        self.assertFalse(board.kinds("reset-now"))
        code, out = self.command("/status")
        self.assertEqual(code, 0, out)
        self.assertIn("hashrate 1.5 kH/s", out)
        self.assertNotIn(TOKEN, out)

        api.hs = 100
        low_from = time.monotonic()
        self.wait_for(lambda: board.kinds("reset-now"), 200, "the reset command 255")
        self.assertGreaterEqual(time.monotonic() - low_from, 115, "not before 2 minutes low")
        self.assert_every_look_carried_the_token(api)
        log = self.run_log()
        self.assertEqual(log.count(LOW), 1, log.decode("gbk", "replace"))
        self.assertLess(log.index(LOW), log.index(b"Reboot the system!"))
        with open(os.path.join(self.workdir, "ResetHistory.txt"), "rb") as f:
            history = f.read()
        self.assertIn(f"\tminer\t127.0.0.1:{api.port}\r\n".encode(), history)
        for written in (log, history):
            self.assertNotIn(TOKEN.encode(), written)
        self.screenshot("miner_api_token_reset")


if __name__ == "__main__":
    unittest.main()
