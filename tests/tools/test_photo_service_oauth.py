# SPDX-License-Identifier: GPL-3.0-or-later
"""The stand-in photo service's current sign-in (OAuth 1.0a, HMAC-SHA1) over real HTTP on
loopback: the three-legged exchange through a real loopback callback, signed REST and upload
calls, and the refusals (signature, nonce, timestamp, token, verifier) with 401."""

import base64
import hashlib
import hmac
import http.server
import os
import secrets
import subprocess
import sys
import threading
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request
import xml.etree.ElementTree as ET

SOURCE = os.environ.get("GOOPIX_SOURCE_DIR") or os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SERVICE = os.path.join(SOURCE, "tools", "photo_service", "photo_service.py")
KEY = "0123456789abcdef0123456789abcdef"
SECRET = "fedcba9876543210"
JPEG = b"\xff\xd8\xff\xe0" + b"\0" * 32 + b"\xff\xd9"


def q(text):
    return urllib.parse.quote(text, safe="-._~")


class Client:
    """A consumer written from the protocol's rules alone."""

    def __init__(self, base, secret=SECRET):
        self.base, self.secret = base, secret
        self.token, self.token_secret = "", ""

    def header(self, method, address, pairs=(), extra=None, nonce=None, timestamp=None, tamper=False):
        protocol = {"oauth_consumer_key": KEY, "oauth_nonce": nonce or secrets.token_hex(16),
                    "oauth_signature_method": "HMAC-SHA1", "oauth_timestamp": str(timestamp or int(time.time())),
                    "oauth_version": "1.0"}
        if self.token:
            protocol["oauth_token"] = self.token
        protocol.update(extra or {})
        url = urllib.parse.urlsplit(address)
        signed = list(urllib.parse.parse_qsl(url.query, keep_blank_values=True)) + list(pairs) + list(protocol.items())
        normal = "&".join("%s=%s" % p for p in sorted((q(k), q(v)) for k, v in signed))
        base = "&".join([method, q("%s://%s%s" % (url.scheme, url.netloc, url.path)), q(normal)])
        key = (q(self.secret) + "&" + q(self.token_secret)).encode()
        signature = base64.b64encode(hmac.new(key, base.encode(), hashlib.sha1).digest()).decode()
        if tamper:
            signature = signature[:-2] + ("A=" if signature[-2] != "A" else "B=")
        protocol["oauth_signature"] = signature
        return 'OAuth realm="Photos", ' + ", ".join('%s="%s"' % (q(k), q(v)) for k, v in protocol.items())

    def send(self, path, body=b"", headers=None, **sign):
        address = self.base + path
        auth = self.header("POST", address, **sign)
        request = urllib.request.Request(address, data=body, method="POST",
                                         headers=dict(headers or {}, Authorization=auth))
        try:
            with urllib.request.urlopen(request, timeout=10) as reply:
                return reply.status, reply.read()
        except urllib.error.HTTPError as e:
            return e.code, e.read()


class Callback:
    """A loopback callback that takes one redirect, as the application's does."""

    def __init__(self):
        self.received = []
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                outer.received.append(dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(self.path).query)))
                self.send_response(200)
                self.send_header("Content-Length", "2")
                self.end_headers()
                self.wfile.write(b"ok")

            def log_message(self, *args):
                pass

        self.server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
        self.address = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.handle_request, daemon=True)
        self.thread.start()

    def close(self):
        self.server.server_close()


class PhotoServiceOAuthTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.process = subprocess.Popen([sys.executable, SERVICE, "--api-key", KEY, "--shared-secret", SECRET,
                                        "--lifetime", "120"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                       text=True)
        line = cls.process.stdout.readline().strip()
        assert line.startswith("listening on "), line
        cls.base = line[len("listening on "):]

    @classmethod
    def tearDownClass(cls):
        cls.process.terminate()
        cls.process.wait(10)
        cls.process.stdout.close()

    def signed_in(self):
        """The three legs: temporary credentials, approval in the 'browser', access token."""
        client = Client(self.base)
        callback = Callback()
        self.addCleanup(callback.close)
        status, body = client.send("/services/oauth/request_token", extra={"oauth_callback": callback.address})
        self.assertEqual(status, 200, body)
        reply = dict(urllib.parse.parse_qsl(body.decode()))
        self.assertEqual(reply["oauth_callback_confirmed"], "true")
        client.token, client.token_secret = reply["oauth_token"], reply["oauth_token_secret"]
        with urllib.request.urlopen(self.base + "/services/oauth/authorize?perms=write&oauth_token="
                                    + q(client.token), timeout=10) as page:
            text = page.read().decode()
        nonce = text.split('name="nonce" value="')[1].split('"')[0]
        # The approval redirects to the callback; urllib follows it as a browser does.
        with urllib.request.urlopen(self.base + "/services/oauth/approve", data=urllib.parse.urlencode(
                {"oauth_token": client.token, "nonce": nonce, "approve": "1"}).encode(), timeout=10) as done:
            self.assertEqual(done.read(), b"ok")
        callback.thread.join(10)
        self.assertEqual(len(callback.received), 1)
        self.assertEqual(callback.received[0]["oauth_token"], client.token)
        verifier = callback.received[0]["oauth_verifier"]
        status, body = client.send("/services/oauth/access_token", extra={"oauth_verifier": verifier})
        self.assertEqual(status, 200, body)
        reply = dict(urllib.parse.parse_qsl(body.decode()))
        request_token = client.token
        client.token, client.token_secret = reply["oauth_token"], reply["oauth_token_secret"]
        self.assertNotEqual(client.token, request_token)
        return client, request_token, verifier

    def test_three_legs_then_signed_check_upload_and_sizes(self):
        client, _, _ = self.signed_in()
        status, body = client.send("/services/rest/?method=flickr.auth.oauth.checkToken")
        self.assertEqual(status, 200, body)
        rsp = ET.fromstring(body)
        self.assertEqual(rsp.get("stat"), "ok")
        self.assertEqual(rsp.findtext("oauth/perms"), "write")
        fields = [("title", "Goopix Image"), ("tags", "Goopix iPhone")]
        boundary = "xYzBoUnDaRy"
        data = b"".join(b"--%s\r\nContent-Disposition: form-data; name=\"%s\"\r\n\r\n%s\r\n"
                        % (boundary.encode(), n.encode(), v.encode()) for n, v in fields)
        data += (b"--%s\r\nContent-Disposition: form-data; name=\"photo\"; filename=\"a.jpg\"\r\n"
                 b"Content-Type: image/jpeg\r\n\r\n%s\r\n--%s--\r\n" % (boundary.encode(), JPEG, boundary.encode()))
        headers = {"Content-Type": "multipart/form-data; boundary=" + boundary}
        status, body = client.send("/services/upload/", data, headers, pairs=fields)
        self.assertEqual(status, 200, body)
        photo = ET.fromstring(body).findtext("photoid")
        status, body = client.send("/services/rest/?method=flickr.photos.getSizes&photo_id=" + photo)
        self.assertEqual(status, 200)
        self.assertIn("/photos/%s.jpg" % photo, body.decode())
        # The upload's text fields are signed: changed ones are refused.
        status, _ = client.send("/services/upload/", data.replace(b"Goopix Image", b"Other Image!"), headers,
                                pairs=fields)
        self.assertEqual(status, 401)

    def test_refusals_are_401(self):
        client, request_token, verifier = self.signed_in()
        reused = secrets.token_hex(16)
        path = "/services/rest/?method=flickr.auth.oauth.checkToken"
        self.assertEqual(client.send(path, nonce=reused)[0], 200)
        other_secret = Client(self.base, secret="0000000000000000")
        other_secret.token, other_secret.token_secret = client.token, client.token_secret
        wrong_token_secret = Client(self.base)
        wrong_token_secret.token, wrong_token_secret.token_secret = client.token, "nottheone"
        cases = {
            "wrong signature": (client, dict(tamper=True), b"signature_invalid"),
            "other consumer secret": (other_secret, {}, b"signature_invalid"),
            "other token secret": (wrong_token_secret, {}, b"signature_invalid"),
            "reused nonce": (client, dict(nonce=reused), b"nonce_used"),
            "stale timestamp": (client, dict(timestamp=int(time.time()) - 3600), b"timestamp_refused"),
            "future timestamp": (client, dict(timestamp=int(time.time()) + 3600), b"timestamp_refused"),
            "other method": (client, dict(extra={"oauth_signature_method": "PLAINTEXT"}), b"signature_method_rejected"),
        }
        for name, (who, sign, problem) in cases.items():
            with self.subTest(name):
                status, body = who.send(path, **sign)
                self.assertEqual(status, 401)
                self.assertIn(problem, body)
        # Signed with the request token again: it is spent, as is its verifier.
        spent = Client(self.base)
        spent.token = request_token
        status, body = spent.send("/services/oauth/access_token", extra={"oauth_verifier": verifier})
        self.assertEqual(status, 401)
        # A request signed now but stale to the service's clock.
        urllib.request.urlopen(urllib.request.Request(self.base + "/_standin/clock?offset=900", data=b"",
                                                      method="POST"), timeout=10).read()
        try:
            status, body = client.send(path)
        finally:
            urllib.request.urlopen(urllib.request.Request(self.base + "/_standin/clock?offset=0", data=b"",
                                                          method="POST"), timeout=10).read()
        self.assertEqual((status, body), (401, b"oauth_problem=timestamp_refused"))
        self.assertEqual(client.send(path)[0], 200)

    def test_request_token_needs_a_loopback_callback_and_a_signature(self):
        client = Client(self.base)
        cases = {
            "remote callback": (dict(extra={"oauth_callback": "http://example.com/cb"}), b"parameter_rejected"),
            "no signature match": (dict(extra={"oauth_callback": "oob"}, tamper=True), b"signature_invalid"),
        }
        for name, (sign, problem) in cases.items():
            with self.subTest(name):
                status, body = client.send("/services/oauth/request_token", **sign)
                self.assertEqual(status, 401)
                self.assertIn(problem, body)
        status, body = client.send("/services/oauth/request_token", extra={"oauth_callback": "oob"})
        self.assertEqual(status, 200)
        # An unknown verifier does not give an access token.
        reply = dict(urllib.parse.parse_qsl(body.decode()))
        client.token, client.token_secret = reply["oauth_token"], reply["oauth_token_secret"]
        status, body = client.send("/services/oauth/access_token", extra={"oauth_verifier": "guess"})
        self.assertEqual((status, body), (401, b"oauth_problem=verifier_invalid"))


if __name__ == "__main__":
    unittest.main()
