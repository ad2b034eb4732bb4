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
OAUTH_WINDOW seconds of the clock; anything else is refused with 401. It listens on loopback only and keeps everything in memory, except the uploaded photos,
which go to a storage folder.

    photo_service.py [--port N] [--api-key K --shared-secret S] [--write-settings FILE]
                     [--storage DIR] [--lifetime SECONDS]

The first line on standard output is "listening on http://127.0.0.1:PORT". For tests,
/_standin/log lists every request seen, and /_standin/status?code=N[&code=M...] makes the next
service answers carry those HTTP statuses with their ordinary bodies.
"""

import argparse
import base64
import email.parser
import email.policy
import hashlib
import hmac
import html
import ipaddress
import json
import os
import re
import secrets
import signal
import sys
import tempfile
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MAX_BODY_BYTES = 32 * 1024 * 1024
FIRST_PHOTO_ID = 5_000_000_000  # above 32 bits, as the service's ids are

# The service's error codes and messages.
ERR_PHOTO_NOT_FOUND = (1, "Photo not found")
ERR_NO_PHOTO = (2, "No photo specified")
ERR_FILESIZE_ZERO = (4, "Filesize was zero")
ERR_FILETYPE = (5, "Filetype was not recognised")
ERR_INVALID_SIGNATURE = (96, "Invalid signature")
ERR_MISSING_SIGNATURE = (97, "Missing signature")
ERR_INVALID_TOKEN = (98, "Invalid auth token")
ERR_INSUFFICIENT_PERMS = (99, "Insufficient permissions. Method requires write privileges; none granted.")
ERR_INVALID_KEY = (100, "Invalid API Key (Key not found)")
ERR_INVALID_FROB = (108, "Invalid frob")
ERR_METHOD_NOT_FOUND = (112, 'Method "%s" not found')


def signature(secret, params):
    """The service's signing rule: MD5 of the secret and every name and value, sorted by name."""
    text = secret + "".join(name + value for name, value in sorted(params.items()))
    return hashlib.md5(text.encode("utf-8")).hexdigest()


OAUTH_WINDOW = 300  # seconds a signed request's timestamp may stand from the clock


def oauth_encode(text):
    return urllib.parse.quote(text, safe="-._~")


def oauth_base_string(method, address, params):
    """The base string of a request: method, address without query, the sorted encoded pairs."""
    url = urllib.parse.urlsplit(address)
    scheme, host = url.scheme.lower(), (url.hostname or "").lower()
    port = url.port
    if port and not ((scheme == "http" and port == 80) or (scheme == "https" and port == 443)):
        host = "%s:%d" % (host if ":" not in host else "[%s]" % host, port)
    pairs = sorted((oauth_encode(k), oauth_encode(v)) for k, v in params if k not in ("oauth_signature", "realm"))
    normalised = "&".join("%s=%s" % pair for pair in pairs)
    return "&".join([method.upper(), oauth_encode("%s://%s%s" % (scheme, host, url.path or "/")),
                     oauth_encode(normalised)])


def oauth_signature(base_string, consumer_secret, token_secret):
    key = (oauth_encode(consumer_secret) + "&" + oauth_encode(token_secret)).encode("ascii")
    return base64.b64encode(hmac.new(key, base_string.encode("utf-8"), hashlib.sha1).digest()).decode("ascii")


class OAuthError(Exception):
    def __init__(self, problem):
        super().__init__(problem)
        self.problem = problem


def xml_ok(inner):
    return '<?xml version="1.0" encoding="utf-8" ?>\n<rsp stat="ok">\n%s\n</rsp>\n' % inner


def xml_fail(error, *args):
    code, message = error
    if args:
        message = message % args
    return ('<?xml version="1.0" encoding="utf-8" ?>\n<rsp stat="fail">\n\t<err code="%d" msg="%s" />\n</rsp>\n'
            % (code, html.escape(message, quote=True)))


class RequestError(Exception):
    def __init__(self, error, *args):
        super().__init__(error[1])
        self.error = error
        self.args_for_message = args


