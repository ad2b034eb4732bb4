# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end runs of the real application through `goopix --play`, offscreen."""

import hashlib
import math
import os
import pathlib
import plistlib
import re
import stat
import struct
import subprocess
import sys
import tempfile
import unittest
import urllib.parse
import urllib.request

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from goopix_run import DRAG, GOOPIX, SOURCE_DIR, Session, mean_difference, read_png  # noqa: E402

SHAKES = """
accel 1.6 0 -1 20.00
accel -1.6 0 -1 20.04
accel 1.6 0 -1 20.08
accel -1.6 0 -1 20.12
accel 1.6 0 -1 20.16
accel -1.6 0 -1 20.20
"""


@unittest.skipUnless(GOOPIX.exists(), "goopix is not built")
class ScriptedRunsTest(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.cleanup)

    def play(self, script, session=None, **kwargs):
        code, out, err = (session or self.session).play(script, **kwargs)
        self.assertEqual(code, 0, "goopix failed:\n" + err[-3000:])
        return out

    def picture(self, name, session=None):
        return ((session or self.session).root / name).read_bytes()

    def test_a_melt_survives_a_restart(self):
        self.play("capture start.png\n" + DRAG + "capture melted.png\nquit\n")
        self.assertNotEqual(self.picture("start.png"), self.picture("melted.png"))
        mesh = self.session.mesh()
        self.assertEqual((mesh["nDimension"], mesh["mDimension"]), (40, 57))
        numbers = mesh["MeshData"]
        moved = [k for k in range(0, len(numbers), 4) if numbers[k] != numbers[k + 1] or numbers[k + 2] != numbers[k + 3]]
        self.assertTrue(moved, "the saved grid holds the melt")

        self.play("capture restored.png\nquit\n")
        self.assertEqual(self.picture("restored.png"), self.picture("melted.png"))

    def test_three_shakes_and_yes_glide_back_to_the_rest_shape(self):
        self.play("capture start.png\n" + DRAG + SHAKES + "answer 1\nwait 0.8\ncapture back.png\nquit\n")
        self.assertEqual(self.picture("back.png"), self.picture("start.png"))
        numbers = self.session.mesh()["MeshData"]
        for k in range(0, len(numbers), 4):
            self.assertEqual((numbers[k], numbers[k + 2]), (numbers[k + 1], numbers[k + 3]))

    def test_three_shakes_and_no_keep_the_melt(self):
        self.play(DRAG + "capture melted.png\n" + SHAKES + "answer 0\nwait 0.8\ncapture kept.png\n")
        self.assertEqual(self.picture("kept.png"), self.picture("melted.png"))

    def test_the_wobble_moves_between_melted_and_rest_and_stops_melted(self):
        self.play("capture start.png\n" + DRAG + "capture melted.png\n"
                  "tap animation\nwait 0.2\ncapture w1.png\nwait 0.2\ncapture w2.png\n"
                  "tap animation\nwait 0.1\ncapture stopped.png\n")
        frames = {name: self.picture(name) for name in ("start.png", "melted.png", "w1.png", "w2.png", "stopped.png")}
        self.assertNotEqual(frames["w1.png"], frames["w2.png"])
        for name in ("w1.png", "w2.png"):
            self.assertNotEqual(frames[name], frames["melted.png"])
            self.assertNotEqual(frames[name], frames["start.png"])
        self.assertEqual(frames["stopped.png"], frames["melted.png"])

    def test_a_picture_opened_from_a_file_comes_out_upright_in_every_orientation(self):
        folder = self.session.root
        upright = folder / "upright.png"
        # Quadrants of four colours show how the picture was turned.
        subprocess.run(["convert", "-size", "300x400", "xc:rgb(201,21,21)",
                        "-fill", "rgb(21,201,21)", "-draw", "rectangle 150,0 299,199",
                        "-fill", "rgb(21,21,201)", "-draw", "rectangle 0,200 149,399",
                        "-fill", "rgb(201,201,21)", "-draw", "rectangle 150,200 299,399", str(upright)], check=True)
        # The stored pixels for each EXIF tag are the upright picture turned the other way.
        stored_from_upright = {1: [], 2: ["-flop"], 3: ["-rotate", "180"], 4: ["-flip"], 5: ["-transpose"],
                               6: ["-rotate", "-90"], 7: ["-transverse"], 8: ["-rotate", "90"]}
        self.play("open upright.png\ncapture reference.png\n")
        reference = read_png(folder / "reference.png")
        for tag, turn in stored_from_upright.items():
            with self.subTest(exif=tag):
                plain = folder / ("stored%d.jpg" % tag)
                subprocess.run(["convert", str(upright), *turn, "-quality", "97", str(plain)], check=True)
                tagged = folder / ("tagged%d.jpg" % tag)
                tagged.write_bytes(with_exif_orientation(plain.read_bytes(), tag))
                self.play("open tagged%d.jpg\ncapture opened%d.png\n" % (tag, tag))
                opened = read_png(folder / ("opened%d.png" % tag))
                self.assertLess(mean_difference(opened, reference), 4.0)

    def test_half_a_brush_on_the_finer_grid_melts_a_quarter_and_protected_vertices_stay(self):
        folder = self.session.root
        subprocess.run(["convert", "-size", "320x460", "gradient:red-blue", str(folder / "photo.png")], check=True)
        step = "begin 1:160,230\nmove 1:163,230\nend 1:163,230\n"

        def moved(mesh):
            numbers, rows = mesh["MeshData"], mesh["mDimension"]
            out = []
            for k in range(0, len(numbers), 4):
                if numbers[k] != numbers[k + 1] or numbers[k + 2] != numbers[k + 3]:
                    out.append((numbers[k + 1], numbers[k + 3]))
            return out

        def cell(mesh):
            numbers, rows = mesh["MeshData"], mesh["mDimension"]
            return (numbers[4 * rows + 1] - numbers[1]) * (numbers[4 + 3] - numbers[3])

        self.play("open photo.png\n" + step + "quit\n")
        today = self.session.mesh()
        self.play("detail 4\nbrush 50 100\nopen photo.png\n" + step + "quit\n")
        finer = self.session.mesh()
        self.assertEqual((finer["nDimension"], finer["mDimension"]), (80, 115))
        melted = moved(finer)
        self.assertTrue(melted)
        # Mesh space has y upwards: the finger at view y 230 is at mesh y 230 in a 460-point view.
        self.assertLess(max(math.hypot(x - 160, y - 230) for x, y in melted), 35.0)
        ratio = len(melted) * cell(finer) / (len(moved(today)) * cell(today))
        self.assertAlmostEqual(ratio, 0.25, delta=0.02)

        # Protect a patch, then drag, bulge and swirl across it: its vertices keep their bits.
        self.play("protect paint\nbegin 1:150,230\nmove 1:160,230\nmove 1:170,230\nend 1:170,230\nprotect off\n"
                  "begin 1:120,230\nmove 1:140,232\nmove 1:160,234\nmove 1:180,236\nend 1:180,236\n"
                  "begin 1:140,230 2:180,230\nmove 1:130,230 2:190,230\nend 1:130,230 2:190,230\n"
                  "quit\n")
        mesh = self.session.mesh()
        numbers, freedom = mesh["MeshData"], mesh["Freedom"]
        held = [k for k, f in enumerate(freedom) if f == 0.0]
        self.assertGreater(len(held), 20)
        before = finer["MeshData"]
        for k in held:
            self.assertEqual(numbers[4 * k:4 * k + 4], before[4 * k:4 * k + 4], "protected vertex %d" % k)
        self.assertTrue(any(numbers[4 * k] != before[4 * k] for k in range(len(freedom)) if freedom[k] == 1.0))

        # A mirrored drag on a new picture moves the right side as the left.
        self.play("detail 4\nopen photo.png\nmirror left-right\nbegin 1:100,300\nmove 1:110,306\nend 1:110,306\nquit\n")
        mesh = self.session.mesh()
        numbers, columns, rows = mesh["MeshData"], mesh["nDimension"], mesh["mDimension"]
        self.assertNotIn("Freedom", mesh)
        width = numbers[4 * ((columns - 1) * rows) + 1]
        self.assertTrue(moved(mesh))
        for i in range(columns):
            for j in range(rows):
                left, right = 4 * (i * rows + j), 4 * ((columns - 1 - i) * rows + j)
                self.assertAlmostEqual(numbers[left] + numbers[right], width, delta=2e-3)
                self.assertAlmostEqual(numbers[left + 2], numbers[right + 2], delta=2e-3)

    def test_save_to_the_album(self):
        self.play(DRAG + "tap save\nanswer 0\nanswer 0\nquit\n")
        saved = sorted(self.session.album.glob("*.png"))
        self.assertEqual(len(saved), 1)
        width, height, _ = read_png(saved[0])
        self.assertEqual((width, height), (320, 460))

    def test_a_picture_whose_name_is_not_utf8_opens(self):
        root = os.fsencode(self.session.root)
        for name in (b"caf\xe9.png", b"holiday \xff\xfe.png"):
            picture = root + b"/" + name
            done = subprocess.run([b"convert", b"-size", b"320x460", b"xc:rgb(20,200,40)", picture], capture_output=True)
            self.assertEqual(done.returncode, 0, done.stderr)
            shot = self.session.root / "shot.png"
            code, _, err = self.session.play(f"capture {shot}\nquit\n", args=[picture],
                                             env={"XDG_RUNTIME_DIR": str(self.session.root)})
            self.assertEqual(code, 0, err)
            _, height, rows = read_png(shot)
            self.assertEqual(rows[height // 2][160], (20, 200, 40), name)
            os.unlink(picture)

    def test_a_start_removes_the_temporary_files_a_killed_run_left(self):
        self.play(DRAG + "quit\n")
        self.session.album.mkdir(exist_ok=True)
        left = [self.session.documents / ".mesh_data.dat.k1LL3d", self.session.album / ".Goopix 2027-01-02 10.00.00.png.Xy12Zq"]
        kept = [self.session.documents / ".notes", self.session.album / "mine.png"]
        for path in left + kept:
            path.write_bytes(b"x" * 100)
        mesh = self.session.mesh()
        self.play("quit\n")
        self.assertEqual([p for p in left if p.exists()], [], "the killed run's temporary files went")
        self.assertEqual([p for p in kept if not p.exists()], [], "nothing else went")
        self.assertEqual(self.session.mesh(), mesh, "the melt is as it was")

    def test_upload_to_the_stand_in_service_and_the_mail_link(self):
        settings = self.session.root / "service.conf"
        storage = self.session.root / "uploads"
        service = subprocess.Popen([sys.executable, str(SOURCE_DIR / "tools" / "photo_service" / "photo_service.py"),
                                    "--auto-approve", "--lifetime", "120", "--write-settings", str(settings),
                                    "--storage", str(storage)],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(service.stdout.close)
        self.addCleanup(service.wait, 10)
        self.addCleanup(service.terminate)
        self.assertIn("listening on", service.stdout.readline())
        # Flickr; OK to the authorisation note; Return from the page; Yes to the mail. The waiting
        # message has gone by itself when the upload's answer came.
        out = self.play(DRAG + "tap save\nanswer 1\nanswer 0\ntap return\nwait 0.1\nanswer 1\nquit\n",
                        env={"GOOPIX_SERVICE_SETTINGS": str(settings)})
        link = re.search(r"^mail link: (mailto:\S+)$", out, re.M)
        self.assertIsNotNone(link, out)
        stored = list(storage.glob("*.jpg"))
        self.assertEqual(len(stored), 1)
        raw = link.group(1)
        # The link is one escaped address: nothing in it that a mail program would cut it at, and
        # exactly a subject and a body.
        for ch in ' "<>\\^`{|}#':
            self.assertNotIn(ch, raw)
        self.assertRegex(raw, r"^mailto:\?subject=[^&]+&body=[^&]+$")
        # Read back by Python's own URL parser, the body holds the address of the very photo the
        # service stored, and that address serves its bytes.
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(raw).query, strict_parsing=True)
        self.assertEqual(sorted(query), ["body", "subject"])
        photo = re.search(r'<img src="(http://127\.0\.0\.1:\d+/photos/(\d+)\.jpg)" alt="Melted Image" />',
                          query["body"][0])
        self.assertIsNotNone(photo, query["body"][0])
        self.assertEqual(photo.group(2) + ".jpg", stored[0].name)
        with urllib.request.urlopen(photo.group(1), timeout=10) as reply:
            self.assertEqual(reply.read(), stored[0].read_bytes())

    def test_the_console_stays_quiet_unless_verbose(self):
        # Help starts the web engine, whose start-up is the noisiest part.
        script = "tap help\nwait 0.5\ntap return\nquit\n"
        noise = ["propagateSizeHints()", "This plugin does not support", "GL Type:", "Init Parameters:",
                 "No suitable graphics backend found", "Sandboxing disabled by user."]
        code, _, err = self.session.play(script)
        self.assertEqual(code, 0, err[-3000:])
        for line in noise:
            self.assertNotIn(line, err)
        code, _, loud = self.session.play(script, args=["--verbose"])
        self.assertEqual(code, 0, loud[-3000:])
        self.assertTrue(any(line in loud for line in noise), loud[-3000:])

    def test_undo_and_redo_in_a_script_give_the_pictures_back_exactly(self):
        self.play("capture start.png\n" + DRAG + "capture melted.png\nundo\ncapture undone.png\nredo\n"
                  "capture redone.png\nundo\nredo\nquit\n")
        self.assertNotEqual(self.picture("start.png"), self.picture("melted.png"))
        self.assertEqual(self.picture("undone.png"), self.picture("start.png"))
        self.assertEqual(self.picture("redone.png"), self.picture("melted.png"))
        melted = self.session.mesh()
        self.play(DRAG + "quit\n", session=Session(self.session.root / "plain"))
        self.assertEqual(Session(self.session.root / "plain").mesh(), melted, "the melt saved is the one redone")

    def test_the_undo_history_survives_a_restart_and_redo_gives_the_melt_back_bit_for_bit(self):
        self.play("capture start.png\n" + DRAG + "capture melted.png\nundo\nquit\n")
        history = plistlib.loads((self.session.documents / "undo_history.dat").read_bytes())
        texture = plistlib.loads((self.session.documents / "temp_meltingData.dat").read_bytes())
        self.assertEqual(history["TextureDigest"], hashlib.sha256(texture["TextureData"]).digest())
        self.assertEqual((history["Position"], [state["Step"] for state in history["States"]]), (0, ["Drag", "Drag"]))
        # The current state is the grid on disk, as the mesh file holds it (x, origX, y, origY).
        grid = struct.unpack("<%df" % (len(history["States"][0]["Grid"]) // 4), history["States"][0]["Grid"])
        mesh = self.session.mesh()["MeshData"]
        self.assertEqual([grid[k + o] for k in range(0, len(grid), 4) for o in (0, 2, 1, 3)],
                         [struct.unpack("<f", struct.pack("<f", v))[0] for v in mesh])

        self.play("capture restored.png\nredo\ncapture redone.png\nquit\n")
        self.assertEqual(self.picture("restored.png"), self.picture("start.png"))
        self.assertEqual(self.picture("redone.png"), self.picture("melted.png"))
        plain = Session(self.session.root / "plain")
        self.play(DRAG + "quit\n", session=plain)
        self.assertEqual(self.session.mesh(), plain.mesh(), "the melt redone after the restart is the one melted")
        # And back again, after one more restart.
        self.play("undo\ncapture undone.png\nquit\n")
        self.assertEqual(self.picture("undone.png"), self.picture("start.png"))

    def test_a_history_kept_for_another_picture_is_not_taken_up(self):
        self.play(DRAG + "undo\nquit\n")
        kept = (self.session.documents / "undo_history.dat").read_bytes()
        subprocess.run(["convert", "-size", "200x300", "xc:rgb(40,160,90)", str(self.session.root / "other.png")], check=True)
        self.play("open other.png\nquit\n")
        (self.session.documents / "undo_history.dat").write_bytes(kept)
        code, _, err = self.session.play("redo\n")
        self.assertEqual(code, 2, "the other picture's redo was taken up")
        self.assertIn("line 1", err)

    def test_undo_and_redo_are_recorded_and_replay_to_the_same_mesh(self):
        script = self.session.root / "edit.goopixscript"
        script.write_text(DRAG + "undo\nredo\nundo\nquit\n")
        recording = self.session.root / "edit-recorded.goopixscript"
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", DBUS_SESSION_BUS_ADDRESS="disabled:")
        env.pop("DISPLAY", None)
        subprocess.run([str(GOOPIX), "--play", str(script), "--record", str(recording), "--documents",
                        str(self.session.documents), "--settings", str(self.session.settings)],
                       env=env, check=True, capture_output=True, timeout=120)
        lines = [line.split("#")[0].strip() for line in recording.read_text().splitlines()]
        self.assertEqual([line for line in lines if line in ("undo", "redo")], ["undo", "redo", "undo"])
        replay = Session()
        self.addCleanup(replay.cleanup)
        subprocess.run([str(GOOPIX), "--play", str(recording), "--documents", str(replay.documents),
                        "--settings", str(replay.settings)], env=env, check=True, capture_output=True, timeout=120)
        self.assertEqual((replay.documents / "mesh_data.dat").read_bytes(),
                         (self.session.documents / "mesh_data.dat").read_bytes())

    def test_script_errors_name_their_line_and_fail(self):
        cases = [("wait 1\nfly away\n", "line 2"), ("wait 0.5\nanswer 0\n", "line 2"), ("undo\n", "line 1"),
                 (DRAG + "undo\nundo\n", "line 10"),
                 ("begin 1:10,x\n", "line 1"), ("open /no/such/picture.jpg\n", "line 1")]
        for script, where in cases:
            with self.subTest(script=script):
                code, _, err = self.session.play(script)
                self.assertEqual(code, 2)
                self.assertIn(where, err)

    def test_nothing_changes_the_environment_once_a_second_thread_runs(self):
        # A background read's strerror crashed in getenv while the first display set the
        # renderer's thread count; the guard stops the program at any such change.
        guard = pathlib.Path(os.environ.get("GOOPIX_BINARY_DIR", SOURCE_DIR / "build")) / "tests" / "goopix_environment_guard.so"
        if "GOOPIX_SANITIZE:BOOL=ON" in (guard.parents[1] / "CMakeCache.txt").read_text():
            self.skipTest("the sanitizers' runtime must be the first library loaded")
        self.assertTrue(guard.is_file(), guard)
        self.play(DRAG + "quit\n")
        for script in (DRAG + "undo\nexport again.png\nexport-animation wobble.webp 0.2\nquit\n", DRAG + "undo\nundo\n"):
            with self.subTest(script=script):
                code, _, err = self.session.play(script, env={"LD_PRELOAD": str(guard), "LP_NUM_THREADS": ""})
                self.assertNotIn("environment changed", err)
                self.assertIn(code, (0, 2), err)

    def test_script_errors_are_said_in_the_users_language(self):
        cases = [
            # script, language, what the message says
            ("fly away\n", "en", "line 1: unknown command “fly”"),
            ("fly away\n", "de", "Zeile 1: unbekannter Befehl „fly“"),
            ("wait 1\nbegin 1:10,x\n", "de", "Zeile 2: ungültige Berührung „1:10,x“"),
            ("undo\n", "en", "line 1: there is nothing to undo"),
            ("undo\n", "de", "Zeile 1: es gibt nichts rückgängig zu machen"),
            ("tap nothing\n", "de", "Zeile 1: „tap“ braucht eines von: photo"),
        ]
        for script, language, wanted in cases:
            with self.subTest(script=script, language=language):
                code, _, err = self.session.play(script, env={"GOOPIX_LANGUAGE": language})
                self.assertEqual(code, 2, err)
                self.assertIn(wanted, err)
                self.assertTrue(err.startswith("goopix: "), err)

    ENGLISH = {"LANG": "C.UTF-8", "LANGUAGE": "en", "LC_ALL": "C.UTF-8"}

    def test_every_alert_is_printed_while_a_script_plays(self):
        out = self.play(DRAG + SHAKES + "answer 0\nwait 0.1\n", env=self.ENGLISH)
        self.assertIn("alert: Goopix \u2014 Undo the melt and get the original picture back?\n", out)

    def test_state_files_that_are_not_files_never_hang_the_start_and_a_failed_save_is_told(self):
        def fifo(path):
            os.mkfifo(path)

        def folder(path):
            path.mkdir()

        def device(path):
            # A zero device of the test's own, never the system's: a run that wrote through the
            # link would replace only this node.
            node = path.parent.parent / "zero-device"
            os.mknod(node, 0o600 | stat.S_IFCHR, os.makedev(1, 5))
            path.symlink_to(node)

        for name in ("mesh_data.dat", "temp_meltingData.dat"):
            for make in (fifo, folder, device):
                with self.subTest(file=name, kind=make.__name__):
                    session = Session()
                    self.addCleanup(session.cleanup)
                    try:
                        make(session.documents / name)
                    except PermissionError:
                        self.skipTest("no right to make a device node")
                    code, out, err = session.play("capture start.png\n" + DRAG + "quit\n", env=self.ENGLISH, timeout=60)
                    self.assertEqual(code, 0, err[-2000:])
                    self.assertTrue((session.root / "start.png").exists(), "the start picture is shown")
                    if name == "mesh_data.dat":
                        self.assertRegex(err, r"goopix: the melt could not be saved: .*mesh_data\.dat")
                    else:
                        self.assertRegex(out, r"alert: Goopix \u2014 The picture could not be kept for the next start\. .*temp_meltingData\.dat")
                    self.assertFalse((session.documents / name).is_file(), "what stood there is left alone")
                    if make is device:
                        self.assertTrue(stat.S_ISCHR(os.stat(session.root / "zero-device").st_mode))

    def test_state_files_are_the_users_alone(self):
        documents = self.session.root / "new" / "documents"
        session = Session(self.session.root / "second")
        session.documents = documents
        self.play(DRAG + "quit\n", session=session)
        self.assertEqual(documents.stat().st_mode & 0o777, 0o700)
        self.assertEqual((self.session.root / "new").stat().st_mode & 0o777, 0o700)
        for name in ("mesh_data.dat", "temp_meltingData.dat"):
            self.assertEqual((documents / name).stat().st_mode & 0o777, 0o600, name)

    def test_a_picture_that_cannot_be_melted_is_explained_and_the_melt_stays(self):
        self.play(DRAG + "quit\n")
        before = (self.session.documents / "mesh_data.dat").read_bytes()
        texture = (self.session.documents / "temp_meltingData.dat").read_bytes()
        tiny = self.session.root / "tiny.png"
        tiny.write_bytes(bytes.fromhex(
            "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de"
            "0000000c49444154789c6338692b0f0002f801263d4e95530000000049454e44ae426082"))
        cases = [(tiny, "\u201ctiny.png\u201d is too small to melt (1 \u00d7 1 pixels)"),
                 (self.session.root, "is a folder, not a picture")]
        for path, message in cases:
            with self.subTest(path=path.name):
                out = self.play("capture shown.png\nquit\n", env=self.ENGLISH, args=[str(path)])
                self.assertIn("alert: Goopix \u2014 This picture cannot be opened. ", out)
                self.assertIn(message, out)
                self.assertEqual((self.session.documents / "mesh_data.dat").read_bytes(), before)
                self.assertEqual((self.session.documents / "temp_meltingData.dat").read_bytes(), texture)

    def test_coordinates_beyond_reach_stop_the_script_and_those_within_keep_the_grid_finite(self):
        code, _, err = self.session.play("move 1:1e39,1e39\n")
        self.assertEqual(code, 2)
        self.assertIn("line 1: touch \u201c1:1e39,1e39\u201d lies beyond", err)
        far = ("begin 1:160,230\nmove 1:1000000,-1000000\nmove 1:-1000000,1000000\nend 1:-1000000,1000000\n"
               "begin 1:160,230 2:170,240\nmove 1:-1000000,-1000000 2:1000000,1000000\nmove 1:160,230 2:160.0001,230\n"
               "end 1:160,230 2:160,230\n"
               "begin 1:150,230 2:170,230 3:160,250\nmove 1:1000000,1000000 2:-1000000,1000000 3:0,-1000000\n"
               "move 1:150,230 2:150,230 3:150,230\nend 1:150,230 2:150,230 3:150,230\n")
        self.play(far + "quit\n")
        numbers = self.session.mesh()["MeshData"]
        self.assertTrue(all(math.isfinite(x) for x in numbers), "every saved number is finite")

    def test_a_recorded_session_replays_to_the_same_mesh_bit_for_bit(self):
        recording = self.session.root / "recorded.goopixscript"
        demo = (SOURCE_DIR / "scripts" / "demo.goopixscript").read_text()
        demo = "\n".join(line for line in demo.splitlines() if not line.startswith("capture"))
        script = self.session.root / "demo.goopixscript"
        script.write_text(demo)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", DBUS_SESSION_BUS_ADDRESS="disabled:")
        env.pop("DISPLAY", None)
        first = self.session.documents
        subprocess.run([str(GOOPIX), "--play", str(script), "--record", str(recording), "--documents", str(first),
                        "--settings", str(self.session.settings)], env=env, check=True, capture_output=True, timeout=120)
        self.assertIn("tap wave", recording.read_text())

        replay = Session()
        self.addCleanup(replay.cleanup)
        subprocess.run([str(GOOPIX), "--play", str(recording), "--documents", str(replay.documents),
                        "--settings", str(replay.settings)], env=env, check=True, capture_output=True, timeout=120)
        self.assertEqual((replay.documents / "mesh_data.dat").read_bytes(), (first / "mesh_data.dat").read_bytes())


def with_exif_orientation(jpeg, orientation):
    """The JPEG with an EXIF block holding only the orientation tag."""
    tiff = (b"MM\x00\x2a\x00\x00\x00\x08" + b"\x00\x01" + b"\x01\x12\x00\x03\x00\x00\x00\x01"
            + bytes([0, orientation, 0, 0]) + b"\x00\x00\x00\x00")
    app1 = b"Exif\x00\x00" + tiff
    segment = b"\xff\xe1" + (len(app1) + 2).to_bytes(2, "big") + app1
    return jpeg[:2] + segment + jpeg[2:]


if __name__ == "__main__":
    unittest.main()
