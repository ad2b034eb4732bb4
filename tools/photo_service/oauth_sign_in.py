# SPDX-License-Identifier: GPL-3.0-or-later
"""The service's current sign-in, OAuth 1.0a with HMAC-SHA1 (RFC 5849): the request token, the
user's approval, the access token, and requests signed with it."""

import base64
import hashlib
import hmac
import html
import re
import secrets
import time
import urllib.parse

from pages import approval_form
from service_state import ERR_INVALID_FROB, ERR_METHOD_NOT_FOUND, RequestError, xml_ok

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



class OAuthSignIn:
    """OAuth 1.0a with HMAC-SHA1 for the request handler: the three endpoints of the sign-in,
    the check of every signed request, and the REST methods called with an access token."""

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
            self.reply_page(200, "Authorized", '<p id="verifier">%s</p>' % html.escape(entry["verifier"]))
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
            self.refuse_page(400, ERR_INVALID_FROB[0], "Unknown request token.")
            return
        if entry["approved"]:
            self.redirect_to_callback(token, entry)
            return
        self.reply_page(200, "Authorize Goopix", approval_form("/services/oauth/approve", "oauth_token", token,
                                                               params.get("perms", "write"), entry["nonce"]))

    def oauth_approve(self, body):
        params = dict(urllib.parse.parse_qsl(body.decode("utf-8", "replace"), keep_blank_values=True))
        token = params.get("oauth_token", "")
        self.record("/services/oauth/approve", {"oauth_token": token})
        entry = self.state.approve_request_token(token, params.get("nonce", ""))
        if entry is None:
            self.refuse_page(400, ERR_INVALID_FROB[0], "Unknown request token.")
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
