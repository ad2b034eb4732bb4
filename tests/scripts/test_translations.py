# SPDX-License-Identifier: GPL-3.0-or-later
"""The translation files are complete and current: lupdate run over the source today finds no
text that the committed .ts files lack, and every text has its translation."""

import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

SOURCE_DIR = pathlib.Path(os.environ.get("GOOPIX_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
LUPDATE = os.environ.get("LUPDATE", "/usr/lib/qt6/bin/lupdate")


def messages(path):
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            found[(name, message.findtext("source"))] = (translation.get("type"), translation.text or "")
    return found


@unittest.skipUnless(os.access(LUPDATE, os.X_OK), "needs lupdate (qt6-l10n-tools)")
class TranslationsTest(unittest.TestCase):
    def test_every_text_is_translated_and_the_files_are_current(self):
        files = sorted((SOURCE_DIR / "resources" / "translations").glob("*.ts"))
        self.assertTrue(files)
        for committed in files:
            with self.subTest(committed.name), tempfile.TemporaryDirectory() as tmp:
                fresh = pathlib.Path(tmp) / committed.name
                shutil.copy(committed, fresh)
                done = subprocess.run([LUPDATE, "-silent", "-locations", "none", "-no-obsolete",
                                       "Classes", "platform", "resources/ui", "-ts", str(fresh)],
                                      cwd=SOURCE_DIR, capture_output=True, text=True, timeout=120)
                self.assertEqual(done.returncode, 0, done.stderr)
                before, after = messages(committed), messages(fresh)
                self.assertEqual(sorted(set(after) - set(before)), [], "texts new in the source: run scripts/update_translations.sh")
                self.assertEqual(sorted(set(before) - set(after)), [], "texts gone from the source")
                missing = [key for key, (kind, text) in after.items() if kind in ("unfinished", "vanished") or not text.strip()]
                self.assertEqual(missing, [], "untranslated")


if __name__ == "__main__":
    unittest.main()
