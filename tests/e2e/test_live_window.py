# SPDX-License-Identifier: GPL-3.0-or-later
"""The live window under Xvfb: a melt made with the mouse through xdotool survives kill -9 one
second after the gesture, and a second `goopix FILE` hands the file to the running window."""

import hashlib
import os
import pathlib
import plistlib
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from goopix_run import GOOPIX, mean_difference, read_png, wait_for
from private_display import PrivateDisplay


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool") and shutil.which("import"),
                     "needs Xvfb, xdotool and ImageMagick (scripts/setup.sh installs them)")
class LiveWindowTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="goopix-kill-")
        self.root = pathlib.Path(self.tmp.name)
        self.documents = self.root / "documents"
        self.display = PrivateDisplay(240)

    def tearDown(self):
        self.display.close()
        self.tmp.cleanup()

    def start(self, *files):
        log = self.root / ("goopix-%d.log" % time.monotonic_ns())
        with open(log, "wb") as errors:
            app = subprocess.Popen(self.command(*files), env=self.environment(), stdout=subprocess.DEVNULL, stderr=errors)
        window = wait_for(lambda: self.display.run("xdotool", "search", "--onlyvisible", "--pid", str(app.pid)).stdout.split(),
                          step=0.1)
        if not window:
            # Seen rarely under a loaded sanitizer run: say whether the program had ended, and how.
            ended = app.poll()
            app.kill()
            app.wait()
            self.fail("the window did not appear (the program %s); its messages:\n%s" % (
                "had ended with %s" % ended if ended is not None else "was still running",
                log.read_text(errors="replace")[-3000:]))
        time.sleep(1.5)  # first frames
        return app, window[-1]

    def command(self, *files):
        return [str(GOOPIX), "--documents", str(self.documents), "--settings", str(self.root / "settings.ini"), *files]

    def environment(self):
        env = dict(os.environ, DISPLAY=self.display.name, QT_QPA_PLATFORM="xcb", GOOPIX_ALBUM=str(self.root / "album"),
                   DBUS_SESSION_BUS_ADDRESS="disabled:", HOME=str(self.root))
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def geometry(self, window):
        fields = dict(line.split("=") for line in self.display.run("xdotool", "getwindowgeometry", "--shell", window).stdout.split())
        return int(fields["X"]), int(fields["Y"]), int(fields["WIDTH"]), int(fields["HEIGHT"])

    def screenshot(self, name, window):
        path = self.root / name
        x, y, w, h = self.geometry(window)
        # The lower part of the window: the picture, below the menu and status bars.
        done = self.display.run("import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, 300, x, y + h - 300), "+repage", str(path))
        self.assertEqual(done.returncode, 0, done.stderr)
        return read_png(path)

    def mesh(self):
        path = self.documents / "mesh_data.dat"
        return plistlib.loads(path.read_bytes()) if path.exists() else None

    def test_a_melt_survives_kill_minus_nine_one_second_after_the_gesture(self):
        app, window = self.start()
        self.assertIsNone(self.mesh(), "no melt is written before there is one")
        before = self.screenshot("before.png", window)
        x, y, w, h = self.geometry(window)
        cx, cy = w // 2, h - 230
        self.display.run("xdotool", "mousemove", "--window", window, str(cx), str(cy))
        self.display.run("xdotool", "mousedown", "1")
        for k in range(1, 11):
            self.display.run("xdotool", "mousemove", "--window", window, str(cx + 5 * k), str(cy + 3 * k))
            time.sleep(0.03)
        self.display.run("xdotool", "mouseup", "1")
        time.sleep(1.0)
        melted = self.screenshot("melted.png", window)
        self.assertGreater(mean_difference(before, melted), 0.5, "the drag melted the picture")

        os.kill(app.pid, signal.SIGKILL)
        app.wait(timeout=10)
        mesh = self.mesh()
        self.assertIsNotNone(mesh, "the melt was on disk before the kill")
        numbers = mesh["MeshData"]
        moved = sum(1 for k in range(0, len(numbers), 4) if numbers[k] != numbers[k + 1] or numbers[k + 2] != numbers[k + 3])
        self.assertGreater(moved, 20, "the melt on disk is melted")

        again, window = self.start()
        back = self.screenshot("back.png", window)
        self.assertLess(mean_difference(melted, back), 0.01, "the melt is back on screen")
        again.terminate()
        self.assertEqual(again.wait(timeout=20), 0)
        self.assertEqual(self.mesh()["MeshData"], numbers, "and the melt quit with is the one killed")

    def test_a_second_goopix_file_hands_the_file_to_the_running_window(self):
        self.hand_over(self.root / "sent.png")

    def test_a_file_whose_name_is_not_utf8_is_handed_over_too(self):
        self.hand_over(os.fsencode(self.root) + b"/sent \xe9\xff.png")

    def hand_over(self, picture):
        app, window = self.start()
        before = self.screenshot("start.png", window)
        done = subprocess.run(["convert", "-size", "640x480", "gradient:red-blue", picture], capture_output=True)
        self.assertEqual(done.returncode, 0, done.stderr)

        second = subprocess.run(self.command(picture), env=self.environment(), capture_output=True, text=True, timeout=30)
        self.assertEqual(second.returncode, 0, second.stderr)
        windows = self.display.run("xdotool", "search", "--onlyvisible", "--name", "Goopix").stdout.split()
        self.assertEqual(len(set(windows)), 1, "still one window")
        time.sleep(1.0)
        after = self.screenshot("sent.png", window)
        self.assertGreater(mean_difference(before, after), 10, "the running window shows the picture sent to it")
        self.assertIsNone(app.poll(), "and keeps running")
        app.terminate()
        self.assertEqual(app.wait(timeout=20), 0)

    def test_a_folder_at_the_hand_off_socket_stops_the_start_instead_of_a_second_window(self):
        runtime = self.root / "runtime"
        runtime.mkdir(mode=0o700)
        digest = hashlib.sha256(os.path.abspath(self.documents).encode()).hexdigest()[:16]
        planted = runtime / ("goopix-%d-%s" % (os.getuid(), digest))
        planted.mkdir()
        env = dict(self.environment(), XDG_RUNTIME_DIR=str(runtime))
        start = subprocess.run(self.command(), env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(start.returncode, 1, start.stderr)
        self.assertIn("not starting", start.stderr)
        self.assertTrue(planted.is_dir(), "what was planted is left alone")
        windows = self.display.run("xdotool", "search", "--onlyvisible", "--name", "Goopix").stdout.split()
        self.assertEqual(windows, [], "no window")


if __name__ == "__main__":
    unittest.main()
