# SPDX-License-Identifier: GPL-3.0-or-later
"""A private X server for the tests that drive the live window."""

import os
import subprocess
import time


class PrivateDisplay:
    """An Xvfb server on a display nobody uses, once it answers. Stopped with SIGTERM, so that it
    removes its lock file: a killed server leaves it behind, and the display stays taken."""

    def __init__(self, first, size="1024x768"):
        for number in range(first, first + 100):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            self.name = f":{number}"
            self.server = subprocess.Popen(["Xvfb", self.name, "-screen", "0", size + "x24", "-nolisten", "tcp"],
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline and self.server.poll() is None:
                if self.run("xdotool", "getdisplaygeometry").returncode == 0:
                    return
                time.sleep(0.2)
            self.close()
        raise RuntimeError("no X server could be started")

    @classmethod
    def for_test(cls, test, first, size="1024x768"):
        """A server that stops when the test ends."""
        display = cls(first, size)
        test.addCleanup(display.close)
        return display

    def run(self, *command):
        env = dict(os.environ, DISPLAY=self.name)
        return subprocess.run(list(command), env=env, capture_output=True, text=True, timeout=30)

    def close(self):
        if self.server.poll() is None:
            self.server.terminate()
            try:
                self.server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()
