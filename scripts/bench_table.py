# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the real paths against their floors, interleaved, and prints the table (see bench.sh)."""

import argparse
import json
import os
import pathlib
import statistics
import subprocess
import sys
import time

parser = argparse.ArgumentParser()
parser.add_argument("--build", required=True)
parser.add_argument("--work", required=True)
parser.add_argument("--repetitions", type=int, default=5)
args = parser.parse_args()
build = pathlib.Path(args.build)
work = pathlib.Path(args.work)

BASE_ENV = dict(os.environ)
BASE_ENV.update({"QT_QPA_PLATFORM": "offscreen", "QTWEBENGINE_DISABLE_SANDBOX": "1",
                 "XDG_RUNTIME_DIR": str(work / "runtime")})
BASE_ENV.pop("QT_SCALE_FACTOR", None)
(work / "runtime").mkdir(mode=0o700, exist_ok=True)


def run(command, env=None, cores=None):
    full = dict(BASE_ENV, **(env or {}))
    if cores:
        command = ["taskset", "-c", "0-%d" % (cores - 1)] + command
    done = subprocess.run(command, env=full, capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        sys.exit("%s failed:\n%s" % (" ".join(map(str, command)), done.stderr[-2000:]))
    return done.stdout


counters = {}


def bench(filter_, env=None, cores=None, min_time="0.5"):
    """Milliseconds (real time) of each benchmark that matches, from one bench_render run."""
    out = run([str(build / "bench/bench_render"), "--benchmark_filter=" + filter_, "--benchmark_format=json",
               "--benchmark_min_time=" + min_time], env, cores)
    result = {}
    for b in json.loads(out)["benchmarks"]:
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        name = b["name"].replace("/manual_time", "")
        result[name] = b["real_time"] * scale
        counters[name] = b
    return result


def floor(name, *arguments, env=None, cores=None):
    return float(run([str(build / "bench/floors" / name)] + [str(a) for a in arguments], env, cores).strip())


def frame_floor(benchmark, width, height, side=1024, cores=None):
    """The frame floor drawing the grid the benchmark's screen drew, into width x height pixels."""
    c = counters[benchmark]
    return floor("floor_frame", width, height, 200, side, int(c["columns"]), int(c["rows"]), cores=cores)


def wall(command, env=None):
    start = time.perf_counter()
    run(command, env)
    return (time.perf_counter() - start) * 1000.0


# A saved melt for the start: the app opens a photo, melts it, quits and so writes both files.
documents = work / "documents"
settings = work / "settings.ini"
melt = work / "melt.goopixscript"
melt.write_text("open %s\nbegin 1:120,190\nmove 1:150,208\nmove 1:170,220\nend 1:170,220\nquit\n"
                % (work / "noisy12.jpg"))
run([str(build / "Classes/goopix"), "--play", str(melt), "--documents", str(documents), "--settings", str(settings)])
first_frame = work / "first.goopixscript"
first_frame.write_text("wait 0.01\n")
start_app = [str(build / "Classes/goopix"), "--play", str(first_frame), "--documents", str(documents),
             "--settings", str(settings)]

rows = []  # (what, goal text, goal test, [values])


def row(what, goal, test):
    rows.append([what, goal, test, []])
    return rows[-1][3]


frame1 = row("one touch move at 320x460 / bare GL floor", "<= 1.1x", lambda v: v <= 1.1)
frame2 = row("the same at 2x (QT_SCALE_FACTOR=2, 640x920) / floor", "<= 1.1x", lambda v: v <= 1.1)
frame4 = row("the same at 1280x1840 (640x920 points at 2x) / floor", "<= 1.1x", lambda v: v <= 1.1)
# Every frame floor draws the grid the app's screen drew: a photo opened in a large window gets a
# finer one (a column and a row for every 8 points). Over a photo the window also draws with a
# sharper texture than the floor's 1024 x 1024 one; the second row's floor samples one of that side.
frame4_photo = row("the same over a 12 MP photo (its sharper texture) / floor with 1024x1024", "(shown)", None)
frame4_side = row("the same over a 12 MP photo / floor with the same texture side", "<= 1.1x", lambda v: v <= 1.1)
photos = {name: row("a new %s photo up to its first frame / decode+upload+write floor" % label, "<= 1.1x",
                    lambda v: v <= 1.1)
          for name, label in [("noisy12", "noisy 12 MP"), ("smooth12", "smooth 12 MP"), ("photo1", "1 MP"),
                              ("photo48", "48 MP")]}
start_gl = row("start with a saved melt up to its first frame / Qt Widgets+EGL+GLES floor", "<= 1.3x",
               lambda v: v <= 1.3)
start_hello = row("the same / Qt Widgets hello-world", "(shown)", None)
flow = row("a tilt-flow step / one frame at 320x460 (same process)", "<= 0.05x", lambda v: v <= 0.05)
threads = {cores: row("one touch move at 320x460 / floor, on %d cores" % cores, "<= 1.1x", lambda v: v <= 1.1)
           for cores in (2, 4)}
absolute = {}

for repetition in range(args.repetitions):
    print("repetition %d of %d" % (repetition + 1, args.repetitions), file=sys.stderr)
    one = bench("BM_Frame/320/460|BM_TiltFlowStep")
    f1 = frame_floor("BM_Frame/320/460", 320, 460)
    frame1.append(one["BM_Frame/320/460"] / f1)
    flow.append(one["BM_TiltFlowStep"] / one["BM_Frame/320/460"])
    two = bench("BM_Frame/", {"QT_SCALE_FACTOR": "2"})
    f2 = frame_floor("BM_Frame/320/460", 640, 920)
    f4 = frame_floor("BM_Frame/640/920", 1280, 1840)
    frame2.append(two["BM_Frame/320/460"] / f2)
    frame4.append(two["BM_Frame/640/920"] / f4)
    absolute.setdefault("frame 320x460 ms (app, floor)", []).append((one["BM_Frame/320/460"], f1))
    absolute.setdefault("frame 1280x1840 ms (app, floor)", []).append((two["BM_Frame/640/920"], f4))
    photo_frame = bench("BM_FramePhoto/", {"QT_SCALE_FACTOR": "2", "GOOPIX_BENCH_PHOTO": str(work / "noisy12.jpg")})
    app4 = photo_frame["BM_FramePhoto/640/920"]
    side = int(counters["BM_FramePhoto/640/920"]["texture_side"])
    f4_side = frame_floor("BM_FramePhoto/640/920", 1280, 1840, side)
    f4_photo = frame_floor("BM_FramePhoto/640/920", 1280, 1840)
    frame4_photo.append(app4 / f4_photo)
    frame4_side.append(app4 / f4_side)
    absolute.setdefault("frame 1280x1840 over a photo ms (app, floor 1024, floor %d)" % side, []).append(
        (app4, f4_photo, f4_side))
    for name, values in photos.items():
        photo = work / (name + ".jpg")
        app = bench("BM_NewPhoto", {"GOOPIX_BENCH_PHOTO": str(photo)}, min_time="1")["BM_NewPhoto"]
        base = floor("floor_photo", photo, work, 5)
        values.append(app / base)
        absolute.setdefault("new %s ms (app, floor)" % name, []).append((app, base))
    app = wall(start_app)
    gl = wall([str(build / "bench/floors/floor_start_gl")])
    hello = wall([str(build / "bench/floors/floor_start_widgets")])
    start_gl.append(app / gl)
    start_hello.append(app / hello)
    absolute.setdefault("start ms (app, GL floor, hello)", []).append((app, gl, hello))
    for cores, values in threads.items():
        app = bench("BM_Frame/320/460", cores=cores)["BM_Frame/320/460"]
        base = frame_floor("BM_Frame/320/460", 320, 460, cores=cores)
        values.append(app / base)
        absolute.setdefault("frame 320x460 ms on %d cores (app, floor)" % cores, []).append((app, base))

print()
print("| what | median | spread (min-max) | goal | met |")
print("|---|---|---|---|---|")
for what, goal, test, values in rows:
    median = statistics.median(values)
    met = "" if test is None else ("yes" if test(median) else "no")
    print("| %s | %.3fx | %.3f-%.3f | %s | %s |" % (what, median, min(values), max(values), goal, met))
print()
print("Medians in milliseconds over %d repetitions (%d cores, LP_NUM_THREADS=%s):"
      % (args.repetitions, os.cpu_count(), os.environ.get("LP_NUM_THREADS", "unset")))
for what, samples in absolute.items():
    columns = list(zip(*samples))
    print("- %s: %s" % (what, ", ".join("%.2f" % statistics.median(c) for c in columns)))
