# SPDX-License-Identifier: GPL-3.0-or-later
"""The stand-in service's web pages: the page frame and the approve form of both sign-ins."""

import html


def page(title, content):
    return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%s</title></head>\n"
            "<body><h1>%s</h1>\n%s</body></html>\n" % (html.escape(title), html.escape(title), content))


def approval_form(action, name, value, perms, nonce):
    """The approve button: a form that posts the frob or token (`name` = `value`) back with the
    nonce only this page showed."""
    return ('<p>Goopix asks for <b>%s</b> permission on your photos.</p>\n'
            '<form method="post" action="%s">\n'
            '<input type="hidden" name="%s" value="%s">\n'
            '<input type="hidden" name="nonce" value="%s">\n'
            '<button type="submit" id="approve" name="approve" value="1">OK, I\'ll authorize it</button>\n'
            '</form>\n' % (html.escape(perms), action, name, html.escape(value), html.escape(nonce)))
