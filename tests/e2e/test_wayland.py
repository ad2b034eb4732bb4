# SPDX-License-Identifier: GPL-3.0-or-later
"""Goopix on Wayland: under a headless Weston (pixman renderer, the desktop shell) the program
starts on Qt's own Wayland platform, with no X server, and its window shows the photo, read back
from the compositor's screenshot."""

import os
import pathlib
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from goopix_run import GOOPIX, scratch_folder, stop, wait_for  # noqa: E402

TOOLS = all(shutil.which(t) for t in ("weston", "weston-screenshooter", "convert"))
PHOTO = (40, 200, 90)


@unittest.skipUnless(GOOPIX.exists() and TOOLS, "needs goopix, weston and ImageMagick (scripts/setup.sh)")
class WaylandTest(unittest.TestCase):
    def setUp(self):
        self.root = scratch_folder(self, "goopix-wayland-")
        runtime = self.root / "runtime"
        runtime.mkdir(mode=0o700)
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        self.env.update(XDG_RUNTIME_DIR=str(runtime), WAYLAND_DISPLAY="goopix-test", HOME=str(self.root),
                        DBUS_SESSION_BUS_ADDRESS="disabled:", GOOPIX_ALBUM=str(self.root / "album"))
        self.log = open(self.root / "weston.log", "wb")
        self.addCleanup(self.log.close)
        # The debug protocol is what lets weston-screenshooter read the output back.
        self.weston = subprocess.Popen(["weston", "--backend=headless-backend.so", "--use-pixman", "--width=800",
                                        "--height=600", "--socket=goopix-test", "--debug", "--idle-time=0"],
                                       env=self.env, stdout=self.log, stderr=self.log)
        self.addCleanup(stop, self.weston)
        if not wait_for(lambda: (runtime / "goopix-test").exists() or self.weston.poll() is not None, 20) \
                or self.weston.poll() is not None:
            self.skipTest("weston cannot start on this machine: "
                          + (self.root / "weston.log").read_text(errors="replace")[-500:])

    def photo_share(self):
        """The share of the output's pixels that show the photo's colour, from a fresh screenshot."""
        shots = self.root / "shots"
        shots.mkdir(exist_ok=True)
        for old in shots.iterdir():
            old.unlink()
        subprocess.run(["weston-screenshooter"], cwd=shots, env=self.env, capture_output=True, timeout=30)
        taken = sorted(shots.glob("*.png"))
        if not taken:
            return 0.0
        r, g, b = PHOTO
        # Pixels within 24 of the photo's colour become white, the rest black; the mean is the share.
        out = subprocess.run(["convert", str(taken[-1]), "-alpha", "off", "-fill", "white", "-fuzz", "10%",
                              "-opaque", f"rgb({r},{g},{b})", "-fill", "black", "+opaque", "white",
                              "-format", "%[fx:mean]", "info:"], capture_output=True, text=True)
        return float(out.stdout or 0.0)

    def test_goopix_starts_and_draws_under_a_wayland_compositor(self):
        photo = self.root / "photo.png"
        subprocess.run(["convert", "-size", "600x800", "xc:rgb(%d,%d,%d)" % PHOTO, str(photo)], check=True)
        self.assertLess(self.photo_share(), 0.01, "the compositor's screen starts without the photo")
        app_env = dict(self.env, QT_QPA_PLATFORM="wayland")
        with open(self.root / "goopix.log", "wb") as log:
            app = subprocess.Popen([str(GOOPIX), "--documents", str(self.root / "docs"), "--settings",
                                    str(self.root / "settings.ini"), str(photo)], env=app_env, stdout=log, stderr=log)
        self.addCleanup(stop, app)
        shown = wait_for(lambda: app.poll() is not None or self.photo_share() > 0.1, 60)
        self.assertIsNone(app.poll(), "goopix ended: " + (self.root / "goopix.log").read_text(errors="replace")[-2000:])
        self.assertTrue(shown, "the photo never showed on the Wayland output")


if __name__ == "__main__":
    unittest.main()
