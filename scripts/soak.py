# SPDX-License-Identifier: GPL-3.0-or-later
"""A soak of the real program: random gesture scripts with autosave, undo, redo, exports and
picture changes, killed with SIGKILL at a random moment and started again. After each restart
the melt must be the last finished gesture (or the one before it, whose autosave the kill may
have caught on its way) and no state file may be torn. The memory and open files of each run are
sampled while it plays and reported over time: they must stay flat.

Usage: soak.py MINUTES [--seed N] [--keep DIR]
"""

import argparse
import hashlib
import os
import pathlib
import plistlib
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(SOURCE_DIR / "tests" / "e2e"))
from goopix_run import GOOPIX, read_png  # noqa: E402

STATE_FILES = ("mesh_data.dat", "temp_meltingData.dat")


def environment(root):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    env.update({"QT_QPA_PLATFORM": "offscreen", "GOOPIX_ALBUM": str(root / "album"),
                "DBUS_SESSION_BUS_ADDRESS": "disabled:"})
    return env


def make_pictures(folder, rng):
    """A few photos of different shapes and colours, as PNG files written here."""
    pictures = []
    for k, (w, h) in enumerate([(1600, 1200), (900, 1400), (2400, 800)]):
        path = folder / f"photo{k}.png"
        subprocess.run(["python3", "-c", (
            "import sys, zlib, struct\n"
            "w, h, seed = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])\n"
            "rows = b''.join(b'\\x00' + b''.join(bytes((((x * 7 + y * 3 + seed * 50) & 255), ((x ^ y) & 255), "
            "((y * 5 + seed * 80) & 255))) for x in range(w)) for y in range(h))\n"
            "def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))\n"
            "open(sys.argv[1], 'wb').write(b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))"
            " + chunk(b'IDAT', zlib.compress(rows, 1)) + chunk(b'IEND', b''))\n"),
            str(path), str(w), str(h), str(k)], check=True)
        pictures.append(path)
    return pictures


def gesture(rng):
    """One finished gesture: a drag of one finger, a spread of two or a turn of three."""
    fingers = rng.choice([1, 1, 1, 2, 3])
    x, y = rng.uniform(60, 260), rng.uniform(80, 380)
    points = [(x + rng.uniform(-40, 40), y + rng.uniform(-40, 40)) for _ in range(fingers)]
    dx, dy = rng.uniform(-8, 8), rng.uniform(-8, 8)
    lines = ["begin " + " ".join(f"{i + 1}:{px:.1f},{py:.1f}" for i, (px, py) in enumerate(points))]
    for step in range(1, rng.randint(3, 12)):
        moved = [(px + dx * step * (1 if i % 2 == 0 else -1), py + dy * step) for i, (px, py) in enumerate(points)]
        lines.append("move " + " ".join(f"{i + 1}:{px:.1f},{py:.1f}" for i, (px, py) in enumerate(moved)))
    lines.append("end " + lines[-1].split(" ", 1)[1])
    return lines


def round_script(rng, pictures, steps, out):
    """A script of `steps` finished steps, each followed by a capture named after it."""
    lines = []
    undoable = redoable = 0  # a new run starts with no history; undo and redo are asked only when they can be
    for k in range(steps):
        choice = rng.random()
        if choice < 0.6:
            lines += gesture(rng)
            undoable, redoable = undoable + 1, 0
        elif choice < 0.72 and undoable:
            lines.append("undo")
            undoable, redoable = undoable - 1, redoable + 1
        elif choice < 0.8 and redoable:
            lines.append("redo")
            undoable, redoable = undoable + 1, redoable - 1
        elif choice < 0.88:
            lines.append(f"open {rng.choice(pictures)}")
            undoable, redoable = undoable + 1, 0
        else:
            lines.append(f"export {out}/export-{k % 3}.{rng.choice(['png', 'jpg', 'webp'])}")
        # Long enough for the autosave (once a second at most) to be due after every step.
        lines.append(f"wait {rng.choice([1.2, 2.5])}")
        lines.append(f"capture {out}/step-{k:04d}.png")
    return lines


