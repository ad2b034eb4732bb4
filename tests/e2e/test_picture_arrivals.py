# SPDX-License-Identifier: GPL-3.0-or-later
"""Every way a picture arrives takes one path: an engine brought back by undo, redo, a melt file
or the launch is shown with the projection its grid needs, and the wobble, the restore glide and
wave mode never carry over from one engine to the next."""

import hashlib
import pathlib
import plistlib
import subprocess
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from goopix_run import DRAG, GOOPIX, Session, read_png  # noqa: E402


def size(path):
    width, height, _ = read_png(path)
    return width, height


@unittest.skipUnless(GOOPIX.exists(), "goopix is not built")
class PictureArrivalsTest(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.cleanup)
        root = self.session.root
        # A portrait and a landscape photo of the same 2:3 shape.
        for name, geometry in (("port.png", "200x300"), ("land.png", "300x200")):
            subprocess.run(["convert", "-size", geometry, "gradient:red-blue", "-fill", "white",
                            "-draw", "circle 100,100 100,60", str(root / name)], check=True)

    def play(self, script, session=None, args=()):
        code, out, err = (session or self.session).play(script, args=args)
        self.assertEqual(code, 0, "goopix failed:\n" + err[-3000:])
        return out

    def picture(self, name, session=None):
        """The capture's digest: equal captures are equal to the byte."""
        return hashlib.sha256(((session or self.session).root / name).read_bytes()).hexdigest()

    def test_undo_after_a_turn_brings_the_older_picture_back_as_the_turn_showed_it(self):
        self.play("open port.png\ntap turn\nturn left\ncapture a.png\nopen land.png\nundo\ncapture b.png\n"
                  "turn right\ncapture c.png\n")
        fresh = Session()
        self.addCleanup(fresh.cleanup)
        for name in ("port.png",):
            (fresh.root / name).write_bytes((self.session.root / name).read_bytes())
        self.play("open port.png\ncapture upright.png\n", session=fresh)
        root = self.session.root
        self.assertEqual(self.picture("b.png"), self.picture("a.png"))
        self.assertEqual(size(root / "c.png"), size(fresh.root / "upright.png"))
        self.assertEqual(self.picture("c.png"), self.picture("upright.png", fresh))

    def test_a_melt_file_opened_in_the_other_orientation_shows_as_the_launch_shows_it(self):
        # A landscape melt, made with the interface turned.
        self.play("tap turn\nturn left\nopen land.png\n" + DRAG + "wait 1.2\nquit\n")
        documents = self.session.documents
        with open(documents / "mesh_data.dat", "rb") as f:
            mesh = plistlib.load(f)
        with open(documents / "temp_meltingData.dat", "rb") as f:
            texture = plistlib.load(f)
        self.assertGreater(mesh["nDimension"], mesh["mDimension"], "the grid is laid over the landscape frame")
        melt = self.session.root / "landscape.goopix"
        with open(melt, "wb") as f:
            plistlib.dump({"Format": "Goopix melt", "Version": 1, "Mesh": mesh, "Texture": texture}, f,
                          fmt=plistlib.FMT_BINARY)

        # Restored at launch, in portrait.
        self.play("capture launch.png\n")
        # Opened as a file in a fresh start, in portrait.
        other = Session()
        self.addCleanup(other.cleanup)
        self.play("capture opened.png\n", session=other, args=(str(melt),))
        self.assertEqual(size(other.root / "opened.png"), size(self.session.root / "launch.png"))
        self.assertEqual(self.picture("opened.png", other), self.picture("launch.png"))
        width, height = size(other.root / "opened.png")
        self.assertGreater(width, height)

    def test_undo_while_the_newer_picture_wobbles_leaves_the_older_one_at_rest(self):
        self.play("open port.png\n" + DRAG + "open land.png\ntap animation\nwait 0.2\nundo\ncapture u1.png\n"
                  "wait 0.2\ncapture u2.png\n" + DRAG + "capture dragged.png\ntap animation\nwait 0.2\n"
                  "capture wobbling.png\n")
        # The older picture does not wobble, the drag melts it, and the wobble starts on request.
        self.assertEqual(self.picture("u2.png"), self.picture("u1.png"))
        self.assertNotEqual(self.picture("dragged.png"), self.picture("u2.png"))
        self.assertNotEqual(self.picture("wobbling.png"), self.picture("dragged.png"))

    def test_redo_of_a_picture_that_left_wobbling_brings_it_back_at_rest(self):
        self.play("open port.png\nopen land.png\ntap animation\nwait 0.2\nundo\ntap animation\nwait 0.2\n"
                  "redo\ncapture redone.png\nwait 0.2\ncapture still.png\n" + DRAG + "capture dragged.png\n")
        self.assertEqual(self.picture("still.png"), self.picture("redone.png"))
        self.assertNotEqual(self.picture("dragged.png"), self.picture("still.png"), "the drag melts the redone picture")


if __name__ == "__main__":
    unittest.main()
