# SPDX-License-Identifier: GPL-3.0-or-later
"""The clipboard of a live window under Xvfb, read and filled by another program (xclip): Ctrl+C
offers the melt at full resolution as PNG data and as a file, and Ctrl+V opens a picture given
as image data or as a file."""

import os
import pathlib
import shutil
import subprocess
import sys
import time
import unittest
import urllib.parse

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from goopix_run import GOOPIX, scratch_folder, stop, wait_for  # noqa: E402
from private_display import PrivateDisplay  # noqa: E402

TOOLS = all(shutil.which(t) for t in ("Xvfb", "xdotool", "xclip", "import", "convert", "identify"))


@unittest.skipUnless(GOOPIX.exists() and TOOLS, "needs goopix, Xvfb, xdotool, xclip and ImageMagick (scripts/setup.sh)")
class ClipboardTest(unittest.TestCase):
    def setUp(self):
        self.root = scratch_folder(self, "goopix-clip-")
        self.display = PrivateDisplay.for_test(self, 340)
        self.env = dict(os.environ, DISPLAY=self.display.name, QT_QPA_PLATFORM="xcb",
                        GOOPIX_ALBUM=str(self.root / "album"), DBUS_SESSION_BUS_ADDRESS="disabled:",
                        HOME=str(self.root), XDG_CACHE_HOME=str(self.root / "cache"))
        self.env.pop("WAYLAND_DISPLAY", None)

    def run_tool(self, *command, binary=False):
        return subprocess.run(list(command), env=self.env, capture_output=True, text=not binary, timeout=30)

    def picture(self, name, size, colour):
        path = self.root / name
        subprocess.run(["convert", "-size", size, "xc:" + colour, "-fill", "white", "-draw", "rectangle 0,0 9,9",
                        str(path)], check=True)
        return path

    def start(self, photo):
        log = open(self.root / "goopix.log", "wb")
        self.addCleanup(log.close)
        app = subprocess.Popen([str(GOOPIX), "--documents", str(self.root / "docs"), "--settings",
                                str(self.root / "settings.ini"), str(photo)], env=self.env, stdout=log, stderr=log)
        self.addCleanup(stop, app, 30)
        window = wait_for(lambda: self.run_tool("xdotool", "search", "--onlyvisible", "--pid", str(app.pid)).stdout.split())
        self.assertTrue(window, "the window did not appear")
        time.sleep(1.5)  # the first frames
        self.window = window[-1]
        self.run_tool("xdotool", "windowfocus", "--sync", self.window)
        return app

    def key(self, keys):
        self.run_tool("xdotool", "windowfocus", "--sync", self.window)
        self.run_tool("xdotool", "key", "--window", self.window, keys)

    def targets(self):
        return self.run_tool("xclip", "-selection", "clipboard", "-t", "TARGETS", "-o").stdout.split()

    def centre_colour(self):
        """The colour at the middle of the window, as ImageMagick reads it off the screen."""
        out = self.run_tool("xdotool", "getwindowgeometry", "--shell", self.window).stdout
        values = dict(line.split("=") for line in out.split() if "=" in line)
        x = int(values["X"]) + int(values["WIDTH"]) // 2
        y = int(values["Y"]) + int(values["HEIGHT"]) // 2
        shot = self.root / "shot.png"
        self.run_tool("import", "-window", "root", str(shot))
        pixel = subprocess.run(["convert", str(shot), "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                               capture_output=True, text=True).stdout.splitlines()[-1]
        return [int(float(v)) for v in pixel.split("(")[1].split(")")[0].split(",")[:3]]

    def offer(self, target, payload):
        """Another program owns the clipboard and offers `payload` as `target`."""
        owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i"],
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env)
        owner.stdin.write(payload)
        owner.stdin.close()
        self.addCleanup(lambda: (owner.terminate(), owner.wait()))
        self.assertTrue(wait_for(lambda: target in self.targets(), 10), "xclip did not take the clipboard")

    def test_copy_offers_the_full_resolution_png_as_data_and_as_a_file(self):
        self.start(self.picture("photo.png", "1600x1200", "#c03020"))
        self.key("ctrl+c")
        targets = wait_for(lambda: (lambda t: t if "image/png" in t else None)(self.targets()))
        self.assertTrue(targets, "nothing came on the clipboard")
        for target in ("image/png", "text/uri-list", "image/bmp", "x-special/gnome-copied-files"):
            self.assertIn(target, targets)

        data = self.run_tool("xclip", "-selection", "clipboard", "-t", "image/png", "-o", binary=True).stdout
        (self.root / "pasted.png").write_bytes(data)
        self.assertEqual(self.run_tool("identify", "-format", "%m %wx%h", str(self.root / "pasted.png")).stdout,
                         "PNG 1600x1200")

        uris = self.run_tool("xclip", "-selection", "clipboard", "-t", "text/uri-list", "-o").stdout.split()
        self.assertEqual(len(uris), 1)
        self.assertTrue(uris[0].startswith("file://"))
        copied = pathlib.Path(urllib.parse.unquote(urllib.parse.urlparse(uris[0]).path))
        self.assertTrue(str(copied).startswith(str(self.root / "cache")), copied)
        self.assertEqual(copied.read_bytes(), data, "the file and the data are the same PNG")

        # A second copy replaces the first one's file.
        self.key("ctrl+c")
        self.assertTrue(wait_for(lambda: self.run_tool("xclip", "-selection", "clipboard", "-t", "text/uri-list",
                                                       "-o").stdout.split() != uris, 60))
        self.assertFalse(copied.exists())

    def test_paste_opens_image_data_and_image_files(self):
        self.start(self.picture("photo.png", "800x600", "#c03020"))
        red = self.centre_colour()
        self.assertGreater(red[0], 150)

        self.offer("image/png", self.picture("green.png", "640x480", "#20c040").read_bytes())
        self.key("ctrl+v")
        self.assertTrue(wait_for(lambda: self.centre_colour()[1] > 150, 20), "pasted data did not open")

        blue = self.picture("blue file.png", "500x700", "#2040d0")
        self.offer("text/uri-list", ("file://" + urllib.parse.quote(str(blue)) + "\r\n").encode())
        self.key("ctrl+v")
        self.assertTrue(wait_for(lambda: self.centre_colour()[2] > 150, 20), "the pasted file did not open")


if __name__ == "__main__":
    unittest.main()
