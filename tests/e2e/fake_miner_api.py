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
XMRIG_PATH = "/2/summary"


def http_answer(status, body):
    return (b"HTTP/1.1 " + status + b"\r\nContent-Type: application/json\r\nContent-Length: " +
            str(len(body)).encode() + b"\r\nConnection: close\r\n\r\n" + body)


class FakeMinerApi:
    """A miner's API on 127.0.0.1: 'http' answers GET with T-Rex's summary, 'xmrig' answers
    GET /2/summary with XMRig's (any other path a 404), 'raw' answers a request line with a
    summary+devs reply ending in a NUL. `hs` (or `mhs`) is the hashrate it reports; with
    `hang` set it accepts and never answers. With a `token`, an HTTP request without
    "Authorization: Bearer <token>" gets XMRig's 401 and its time joins `refused`. With
    `minus_one_chunks` set, every HTTP answer is a 200 whose chunked body is that many
    bytes of "-1" chunk-size lines."""

    def __init__(self, kind, token=None):
        self.kind = kind
        self.token = token
        self.hs = 60e6
        self.hang = False
        self.minus_one_chunks = 0
        self.requests = []  # (monotonic time, what was asked, its Authorization header or None)
        self.refused = []  # monotonic times of the requests refused for want of the token
        self.stopping = threading.Event()
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.listener.settimeout(0.2)
        self.port = self.listener.getsockname()[1]
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    @property
    def mhs(self):
        return self.hs / 1e6

    @mhs.setter
    def mhs(self, value):
        self.hs = value * 1e6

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
        hs = self.hs
        if self.kind == "xmrig":
            return json.dumps({"hashrate": {"total": [hs, hs, hs]}, "results": {"shares_good": 10},
                               "uptime": 600, "algo": "rx/0"}).encode()
        if self.kind == "http":
            return json.dumps({"hashrate": int(hs), "gpus": [{"hashrate": int(hs / 2)}, {"hashrate": int(hs / 2)}],
                               "accepted_count": 10, "uptime": 600}).encode()
        khs = hs / 1e3
        return json.dumps({"summary": {"SUMMARY": [{"KHS 30s": khs, "Accepted": 10, "Elapsed": 600}]},
                           "devs": {"DEVS": [{"KHS 30s": khs / 2}, {"KHS 30s": khs / 2}]}}).encode() + b"\0"

    def http_reply(self, request_line, authorization):
        if self.token is not None and authorization != f"Bearer {self.token}":
            self.refused.append(time.monotonic())
            return http_answer(b"401 Unauthorized", b'{"status":401,"error":"Unauthorized"}')
        if self.minus_one_chunks:
            return (b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n"
                    b"Connection: close\r\n\r\n" + b"-1\r\n" * (self.minus_one_chunks // 4))
        path = request_line.split(b" ")[1] if request_line.count(b" ") >= 2 else b""
        if self.kind == "xmrig" and path != XMRIG_PATH.encode():
            return http_answer(b"404 Not Found", b'{"status":404,"error":"Not Found"}')
        return http_answer(b"200 OK", self.body())

    def answer(self, conn):
        with conn:
            conn.settimeout(5)
            asked = b""
            raw = self.kind == "raw"
            try:
                while True:
                    part = conn.recv(4096)
                    if not part:
                        break
                    asked += part
                    if not raw and b"\r\n\r\n" in asked:
                        break
                    if raw and asked.endswith(b"}"):
                        break
            except OSError:
                return
            if raw:
                self.requests.append((time.monotonic(), asked, None))
            else:
                request_line, *headers = asked.split(b"\r\n\r\n")[0].split(b"\r\n")
                authorization = None
                for header in headers:
                    name, _, value = header.partition(b":")
                    if name.strip().lower() == b"authorization":
                        authorization = value.strip().decode("latin-1")
                self.requests.append((time.monotonic(), request_line, authorization))
            if self.hang:
                self.stopping.wait(30)  # holds the connection, says nothing
                return
            reply = self.body() if raw else self.http_reply(request_line, authorization)
            try:
                conn.sendall(reply)
            except OSError:
                pass

    def stop(self):
        self.stopping.set()
        self.listener.close()


class MinerApiCase(winehost.WineTestCase):
    """Steps of the miner rule's scenarios."""

    config_defaults = {"timeout": "60"}

    def api(self, kind, token=None):
        api = FakeMinerApi(kind, token)
        self.addCleanup(api.stop)
        return api

    def xmrig_linked(self, api, **entries):
        """Torvik reading an XMRig-shaped API: low below 1000 H/s for 2 minutes, no grace, and
        no restart command, so the first firing would reset."""
        return self.linked(MinerApi=f"xmrig@127.0.0.1:{api.port}", MinHashrate="1000 H/s", HashrateMinutes="2",
                           MinerGraceMinutes="0", **entries)

    def gives_no_figures_throughout(self, api, board, line, seconds=180, each_second=None):
        """Lets the API answer without figures for `seconds` from Torvik's first look at it
        (longer than the grace and the window, after which a rig read as earning nothing
        is reset), calling `each_second` meanwhile; then checks that the rule waited: a look
        every 10 s, no 255, no low hashrate said, and `line` said once."""
        first = self.wait_for(lambda: api.requests, 60, "Torvik's first look at the API")[0][0]
        while time.monotonic() < first + seconds:
            if each_second:
                each_second()
            time.sleep(1)
        self.assertGreaterEqual(len(api.requests), seconds // 10 - 3, "a look every 10 s")
        self.assertFalse(board.kinds("reset-now"))
        log = self.run_log()
        self.assertNotIn(b"Hashrate ", log)
        self.assertEqual(log.count(line.encode("gbk")), 1, log.decode("gbk", "replace"))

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
