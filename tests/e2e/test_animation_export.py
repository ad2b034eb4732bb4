# SPDX-License-Identifier: GPL-3.0-or-later
"""The wobble exported from a script, checked with readers that share no code with Goopix:
ffprobe and ffmpeg, ImageMagick, webpmux, and a GIF reader on Python's standard library."""

import json
import math
import os
import pathlib
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from goopix_run import DRAG, GOOPIX, Session  # noqa: E402
import gif_structure  # noqa: E402

# Three shakes, "Yes", and the glide back: the rest shape.
BACK_TO_REST = """
accel 1.6 0 -1 20.00
accel -1.6 0 -1 20.04
accel 1.6 0 -1 20.08
accel -1.6 0 -1 20.12
accel 1.6 0 -1 20.16
accel -1.6 0 -1 20.20
answer 1
wait 0.8
"""

# One period at the start speed 0.25: 0.08 / (0.13 × 0.25) s, 62 frames at 25 a second.
PERIOD_FRAMES = 62


def rgb_frames(path, width, height):
    if str(path).endswith(".webp"):
        command = ["convert", str(path), "-coalesce", "rgb:-"]
    else:
        command = ["ffmpeg", "-v", "error", "-i", str(path), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"]
    data = subprocess.run(command, capture_output=True, check=True).stdout
    size = width * height * 3
    return [data[k:k + size] for k in range(0, len(data) - size + 1, size)]


def png_rgb(path):
    return subprocess.run(["convert", str(path), "rgb:-"], capture_output=True, check=True).stdout


def png_size(path):
    out = subprocess.run(["identify", "-format", "%w %h", str(path)], capture_output=True, text=True, check=True)
    return tuple(int(v) for v in out.stdout.split())


def psnr(a, b):
    if len(a) != len(b):
        return 0.0
    total = sum((x - y) * (x - y) for x, y in zip(a, b))
    return 99.0 if total == 0 else 10 * math.log10(255 * 255 * len(a) / total)


def ffprobe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_streams",
                          "-show_format", "-of", "json", str(path)], capture_output=True, text=True, check=True)
    probe = json.loads(out.stdout)
    return probe["streams"][0], probe["format"]


