# SPDX-License-Identifier: GPL-3.0-or-later
"""Full-resolution export through `goopix --play`, checked with ImageMagick and ExifTool."""

import os
import pathlib
import subprocess
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from goopix_run import GOOPIX, Session  # noqa: E402

DRAG = """
begin 1:120,190
move 1:140,202
move 1:160,214
move 1:180,226
end 1:180,226
"""


def magick(*args):
    return subprocess.run(list(args), capture_output=True, text=True, check=False)


def size_of(path):
    out = magick("identify", "-format", "%w %h", str(path)).stdout.split()
    return int(out[0]), int(out[1])


def peak_error(a, b):
    """The largest channel difference of two pictures, in 8-bit levels (ImageMagick's PAE)."""
    result = magick("compare", "-metric", "PAE", str(a), str(b), "null:")
    return float(result.stderr.split("(")[1].split(")")[0]) * 255.0


def mean_error(a, b):
    """The mean absolute channel difference, as a fraction of full scale."""
    result = magick("compare", "-metric", "MAE", str(a), str(b), "null:")
    return float(result.stderr.split("(")[1].split(")")[0])


@unittest.skipUnless(GOOPIX.exists(), "goopix is not built")
class ExportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pictures = Session()
        # A 4000 × 3000 photo with detail everywhere, as PNG so that no decoder differs.
        cls.photo = cls.pictures.root / "photo.png"
        made = magick("convert", "-size", "800x600", "-seed", "5", "plasma:fractal", "-resize", "4000x3000!",
                      "+noise", "Uniform", str(cls.photo))
        assert made.returncode == 0, made.stderr

    @classmethod
    def tearDownClass(cls):
        cls.pictures.cleanup()

    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.cleanup)
        self.root = self.session.root

    def play(self, script, args=()):
        code, out, err = self.session.play(script, args=args, timeout=300)
        self.assertEqual(code, 0, err + out)
        return out

    def test_an_unmelted_photo_exports_its_own_pixels(self):
        self.play(f"open {self.photo}\nexport {self.root / 'same.png'}\nquit\n")
        self.assertEqual(size_of(self.root / "same.png"), (4000, 3000))
        self.assertLessEqual(peak_error(self.root / "same.png", self.photo), 1.0)

    def test_a_melt_exports_at_full_resolution_before_and_after_a_restart(self):
        out = self.play(f"open {self.photo}\n{DRAG}capture {self.root / 'screen.png'}\n"
                        f"export {self.root / 'melt.png'}\nquit\n")
        self.assertNotIn("No full-resolution photo", out)
        self.assertEqual(size_of(self.root / "melt.png"), (4000, 3000))
        self.assertGreater(peak_error(self.root / "melt.png", self.photo), 30, "the drag shows")

        # Scaled down to the screen's size it agrees with what the screen showed.
        screen = self.root / "screen.png"
        width, height = size_of(screen)
        small = self.root / "small.png"
        magick("convert", str(self.root / "melt.png"), "-resize", f"{width}x{height}!", str(small))
        self.assertLess(mean_error(small, screen), 0.02)

        # After a restart the kept photo is still there, and the export is the same.
        self.play(f"export {self.root / 'again.png'}\nquit\n")
        self.assertEqual(size_of(self.root / "again.png"), (4000, 3000))
        self.assertLessEqual(peak_error(self.root / "again.png", self.root / "melt.png"), 1.0)

    def test_jpeg_and_webp_exports_carry_exif_and_are_upright(self):
        # A JPEG stored on its side, with a maker's tag and a colour profile.
        source = self.root / "turned.jpg"
        magick("convert", str(self.photo), "-resize", "1200x900!", "-rotate", "-90", "-quality", "95", str(source))
        tagged = subprocess.run(["exiftool", "-q", "-overwrite_original", "-n", "-Orientation=6", "-Make=TestCam",
                                 str(source)], capture_output=True, text=True)
        self.assertEqual(tagged.returncode, 0, tagged.stderr)
        self.play(f"open {source}\nexport {self.root / 'out.jpg'}\nexport {self.root / 'out.webp'}\n"
                  f"export {self.root / 'out.png'}\nquit\n")
        for name in ("out.jpg", "out.webp", "out.png"):
            with self.subTest(name):
                self.assertEqual(size_of(self.root / name), (1200, 900))
        for name in ("out.jpg", "out.png"):
            with self.subTest(name):
                tags = subprocess.run(["exiftool", "-s3", "-n", "-Make", "-Orientation", str(self.root / name)],
                                      capture_output=True, text=True).stdout.split()
                self.assertEqual(tags, ["TestCam", "1"])
        # Upright: the export matches the photo turned by its tag.
        upright = self.root / "upright.png"
        magick("convert", str(source), "-auto-orient", str(upright))
        self.assertLess(mean_error(self.root / "out.png", upright), 0.01)

    def test_without_a_kept_photo_the_export_says_so(self):
        out = self.play(f"export {self.root / 'start.png'}\nquit\n")
        self.assertIn("No full-resolution photo is kept", out)
        width, height = size_of(self.root / "start.png")
        self.assertGreater(width, 700)
        self.assertGreater(height, 1000)

    def test_a_failed_export_leaves_no_file_and_says_why(self):
        cases = [
            ("a folder that is not there", self.root / "gone" / "x.png", "could not be written"),
            ("a format Goopix does not write", self.root / "x.tiff", "does not name a PNG, JPEG or WebP file"),
        ]
        for name, target, says in cases:
            with self.subTest(name):
                code, out, err = self.session.play(f"open {self.photo}\nexport {target}\nquit\n", timeout=300)
                self.assertEqual(code, 2)
                self.assertIn(says, err)
                self.assertFalse(target.exists())
        self.assertEqual(sorted(p.name for p in self.root.iterdir() if p.name.startswith(("x", "."))), [])

    def test_a_full_disk_leaves_no_file(self):
        full = self.root / "full"
        full.mkdir()
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", str(full)],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            self.skipTest("no tmpfs can be mounted here: " + mounted.stderr.strip())
        self.addCleanup(subprocess.run, ["umount", str(full)])
        code, out, err = self.session.play(f"open {self.photo}\nexport {full / 'big.png'}\nquit\n", timeout=300)
        self.assertEqual(code, 2)
        self.assertIn("could not be written", err)
        self.assertEqual(list(full.iterdir()), [])

    def test_a_script_plays_to_the_same_grid_at_any_window_size(self):
        script = f"open {self.photo}\n{DRAG}turn left\n{DRAG}quit\n"
        self.play("tap turn\n" + script)
        phone = (self.session.documents / "mesh_data.dat").read_bytes()
        for window in ("640x960", "1600x1000"):
            with self.subTest(window):
                self.play("tap turn\n" + script, args=("--window", window))
                self.assertEqual((self.session.documents / "mesh_data.dat").read_bytes(), phone)


if __name__ == "__main__":
    unittest.main()
