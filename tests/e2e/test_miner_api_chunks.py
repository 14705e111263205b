"""An API whose every answer is a chunked body of "-1" chunk sizes (a size that wraps when
read into 32 bits), with the real Torvik.exe and the board simulator: Torvik's memory
stays flat, the unreadable answer is said once, and nothing is reset."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402
from fake_miner_api import MinerApiCase  # noqa: E402


class MinerApiChunksTest(MinerApiCase):
    def test_three_minutes_of_minus_one_chunk_sizes_keep_the_memory_flat_and_reset_nothing(self):
        api = self.api("xmrig")
        api.minus_one_chunks = 384 * 1024
        board, _ = self.xmrig_linked(api)
        pid = winehost.windows_process_pid("Torvik.exe", self.workdir)

        def memory_kb():
            try:
                return winehost.threads_and_memory(pid)[1]
            except OSError:
                self.fail("Torvik's process ended while the API answered")

        first_look = self.wait_for(lambda: api.requests, 60, "Torvik's first look at the API")[0][0]
        time.sleep(max(0.0, first_look + 20 - time.monotonic()))  # two answers decoded already
        start_kb = memory_kb()
        samples = []
        self.gives_no_figures_throughout(
            api, board, f"The miner's API at 127.0.0.1:{api.port} gave an answer that cannot be read: no reading.",
            each_second=lambda: samples.append(memory_kb()))
        samples.append(memory_kb())
        self.assertLessEqual(max(samples), start_kb + 10 * 1024, f"from {start_kb} kB: {samples}")
        self.screenshot("miner_api_minus_one_chunks")


if __name__ == "__main__":
    unittest.main()
