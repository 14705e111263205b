"""The watch rules on the real window: a watched program's window, a website on a
loopback server, and a website that never answers while the board must stay fed."""
import http.server
import os
import socket
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402
from trickle_server import TrickleServer  # noqa: E402

TESTWINDOW = os.path.join(winehost.WIN64_BIN, "testwindow.exe")



class LoopbackServer:
    """An HTTP server on 127.0.0.1 that answers every GET with one status (200 unless
    told), with the given headers."""

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):  # noqa: N802 - the library's name
            self.server.hits += 1
            self.send_response(self.server.status)
            for name, value in self.server.headers.items():
                self.send_header(name, value)
            self.send_header("Content-Length", "2")
            self.end_headers()
            self.wfile.write(b"ok")

        def log_message(self, *args):
            pass

    def __init__(self, status=200, headers=None):
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), self.Handler)
        self.server.hits = 0
        self.server.status = status
        self.server.headers = headers or {}
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


class SilentServer:
    """Accepts connections on 127.0.0.1 and never answers."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        self.held = []
        self.running = True
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while self.running:
            try:
                conn, _ = self.sock.accept()
                self.held.append(conn)
            except OSError:
                return

    def stop(self):
        self.running = False
        self.sock.close()
        for conn in self.held:
            conn.close()


def closed_port():
    """A loopback port with nobody listening."""
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


def running(pid):
    """True while the Linux process runs (a zombie has ended)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class WatchRulesTest(winehost.WineTestCase):
    def test_watched_program_window(self):
        miner = self.start_windows_program(TESTWINDOW, "Miner")
        self.driver("wait", "20", caption="Miner")
        server = LoopbackServer()  # its requests show when a health-check pass has run
        self.addCleanup(server.stop)
        self.write_config(AppName="Miner", HttpName=f"127.0.0.1:{server.port}")
        board = self.attach_board(4, "--version", "900")
        self.start_torvik()
        self.wait_in_log("WatchDog linked!")
        self.wait_for(lambda: server.server.hits >= 1, 40, "the first health-check pass")
        time.sleep(1)
        self.assertNotIn(b"is not running", self.run_log())
        self.assertFalse(board.kinds("reset-now"), "a pass with the program running sends nothing")

        self.driver("close", caption="Miner")
        self.wait_exit(miner)
        self.wait_in_log('"Miner" is not running!', seconds=30)
        self.wait_in_log("Reboot the system!")
        self.wait_for(lambda: board.kinds("reset-now"), 10, "the reset command 255")
        log = self.run_log()
        self.assertLess(log.index(b'"Miner" is not running!'), log.index(b"Reboot the system!"))

    def test_a_title_holding_another_key_is_saved_and_read_back_whole(self):
        title = "Job; language=1; x"
        job = self.start_windows_program(TESTWINDOW, title)
        self.addCleanup(job.kill)
        self.driver("wait", "20", caption=title)
        server = LoopbackServer()  # its requests show when a health-check pass has run
        self.addCleanup(server.stop)
        self.write_config(HttpName=f"127.0.0.1:{server.port}")
        board = self.attach_board(4, "--version", "900")
        first = self.start_torvik()
        self.wait_in_log("WatchDog linked!")
        self.driver("settext", "1026", title)
        self.driver("click", "1027")
        config_path = os.path.join(self.workdir, "config.inf")
        self.wait_for(lambda: b"AppName=" + title.encode() + b";" in open(config_path, "rb").read(), 10, "the save")
        first.kill()  # the next start reads what this one saved
        first.wait(timeout=10)

        hits = server.server.hits
        self.start_torvik()
        self.wait_for(lambda: self.run_log().count(b"WatchDog linked!") == 2, 30, "the board linked again")
        self.wait_for(lambda: server.server.hits > hits, 40, "a health-check pass")
        time.sleep(1)
        self.assertEqual(self.driver("text", "1026"), title, "read back whole")
        log = self.run_log()
        self.assertEqual(log.count(b"VideoCard Number:"), 2, "both runs in English")
        self.assertNotIn(b"is not running", log)
        self.assertFalse(board.kinds("reset-now"), "no 255")

    def test_add_lists_the_windows_and_a_pick_fills_the_title(self):
        self.start_windows_program(TESTWINDOW, "Miner")
        self.driver("wait", "20", caption="Miner")
        self.start_torvik()
        self.driver("click", "1037")
        # The list fills at a tick once the window titles are read.
        items = self.wait_for(lambda: self.driver("items", "1039").splitlines(), 20, "the process list")
        self.assertIn("Miner", items)
        self.assertIn("Torvik V9.00", items)
        self.screenshot("process_list")
        self.driver("pick", "1039", str(items.index("Miner")))
        self.assertEqual(self.driver("text", "1026"), "Miner")
        self.assertTrue(self.controls()[1027][0]["enabled"], "picked, not yet saved")

    def test_website_test_button_against_a_loopback_server(self):
        server = LoopbackServer()
        self.write_config(HttpName=f"127.0.0.1:{server.port}")
        self.start_torvik()
        self.driver("click", "1031")
        self.wait_in_log("Test Internet link ok!")
        server.stop()
        self.driver("click", "1031")
        self.wait_in_log("Test Internet link error!")

    def test_any_answer_counts_as_reachable_and_a_name_that_does_not_resolve_does_not(self):
        """An error status is an answer, and so is a redirect, which is not followed (here
        it points at a closed port); a host name that does not resolve is unreachable."""
        redirect_target = f"http://127.0.0.1:{closed_port()}/"
        cases = [("404", LoopbackServer(404), True), ("500", LoopbackServer(500), True),
                 ("301 to a closed port", LoopbackServer(301, {"Location": redirect_target}), True),
                 ("302 to a closed port", LoopbackServer(302, {"Location": redirect_target}), True),
                 ("a name that does not resolve", None, False)]
        for _, server, _ in cases:
            if server:
                self.addCleanup(server.stop)
        self.write_config()  # no site watched until the test types one
        self.start_torvik()
        for name, server, reachable in cases:
            with self.subTest(name):
                log = self.run_log()
                ok, error = log.count(b"Test Internet link ok!"), log.count(b"Test Internet link error!")
                host = f"127.0.0.1:{server.port}/page" if server else "host.that-does-not-resolve.invalid"
                self.driver("settext", "1025", host)
                self.driver("click", "1031")
                self.wait_for(lambda: self.run_log().count(b"Test Internet link ") > ok + error, 40,
                              f"the Test's answer for {name}")
                log = self.run_log()
                self.assertEqual(log.count(b"Test Internet link ok!"), ok + reachable, name)
                self.assertEqual(log.count(b"Test Internet link error!"), error + (not reachable), name)

    def test_silent_website_never_stops_the_feeding(self):
        server = SilentServer()
        self.addCleanup(server.stop)
        self.write_config(HttpName=f"127.0.0.1:{server.port}")
        board_started = time.monotonic()  # the simulator counts its milliseconds from about here
        board = self.attach_board(4, "--version", "900")
        self.start_torvik()
        self.wait_in_log("WatchDog linked!")
        self.wait_for(lambda: server.held, 40, "the first pass's request")
        asked = time.monotonic()
        self.wait_in_log("Internet checked error!", seconds=50)
        failed = time.monotonic()
        self.assertGreater(failed - asked, 28, "given up at the 30 s deadline, not before")
        time.sleep(3)
        # The board's own record of the wait: fed every second from the request until
        # after the failure was logged.
        ms = lambda t: (t - board_started) * 1000  # noqa: E731
        feeds = [at for at, _, _ in board.kinds("feed") if ms(asked) - 1000 <= at <= ms(failed) + 2000]
        self.assertGreaterEqual(len(feeds), int(failed - asked), feeds)
        self.assertGreater(feeds[-1], ms(failed), "still fed after the failure")
        self.assertLess(max(b - a for a, b in zip(feeds, feeds[1:])), 2000, feeds)
        self.assertFalse(board.kinds("reset-pc"), "the board never ran out of feeds")
        with open(os.path.join(self.workdir, "config.inf"), "rb") as f:
            self.assertIn(b"net_notlink_times=1;", f.read())

    def test_every_way_of_closing_ends_the_process_at_once_with_a_request_out(self):
        server = TrickleServer()
        self.addCleanup(server.stop)
        for how in (["close"], ["key", "1026", "enter"], ["key", "1025", "escape"]):
            with self.subTest(how=how):
                self.write_config(HttpName=f"127.0.0.1:{server.port}")
                asked = server.accepted
                proc = self.start_torvik()
                pid = winehost.windows_process_pid("Torvik.exe", self.workdir)
                self.driver("click", "1031")
                self.wait_for(lambda: server.accepted > asked, 20, "the Test's request")
                time.sleep(1)
                self.driver(*how)
                closed = time.monotonic()
                self.wait_for(lambda: not running(pid), 15, "the end of the process")
                self.assertLess(time.monotonic() - closed, 3, "the process ended about at once")
                self.assertEqual(self.wait_exit(proc), 0)

    def test_trickling_website_holds_one_request_thread_and_flat_memory(self):
        """A site that answers a byte at a time and never finishes: the request past its
        deadline counts as failed, and no pass ever adds a thread or a connection."""
        server = TrickleServer()
        self.addCleanup(server.stop)
        self.write_config(HttpName=f"127.0.0.1:{server.port}")
        board = self.attach_board(4, "--version", "900")
        self.start_torvik()
        self.wait_in_log("WatchDog linked!")
        pid = winehost.windows_process_pid("Torvik.exe", self.workdir)
        start_threads, start_kb = winehost.threads_and_memory(pid)
        samples = []
        # The first pass asks at 19 s and gives up at 49 s; the passes at 39 and 59 s would
        # each have added a thread and a connection before.
        ends = time.monotonic() + 70
        while time.monotonic() < ends:
            threads, kb = winehost.threads_and_memory(pid)
            samples.append((threads, kb, server.open_connections()))
            time.sleep(1)
        self.assertGreaterEqual(server.accepted, 1, "the site was asked")
        self.assertIn(b"Internet checked error!", self.run_log(), "the request past its deadline failed")
        # The request's worker, and WinHTTP's own thread for the request (Wine's keeps
        # reading the trickle after the request was given up on).
        self.assertLessEqual(max(s[0] for s in samples), start_threads + 2, samples)
        self.assertLessEqual(max(s[1] for s in samples), start_kb + 5 * 1024, samples)
        self.assertLessEqual(max(s[2] for s in samples), 1, "one connection at most")
        feeds = [ms for ms, _, _ in board.kinds("feed")]
        self.assertGreater(len(feeds), 60)
        self.assertLess(max(b - a for a, b in zip(feeds, feeds[1:])), 2000)
        self.assertFalse(board.kinds("reset-pc"), "the board never ran out of feeds")


if __name__ == "__main__":
    unittest.main(verbosity=2)
