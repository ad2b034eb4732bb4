# SPDX-License-Identifier: GPL-3.0-or-later
"""The window's state belongs to the user: under a real window manager (openbox on Xvfb), a shake
and its dialog, a file handed over by a second start and full screen on and off leave the window
maximised, full screen or at its size and place as the user left it, and a size the user gave
survives a kill."""

import os
import pathlib
import shutil
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from goopix_run import GOOPIX, scratch_folder, wait_for  # noqa: E402
from private_display import PrivateDisplay  # noqa: E402

TOOLS = all(shutil.which(t) for t in ("Xvfb", "openbox", "xdotool", "xprop", "wmctrl", "convert"))


@unittest.skipUnless(GOOPIX.exists() and TOOLS, "goopix, Xvfb, openbox, xdotool, xprop or wmctrl is missing")
class WindowStateTest(unittest.TestCase):
    def setUp(self):
        self.root = scratch_folder(self, "goopix-state-")
        self.display = PrivateDisplay.for_test(self, 340, "1920x1080")
        self.env = dict(os.environ, DISPLAY=self.display.name, QT_QPA_PLATFORM="xcb",
                        DBUS_SESSION_BUS_ADDRESS="disabled:", GOOPIX_ALBUM=str(self.root / "album"),
                        HOME=str(self.root))
        self.env.pop("WAYLAND_DISPLAY", None)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.stop_wm)
        self.assertTrue(wait_for(lambda: "openbox" in self.x("wmctrl", "-m").stdout.lower(), 20), "openbox runs")
        self.apps = []
        self.addCleanup(self.stop_apps)

    def stop_wm(self):
        self.wm.terminate()
        self.wm.wait(timeout=10)

    def stop_apps(self):
        for app in self.apps:
            if app.poll() is None:
                app.kill()
                app.wait(timeout=10)

    def x(self, *command):
        return subprocess.run(list(command), env=self.env, capture_output=True, text=True, timeout=30)

    def start(self, *files):
        log = open(self.root / ("goopix-%d.log" % len(self.apps)), "w")
        self.addCleanup(log.close)
        app = subprocess.Popen([str(GOOPIX), "--documents", str(self.root / "docs"), "--settings",
                                str(self.root / "settings.ini"), *files], env=self.env, stdout=log, stderr=log)
        self.apps.append(app)
        found = wait_for(lambda: self.x("xdotool", "search", "--onlyvisible", "--pid", str(app.pid)).stdout.split(), 90)
        self.assertTrue(found, "the window appears")
        window = found[-1]
        wait_for(lambda: self.x("xdotool", "getactivewindow").stdout.strip() == window, 10)
        time.sleep(1.5)  # first frames
        return app, window

    def state(self, window):
        """The window manager's view: its _NET_WM_STATE atoms and the frame's place and size."""
        props = self.x("xprop", "-id", window, "_NET_WM_STATE").stdout
        atoms = {a.strip().replace("_NET_WM_STATE_", "") for a in props.partition("=")[2].split(",") if a.strip()}
        fields = dict(line.split("=") for line in self.x("xdotool", "getwindowgeometry", "--shell", window).stdout.split())
        return atoms, (int(fields["X"]), int(fields["Y"]), int(fields["WIDTH"]), int(fields["HEIGHT"]))

    def settle(self, window, seconds=1.0):
        """Waits until the window manager's view stops changing."""
        last = self.state(window)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            time.sleep(seconds)
            now = self.state(window)
            if now == last:
                return now
            last = now
        return last

    def make(self, window, how):
        if how == "maximised":
            self.x("wmctrl", "-i", "-r", window, "-b", "add,maximized_vert,maximized_horz")
        elif how == "full screen":
            self.x("xdotool", "key", "--window", window, "F11")
        elif how == "normal":
            self.x("xdotool", "windowsize", window, "700", "800")
            self.x("xdotool", "windowmove", window, "300", "120")
        return self.settle(window)

    def shake_and_answer(self, window, answer_key):
        for _ in range(3):
            self.x("xdotool", "key", "--window", window, "k")
            time.sleep(0.5)
        time.sleep(1.0)
        # The undo dialog has the focus; Return answers its default, Escape the other.
        dialog = self.x("xdotool", "getactivewindow").stdout.strip()
        self.assertNotEqual(dialog, window, "the undo dialog came up")
        self.x("xdotool", "key", "--window", dialog, answer_key)
        time.sleep(1.5)

    def test_a_shake_and_either_answer_keep_the_window_as_it_was(self):
        app, window = self.start()
        for how in ("maximised", "full screen"):
            for answer in ("Return", "Escape"):
                with self.subTest(how=how, answer=answer):
                    before = self.make(window, how)
                    if how == "maximised":
                        self.assertTrue({"MAXIMIZED_VERT", "MAXIMIZED_HORZ"} <= before[0], before)
                    else:
                        self.assertIn("FULLSCREEN", before[0])
                    self.shake_and_answer(window, answer)
                    self.assertEqual(self.settle(window), before)
                    if how == "full screen":
                        self.x("xdotool", "key", "--window", window, "F11")
                        self.settle(window)

    def test_leaving_full_screen_returns_to_the_state_before(self):
        app, window = self.start()
        for how in ("maximised", "normal"):
            with self.subTest(how=how):
                before = self.make(window, how)
                self.x("xdotool", "key", "--window", window, "F11")
                self.assertIn("FULLSCREEN", self.settle(window)[0])
                self.x("xdotool", "key", "--window", window, "F11")
                self.assertEqual(self.settle(window), before)
                if how == "maximised":
                    self.x("wmctrl", "-i", "-r", window, "-b", "remove,maximized_vert,maximized_horz")

    def test_a_handed_over_file_leaves_the_window_as_it_is_and_raises_it(self):
        app, window = self.start()
        before = self.make(window, "maximised")
        picture = self.root / "sent.png"
        self.assertEqual(subprocess.run(["convert", "-size", "640x480", "gradient:red-blue", str(picture)]).returncode, 0)
        # Minimised meanwhile: the hand-off brings the window back as it was, and forward.
        self.x("xdotool", "windowminimize", window)
        wait_for(lambda: "HIDDEN" in self.state(window)[0], 10)
        second = subprocess.run([str(GOOPIX), "--documents", str(self.root / "docs"), "--settings",
                                 str(self.root / "settings.ini"), str(picture)], env=self.env,
                                capture_output=True, timeout=60)
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertEqual(self.settle(window), before)
        self.assertEqual(self.x("xdotool", "getactivewindow").stdout.strip(), window, "the window is active")
        self.assertEqual(app.poll(), None)

    def test_a_size_given_by_the_user_survives_a_kill(self):
        app, window = self.start()
        self.x("xdotool", "windowsize", window, "777", "888")
        wanted = self.settle(window)
        time.sleep(2.0)  # the geometry is saved a moment after the last change
        os.kill(app.pid, signal.SIGKILL)
        app.wait(timeout=10)
        again, window = self.start()
        now = self.settle(window)
        self.assertEqual(now[1][2:], wanted[1][2:], "the size before the kill")


if __name__ == "__main__":
    unittest.main()
