# SPDX-License-Identifier: GPL-3.0-or-later
"""The command line is read before anything needs a display: help, version and every mistake are
answered without one, in English and in German, with one prefix, and never with an abort."""

import os
import pathlib
import subprocess
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from goopix_run import GOOPIX  # noqa: E402


def run(*args, language="en"):
    env = dict(os.environ, GOOPIX_LANGUAGE=language)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    return subprocess.run([str(GOOPIX), *args], env=env, capture_output=True, text=True, timeout=60)


@unittest.skipUnless(GOOPIX.exists(), "goopix is not built")
class CommandLineTest(unittest.TestCase):
    def test_answers_without_a_display(self):
        cases = [
            # arguments, language, exit code, stream, text that must be there
            (["--bogus"], "en", 2, "stderr", "goopix: unknown option --bogus"),
            (["--bogus"], "de", 2, "stderr", "goopix: unbekannte Option --bogus"),
            (["--documents"], "en", 2, "stderr", "goopix: --documents needs a value: --documents DIR"),
            (["--window", "100x100"], "en", 2, "stderr", "goopix: --window wants WIDTHxHEIGHT of at least 320x480"),
            ([], "en", 1, "stderr", "goopix: no display to show the window on"),
            ([], "de", 1, "stderr", "goopix: keine Anzeige"),
            (["--help"], "en", 0, "stdout", "Usage: goopix [OPTION...] [FILE...]"),
            (["--help"], "de", 0, "stdout", "Aufruf: goopix [OPTION...] [DATEI...]"),
            (["-h"], "de", 0, "stdout", "Das Eingabeskript SKRIPT abspielen"),
            (["--version"], "en", 0, "stdout", "Goopix "),
            (["--play", "/nonexistent/script"], "en", 2, "stderr", "goopix: /nonexistent/script: "),
        ]
        for args, language, code, stream, wanted in cases:
            with self.subTest(args=args, language=language):
                done = run(*args, language=language)
                self.assertEqual(done.returncode, code, done.stderr)
                self.assertIn(wanted, getattr(done, stream))
                # One prefix for every message, and nothing but the answer.
                self.assertNotIn("Goopix:", done.stderr)
                for message in done.stderr.splitlines():
                    if message and not message.startswith(" "):
                        self.assertTrue(message.startswith("goopix: ") or message.startswith("Try ")
                                        or message.startswith("Mit "), message)

    def test_every_option_of_the_help_is_translated(self):
        english = run("--help").stdout.splitlines()
        german = run("--help", language="de").stdout.splitlines()
        self.assertEqual(len(english), len(german))
        for left, right in zip(english, german):
            if left.strip():
                self.assertNotEqual(left, right)


if __name__ == "__main__":
    unittest.main()
