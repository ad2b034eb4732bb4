# SPDX-License-Identifier: GPL-3.0-or-later
"""The install and the .deb: the installed tree passes the desktop's own validators, and the
package holds what it should, depends on what it needs and runs once unpacked."""

import os
import pathlib
import shutil
import struct
import subprocess
import tempfile
import unittest

SOURCE_DIR = pathlib.Path(os.environ.get("GOOPIX_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
BINARY_DIR = pathlib.Path(os.environ.get("GOOPIX_BINARY_DIR", SOURCE_DIR / "build"))
APP_ID = "org.goopix.Goopix"
PLUGINS = ("goopix_camera.so", "goopix_encoders.so", "goopix_network.so", "goopix_webengine.so")
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)


def run(*command, **options):
    return subprocess.run([str(part) for part in command], capture_output=True, text=True, timeout=600, **options)


def png_size(path):
    header = pathlib.Path(path).read_bytes()[:24]
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", header[16:24])


class InstalledTree:
    @staticmethod
    def check(test, root):
        share = root / "share" if (root / "share").exists() else root / "usr" / "share"
        desktop = share / "applications" / (APP_ID + ".desktop")
        metainfo = share / "metainfo" / (APP_ID + ".metainfo.xml")
        test.assertTrue(desktop.is_file() and metainfo.is_file())
        done = run("desktop-file-validate", desktop)
        test.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        test.assertEqual(done.stdout.strip(), "", "no hints either")
        done = run("appstreamcli", "validate", "--no-net", "--explain", metainfo)
        test.assertEqual(done.returncode, 0, done.stdout + done.stderr)

        entry = dict(line.split("=", 1) for line in desktop.read_text().splitlines() if "=" in line)
        test.assertEqual(entry["Exec"], "goopix %F")
        test.assertEqual(entry["Categories"], "Graphics;")
        types = entry["MimeType"].split(";")
        for kind in ("image/jpeg", "image/png", "image/webp", "application/x-goopix-melt"):
            test.assertIn(kind, types)

        test.assertTrue((share / "icons/hicolor/scalable/apps" / (APP_ID + ".svg")).is_file())
        for size in ICON_SIZES:
            icon = share / "icons/hicolor" / ("%dx%d" % (size, size)) / "apps" / (APP_ID + ".png")
            test.assertEqual(png_size(icon), (size, size), icon)

        # The MIME entry compiles, and the database then knows the type by its suffix.
        mime = share / "mime"
        test.assertTrue((mime / "packages" / (APP_ID + ".xml")).is_file())
        done = run("update-mime-database", "-V", mime)
        test.assertEqual(done.returncode, 0, done.stderr)
        compiled = mime / "application" / "x-goopix-melt.xml"
        test.assertTrue(compiled.is_file(), done.stdout)
        test.assertIn("*.goopix", (mime / "globs2").read_text())


@unittest.skipUnless(all(shutil.which(tool) for tool in ("desktop-file-validate", "appstreamcli", "update-mime-database")),
                     "needs desktop-file-utils, appstream and shared-mime-info (scripts/setup.sh installs them)")
class InstallTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="goopix-install-")
        self.root = pathlib.Path(self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def test_cmake_install_gives_a_tree_that_validates(self):
        prefix = self.root / "prefix"
        done = run("cmake", "--install", BINARY_DIR, "--prefix", prefix)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(os.access(prefix / "bin" / "goopix", os.X_OK))
        for plugin in PLUGINS:
            self.assertEqual(len(list(prefix.glob("lib*/**/goopix/" + plugin))), 1, plugin)
        InstalledTree.check(self, prefix)

    @unittest.skipUnless(shutil.which("dpkg-deb") and shutil.which("dpkg-shlibdeps"), "needs dpkg-dev")
    def test_the_deb_holds_the_application_its_dependencies_and_runs_unpacked(self):
        out = self.root / "package"
        done = run("cpack", "--config", BINARY_DIR / "CPackConfig.cmake", "-B", out)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        debs = list(out.glob("goopix_*.deb"))
        self.assertEqual(len(debs), 1, list(out.iterdir()))
        deb = debs[0]

        fields = {name: run("dpkg-deb", "-f", deb, name).stdout.strip() for name in ("Package", "Version", "Depends", "Section")}
        self.assertEqual(fields["Package"], "goopix")
        self.assertEqual(fields["Section"], "graphics")
        depends = [part.strip().split(" ")[0] for part in fields["Depends"].split(",")]
        for needed in ("libqt6widgets6", "libqt6webenginewidgets6", "libcurl4", "qt6-qpa-plugins", "libegl-mesa0",
                       "libgl1-mesa-dri", "qt6-translations-l10n"):
            self.assertIn(needed, depends, fields["Depends"])

        listing = run("dpkg-deb", "-c", deb).stdout
        for path in ("./usr/bin/goopix", "./usr/share/applications/%s.desktop" % APP_ID,
                     "./usr/share/metainfo/%s.metainfo.xml" % APP_ID, "./usr/share/mime/packages/%s.xml" % APP_ID,
                     "./usr/share/icons/hicolor/scalable/apps/%s.svg" % APP_ID, "./usr/share/doc/goopix/copyright"):
            self.assertIn(path, listing)

        unpacked = self.root / "unpacked"
        done = run("dpkg-deb", "-x", deb, unpacked)
        self.assertEqual(done.returncode, 0, done.stderr)
        InstalledTree.check(self, unpacked)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        done = run(unpacked / "usr/bin/goopix", "--version", env=env)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.strip(), "Goopix %s" % fields["Version"])

        # The unpacked program finds its own plugins (not the build's): an animation needs the
        # encoders' plugin.
        for plugin in PLUGINS:
            self.assertRegex(listing, r"\./usr/lib[^ ]*/goopix/" + plugin)
        script = self.root / "animate.goopixscript"
        animation = self.root / "wobble.gif"
        script.write_text("tap animation\nwait 0.2\nexport-animation %s 0.2\nquit\n" % animation)
        env.update({"QT_QPA_PLATFORM": "offscreen", "XDG_RUNTIME_DIR": str(self.root)})
        done = run(unpacked / "usr/bin/goopix", "--documents", self.root / "documents", "--settings",
                   self.root / "settings.ini", "--play", script, env=env)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn("animation:", done.stdout)
        self.assertTrue(animation.is_file(), done.stdout + done.stderr)


if __name__ == "__main__":
    unittest.main()