class ServiceState:
    """Frobs, tokens and photos of one run."""

    def __init__(self, api_key, shared_secret, storage, first_photo_id, auto_approve=False):
        self.auto_approve = auto_approve  # scripted runs: every frob counts as approved at once
        self.api_key = api_key
        self.shared_secret = shared_secret
        self.storage = storage
        self.lock = threading.Lock()
        self.frobs = {}      # frob -> {"nonce": str, "approved": bool, "used": bool}
        self.tokens = {}     # token -> perms
        self.photos = {}     # photo id -> {"path": str, "fields": dict}
        self.next_photo_id = first_photo_id
        self.log = []        # one entry per request: method, path, params, raw request line, headers
        self.delay = 0.0     # seconds every answer waits, to play a slow service
        self.forced_statuses = []  # HTTP statuses for the next service answers (tests of failures)
        # The current sign-in: temporary and access credentials, and every nonce seen.
        self.request_tokens = {}  # token -> {"secret", "callback", "verifier", "approved", "used", "nonce"}
        self.access_tokens = {}   # token -> {"secret", "perms"}
        self.nonces = set()
        self.clock_offset = 0     # seconds added to the clock (tests of stale timestamps)

    def new_frob(self):
        frob = "%d-%s-%d" % (72157600000000000 + secrets.randbelow(10**9), secrets.token_hex(8),
                             secrets.randbelow(900000) + 100000)
        with self.lock:
            self.frobs[frob] = {"nonce": secrets.token_hex(16), "approved": self.auto_approve, "used": False}
        return frob

    def approve(self, frob, nonce):
        with self.lock:
            entry = self.frobs.get(frob)
            if entry is None or entry["used"] or not secrets.compare_digest(entry["nonce"], nonce):
                return False
            entry["approved"] = True
            return True

    def token_for_frob(self, frob):
        with self.lock:
            entry = self.frobs.get(frob)
            if entry is None or not entry["approved"] or entry["used"]:
                return None
            entry["used"] = True
            token = "%d-%s" % (72157600000000000 + secrets.randbelow(10**9), secrets.token_hex(8))
            self.tokens[token] = "write"
            return token

    def new_request_token(self, callback):
        token = secrets.token_hex(12)
        with self.lock:
            self.request_tokens[token] = {"secret": secrets.token_hex(12), "callback": callback,
                                          "verifier": secrets.token_hex(8), "approved": self.auto_approve,
                                          "used": False, "nonce": secrets.token_hex(16)}
            return token, self.request_tokens[token]["secret"]

    def approve_request_token(self, token, nonce):
        with self.lock:
            entry = self.request_tokens.get(token)
            if entry is None or entry["used"] or not secrets.compare_digest(entry["nonce"], nonce):
                return None
            entry["approved"] = True
            return entry

    def exchange_request_token(self, token, verifier):
        with self.lock:
            entry = self.request_tokens.get(token)
            if (entry is None or entry["used"] or not entry["approved"]
                    or not secrets.compare_digest(entry["verifier"], verifier)):
                return None
            entry["used"] = True
            access, secret = secrets.token_hex(12), secrets.token_hex(12)
            self.access_tokens[access] = {"secret": secret, "perms": "write"}
            return access, secret

    def store_photo(self, data, fields):
        with self.lock:
            photo_id = self.next_photo_id
            self.next_photo_id += 1
            path = os.path.join(self.storage, "%d.jpg" % photo_id)
            with open(path, "wb") as f:
                f.write(data)
            self.photos[photo_id] = {"path": path, "fields": fields}
            return photo_id


