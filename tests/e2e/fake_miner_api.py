"""A miner's monitoring API served on 127.0.0.1 for the end-to-end scenarios of the miner
rule (Wine programs reach the host's loopback), and the scenarios' common steps. The
restart command is the command interpreter writing a marker file in Torvik's folder."""
import json
import os
import socket
import sys
import threading
import time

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


class MinerApiCase(winehost.WineTestCase):
    """Steps of the miner rule's scenarios."""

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
