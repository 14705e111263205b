"""A loopback HTTP server that never finishes its answer: it accepts every connection
and sends an endless header a byte at a time. Used by the website tests and the
feed-cadence benchmark."""
import socket
import threading
import time


class TrickleServer:
    def __init__(self, byte_interval=0.25):
        self.byte_interval = byte_interval
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(64)
        self.port = self.sock.getsockname()[1]
        self.accepted = 0
        self.open = set()
        self.lock = threading.Lock()
        self.running = True
        threading.Thread(target=self._accept, daemon=True).start()

    def open_connections(self):
        """Connections the client has not closed yet."""
        with self.lock:
            return len(self.open)

    def _accept(self):
        while self.running:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            with self.lock:
                self.accepted += 1
                self.open.add(conn)
            threading.Thread(target=self._trickle, args=(conn,), daemon=True).start()

    def _trickle(self, conn):
        answer = b"HTTP/1.1 200 OK\r\nX-Trickle: "
        try:
            conn.settimeout(5)
            conn.recv(4096)  # the request
            sent = 0
            while self.running:
                conn.sendall(answer[sent:sent + 1] if sent < len(answer) else b"x")
                sent += 1
                time.sleep(self.byte_interval)
        except OSError:
            pass  # the client closed the connection (or the server stopped)
        finally:
            with self.lock:
                self.open.discard(conn)
            conn.close()

    def stop(self):
        self.running = False
        self.sock.close()
