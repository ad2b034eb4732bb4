# SPDX-License-Identifier: GPL-3.0-or-later
"""The service's older sign-in: a frob from flickr.auth.getFrob, approved by the user on the
authorisation page, exchanged for a token by flickr.auth.getToken."""

from pages import approval_form
from service_state import ERR_INVALID_FROB, ERR_INVALID_TOKEN, RequestError


class FrobSignIn:
    """The frob sign-in's REST methods and pages, for the request handler."""

    # --- REST methods ---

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

    # --- authorisation page ---

    def auth_page(self, query):
        params = self.parse_params(query)
        self.record("/services/auth/", params)
        try:
            self.check_signed(params)
        except RequestError as e:
            self.refuse_page(403, e.error[0], e.error[1])
            return
        frob = params.get("frob", "")
        with self.state.lock:
            entry = self.state.frobs.get(frob)
            nonce = entry["nonce"] if entry and not entry["used"] else None
        if nonce is None or params.get("perms") not in ("read", "write", "delete"):
            self.refuse_page(400, ERR_INVALID_FROB[0], "Unknown frob or permission.")
            return
        self.reply_page(200, "Authorize Goopix",
                        approval_form("/services/auth/approve", "frob", frob, params["perms"], nonce))

    def approve(self, body):
        params = self.parse_params(body.decode("utf-8", "replace"))
        self.record("/services/auth/approve", {"frob": params.get("frob", "")})
        if not self.state.approve(params.get("frob", ""), params.get("nonce", "")):
            self.refuse_page(400, ERR_INVALID_FROB[0], "Unknown frob.")
            return
        self.settle(0)
        self.log_entry = None
        self.reply_page(200, "Authorized", '<p id="done">You have authorized Goopix. '
                        "Return to the application to continue.</p>")