def whole_png(path):
    data = path.read_bytes()
    return data.startswith(b"\x89PNG\r\n\x1a\n") and data.endswith(b"IEND\xaeB`\x82")


def sample(pid):
    try:
        status = pathlib.Path(f"/proc/{pid}/status").read_text()
        rss = next(int(line.split()[1]) for line in status.splitlines() if line.startswith("VmRSS:"))
        fds = len(os.listdir(f"/proc/{pid}/fd"))
        return rss, fds
    except (OSError, StopIteration):
        return None


def check_not_torn(documents):
    """The state files parse whole and fit together; a reason, or None."""
    if not (documents / "mesh_data.dat").exists():
        return None  # nothing saved yet: the start picture comes back
    try:
        mesh = plistlib.loads((documents / "mesh_data.dat").read_bytes())
        texture = plistlib.loads((documents / "temp_meltingData.dat").read_bytes())
    except Exception as error:  # noqa: BLE001 - any parse failure is a torn file
        return f"a state file does not parse: {error}"
    n, m = mesh["nDimension"], mesh["mDimension"]
    if len(mesh["MeshData"]) != 4 * n * m:
        return f"the grid holds {len(mesh['MeshData'])} numbers for {n} x {m}"
    if len(texture["TextureData"]) != 1024 * 1024 * 4:
        return "the texture is not 1024 x 1024"
    recipe = documents / "kept_photo.plist"
    if recipe.exists():
        kept = plistlib.loads(recipe.read_bytes())
        data = (documents / "kept_photo.dat").read_bytes()
        if hashlib.sha256(data).digest() != kept["DataDigest"]:
            return "the kept photo does not match its recipe"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("minutes", type=float)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--keep")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    root = pathlib.Path(args.keep) if args.keep else pathlib.Path(tempfile.mkdtemp(prefix="goopix-soak-"))
    root.mkdir(parents=True, exist_ok=True)
    documents = root / "documents"
    documents.mkdir(exist_ok=True)
    pictures = make_pictures(root, rng)
    env = environment(root)
    base = [str(GOOPIX), "--documents", str(documents), "--settings", str(root / "settings.ini")]
    print(f"soak: seed {args.seed}, {args.minutes} minutes, in {root}", flush=True)

    deadline = time.monotonic() + args.minutes * 60
    rounds = kills = gestures = failures = 0
    samples = []  # (minutes since start, rss kB, open files) of runs that lived long
    at_start = None  # the melt a round starts with: what the last restart showed
    started = time.monotonic()
    while time.monotonic() < deadline:
        rounds += 1
        out = root / "round"
        shutil.rmtree(out, ignore_errors=True)
        out.mkdir()
        before = root / "before"
        shutil.rmtree(before, ignore_errors=True)
        shutil.copytree(documents, before)
        long_run = rounds % 10 == 0
        steps = 400 if long_run else rng.randint(5, 40)
        script = round_script(rng, pictures, steps, out)
        (out / "script.goopixscript").write_text("\n".join(script) + ("\nquit\n" if long_run else "\n"))
        process = subprocess.Popen(base + ["--play", str(out / "script.goopixscript")], cwd=root, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        life = None if long_run else rng.uniform(0.3, 4.0)
        born = time.monotonic()
        while process.poll() is None:
            if life is not None and time.monotonic() - born >= life:
                process.send_signal(signal.SIGKILL)
                kills += 1
                break
            time.sleep(0.25)
            if long_run:
                taken = sample(process.pid)
                if taken:
                    samples.append(((time.monotonic() - started) / 60, len(list(out.glob("step-*.png"))), *taken))
        process.wait()
        # A capture the kill cut short is no finished step (the script's captures are plain writes).
        captured = [p for p in sorted(out.glob("step-*.png")) if whole_png(p)]
        gestures += len(captured)
        torn = check_not_torn(documents)
        killed = root / "killed"
        shutil.rmtree(killed, ignore_errors=True)
        shutil.copytree(documents, killed)
        # The restart: it must come up with the melt of the last finished step (or the one before).
        (out / "restart.goopixscript").write_text(f"capture {out}/restored.png\nquit\n")
        restart = subprocess.run(base + ["--play", str(out / "restart.goopixscript")],
                                 cwd=root, env=env, capture_output=True, text=True, timeout=120)
        problem = torn
        if restart.returncode != 0 or not (out / "restored.png").exists():
            problem = problem or f"the restart failed ({restart.returncode}): {restart.stderr[-300:]}"
        elif captured:
            restored = read_png(out / "restored.png")
            # The last finished step, or the one before it, which is the melt the round started
            # with when only one step was finished.
            candidates = ([at_start] if at_start else []) + [read_png(p) for p in captured]
            candidates = candidates[-2:]
            if restored not in candidates:
                # The step after the last capture may have finished and been saved before the kill:
                # replay the script up to it from the folder as it was, and compare.
                replay = root / "replay"
                shutil.rmtree(replay, ignore_errors=True)
                shutil.copytree(before, replay / "documents")
                cut = [line for line in script]
                index = next((i for i, line in enumerate(cut) if line.endswith(f"step-{len(captured):04d}.png")), len(cut))
                text = "\n".join(cut[:index + 1]).replace(str(out), str(replay)) + "\nquit\n"
                (replay / "script.goopixscript").write_text(text)
                subprocess.run([str(GOOPIX), "--documents", str(replay / "documents"), "--settings",
                                str(root / "settings.ini"), "--play", str(replay / "script.goopixscript")], cwd=root,
                               env=env, capture_output=True, text=True, timeout=300)
                following = replay / f"step-{len(captured):04d}.png"
                if not following.exists() or read_png(following) != restored:
                    problem = problem or f"the restart shows neither of the last two finished steps ({len(captured)} captured)"
        at_start = read_png(out / "restored.png") if (out / "restored.png").exists() else None
        if problem:
            failures += 1
            keep = root / f"failure-{failures}"
            shutil.rmtree(keep, ignore_errors=True)
            shutil.copytree(before, keep / "before")
            shutil.copytree(killed, keep / "killed")
            shutil.copytree(out, keep / "round")
            print(f"soak: round {rounds}: {problem} (kept in {keep})", flush=True)
        if rounds % 20 == 0:
            print(f"soak: {rounds} rounds, {kills} kills, {gestures} steps, {failures} failures, "
                  f"{(time.monotonic() - started) / 60:.1f} min", flush=True)

    print(f"soak: {rounds} rounds, {kills} kill -9s, {gestures} finished steps, {failures} failures")
    if samples:
        print("soak: memory and open files of the long runs (minute, steps done, RSS MB, open files):")
        picked = samples[:: max(1, len(samples) // 12)] + samples[-1:]
        for minute, done, rss, fds in picked:
            print(f"  {minute:6.1f}  {done:4d}  {rss / 1024:7.1f}  {fds:4d}")
        # Flat: over the second half of each long run (past its first 50 steps), when every
        # format, pool and cache has opened and grown what it keeps, the open files grow by at
        # most 4 and the memory by less than 128 MB: a descriptor lost at each export or picture
        # would be dozens, and a texture (4 MiB) kept a step hundreds of megabytes. Each end is
        # the least of its first or last samples: a write or a picture being read holds a file
        # and a buffer for a moment.
        growth = []
        run = []
        for entry in samples + [(None, -1, 0, 0)]:
            if run and entry[1] < run[-1][1]:
                settled = [e for e in run if e[1] >= 50]
                if len(settled) >= 20:
                    later = settled[len(settled) // 2:]
                    ends = max(1, min(10, len(later) // 3))
                    first, last = later[:ends], later[-ends:]
                    growth.append((min(e[2] for e in last) - min(e[2] for e in first),
                                   min(e[3] for e in last) - min(e[3] for e in first)))
                run = []
            run.append(entry)
        for rss, fds in growth:
            print(f"  long run: RSS {rss / 1024:+.1f} MB, open files {fds:+d} over its second half")
            if rss > 128 * 1024 or fds > 4:
                failures += 1
                print("soak: memory or open files grew", flush=True)
    # A failure's folders stay for whoever reads the report.
    if not args.keep and not failures:
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
