"""The metrics a monitoring system reads: a real Prometheus server scrapes the real
Torvik.exe, and requests that must be refused are refused while the feed goes on."""
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import threading
import time
import unittest
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402

TESTWINDOW = os.path.join(winehost.WIN64_BIN, "testwindow.exe")
METRICSCHECK = os.path.join(winehost.WIN64_BIN, "metricscheck.exe")
EXAMPLES = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "prometheus")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def hold_a_port(test):
    """(socket, port): a loopback port another program holds, released when the test ends."""
    holder = socket.socket()
    holder.bind(("127.0.0.1", 0))
    holder.listen(1)
    test.addCleanup(holder.close)
    return holder, holder.getsockname()[1]


config = winehost.config_bytes  # the scenarios of test_metrics_retry use it too


def raw_request(port, data, wait_for_close=10):
    """Sends bytes and returns everything the server answers until it closes."""
    with socket.create_connection(("127.0.0.1", port), timeout=wait_for_close) as s:
        if data:
            s.sendall(data)
        chunks = []
        while True:
            try:
                chunk = s.recv(65536)
            except (ConnectionResetError, socket.timeout):
                break
            if not chunk:
                break
            chunks.append(chunk)
        return b"".join(chunks)


class PrometheusServer:
    """Debian's Prometheus on a loopback port, scraping one target every second."""

    def __init__(self, folder, target):
        self.port = free_port()
        self.folder = os.path.join(folder, "prometheus")
        os.makedirs(self.folder, exist_ok=True)
        with open(os.path.join(self.folder, "prometheus.yml"), "w") as f:
            f.write("global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
                    f"scrape_configs:\n  - job_name: torvik\n    static_configs:\n      - targets: ['{target}']\n")
        self.log = open(os.path.join(self.folder, "prometheus.log"), "wb")
        self.proc = subprocess.Popen(
            ["prometheus", "--config.file", os.path.join(self.folder, "prometheus.yml"),
             "--storage.tsdb.path", os.path.join(self.folder, "data"),
             "--web.listen-address", f"127.0.0.1:{self.port}"],
            stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)

    def query(self, expr):
        """The values of an instant query, as floats."""
        url = f"http://127.0.0.1:{self.port}/api/v1/query?" + urllib.parse.urlencode({"query": expr})
        try:
            with urllib.request.urlopen(url, timeout=5) as r:
                answer = json.load(r)
        except OSError:
            return []
        return [float(sample["value"][1]) for sample in answer["data"]["result"]]

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=20)
        self.log.close()


