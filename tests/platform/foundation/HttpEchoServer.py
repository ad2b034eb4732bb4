#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A loopback HTTP server for the HTTP client's tests. It prints "listening on PORT" and serves:

  /echo             the request as JSON: method, path, headers, body (latin-1 text)
  /bytes?n=N        N bytes of "x"
  /slow?s=S         waits S seconds, then answers "late"
  /status?code=C    an empty reply with status C
  /redirect         302 to /echo

With --tls CERT KEY it speaks HTTPS with that certificate. It stops after --lifetime seconds.
"""
import argparse
import json
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Handler(BaseHTTPRequestHandler):
    def log_message(self, fmt, *args):
        pass

    def answer(self, status, body, content_type="text/plain", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def handle_any(self):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        if url.path == "/echo":
            report = {"method": self.command, "path": self.path,
                      "headers": [[k, v] for k, v in self.headers.items()],
                      "body": body.decode("latin-1")}
            self.answer(200, json.dumps(report).encode(), "application/json")
        elif url.path == "/bytes":
            self.answer(200, b"x" * int(query.get("n", "0")))
        elif url.path == "/slow":
            time.sleep(float(query.get("s", "1")))
            self.answer(200, b"late")
        elif url.path == "/status":
            self.answer(int(query.get("code", "200")), b"")
        elif url.path == "/redirect":
            self.answer(302, b"moved", extra=[("Location", "/echo")])
        else:
            self.answer(404, b"not found")

    do_GET = do_POST = do_PUT = do_HEAD = handle_any


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--lifetime", type=float, default=60)
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*args.tls)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    timer = threading.Timer(args.lifetime, lambda: threading.Thread(target=server.shutdown).start())
    timer.daemon = True
    timer.start()
    print("listening on %d" % server.server_address[1], flush=True)
    server.serve_forever(poll_interval=0.1)
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
