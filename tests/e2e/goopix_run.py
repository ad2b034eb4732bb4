# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the built goopix binary on an input script, offscreen, in its own folders."""

import os
import pathlib
import plistlib
import struct
import subprocess
import tempfile
import time
import zlib

SOURCE_DIR = pathlib.Path(os.environ.get("GOOPIX_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
BINARY_DIR = pathlib.Path(os.environ.get("GOOPIX_BINARY_DIR", SOURCE_DIR / "build"))
GOOPIX = BINARY_DIR / "Classes" / "goopix"

# One finger's drag across the start picture, in the script's format.
DRAG = """
begin 1:120,190
move 1:130,196
move 1:140,202
move 1:150,208
move 1:160,214
move 1:170,220
end 1:170,220
"""


def scratch_folder(test, prefix):
    """A temporary folder that goes when the test ends."""
    folder = tempfile.TemporaryDirectory(prefix=prefix)
    test.addCleanup(folder.cleanup)
    return pathlib.Path(folder.name)


def wait_for(probe, seconds=60.0, step=0.3):
    """What the probe gives once it gives something true, trying for `seconds`; then a last try."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(step)
    return probe()


def stop(process, seconds=15):
    """Ends a process politely, and for good if it does not end within `seconds`."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Session:
    """One user's machine: a Documents folder, an album and preferences that persist across runs."""

    def __init__(self, root=None):
        self._tmp = None if root else tempfile.TemporaryDirectory(prefix="goopix-e2e-")
        self.root = pathlib.Path(root or self._tmp.name)
        self.documents = self.root / "documents"
        self.album = self.root / "album"
        self.settings = self.root / "settings.ini"
        self.documents.mkdir(parents=True, exist_ok=True)

    def cleanup(self):
        if self._tmp:
            self._tmp.cleanup()

    def play(self, script, env=None, timeout=120, args=()):
        """Plays the script text; returns (exit code, stdout, stderr). `args` follow the options."""
        path = self.root / "script.goopixscript"
        path.write_text(script)
        environment = dict(os.environ)
        environment.pop("DISPLAY", None)
        environment.pop("WAYLAND_DISPLAY", None)
        environment["QT_QPA_PLATFORM"] = "offscreen"
        environment["GOOPIX_ALBUM"] = str(self.album)
        environment["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
        environment.update(env or {})
        done = subprocess.run([str(GOOPIX), "--play", str(path), "--documents", str(self.documents),
                               "--settings", str(self.settings), *args],
                              cwd=self.root, env=environment, capture_output=True, text=True, timeout=timeout)
        return done.returncode, done.stdout, done.stderr

    def mesh(self):
        with open(self.documents / "mesh_data.dat", "rb") as f:
            return plistlib.load(f)


def read_png(path):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG, no interlace."""
    data = pathlib.Path(path).read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, chunks, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, "unsupported PNG"
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def mean_difference(a, b):
    """Mean absolute channel difference of two equally sized decoded PNGs."""
    (wa, ha, ra), (wb, hb, rb) = a, b
    assert (wa, ha) == (wb, hb), "sizes differ: %sx%s and %sx%s" % (wa, ha, wb, hb)
    total = 0
    for row_a, row_b in zip(ra, rb):
        for pa, pb in zip(row_a, row_b):
            total += abs(pa[0] - pb[0]) + abs(pa[1] - pb[1]) + abs(pa[2] - pb[2])
    return total / (wa * ha * 3)
