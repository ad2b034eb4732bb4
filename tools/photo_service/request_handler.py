# SPDX-License-Identifier: GPL-3.0-or-later
"""The stand-in service's request handler: reading and answering requests, the request log,
the routes, the REST methods, the upload and the uploaded photos."""

import email.parser
import email.policy
import html
import json
import secrets
import sys
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler

from frob_sign_in import FrobSignIn
from oauth_sign_in import OAuthError, OAuthSignIn
from pages import page
from service_state import (ERR_FILESIZE_ZERO, ERR_FILETYPE, ERR_INSUFFICIENT_PERMS, ERR_INVALID_KEY,
                           ERR_INVALID_SIGNATURE, ERR_INVALID_TOKEN, ERR_METHOD_NOT_FOUND, ERR_MISSING_SIGNATURE,
                           ERR_NO_PHOTO, ERR_PHOTO_NOT_FOUND, RequestError, signature, xml_fail, xml_ok)

MAX_BODY_BYTES = 32 * 1024 * 1024


class Handler(FrobSignIn, OAuthSignIn, BaseHTTPRequestHandler):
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


    def reply_page(self, status, title, content):
        self.reply(status, page(title, content), "text/html; charset=utf-8")

    def refuse_page(self, status, code, text):
        """An authorisation page's refusal; the log keeps the service's error code for it."""
        self.settle(code)
        self.log_entry = None
        self.reply_page(status, "Authorisation refused", "<p>%s</p>" % html.escape(text))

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
