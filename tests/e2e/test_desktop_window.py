# SPDX-License-Identifier: GPL-3.0-or-later
"""The live window under Xvfb at 1920 × 1080: resized, it shows the picture filling its height,
at a device pixel ratio of 1 and of 2, and its size survives a restart."""

import os
import pathlib
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from goopix_run import GOOPIX, scratch_folder, stop  # noqa: E402
from private_display import PrivateDisplay  # noqa: E402

TOOLS = all(shutil.which(t) for t in ("Xvfb", "xdotool", "import", "convert"))


def run(*args, env=None, timeout=30):
    return subprocess.run(list(args), capture_output=True, text=True, env=env, timeout=timeout)


@unittest.skipUnless(GOOPIX.exists() and TOOLS, "goopix, Xvfb, xdotool or ImageMagick is missing")
class DesktopWindowTest(unittest.TestCase):
    def setUp(self):
        self.root = scratch_folder(self, "goopix-window-")
        self.display = PrivateDisplay.for_test(self, 140, "1920x1080")
        display = self.display.name
        self.env = dict(os.environ)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.update({"DISPLAY": display, "DBUS_SESSION_BUS_ADDRESS": "disabled:",
                         "GOOPIX_ALBUM": str(self.root / "album")})

    def start(self, extra_env=None):
        env = dict(self.env)
        env.update(extra_env or {})
        log = open(self.root / "goopix.log", "w")
        self.addCleanup(log.close)
        app = subprocess.Popen([str(GOOPIX), "--documents", str(self.root / "docs"), "--settings",
                                str(self.root / "settings.ini")], env=env, stdout=log, stderr=log)
        deadline = time.time() + 90
        while time.time() < deadline and app.poll() is None:
            found = run("xdotool", "search", "--onlyvisible", "--name", "^Goopix$", env=env).stdout.split()
            if found:
                time.sleep(1.5)  # the first frames
                return app, found[0]
            time.sleep(0.3)
        app.kill()
        app.wait()
        self.fail("the window did not appear (exit %s): %s" % (app.returncode, (self.root / "goopix.log").read_text()[-3000:]))

    def geometry(self, window):
        out = run("xdotool", "getwindowgeometry", "--shell", window, env=self.env).stdout
        values = dict(line.split("=") for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def picture_rows(self, window):
        """The share of the window's height over which its middle column shows anything but black."""
        x, y, width, height = self.geometry(window)
        shot = self.root / "shot.png"
        run("import", "-window", "root", str(shot), env=self.env)
        column = self.root / "column.txt"
        run("convert", str(shot), "-crop", f"1x{height}+{x + width // 2}+{y}", "+repage", "-depth", "8",
            "txt:" + str(column))
        lit = []
        for line in column.read_text().splitlines()[1:]:
            place, _, rest = line.partition(":")
            row = int(place.split(",")[1])
            rgb = rest.split("(")[1].split(")")[0].split(",")[:3]
            if max(float(v) for v in rgb) > 24:
                lit.append(row)
        return (max(lit) - min(lit) + 1) / height if lit else 0.0

    def test_a_resized_window_shows_the_picture_over_its_height(self):
        for scale in ("1", "2"):
            with self.subTest(scale=scale):
                app, window = self.start({"QT_SCALE_FACTOR": scale})
                run("xdotool", "windowmove", window, "0", "0", env=self.env)
                run("xdotool", "windowsize", window, "1600", "1000", env=self.env)
                time.sleep(2.0)
                self.assertEqual(self.geometry(window)[2:], (1600, 1000))
                self.assertGreaterEqual(self.picture_rows(window), 0.85)
                stop(app, 30)

    def test_the_window_keeps_its_size_across_a_restart(self):
        app, window = self.start()
        run("xdotool", "windowsize", window, "1200", "900", env=self.env)
        time.sleep(1.0)
        stop(app, 30)
        app, window = self.start()
        self.assertEqual(self.geometry(window)[2:], (1200, 900))
        stop(app, 30)


if __name__ == "__main__":
    unittest.main()