class Handler(BaseHTTPRequestHandler):
    server_version = "PhotoServiceStandIn/1.0"
    state = None  # set on the subclass made for a server

    # --- plumbing ---

    def log_request(self, code="-", size="-"):
        # Paths only: queries carry tokens and signatures.
        path = urllib.parse.urlsplit(self.path).path
        sys.stderr.write("photo_service: %s %s %s\n" % (self.command, path, code))

    def log_message(self, fmt, *args):
        sys.stderr.write("photo_service: %s\n" % (fmt % args))

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length < 0 or length > MAX_BODY_BYTES:
            raise ValueError("body too large")
        return self.rfile.read(length) if length else b""

    def reply(self, status, body, content_type="text/xml; charset=utf-8"):
        data = body.encode("utf-8") if isinstance(body, str) else body
        if not urllib.parse.urlsplit(self.path).path.startswith("/_standin/"):
            with self.state.lock:
                delay = self.state.delay
            if delay > 0:
                time.sleep(delay)
        status = getattr(self, "forced_status", None) or status
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def record(self, path, params):
        # The entry's "error" is filled in when the request has been answered: 0 for success.
        # The raw request line and header fields as they came, for checks of the request's form.
        self.log_entry = {"method": self.command, "path": path, "params": params, "error": None,
                          "request_line": self.requestline, "headers": [[k, v] for k, v in self.headers.items()]}
        with self.state.lock:
            self.state.log.append(self.log_entry)

    def settle(self, code):
        entry = getattr(self, "log_entry", None)
        if entry is not None:
            with self.state.lock:
                entry["error"] = code

    @staticmethod
    def parse_params(query):
        """Query parameters as a dict; a name given twice is refused, since it is not signable."""
        params = {}
        for name, value in urllib.parse.parse_qsl(query, keep_blank_values=True, strict_parsing=False):
            if name in params:
                raise RequestError(ERR_INVALID_SIGNATURE)
            params[name] = value
        return params

    def check_signed(self, params):
        if params.get("api_key") != self.state.api_key:
            raise RequestError(ERR_INVALID_KEY)
        sent = params.get("api_sig")
        if not sent:
            raise RequestError(ERR_MISSING_SIGNATURE)
        signed = {k: v for k, v in params.items() if k != "api_sig"}
        if not secrets.compare_digest(sent.lower(), signature(self.state.shared_secret, signed)):
            raise RequestError(ERR_INVALID_SIGNATURE)

    def oauth_header(self):
        header = self.headers.get("Authorization", "")
        return header if header[:6].lower() == "oauth " else None

    def check_oauth(self, params, token_kind):
        """Checks the request's OAuth signature; returns its protocol parameters.

        token_kind: None (no token yet), "request" or "access"; params: the query's and form
        body's pairs, which the signature covers with the header's."""
        header = self.oauth_header()
        if header is None:
            raise OAuthError("parameter_absent")
        protocol = {}
        for name, value in re.findall(r'([A-Za-z0-9_.~%-]+)="([^"]*)"', header[6:]):
            name, value = urllib.parse.unquote(name), urllib.parse.unquote(value)
            if name in protocol:
                raise OAuthError("parameter_rejected")
            protocol[name] = value
        protocol.pop("realm", None)
        for name in ("oauth_consumer_key", "oauth_signature_method", "oauth_signature", "oauth_timestamp",
                     "oauth_nonce"):
            if not protocol.get(name):
                raise OAuthError("parameter_absent")
        if protocol.get("oauth_version", "1.0") != "1.0":
            raise OAuthError("version_rejected")
        if protocol["oauth_signature_method"] != "HMAC-SHA1":
            raise OAuthError("signature_method_rejected")
        if protocol["oauth_consumer_key"] != self.state.api_key:
            raise OAuthError("consumer_key_unknown")
        try:
            stamp = int(protocol["oauth_timestamp"])
        except ValueError:
            raise OAuthError("timestamp_refused")
        with self.state.lock:
            now = time.time() + self.state.clock_offset
        if abs(now - stamp) > OAUTH_WINDOW:
            raise OAuthError("timestamp_refused")
        token_secret = ""
        token = protocol.get("oauth_token", "")
        if token_kind is not None:
            with self.state.lock:
                table = self.state.request_tokens if token_kind == "request" else self.state.access_tokens
                entry = table.get(token)
            if entry is None or entry.get("used"):
                raise OAuthError("token_rejected")
            token_secret = entry["secret"]
        address = self.base_address() + urllib.parse.urlsplit(self.path).path
        signed = list(params) + [(k, v) for k, v in protocol.items()]
        expected = oauth_signature(oauth_base_string(self.command, address, signed), self.state.shared_secret,
                                   token_secret)
        if not secrets.compare_digest(expected, protocol["oauth_signature"]):
            raise OAuthError("signature_invalid")
        # A nonce counts once the request is genuine, so nobody can use up another's nonce.
        with self.state.lock:
            if protocol["oauth_nonce"] in self.state.nonces:
                raise OAuthError("nonce_used")
            self.state.nonces.add(protocol["oauth_nonce"])
        return protocol

    def query_pairs(self, query, body=b""):
        pairs = urllib.parse.parse_qsl(query, keep_blank_values=True)
        if body and self.headers.get_content_type() == "application/x-www-form-urlencoded":
            pairs += urllib.parse.parse_qsl(body.decode("utf-8", "replace"), keep_blank_values=True)
        return pairs

    # --- the current sign-in ---

    def oauth_request_token(self, query, body):
        pairs = self.query_pairs(query, body)
        self.record("/services/oauth/request_token", {})
        protocol = self.check_oauth(pairs, None)
        callback = protocol.get("oauth_callback", "")
        # Only a loopback address (or out-of-band) is a callback the stand-in sends a verifier to.
        target = urllib.parse.urlsplit(callback)
        loopback = target.scheme == "http" and target.hostname in ("127.0.0.1", "::1", "localhost")
        if callback != "oob" and not loopback:
            raise OAuthError("parameter_rejected")
        token, secret = self.state.new_request_token(callback)
        self.reply(200, urllib.parse.urlencode({"oauth_callback_confirmed": "true", "oauth_token": token,
                                                "oauth_token_secret": secret}),
                   "application/x-www-form-urlencoded")

    def redirect_to_callback(self, token, entry):
        if entry["callback"] == "oob":
            self.reply(200, self.page("Authorized", '<p id="verifier">%s</p>' % html.escape(entry["verifier"])),
                       "text/html; charset=utf-8")
            return
        separator = "&" if "?" in entry["callback"] else "?"
        location = entry["callback"] + separator + urllib.parse.urlencode(
            {"oauth_token": token, "oauth_verifier": entry["verifier"]})
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def oauth_authorize(self, query):
        params = dict(urllib.parse.parse_qsl(query, keep_blank_values=True))
        token = params.get("oauth_token", "")
        self.record("/services/oauth/authorize", {"oauth_token": token})
        with self.state.lock:
            entry = self.state.request_tokens.get(token)
            entry = dict(entry) if entry and not entry["used"] else None
        if entry is None:
            self.settle(ERR_INVALID_FROB[0])
            self.log_entry = None
            self.reply(400, self.page("Authorisation refused", "<p>Unknown request token.</p>"),
                       "text/html; charset=utf-8")
            return
        if entry["approved"]:
            self.redirect_to_callback(token, entry)
            return
        perms = params.get("perms", "write")
        form = ('<p>Goopix asks for <b>%s</b> permission on your photos.</p>\n'
                '<form method="post" action="/services/oauth/approve">\n'
                '<input type="hidden" name="oauth_token" value="%s">\n'
                '<input type="hidden" name="nonce" value="%s">\n'
                '<button type="submit" id="approve" name="approve" value="1">OK, I\'ll authorize it</button>\n'
                '</form>\n' % (html.escape(perms), html.escape(token), html.escape(entry["nonce"])))
        self.reply(200, self.page("Authorize Goopix", form), "text/html; charset=utf-8")

    def oauth_approve(self, body):
        params = dict(urllib.parse.parse_qsl(body.decode("utf-8", "replace"), keep_blank_values=True))
        token = params.get("oauth_token", "")
        self.record("/services/oauth/approve", {"oauth_token": token})
        entry = self.state.approve_request_token(token, params.get("nonce", ""))
        if entry is None:
            self.settle(ERR_INVALID_FROB[0])
            self.log_entry = None
            self.reply(400, self.page("Authorisation refused", "<p>Unknown request token.</p>"),
                       "text/html; charset=utf-8")
            return
        self.redirect_to_callback(token, entry)

    def oauth_access_token(self, query, body):
        pairs = self.query_pairs(query, body)
        self.record("/services/oauth/access_token", {})
        protocol = self.check_oauth(pairs, "request")
        granted = self.state.exchange_request_token(protocol.get("oauth_token", ""), protocol.get("oauth_verifier", ""))
        if granted is None:
            raise OAuthError("verifier_invalid")
        self.reply(200, urllib.parse.urlencode({"fullname": "Goopix Tester", "oauth_token": granted[0],
                                                "oauth_token_secret": granted[1], "user_nsid": "12037949754@N01",
                                                "username": "goopix-tester"}),
                   "application/x-www-form-urlencoded")

    def base_address(self):
        host, port = self.server.server_address[:2]
        return "http://%s:%d" % (host if ":" not in host else "[%s]" % host, port)

    # --- dispatch ---

    def do_GET(self):
        self.dispatch()

    def do_POST(self):
        self.dispatch()

    def do_HEAD(self):
        self.dispatch()

    def dispatch(self):
        url = urllib.parse.urlsplit(self.path)
        try:
            body = self.read_body() if self.command == "POST" else b""
        except ValueError:
            self.reply(413, "request too large\n", "text/plain")
            return
        if url.path in ("/services/rest/", "/services/upload/", "/services/oauth/request_token",
                        "/services/oauth/access_token"):
            with self.state.lock:
                self.forced_status = self.state.forced_statuses.pop(0) if self.state.forced_statuses else None
        try:
            if url.path == "/services/rest/":
                self.rest(url.query, body)
            elif url.path == "/services/upload/":
                self.upload(body)
            elif url.path == "/services/oauth/request_token":
                self.oauth_request_token(url.query, body)
            elif url.path == "/services/oauth/authorize":
                self.oauth_authorize(url.query)
            elif url.path == "/services/oauth/approve" and self.command == "POST":
                self.oauth_approve(body)
            elif url.path == "/services/oauth/access_token":
                self.oauth_access_token(url.query, body)
            elif url.path == "/services/auth/":
                self.auth_page(url.query)
            elif url.path == "/services/auth/approve":
                self.approve(body)
            elif url.path.startswith("/photos/"):
                self.photo(url.path)
            elif url.path == "/_standin/log":
                with self.state.lock:
                    log = json.dumps(self.state.log)
                self.reply(200, log, "application/json")
            elif url.path == "/_standin/delay" and self.command == "POST":
                self.set_delay(url.query)
            elif url.path == "/_standin/clock" and self.command == "POST":
                # Moves the stand-in's clock, so that a request signed now is stale to it.
                try:
                    offset = int(dict(urllib.parse.parse_qsl(url.query)).get("offset", ""))
                except ValueError:
                    offset = None
                if offset is None or abs(offset) > 10**8:
                    self.reply(400, "offset: whole seconds\n", "text/plain")
                else:
                    with self.state.lock:
                        self.state.clock_offset = offset
                    self.reply(200, "clock %+d\n" % offset, "text/plain")
            elif url.path == "/_standin/status":
                # The next service answers keep their body but carry these statuses, as when a
                # proxy or a failing server stands in between.
                codes = [int(c) for c in urllib.parse.parse_qs(url.query).get("code", [])]
                with self.state.lock:
                    self.state.forced_statuses.extend(codes)
                self.reply(200, "ok\n", "text/plain")
            else:
                self.reply(404, "not found\n", "text/plain")
            self.settle(0)
        except RequestError as e:
            self.settle(e.error[0])
            self.reply(200, xml_fail(e.error, *e.args_for_message))
        except OAuthError as e:
            self.settle(401)
            self.reply(401, "oauth_problem=%s" % e.problem, "application/x-www-form-urlencoded")

    def set_delay(self, query):
        try:
            seconds = float(dict(urllib.parse.parse_qsl(query)).get("seconds", ""))
        except ValueError:
            seconds = -1.0
        if not 0.0 <= seconds <= 60.0:
            self.reply(400, "seconds: a number from 0 to 60\n", "text/plain")
            return
        with self.state.lock:
            self.state.delay = seconds
        self.reply(200, "delay %.3f\n" % seconds, "text/plain")

    # --- REST methods ---

    def rest(self, query, body):
        if self.oauth_header() is not None:
            self.oauth_rest(query, body)
            return
        params = self.parse_params(query)
        if body and self.headers.get_content_type() == "application/x-www-form-urlencoded":
            for name, value in self.parse_params(body.decode("utf-8", "replace")).items():
                if name in params:
                    raise RequestError(ERR_INVALID_SIGNATURE)
                params[name] = value
        self.record("/services/rest/", params)
        self.check_signed(params)
        method = params.get("method", "")
        handler = {
            "flickr.auth.getFrob": self.get_frob,
            "flickr.auth.getToken": self.get_token,
            "flickr.auth.checkToken": self.check_token,
            "flickr.photos.getSizes": self.get_sizes,
        }.get(method)
        if handler is None:
            raise RequestError(ERR_METHOD_NOT_FOUND, method)
        self.reply(200, xml_ok(handler(params)))

    def oauth_rest(self, query, body):
        pairs = self.query_pairs(query, body)
        params = dict(pairs)
        if len(params) != len(pairs):
            raise OAuthError("parameter_rejected")
        self.record("/services/rest/", params)
        protocol = self.check_oauth(pairs, "access")
        token = protocol.get("oauth_token", "")
        method = params.get("method", "")
        if method == "flickr.auth.oauth.checkToken":
            with self.state.lock:
                perms = self.state.access_tokens[token]["perms"]
            self.reply(200, xml_ok(self.oauth_element(token, perms)))
            return
        if method == "flickr.photos.getSizes":
            self.reply(200, xml_ok(self.get_sizes(params)))
            return
        raise RequestError(ERR_METHOD_NOT_FOUND, method)

    @staticmethod
    def oauth_element(token, perms):
        return ("<oauth>\n\t<token>%s</token>\n\t<perms>%s</perms>\n"
                '\t<user nsid="12037949754@N01" username="goopix-tester" fullname="Goopix Tester" />\n'
                "</oauth>" % (token, perms))

    def get_frob(self, params):
        return "<frob>%s</frob>" % self.state.new_frob()

    @staticmethod
    def auth_element(token, perms):
        return ("<auth>\n\t<token>%s</token>\n\t<perms>%s</perms>\n"
                '\t<user nsid="12037949754@N01" username="goopix-tester" fullname="Goopix Tester" />\n'
                "</auth>" % (token, perms))

    def get_token(self, params):
        token = self.state.token_for_frob(params.get("frob", ""))
        if token is None:
            raise RequestError(ERR_INVALID_FROB)
        return self.auth_element(token, "write")

    def check_token(self, params):
        token = params.get("auth_token", "")
        with self.state.lock:
            perms = self.state.tokens.get(token)
        if perms is None:
            raise RequestError(ERR_INVALID_TOKEN)
        return self.auth_element(token, perms)

    def get_sizes(self, params):
        try:
            photo_id = int(params.get("photo_id", ""))
        except ValueError:
            raise RequestError(ERR_PHOTO_NOT_FOUND)
        with self.state.lock:
            known = photo_id in self.state.photos
        if not known:
            raise RequestError(ERR_PHOTO_NOT_FOUND)
        base = self.base_address()
        rows = [
            ("Square", 75, 75, "%s/photos/%d_s.jpg" % (base, photo_id)),
            ("Thumbnail", 70, 100, "%s/photos/%d_t.jpg" % (base, photo_id)),
            ("Medium", 320, 460, "%s/photos/%d.jpg" % (base, photo_id)),
            ("Original", 320, 460, "%s/photos/%d_o.jpg" % (base, photo_id)),
        ]
        sizes = "".join('\t<size label="%s" width="%d" height="%d" source="%s" url="%s/photos/%d/" media="photo" />\n'
                        % (label, w, h, html.escape(src), base, photo_id) for label, w, h, src in rows)
        return '<sizes canblog="1" canprint="1" candownload="1">\n%s</sizes>' % sizes

    # --- authorisation page ---

    def auth_page(self, query):
        params = self.parse_params(query)
        self.record("/services/auth/", params)
        try:
            self.check_signed(params)
        except RequestError as e:
            self.settle(e.error[0])
            self.reply(403, self.page("Authorisation refused", "<p>%s</p>" % html.escape(e.error[1])),
                       "text/html; charset=utf-8")
            self.log_entry = None
            return
        frob = params.get("frob", "")
        with self.state.lock:
            entry = self.state.frobs.get(frob)
            nonce = entry["nonce"] if entry and not entry["used"] else None
        if nonce is None or params.get("perms") not in ("read", "write", "delete"):
            self.settle(ERR_INVALID_FROB[0])
            self.log_entry = None
            self.reply(400, self.page("Authorisation refused", "<p>Unknown frob or permission.</p>"),
                       "text/html; charset=utf-8")
            return
        form = ('<p>Goopix asks for <b>%s</b> permission on your photos.</p>\n'
                '<form method="post" action="/services/auth/approve">\n'
                '<input type="hidden" name="frob" value="%s">\n'
                '<input type="hidden" name="nonce" value="%s">\n'
                '<button type="submit" id="approve" name="approve" value="1">OK, I\'ll authorize it</button>\n'
                '</form>\n' % (html.escape(params["perms"]), html.escape(frob), html.escape(nonce)))
        self.reply(200, self.page("Authorize Goopix", form), "text/html; charset=utf-8")

    def approve(self, body):
        params = self.parse_params(body.decode("utf-8", "replace"))
        self.record("/services/auth/approve", {"frob": params.get("frob", "")})
        approved = self.state.approve(params.get("frob", ""), params.get("nonce", ""))
        self.settle(0 if approved else ERR_INVALID_FROB[0])
        self.log_entry = None
        if approved:
            self.reply(200, self.page("Authorized", '<p id="done">You have authorized Goopix. '
                                      "Return to the application to continue.</p>"),
                       "text/html; charset=utf-8")
        else:
            self.reply(400, self.page("Authorisation refused", "<p>Unknown frob.</p>"), "text/html; charset=utf-8")

    @staticmethod
    def page(title, content):
        return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%s</title></head>\n"
                "<body><h1>%s</h1>\n%s</body></html>\n" % (html.escape(title), html.escape(title), content))

    # --- upload ---

    def upload(self, body):
        content_type = self.headers.get("Content-Type", "")
        message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
            b"Content-Type: " + content_type.encode("latin-1") + b"\r\nMIME-Version: 1.0\r\n\r\n" + body)
        fields, photo, names = {}, None, []
        if message.is_multipart():
            for part in message.iter_parts():
                name = part.get_param("name", header="content-disposition")
                if not name:
                    continue
                names.append(name)
                if name == "photo":
                    photo = part.get_payload(decode=True) or b""
                else:
                    payload = part.get_payload(decode=True) or b""
                    fields[name] = payload.decode("utf-8")
        if len(names) != len(set(names)):
            raise RequestError(ERR_INVALID_SIGNATURE)
        self.record("/services/upload/", dict(fields))
        if self.oauth_header() is not None:
            # The text fields are signed with the protocol's, as the service's upload asks.
            protocol = self.check_oauth(list(fields.items()), "access")
            with self.state.lock:
                perms = self.state.access_tokens[protocol["oauth_token"]]["perms"]
        else:
            self.check_signed(fields)
            with self.state.lock:
                perms = self.state.tokens.get(fields.get("auth_token", ""))
        if perms is None:
            raise RequestError(ERR_INVALID_TOKEN)
        if perms not in ("write", "delete"):
            raise RequestError(ERR_INSUFFICIENT_PERMS)
        if photo is None:
            raise RequestError(ERR_NO_PHOTO)
        if not photo:
            raise RequestError(ERR_FILESIZE_ZERO)
        if not (photo.startswith(b"\xff\xd8") and photo.rstrip(b"\0").endswith(b"\xff\xd9")):
            raise RequestError(ERR_FILETYPE)
        photo_id = self.state.store_photo(photo, fields)
        self.reply(200, xml_ok("<photoid>%d</photoid>" % photo_id))

    def photo(self, path):
        name = path[len("/photos/"):]
        stem = name[:-4] if name.endswith(".jpg") else ""
        stem = stem.split("_")[0]
        try:
            photo_id = int(stem)
        except ValueError:
            self.reply(404, "not found\n", "text/plain")
            return
        with self.state.lock:
            entry = self.state.photos.get(photo_id)
        if entry is None:
            self.reply(404, "not found\n", "text/plain")
            return
        with open(entry["path"], "rb") as f:
            self.reply(200, f.read(), "image/jpeg")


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
