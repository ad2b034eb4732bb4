#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A stand-in for the photo-sharing service, for tests and demonstrations on this machine.

It speaks the service's REST methods (flickr.auth.getFrob, flickr.auth.getToken,
flickr.auth.checkToken, flickr.auth.oauth.checkToken, flickr.photos.getSizes), its authorisation
pages and its upload endpoint, answers in the service's XML reply format, and checks the api_key
and the api_sig of every request. It also speaks the current sign-in, OAuth 1.0a with HMAC-SHA1
(/services/oauth/request_token, /services/oauth/authorize, /services/oauth/access_token), and a
REST or upload request that carries an "Authorization: OAuth" header is checked by that instead:
its signature over the base string, its nonce never seen before and its timestamp within
OAUTH_WINDOW seconds of the clock; anything else is refused with 401. It listens on loopback
only and keeps everything in memory, except the uploaded photos, which go to a storage folder.

    photo_service.py [--port N] [--api-key K --shared-secret S] [--write-settings FILE]
                     [--storage DIR] [--lifetime SECONDS]

The first line on standard output is "listening on http://127.0.0.1:PORT". For tests,
/_standin/log lists every request seen, and /_standin/status?code=N[&code=M...] makes the next
service answers carry those HTTP statuses with their ordinary bodies.

The service's state, codes and replies are in service_state.py, the request handler in
request_handler.py, the two sign-ins in frob_sign_in.py and oauth_sign_in.py.
"""

import argparse
import ipaddress
import os
import secrets
import signal
import sys
import tempfile
import threading
import time
from http.server import ThreadingHTTPServer

from request_handler import Handler
from service_state import FIRST_PHOTO_ID, ServiceState


def make_server(host, port, state):
    address = ipaddress.ip_address("127.0.0.1" if host == "localhost" else host)
    if not address.is_loopback:
        raise ValueError("the stand-in service listens on loopback addresses only")
    handler = type("BoundHandler", (Handler,), {"state": state})
    server_class = ThreadingHTTPServer
    if address.version == 6:
        server_class = type("ThreadingHTTPServer6", (ThreadingHTTPServer,), {"address_family": 10})
    server = server_class((str(address), port), handler)
    server.daemon_threads = True
    return server


def write_settings(path, state, base, auth_flow=None):
    lines = [
        "service_api_key=%s" % state.api_key,
        "service_shared_secret=%s" % state.shared_secret,
        "service_api_address=%s" % base,
        "service_web_address=%s" % base,
        "product_site_address=%s/" % base,
    ]
    if auth_flow:
        lines.append("service_auth_flow=%s" % auth_flow)
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w") as f:
        f.write("\n".join(lines) + "\n")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1", help="a loopback address (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=0, help="port; 0 lets the system choose (default)")
    parser.add_argument("--api-key", default=os.environ.get("GOOPIX_SERVICE_API_KEY") or secrets.token_hex(16))
    parser.add_argument("--shared-secret",
                        default=os.environ.get("GOOPIX_SERVICE_SHARED_SECRET") or secrets.token_hex(8))
    parser.add_argument("--storage", help="folder for uploaded photos (default: a new temporary folder)")
    parser.add_argument("--write-settings", metavar="FILE",
                        help="write an application settings file for this service (mode 0600)")
    parser.add_argument("--auth-flow", choices=("frob", "oauth1"),
                        help="the sign-in named in the written settings file (default: none named)")
    parser.add_argument("--lifetime", type=float, default=0, help="stop after this many seconds (0: run until stopped)")
    parser.add_argument("--first-photo-id", type=int, default=FIRST_PHOTO_ID)
    parser.add_argument("--delay", type=float, default=0.0,
                        help="seconds every answer waits, to play a slow service (default 0)")
    parser.add_argument("--auto-approve", action="store_true",
                        help="treat every frob as approved by the user (for scripted, unattended runs)")
    args = parser.parse_args(argv)

    storage = args.storage or tempfile.mkdtemp(prefix="photo_service_")
    os.makedirs(storage, exist_ok=True)
    state = ServiceState(args.api_key, args.shared_secret, storage, args.first_photo_id, args.auto_approve)
    if not 0.0 <= args.delay <= 60.0:
        print("photo_service: --delay must be from 0 to 60 seconds", file=sys.stderr)
        return 2
    state.delay = args.delay
    try:
        server = make_server(args.host, args.port, state)
    except (ValueError, OSError) as e:
        print("photo_service: %s" % e, file=sys.stderr)
        return 2
    host, port = server.server_address[:2]
    base = "http://%s:%d" % (host if ":" not in host else "[%s]" % host, port)
    if args.write_settings:
        write_settings(args.write_settings, state, base, args.auth_flow)

    def stop(*_):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    if args.lifetime > 0:
        timer = threading.Timer(args.lifetime, stop)
        timer.daemon = True
        timer.start()

    print("listening on %s" % base, flush=True)
    started = time.monotonic()
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.server_close()
    print("photo_service: stopped after %.1f s" % (time.monotonic() - started), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
