"""ResetHistory.txt with the real Torvik.exe: a history that cannot be written while a
reset limit is set is said at start, on the status line and in the metrics."""
import os
import socket
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402

WARNING = "ResetHistory.txt cannot be written: the reset limit cannot count across restarts!"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def metrics_text(port):
    """The metrics page, or "" while it cannot be had."""
    chunks = []
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
            s.sendall(b"GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n")
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                chunks.append(chunk)
    except OSError:
        pass
    return b"".join(chunks).decode("latin-1")


class ResetHistoryTest(winehost.WineTestCase):
    def test_a_history_that_is_a_folder_is_said_at_start_on_the_status_line_and_in_the_metrics(self):
        os.makedirs(os.path.join(self.workdir, "ResetHistory.txt"))
        port = free_port()
        self.write_config(timeout="60", ResetLimit="1", metrics=f"127.0.0.1:{port}")
        self.attach_board(4, "--version", "900")
        self.start_torvik()
        self.wait_in_log("WatchDog linked!")
        self.wait_in_log(WARNING)
        self.assertEqual(self.run_log().count(WARNING.encode("gbk")), 1, "said once")
        self.wait_for(lambda: "torvik_reset_history_writable 0\n" in metrics_text(port), 20,
                      "torvik_reset_history_writable 0 in the metrics")
        self.wait_for(lambda: WARNING in self.driver("text", "1009"), 10, "the warning on the status line")
        self.screenshot("reset_history_not_writable")


if __name__ == "__main__":
    unittest.main()