@unittest.skipUnless(GOOPIX.exists(), "goopix is not built")
class AnimationExportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = Session()
        code, out, err = cls.session.play(
            DRAG + "capture melted.png\n"
            "export-animation wobble.webp\nexport-animation wobble.gif\nexport-animation wobble.mp4\n"
            "export-animation short.mp4 1.2\n" + BACK_TO_REST + "capture rest.png\nquit\n", timeout=600)
        cls.out = out
        if code != 0:
            raise AssertionError("the export script failed (%d): %s" % (code, err))
        cls.root = cls.session.root
        cls.size = png_size(cls.root / "melted.png")

    @classmethod
    def tearDownClass(cls):
        cls.session.cleanup()

    def test_every_export_says_it_was_saved(self):
        for name in ("wobble.webp", "wobble.gif", "wobble.mp4", "short.mp4"):
            self.assertIn("animation: Saved “%s”" % name, self.out)

    def test_mp4_frames_rate_size_and_duration(self):
        width, height = self.size
        for name, frames, seconds in (("wobble.mp4", PERIOD_FRAMES, 2.48), ("short.mp4", 30, 1.2)):
            with self.subTest(name=name):
                stream, container = ffprobe(self.root / name)
                self.assertEqual(stream["codec_name"], "h264")
                self.assertEqual(stream["pix_fmt"], "yuv420p")
                self.assertEqual((stream["width"], stream["height"]), (width & ~1, height & ~1))
                self.assertEqual(stream["r_frame_rate"], "25/1")
                self.assertEqual(int(stream["nb_read_frames"]), frames)
                self.assertAlmostEqual(float(container["duration"]), seconds, places=2)
                # +faststart: the index comes before the media data.
                data = (self.root / name).read_bytes()
                self.assertLess(data.find(b"moov"), data.find(b"mdat"))

    def test_gif_header_loop_extension_and_frames(self):
        info = gif_structure.read((self.root / "wobble.gif").read_bytes())
        self.assertEqual(info["version"], "GIF89a")
        self.assertEqual((info["width"], info["height"]), self.size)
        self.assertEqual(info["loop"], 0, "NETSCAPE2.0 with a loop count of 0: forever")
        self.assertEqual(len(info["frames"]), PERIOD_FRAMES)
        self.assertEqual(sum(f["delay"] for f in info["frames"]), 248)
        self.assertTrue(info["trailer"])
        stream, container = ffprobe(self.root / "wobble.gif")
        self.assertEqual(int(stream["nb_read_frames"]), PERIOD_FRAMES)
        self.assertAlmostEqual(float(container["duration"]), 2.48, places=2)

    def test_webp_canvas_loop_and_frames(self):
        info = subprocess.run(["webpmux", "-info", str(self.root / "wobble.webp")], capture_output=True, text=True,
                              check=True).stdout
        self.assertIn("Canvas size: %d x %d" % self.size, info)
        self.assertIn("Loop Count : 0", info)
        self.assertIn("Number of frames: %d" % PERIOD_FRAMES, info)
        durations = [int(line.split()[6]) for line in info.splitlines() if line.strip()[:1].isdigit() and ":" in line]
        self.assertEqual(sum(durations), 2480)

    def test_first_frame_is_the_screen_middle_the_rest_and_the_loop_closes(self):
        width, height = self.size
        melted = png_rgb(self.root / "melted.png")
        rest = png_rgb(self.root / "rest.png")
        self.assertLess(psnr(melted, rest), 25.0, "the melt must show")
        for name in ("wobble.webp", "wobble.gif", "wobble.mp4"):
            with self.subTest(name=name):
                w, h = (width & ~1, height & ~1) if name.endswith(".mp4") else (width, height)
                crop = lambda rgb: b"".join(rgb[y * width * 3:(y * width + w) * 3] for y in range(h))  # noqa: E731
                frames = rgb_frames(self.root / name, w, h)
                self.assertEqual(len(frames), PERIOD_FRAMES)
                first, middle = frames[0], frames[PERIOD_FRAMES // 2]
                self.assertGreater(psnr(first, crop(melted)), 30.0)
                self.assertGreater(psnr(middle, crop(rest)), 30.0)
                self.assertGreater(psnr(first, crop(melted)), psnr(first, crop(rest)) + 5)
                # The last frame is the second one's shape, and the step from it into the first
                self.assertGreater(psnr(frames[-1], frames[1]), 33.0)
                # is one step like the first one (give or take the lossy coding's own noise, which
                # differs between key frames and the others), nearer than two steps.
                closing = psnr(frames[-1], frames[0])
                self.assertGreater(closing, psnr(frames[1], frames[0]) - 3.0)
                self.assertGreater(closing, psnr(frames[2], frames[0]))


@unittest.skipUnless(GOOPIX.exists(), "goopix is not built")
@unittest.skipUnless(shutil.which("unshare"), "unshare is missing")
class FullDiskExportTest(unittest.TestCase):
    def test_a_full_disk_leaves_no_file_and_shows_a_message(self):
        session = Session()
        self.addCleanup(session.cleanup)
        disk = session.root / "disk"
        disk.mkdir()
        script = session.root / "script.goopixscript"
        script.write_text(DRAG + "export-animation %s\nanswer 0\nquit\n" % (disk / "full.gif"))
        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen", DBUS_SESSION_BUS_ADDRESS="disabled:")
        environment.pop("DISPLAY", None)
        # A tmpfs of 32 KB in a mount namespace of its own, so that it goes when the run ends.
        shell = ('mount -t tmpfs -o size=32k tmpfs "$1" || exit 77; shift; "$@"; code=$?; '
                 'echo "left: $(ls -A "$0")"; exit $code')
        done = subprocess.run(["unshare", "-m", "sh", "-c", shell.replace('"$0"', '"%s"' % disk), str(disk), str(disk),
                               str(GOOPIX), "--play", str(script), "--documents", str(session.documents),
                               "--settings", str(session.settings)],
                              env=environment, capture_output=True, text=True, timeout=300)
        if done.returncode == 77 or "Operation not permitted" in done.stderr:
            self.skipTest("cannot mount a tmpfs here (run as root): " + done.stderr.strip())
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("animation: “full.gif” was not saved: cannot write", done.stdout)
        self.assertIn("the disk is full", done.stdout)
        self.assertIn("left: \n", done.stdout + "\n")
        self.assertNotIn("full.gif", done.stdout.split("left:")[1])


if __name__ == "__main__":
    unittest.main()
