# SPDX-License-Identifier: GPL-3.0-or-later
"""What the stand-in service knows during one run (frobs, tokens, photos, the request log), its
error codes, its signing rule and its XML replies."""

import hashlib
import html
import os
import secrets
import threading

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

    def _approve(self, table, key, nonce):
        """The entry the user approved on the page that carried its nonce; None when it is not one."""
        with self.lock:
            entry = table.get(key)
            if entry is None or entry["used"] or not secrets.compare_digest(entry["nonce"], nonce):
                return None
            entry["approved"] = True
            return entry

    def _spend(self, table, key, ready):
        """The approved, unused entry for which ready(entry) holds, now used; None otherwise."""
        with self.lock:
            entry = table.get(key)
            if entry is None or entry["used"] or not entry["approved"] or not ready(entry):
                return None
            entry["used"] = True
            return entry

    def approve(self, frob, nonce):
        return self._approve(self.frobs, frob, nonce) is not None

    def token_for_frob(self, frob):
        if self._spend(self.frobs, frob, lambda entry: True) is None:
            return None
        token = "%d-%s" % (72157600000000000 + secrets.randbelow(10**9), secrets.token_hex(8))
        with self.lock:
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
        return self._approve(self.request_tokens, token, nonce)

    def exchange_request_token(self, token, verifier):
        if self._spend(self.request_tokens, token,
                       lambda entry: secrets.compare_digest(entry["verifier"], verifier)) is None:
            return None
        access, secret = secrets.token_hex(12), secrets.token_hex(12)
        with self.lock:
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

