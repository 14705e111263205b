"""An XMRig-shaped API that wants an access token Torvik was not given answers 401 at
every look: with the real Torvik.exe and the board simulator, the refusal is said once
and never read as a rig earning nothing."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from fake_miner_api import XMRIG_PATH, MinerApiCase  # noqa: E402


class MinerApiRefusedTest(MinerApiCase):
    def test_an_api_answering_401_for_three_minutes_is_said_once_and_resets_nothing(self):
        api = self.api("xmrig", token="a-token-torvik-was-not-given")
        board, _ = self.xmrig_linked(api)
        self.gives_no_figures_throughout(
            api, board, f"http://127.0.0.1:{api.port} refuses to answer (401): give Torvik the API's access token "
                        "(MinerApiToken=) or turn the token off")
        self.assertTrue(api.refused, "the API refused")
        self.assertTrue(all(r[1].startswith(f"GET {XMRIG_PATH} ".encode()) for r in api.requests), api.requests)
        self.assertEqual([r for r in api.requests if r[2] is not None], [], "no Authorization header")
        self.screenshot("miner_api_refused_401")


if __name__ == "__main__":
    unittest.main()
