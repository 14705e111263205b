"""A loopback web hook for the notification tests: it records every POST (path, headers,
body, when) and answers as the test says: 200, an error status until a given time,
never (the connection is held open without a word), or a byte a second. Optionally over TLS with a
certificate made for the test."""
import http.server
import ssl
import threading
import time


class HookReceiver:
    def __init__(self, tls_context=None):
        self.posts = []
        self.lock = threading.Lock()
        self.status = 200
        self.fail_until = 0.0     # time.monotonic() before which the answer is 500
        self.silent = False       # hold every request without an answer
        self.trickle = False      # answer 200, one byte a second
        receiver = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                body = self.rfile.read(length)
                with receiver.lock:
                    receiver.posts.append(dict(at=time.monotonic(), path=self.path, body=body,
                                               content_type=self.headers.get("Content-Type", "")))
                if receiver.silent:
                    time.sleep(120)
                    return
                if receiver.trickle:
                    self.close_connection = True
                    try:
                        for byte in b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok":
                            self.wfile.write(bytes([byte]))
                            self.wfile.flush()
                            time.sleep(1)
                    except OSError:  # the client gave up and closed
                        pass
                    return
                status = 500 if time.monotonic() < receiver.fail_until else receiver.status
                self.send_response(status)
                self.send_header("Content-Length", "2")
                self.send_header("Connection", "close")
                self.end_headers()
                self.wfile.write(b"ok")

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        if tls_context:
            self.server.socket = tls_context.wrap_socket(self.server.socket, server_side=True)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def received(self):
        with self.lock:
            return list(self.posts)

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def self_signed_context(folder):
    """A TLS context with a certificate for 127.0.0.1 that nothing trusts (made with openssl)."""
    import os
    import subprocess
    cert, key = os.path.join(folder, "hook-cert.pem"), os.path.join(folder, "hook-key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                    "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert],
                   check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context
