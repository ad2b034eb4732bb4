# SPDX-License-Identifier: GPL-3.0-or-later
"""The layer check: a climbing include fails, an allowed one passes, nested folders count."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "scripts", "check_layers.py")

TABLE = (
    "# target\tlevel\tfolder\tlinks\n"
    "base\t0\tlow/base\t\n"
    "engine\t1\tmid/engine\tbase\n"
    "ui\t2\ttop/ui\tengine\n"
)


class CheckLayersTest(unittest.TestCase):
    def run_check(self, files):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            table = os.path.join(root, "layers.tsv")
            with open(table, "w") as f:
                f.write(TABLE)
            return subprocess.run([sys.executable, CHECK, "--root", root, "--table", table],
                                  capture_output=True, text=True)

    def test_cases(self):
        cases = [
            ("downwards, through a link of a link", {
                "low/base/B.h": "",
                "top/ui/U.cpp": '#include "low/base/B.h"\n'}, 0),
            ("the engine includes the ui", {
                "top/ui/U.h": "",
                "mid/engine/E.cpp": '#include "top/ui/U.h"\n'}, 1),
            ("a nested folder belongs to its library", {
                "top/ui/U.h": "",
                "mid/engine/tools/T.h": '  #  include "top/ui/U.h"\n'}, 1),
            ("a missing or generated header is not judged", {
                "mid/engine/E.cpp": '#include "ui_Main.h"\n#include "top/ui/Gone.h"\n'}, 0),
            ("the base includes the engine", {
                "mid/engine/E.h": "",
                "low/base/B.cpp": '#include <vector>\n#include "mid/engine/E.h"\n'}, 1),
        ]
        for name, files, code in cases:
            with self.subTest(name):
                result = self.run_check(files)
                self.assertEqual(result.returncode, code, result.stderr)
                if code:
                    self.assertIn("does not link", result.stderr)


if __name__ == "__main__":
    unittest.main()
