"""The miner rule with the real Torvik.exe, the board simulator and a fake miner API served
here (Wine programs reach 127.0.0.1 on the host): over HTTP as T-Rex answers, and on a
plain socket as the summary+devs family answers. The restart command is the command
interpreter writing a marker file in Torvik's folder."""
import json
import os
import socket
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402

MARKER = "restarted.txt"
RESTART = f"cmd /c echo restarted>{MARKER}"
LOW_LINE = "Hashrate 10 MH/s below 50 MH/s for 2 minutes!"


class FakeMinerApi:
    """A miner's API on 127.0.0.1: 'http' answers GET with T-Rex's summary, 'raw' answers
    a request line with a summary+devs reply ending in a NUL. `mhs` is the hashrate it
    reports; with `hang` set it accepts and never answers."""

    def __init__(self, kind):
        self.kind = kind
        self.mhs = 60.0
        self.hang = False
        self.requests = []  # (monotonic time, what was asked)
        self.stopping = threading.Event()
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.listener.settimeout(0.2)
        self.port = self.listener.getsockname()[1]
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while not self.stopping.is_set():
            try:
                conn, _ = self.listener.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            threading.Thread(target=self.answer, args=(conn,), daemon=True).start()

    def body(self):
        hs = self.mhs * 1e6
        if self.kind == "http":
            return json.dumps({"hashrate": int(hs), "gpus": [{"hashrate": int(hs / 2)}, {"hashrate": int(hs / 2)}],
                               "accepted_count": 10, "uptime": 600}).encode()
        khs = hs / 1e3
        return json.dumps({"summary": {"SUMMARY": [{"KHS 30s": khs, "Accepted": 10, "Elapsed": 600}]},
                           "devs": {"DEVS": [{"KHS 30s": khs / 2}, {"KHS 30s": khs / 2}]}}).encode() + b"\0"

    def answer(self, conn):
        with conn:
            conn.settimeout(5)
            asked = b""
            try:
                while True:
                    part = conn.recv(4096)
                    if not part:
                        break
                    asked += part
                    if self.kind == "http" and b"\r\n\r\n" in asked:
                        break
                    if self.kind == "raw" and asked.endswith(b"}"):
                        break
            except OSError:
                return
            self.requests.append((time.monotonic(), asked.split(b"\r\n")[0] if self.kind == "http" else asked))
            if self.hang:
                self.stopping.wait(30)  # holds the connection, says nothing
                return
            body = self.body()
            if self.kind == "http":
                body = (b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                        str(len(body)).encode() + b"\r\nConnection: close\r\n\r\n" + body)
            try:
                conn.sendall(body)
            except OSError:
                pass

    def stop(self):
        self.stopping.set()
        self.listener.close()


class MinerRuleTest(winehost.WineTestCase):
    config_defaults = {"timeout": "60"}

    def api(self, kind):
        api = FakeMinerApi(kind)
        self.addCleanup(api.stop)
        return api

    def linked(self, **entries):
        self.write_config(**entries)
        board = self.attach_board(4, "--version", "900")
        proc = self.start_torvik()
        self.wait_in_log("WatchDog linked!")
        return board, proc

    def command(self, *args):
        """Torvik.exe with arguments, as a script runs it; (exit code, output)."""
        exe = winehost.install_torvik(self.workdir)
        code, out, _ = winehost.run_captured([winehost.WINE, exe, *args], self.env, timeout=60, cwd=self.workdir)
        return code, out

    def marker(self):
        return os.path.exists(os.path.join(self.workdir, MARKER))

    @staticmethod
    def feed_gaps(board, since_ms=0):
        times = [r[0] for r in board.kinds("feed") if r[0] >= since_ms]
        return [b - a for a, b in zip(times, times[1:])]

    def test_a_low_hashrate_gets_the_restart_command_then_the_reset_and_the_next_start_names_it(self):
        api = self.api("http")
        board, proc = self.linked(MinerApi=f"trex@127.0.0.1:{api.port}", MinHashrate="50 MH/s",
                                  HashrateMinutes="2", MinerGraceMinutes="0", MinerRestart=RESTART)
        time.sleep(45)  # a healthy rig: looked at every 10 s, nothing done
        self.assertFalse(board.kinds("reset-now"))
        self.assertFalse(self.marker())
        self.assertGreaterEqual(len(api.requests), 4)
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