class MetricsTest(winehost.WineTestCase):
    def feed_gaps(self, board):
        feeds = [ms for ms, _, _ in board.kinds("feed")]
        return [b - a for a, b in zip(feeds, feeds[1:])]

    def test_prometheus_scrapes_the_board_link_feeds_and_resets(self):
        miner = self.start_windows_program(TESTWINDOW, "Miner")
        self.driver("wait", "20", caption="Miner")
        port = free_port()
        self.write_config(AppName="Miner", metrics=f"127.0.0.1:{port}")
        board = self.attach_board(4, "--version", "900")
        self.start_torvik()
        self.wait_in_log(f"Metrics served at http://127.0.0.1:{port}/metrics")
        self.wait_in_log("WatchDog linked!")
        prometheus = PrometheusServer(self.workdir, f"127.0.0.1:{port}")
        self.addCleanup(prometheus.stop)

        self.wait_for(lambda: prometheus.query('up{job="torvik"}') == [1.0], 60, "Prometheus to see Torvik up")
        self.wait_for(lambda: prometheus.query("torvik_board_linked") == [1.0], 30, "the board linked")
        first = self.wait_for(lambda: prometheus.query("torvik_feeds_total"), 30, "the feed counter")[0]
        self.wait_for(lambda: (prometheus.query("torvik_feeds_total") or [0])[0] >= first + 3, 30,
                      "the feed counter rising")
        self.assertEqual(prometheus.query('torvik_board_link_info{transport="serial",port="COM4"}'), [1.0])
        self.assertEqual(prometheus.query("torvik_board_firmware_version"), [900.0])
        self.assertEqual(prometheus.query('torvik_reset_commands_total{reason="program"}'), [0.0])

        self.driver("close", caption="Miner")
        self.wait_exit(miner)
        self.wait_in_log('"Miner" is not running!', seconds=40)
        self.wait_for(lambda: prometheus.query('torvik_reset_commands_total{reason="program"}') == [1.0]
                      or prometheus.query('torvik_reset_commands_total{reason="program"}') > [1.0], 30,
                      "the program rule's reset counter rising")
        self.assertTrue(board.kinds("reset-now"), "the board got the reset command")

    def test_refused_requests_and_a_hammered_endpoint_never_stop_the_feed(self):
        port = free_port()
        self.write_config(metrics=f"127.0.0.1:{port}")
        board = self.attach_board(4, "--version", "900")
        self.start_torvik()
        self.wait_in_log("WatchDog linked!")

        self.assertTrue(raw_request(port, b"POST /metrics HTTP/1.1\r\nHost: x\r\n\r\n")
                        .startswith(b"HTTP/1.1 405 "))
        self.assertTrue(raw_request(port, b"GET /reset HTTP/1.1\r\n\r\n").startswith(b"HTTP/1.1 404 "))
        pointer = raw_request(port, b"GET / HTTP/1.1\r\n\r\n")
        self.assertTrue(pointer.startswith(b"HTTP/1.1 200 ") and b"/metrics" in pointer, pointer)
        big = raw_request(port, b"GET /metrics HTTP/1.1\r\nX: " + b"a" * 9000 + b"\r\n\r\n")
        self.assertTrue(big == b"" or big.startswith(b"HTTP/1.1 431 "), big[:80])
        started = time.monotonic()
        slow = raw_request(port, b"GET /metrics HTTP/1.1\r\n", wait_for_close=20)  # never finishes
        self.assertTrue(slow == b"" or slow.startswith(b"HTTP/1.1 408 "), slow[:80])
        self.assertLess(time.monotonic() - started, 12, "a request head slower than 2 s is dropped")

        # A bounded loop of scrapes from two clients while the board is fed.
        before = len(board.kinds("feed"))
        stop_at = time.monotonic() + 12
        answers = []

        def hammer():
            while time.monotonic() < stop_at:
                answers.append(raw_request(port, b"GET /metrics HTTP/1.1\r\n\r\n").startswith(b"HTTP/1.1 200 "))

        threads = [threading.Thread(target=hammer) for _ in range(2)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertGreater(len(answers), 12)
        self.assertTrue(all(answers))
        self.assertGreater(len(board.kinds("feed")) - before, 9)
        self.assertLess(max(self.feed_gaps(board)), 2000, self.feed_gaps(board))
        self.assertFalse(board.kinds("reset-pc"))

    def test_slow_clients_never_keep_a_scrape_from_its_answer(self):
        port = free_port()
        self.write_config(metrics=f"127.0.0.1:{port}")
        self.start_torvik()
        self.wait_in_log(f"Metrics served at http://127.0.0.1:{port}/metrics")
        stop = threading.Event()

        def slow_client():  # a byte every 3 s, never a whole request; connects again when dropped
            while not stop.is_set():
                try:
                    with socket.create_connection(("127.0.0.1", port), timeout=5) as s:
                        while not stop.is_set():
                            s.sendall(b"G")
                            stop.wait(3)
                except OSError:
                    stop.wait(0.1)

        clients = [threading.Thread(target=slow_client, daemon=True) for _ in range(50)]
        for client in clients:
            client.start()
        time.sleep(6)  # every slot taken, and taken again as clients are dropped
        times = []
        for _ in range(10):
            started = time.monotonic()
            answer = raw_request(port, b"GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n", wait_for_close=5)
            times.append(time.monotonic() - started)
            self.assertTrue(answer.startswith(b"HTTP/1.1 200 "), answer[:80])
        stop.set()
        for client in clients:
            client.join(timeout=10)
        self.assertLess(max(times), 1.0, times)

    def test_at_rest_the_server_never_wakes_and_a_close_ends_the_program_with_a_client_connected(self):
        port = free_port()
        self.write_config(metrics=f"127.0.0.1:{port}")
        proc = self.start_torvik()
        self.wait_in_log(f"Metrics served at http://127.0.0.1:{port}/metrics")
        self.assertTrue(raw_request(port, b"GET /metrics HTTP/1.1\r\n\r\n").startswith(b"HTTP/1.1 200 "))
        pid = winehost.windows_process_pid("Torvik.exe", self.workdir)
        time.sleep(3)  # the scrape's connection gone, the server back at rest
        first = winehost.thread_switches(pid)
        time.sleep(20)
        last = winehost.thread_switches(pid)
        # The window's thread has its timers and, with no board, the device search;
        # every other thread waits on its own event and sleeps through.
        woken = {tid: last[tid][1] - first[tid][1] for tid in set(first) & set(last) if tid != pid}
        self.assertTrue(woken, "the server's thread is there")
        self.assertLess(max(woken.values()), 20, f"wake-ups in 20 s at rest per thread: {woken}")

        idle = socket.create_connection(("127.0.0.1", port))  # a client in the middle of its head
        self.addCleanup(idle.close)
        idle.sendall(b"GET /met")
        time.sleep(0.5)
        self.driver("close")  # no board: the window closes without asking
        started = time.monotonic()
        self.assertEqual(self.wait_exit(proc, 10), 0)
        self.assertLess(time.monotonic() - started, 3, "the program ends at once")

    def test_the_listener_stops_at_once_with_a_client_halfway_and_listens_on_its_port_again(self):
        code, out, err = winehost.run_captured([winehost.WINE, METRICSCHECK, str(free_port())], self.env, timeout=60)
        self.assertEqual(code, 0, out + err)
        lines = out.splitlines()
        self.assertEqual(lines[0], "first: HTTP/1.1 200 OK")
        self.assertLess(int(re.fullmatch(r"stopped in (\d+) ms", lines[1]).group(1)), 1000)
        self.assertEqual(lines[2], "again: HTTP/1.1 200 OK")

    def test_a_taken_port_is_logged_and_supervision_goes_on(self):
        _, port = hold_a_port(self)
        self.write_config(metrics=f"127.0.0.1:{port}")
        board = self.attach_board(4, "--version", "900")
        self.start_torvik()
        self.wait_in_log(f"Metrics not served on 127.0.0.1:{port}: the port is taken!")
        self.wait_in_log("WatchDog linked!")
        self.wait_for(lambda: len(board.kinds("feed")) >= 5, 20, "five feeds")
        self.assertEqual(self.run_log().count(b"Metrics"), 1, "one line")

    def test_example_rules_pass_promtool(self):
        for args in (["check", "rules", os.path.join(EXAMPLES, "torvik-alerts.yml")],
                     ["check", "config", os.path.join(EXAMPLES, "prometheus.yml")]):
            done = subprocess.run(["promtool", *args], capture_output=True, text=True, timeout=60)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
