"""A metrics address that cannot be listened on at start (another program holds the
port, as a LAN address before the network is up) is served once it is free, within
about a minute, without restarting Torvik."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402
from test_metrics import config, hold_a_port, raw_request  # noqa: E402


class MetricsRetryTest(winehost.WineTestCase):
    def test_a_port_taken_at_start_and_freed_later_is_served_within_a_minute(self):
        holder, port = hold_a_port(self)
        with open(os.path.join(self.workdir, "config.inf"), "wb") as f:
            f.write(config(metrics=f"127.0.0.1:{port}"))
        board = self.attach_board(4, "--version", "900")
        self.start_torvik()
        self.wait_in_log(f"Metrics not served on 127.0.0.1:{port}: the port is taken!")
        self.wait_in_log("WatchDog linked!")

        time.sleep(5)
        holder.close()  # the other program lets the port go
        freed = time.monotonic()
        self.wait_in_log(f"Metrics served at http://127.0.0.1:{port}/metrics", seconds=75)
        self.assertLess(time.monotonic() - freed, 70, "served within about a minute")
        answer = raw_request(port, b"GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n")
        self.assertTrue(answer.startswith(b"HTTP/1.1 200 "), answer[:80])
        self.assertIn(b"torvik_board_linked 1\n", answer)
        log = self.run_log()
        self.assertEqual(log.count(b"Metrics"), 2, "the failure once, the success once")
        self.assertFalse(board.kinds("reset-pc"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
