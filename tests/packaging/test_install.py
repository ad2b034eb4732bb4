# SPDX-License-Identifier: GPL-3.0-or-later
"""The install and the .deb: the installed tree passes the desktop's own validators, the MIME
database knows a melt by its content, the manual page names every option the program takes, and
the package holds what it should, depends on what it needs once each, passes lintian and runs
once unpacked."""

import gzip
import os
import pathlib
import plistlib
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

SOURCE_DIR = pathlib.Path(os.environ.get("GOOPIX_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
BINARY_DIR = pathlib.Path(os.environ.get("GOOPIX_BINARY_DIR", SOURCE_DIR / "build"))
APP_ID = "org.goopix.Goopix"
PLUGINS = ("goopix_camera.so", "goopix_encoders.so", "goopix_network.so", "goopix_webengine.so")
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)


def run(*command, **options):
    return subprocess.run([str(part) for part in command], capture_output=True, text=True, timeout=600, **options)


def project_version():
    text = (SOURCE_DIR / "CMakeLists.txt").read_text()
    return re.search(r"project\(Goopix VERSION ([0-9.]+)", text).group(1)


def project_contact():
    """(homepage, developers' name, their mail address) as the top CMakeLists names them."""
    text = (SOURCE_DIR / "CMakeLists.txt").read_text()
    return (re.search(r'HOMEPAGE_URL "([^"]+)"', text).group(1),
            re.search(r'set\(GOOPIX_CONTACT_NAME "([^"]+)"\)', text).group(1),
            re.search(r'set\(GOOPIX_CONTACT_EMAIL "([^"]+)"\)', text).group(1))


# The packaging files as the build made them from their templates.
BUILT_PACKAGING = BINARY_DIR / "packaging"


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
        test.assertIn("application/x-goopix-melt", (mime / "magic").read_bytes().decode("latin-1"))
        InstalledTree.check_detection(test, share)
        InstalledTree.check_manual(test, share)

    @staticmethod
    def check_detection(test, share):
        """A melt is known by its content, without its suffix; another binary property list is not
        taken for one."""
        if not shutil.which("gio"):
            return
        with tempfile.TemporaryDirectory(prefix="goopix-mime-") as folder:
            folder = pathlib.Path(folder)
            melt = folder / "renamed-melt"
            shutil.copyfile(SOURCE_DIR / "tests/fuzz/corpus/fuzz_melt_file/photo.goopix", melt)
            other = folder / "other-list"
            other.write_bytes(plistlib.dumps({"Format": "Something else", "Version": 1}, fmt=plistlib.FMT_BINARY))
            # The suffix alone names it too, whatever the bytes (a melt still being written).
            suffixed = folder / "named.goopix"
            suffixed.write_bytes(b"\x00" * 64)
            env = dict(os.environ, XDG_DATA_HOME=str(folder / "nothing"), XDG_DATA_DIRS=str(share))
            for path, expected in ((melt, "application/x-goopix-melt"), (suffixed, "application/x-goopix-melt"),
                                   (other, "application/octet-stream")):
                done = run("gio", "info", "-a", "standard::content-type", path, env=env)
                test.assertEqual(done.returncode, 0, done.stderr)
                test.assertIn("standard::content-type: " + expected, done.stdout, path.name)

    @staticmethod
    def check_manual(test, share):
        """The manual page is installed, renders, has the sections a reader looks for and names
        every option that goopix --help lists."""
        page = share / "man/man1/goopix.1.gz"
        test.assertTrue(page.is_file())
        source = gzip.decompress(page.read_bytes()).decode()
        for section in ("NAME", "SYNOPSIS", "OPTIONS", "FILES", "ENVIRONMENT", "EXIT STATUS"):
            test.assertIn(".SH " + section + "\n", source)
        if shutil.which("man"):
            done = run("man", "--warnings", "-l", "-Tutf8", page, env=dict(os.environ, MANWIDTH="80"))
            test.assertEqual(done.returncode, 0, done.stderr)
            test.assertEqual(done.stderr.strip(), "", "no warnings")
            test.assertIn("goopix - melt photos with your fingers", done.stdout)
        program = BINARY_DIR / "Classes" / "goopix"
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        done = run(program, "--help", env=env)
        test.assertEqual(done.returncode, 0, done.stderr)
        options = set(re.findall(r"^\s+(?:-\w, )?(--[\w-]+)", done.stdout, re.M))
        test.assertIn("--play", options)
        written = set(re.findall(r"\\-\\-([\w\\-]+)", source))
        written = {"--" + name.replace("\\-", "-") for name in written}
        test.assertEqual(options - written, set(), "options missing from the manual page")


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

        fields = {name: run("dpkg-deb", "-f", deb, name).stdout.strip()
                  for name in ("Package", "Version", "Depends", "Recommends", "Section")}
        self.assertEqual(fields["Package"], "goopix")
        self.assertEqual(fields["Version"], project_version())
        self.assertEqual(fields["Section"], "graphics")
        depends = [part.strip().split(" ")[0] for part in fields["Depends"].split(",")]
        for needed in ("libqt6widgets6", "libqt6webenginewidgets6", "libcurl4", "qt6-qpa-plugins", "libegl-mesa0",
                       "libgl1-mesa-dri", "qt6-translations-l10n", "qt6-image-formats-plugins", "libgles1",
                       "libqt6svg6"):
            self.assertIn(needed, depends, fields["Depends"])
        self.assertEqual(sorted(set(depends)), sorted(depends), "each dependency once: " + fields["Depends"])
        self.assertEqual(fields["Recommends"], "gnome-keyring")

        self.check_documents(deb)
        if shutil.which("lintian"):
            # Informational tags are left to judgement; errors and warnings fail.
            done = run("lintian", "-I", "--fail-on", "error,warning", deb)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            self.assertNotRegex(done.stdout, r"(?m)^[EW]: ", done.stdout)
            # What the hardening and the strip are for: fortified, full RELRO, no unneeded sections.
            # A sanitizer build leaves the hardening flags out on purpose.
            if "GOOPIX_SANITIZE:BOOL=ON" not in (BINARY_DIR / "CMakeCache.txt").read_text():
                for tag in ("binary-has-unneeded-section", "hardening-no-bindnow",
                            "hardening-no-fortify-functions", "hardening-no-relro"):
                    self.assertNotIn(tag, done.stdout)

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

        self.assertEqual(list(unpacked.glob("usr/lib/*.so")) + list(unpacked.glob("usr/lib/goopix")), [],
                         "the plugins are in the multiarch private folder")
        control = run("dpkg-deb", "-I", deb).stdout
        self.assertNotIn("postinst", control, "no maintainer scripts: nothing for ldconfig to do")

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

    def check_documents(self, deb):
        """The copyright file is machine-readable and names the holder and the licence by reference;
        the changelog is Debian's, gzipped, and its newest entry is this version."""
        unpacked = self.root / "documents"
        run("dpkg-deb", "-x", deb, unpacked)
        doc = unpacked / "usr/share/doc/goopix"
        copyright_text = (doc / "copyright").read_text()
        self.assertTrue(copyright_text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"))
        self.assertRegex(copyright_text, r"(?m)^Copyright: [0-9-]+ %s$" % re.escape(project_contact()[1]))
        self.assertRegex(copyright_text, r"(?m)^License: GPL-3\+$")
        self.assertIn("/usr/share/common-licenses/GPL-3", copyright_text)
        self.assertNotIn("TERMS AND CONDITIONS", copyright_text)
        changelog = doc / "changelog.gz"
        self.assertTrue(changelog.is_file())
        if shutil.which("dpkg-parsechangelog"):
            plain = self.root / "changelog"
            plain.write_bytes(gzip.decompress(changelog.read_bytes()))
            done = run("dpkg-parsechangelog", "-l", plain, "-S", "Version")
            self.assertEqual(done.stdout.strip(), project_version(), done.stderr)


class ReleaseTest(unittest.TestCase):
    """The version is one: the build's, the metainfo's newest release, the user's changelog's and
    the package changelog's; the metainfo's addresses are real and its screenshot is the file's size."""

    def test_every_place_names_this_release(self):
        version = project_version()
        metainfo = ElementTree.parse(BUILT_PACKAGING / (APP_ID + ".metainfo.xml")).getroot()
        newest = metainfo.find("releases/release")
        self.assertEqual(newest.get("version"), version)
        changelog_md = (SOURCE_DIR / "CHANGELOG.md").read_text()
        self.assertRegex(changelog_md, r"(?m)^## %s — %s$" % (re.escape(version), newest.get("date")))
        self.assertRegex(changelog_md, r"(?m)^## 0\.1\.0 — 2026-12-18$")
        debian = (BUILT_PACKAGING / "changelog").read_text()
        self.assertTrue(debian.startswith("goopix (%s) " % version), debian[:40])

    def test_the_metainfo_points_at_real_places(self):
        metainfo = ElementTree.parse(BUILT_PACKAGING / (APP_ID + ".metainfo.xml")).getroot()
        homepage = metainfo.find("url[@type='homepage']").text
        self.assertTrue(homepage.startswith("https://"), homepage)
        self.assertNotIn("example.", homepage)
        image = metainfo.find("screenshots/screenshot/image")
        self.assertNotIn("example.", image.text)
        self.assertTrue(image.text.endswith("/v%s/docs/screenshot.png" % project_version()), image.text)
        self.assertEqual((int(image.get("width")), int(image.get("height"))),
                         png_size(SOURCE_DIR / "docs" / "screenshot.png"))
        # About and the package name the same address.
        cmake = (SOURCE_DIR / "CMakeLists.txt").read_text()
        self.assertIn('HOMEPAGE_URL "%s"' % homepage, cmake)

    @unittest.skipUnless(shutil.which("appstreamcli"), "needs appstream")
    def test_the_metainfo_passes_the_strict_validation(self):
        done = run("appstreamcli", "validate", "--no-net", "--strict", "--explain",
                   BUILT_PACKAGING / (APP_ID + ".metainfo.xml"))
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_the_address_and_the_contact_are_named_in_one_place(self):
        """The metainfo, the copyright file, the package changelog, the manual page and the package
        name the address and the contact of the top CMakeLists (the About box is checked with the
        window), and no other file of the source spells them."""
        homepage, name, mail = project_contact()
        contact = "%s <%s>" % (name, mail)
        metainfo = ElementTree.parse(BUILT_PACKAGING / (APP_ID + ".metainfo.xml")).getroot()
        self.assertEqual(metainfo.find("url[@type='homepage']").text, homepage)
        self.assertEqual(metainfo.find("url[@type='bugtracker']").text, homepage + "/issues")
        self.assertEqual(metainfo.find("developer_name").text, name)
        copyright_text = (BUILT_PACKAGING / "copyright").read_text()
        self.assertIn("\nUpstream-Contact: %s\n" % contact, copyright_text)
        self.assertIn("\nSource: %s\n" % homepage, copyright_text)
        signatures = re.findall(r"(?m)^ -- (.+?)  ", (BUILT_PACKAGING / "changelog").read_text())
        self.assertGreaterEqual(len(signatures), 2)
        self.assertEqual(set(signatures), {contact})
        self.assertIn("\n%s\n" % homepage, (BUILT_PACKAGING / "goopix.1").read_text())
        cpack = (BINARY_DIR / "CPackConfig.cmake").read_text()
        self.assertIn('set(CPACK_PACKAGE_CONTACT "%s")' % contact, cpack)
        self.assertIn('set(CPACK_PACKAGE_HOMEPAGE_URL "%s")' % homepage, cpack)
        tracked = run("git", "-C", SOURCE_DIR, "ls-files", "-z")
        if tracked.returncode != 0:
            self.skipTest("the source is not a git checkout")
        for path in filter(None, tracked.stdout.split("\0")):
            if path != "CMakeLists.txt" and (SOURCE_DIR / path).is_file():
                text = (SOURCE_DIR / path).read_bytes()
                self.assertNotIn(homepage.encode(), text, path)
                self.assertNotIn(mail.encode(), text, path)


if __name__ == "__main__":
    unittest.main()
