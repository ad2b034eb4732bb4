# SPDX-License-Identifier: GPL-3.0-or-later
"""A user of 0.1.0 starts this version: the melt, the kept photo and the preferences of the old
folders are in the new ones, the melt shows as it was, and the old folders are gone. A user of
0.2.0 finds the state that its preferences file held in the state file, the undo history it kept
beside the melt in the state folder, and the melt where it was."""

import configparser
import os
import pathlib
import subprocess
import tempfile
import unittest

from goopix_run import DRAG, GOOPIX, read_png


def play(script, root, env, args=()):
    path = root / "script.goopixscript"
    path.write_text(script)
    done = subprocess.run([str(GOOPIX), "--play", str(path), *map(str, args)], cwd=root, env=env,
                          capture_output=True, text=True, timeout=120)
    return done


class OldFoldersTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="goopix-folders-")
        self.root = pathlib.Path(self.tmp.name)
        self.home = self.root / "home"
        self.home.mkdir()
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                                 "GOOPIX_DOCUMENTS")}
        self.env.update({"HOME": str(self.home), "QT_QPA_PLATFORM": "offscreen", "DBUS_SESSION_BUS_ADDRESS": "disabled:",
                         "GOOPIX_ALBUM": str(self.root / "album"), "XDG_RUNTIME_DIR": str(self.root)})

    def tearDown(self):
        self.tmp.cleanup()

    def test_the_melt_and_the_preferences_of_yesterdays_folders_move_once(self):
        old_data = self.home / ".local/share/Goopix/Goopix"
        old_settings = self.home / ".config/Goopix/Goopix.conf"
        old_settings.parent.mkdir(parents=True)
        old_settings.write_text("[General]\nshake_sensitivity=0.3\nrecent_files=/photos/a.jpg\nlast_folder=/photos\n")
        # Yesterday's program wrote its melt to the old folders.
        done = play("begin 1:120,190\nmove 1:160,214\nend 1:160,214\ncapture before.png\nquit\n", self.root, self.env,
                    ("--documents", old_data, "--settings", old_settings))
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        old_files = {path.name: path.read_bytes() for path in old_data.iterdir()}
        self.assertIn("mesh_data.dat", old_files)

        done = play("capture after.png\nquit\n", self.root, self.env)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(done.stderr.count("moving to the new folders"), 0, done.stderr)
        self.assertEqual(read_png(self.root / "after.png"), read_png(self.root / "before.png"), "the melt as it was")

        data = self.home / ".local/share/goopix"
        for name in old_files:
            # The undo history (which the run that made the old folders wrote too) is state.
            folder = self.home / ".local/state/goopix" if name == "undo_history.dat" else data
            self.assertTrue((folder / name).is_file(), name)
        self.assertEqual((data / "temp_meltingData.dat").read_bytes(), old_files["temp_meltingData.dat"])
        self.assertFalse((self.home / ".local/share/Goopix").exists())
        self.assertFalse((self.home / ".config/Goopix").exists())
        settings = configparser.ConfigParser()
        settings.read(self.home / ".config/goopix/goopix.conf")
        self.assertEqual(settings["General"]["shake_sensitivity"], "0.3")
        self.assertNotIn("recent_files", settings["General"])
        state = configparser.ConfigParser()
        state.read(self.home / ".local/state/goopix/state.conf")
        self.assertEqual(state["General"]["recent_files"], "/photos/a.jpg")
        self.assertEqual(state["General"]["last_folder"], "/photos")

    def test_yesterdays_state_among_the_preferences_moves_and_the_melt_stays(self):
        data = self.home / ".local/share/goopix"
        preferences = self.home / ".config/goopix/goopix.conf"
        state_folder = self.home / ".local/state/goopix"
        # 0.2.0 kept its melt, saved as it went, where this version keeps it, and the animation
        # export's last folder and choices among the preferences.
        done = play(DRAG + "capture before.png\nquit\n", self.root, self.env)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        melt = {path.name: path.read_bytes() for path in data.iterdir()}
        self.assertIn("mesh_data.dat", melt)
        preferences.parent.mkdir(parents=True, exist_ok=True)
        preferences.write_text("[General]\nshake_sensitivity=0.3\nanimation_export_folder=/exports/wobbles\n"
                               "animation_export_format=gif\nanimation_export_sizing=width\nanimation_export_width=480\n")

        done = play("capture after.png\nquit\n", self.root, self.env)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(done.stderr.count("moving to the new folders"), 0, done.stderr)
        self.assertEqual(read_png(self.root / "after.png"), read_png(self.root / "before.png"), "the melt as it was")
        self.assertEqual((data / "temp_meltingData.dat").read_bytes(), melt["temp_meltingData.dat"])
        self.assertEqual(sorted(path.name for path in data.iterdir()), sorted(melt))
        self.assertFalse((state_folder / "mesh_data.dat").exists(), "the melt is the user's work, not state")
        settings = configparser.ConfigParser()
        settings.read(preferences)
        self.assertEqual(settings["General"]["shake_sensitivity"], "0.3")
        state = configparser.ConfigParser()
        state.read(state_folder / "state.conf")
        for key, value in (("animation_export_folder", "/exports/wobbles"), ("animation_export_format", "gif"),
                           ("animation_export_sizing", "width"), ("animation_export_width", "480")):
            self.assertNotIn(key, settings["General"])
            self.assertEqual(state["General"][key], value)

        # The next start finds nothing more to move.
        before = (preferences.read_bytes(), (state_folder / "state.conf").read_bytes())
        done = play("quit\n", self.root, self.env)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(preferences.read_bytes(), before[0])
        self.assertEqual(done.stderr.count("moving to the new folders"), 0, done.stderr)

    def test_yesterdays_history_beside_the_melt_moves_to_the_state_folder(self):
        data = self.home / ".local/share/goopix"
        state_folder = self.home / ".local/state/goopix"
        done = play("capture start.png\n" + DRAG + "capture melted.png\nquit\n", self.root, self.env)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        history = (state_folder / "undo_history.dat").read_bytes()
        self.assertFalse((data / "undo_history.dat").exists(), "the history is state")
        # Yesterday's 0.2.0 build kept it beside the melt.
        (state_folder / "undo_history.dat").rename(data / "undo_history.dat")

        done = play("capture again.png\nundo\ncapture undone.png\nquit\n", self.root, self.env)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(done.stderr.count("moving to the new folders"), 0, done.stderr)
        self.assertEqual(read_png(self.root / "again.png"), read_png(self.root / "melted.png"))
        self.assertEqual(read_png(self.root / "undone.png"), read_png(self.root / "start.png"), "the history came along")
        self.assertFalse((data / "undo_history.dat").exists())
        self.assertTrue((state_folder / "undo_history.dat").is_file())
        self.assertTrue((data / "mesh_data.dat").is_file(), "the melt stays")
        self.assertTrue(history)


if __name__ == "__main__":
    unittest.main()
