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
        command = ["taskset", "-c", ",".join(str(c) for c in range(cores))] + command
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


def frame_floor(drawn, name, cores=None):
    """The frame floor drawing what the benchmark's screen drew last (bench_render leaves it in drawn)."""
    return floor("floor_frame", drawn / name, 200, cores=cores)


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


# Every frame floor draws the very strips the app's screen drew last, under its projection, into
# the same pixels (bench_render leaves them for it): a photo opened in a large window gets a finer
# grid, and the floor draws that. Over a photo the window also draws with a sharper texture than
# 1024 x 1024; the floor samples one of the same side.
CORES = [None, 2]  # all the machine's cores, and two (taskset -c 0,1)
FRAMES = [  # (what, bench_render filter, QT_SCALE_FACTOR, benchmark, drawn file)
    ("one touch move at 320x460", "BM_Frame/320/460", "1", "BM_Frame/320/460", "frame-320x460"),
    ("the same at 2x (640x920 pixels)", "BM_Frame/320/460", "2", "BM_Frame/320/460", "frame-320x460"),
    ("the same at 1280x1840 (640x920 points at 2x)", "BM_Frame/640/920", "2", "BM_Frame/640/920", "frame-640x920"),
    ("the same at 1920x1080", "BM_Frame/1920/1080", "1", "BM_Frame/1920/1080", "frame-1920x1080"),
    ("the same at 3840x2160 (1920x1080 at 2x)", "BM_Frame/1920/1080", "2", "BM_Frame/1920/1080", "frame-1920x1080"),
    ("the same at 1280x1840 over a 12 MP photo (its sharper texture)", "BM_FramePhoto/", "2",
     "BM_FramePhoto/640/920", "photo-640x920"),
    # The app's own content frame keeps its 40 x 57 grid in a maximised window: drawn refined,
    # and the floor draws the same refined strips.
    ("a maximised 1920x1080 window, its 40x57 grid refined", "BM_FrameMaximised/", "1",
     "BM_FrameMaximised/1920/1080", "maximised-1920x1080"),
    ("the same at 3840x2160 (2x)", "BM_FrameMaximised/", "2", "BM_FrameMaximised/1920/1080", "maximised-1920x1080"),
    # Preferences → Detail's finest grid: 160 x 230 vertices, 16 times the design's.
    ("one touch move on the 2-point grid at 320x460", "BM_FrameDetail/2/", "1", "BM_FrameDetail/2", "detail-2"),
    ("a wobble frame on the 2-point grid at 320x460", "BM_WobbleDetail/2/", "1", "BM_WobbleDetail/2", "wobble-2"),
]


def cores_label(cores):
    return "all %d cores" % os.cpu_count() if cores is None else "%d cores" % cores


frames = {(what, cores): row("%s, %s / frame floor" % (what, cores_label(cores)), "<= 1.1x", lambda v: v <= 1.1)
          for cores in CORES for what, *_ in FRAMES}
photos = {(name, cores): row("a new %s photo up to its first frame, %s / decode+upload+write floor"
                             % (label, cores_label(cores)), "<= 1.1x", lambda v: v <= 1.1)
          for cores in CORES
          for name, label in [("noisy12", "noisy 12 MP"), ("smooth12", "smooth 12 MP"), ("photo1", "1 MP"),
                              ("photo48", "48 MP")]}
start_gl = row("start with a saved melt up to its first frame / Qt Widgets+EGL+GLES floor", "<= 1.3x",
               lambda v: v <= 1.3)
start_hello = row("the same / Qt Widgets hello-world", "(shown)", None)
flow = row("a tilt-flow step / one frame at 320x460 (same process)", "<= 0.05x", lambda v: v <= 0.05)
refine = {scale: row("refining the grid after a change / one frame, a maximised window at %sx" % scale, "<= 0.2x",
                     lambda v: v <= 0.2) for scale in ("1", "2")}
exports = {}
absolute = {}

for repetition in range(args.repetitions):
    print("repetition %d of %d" % (repetition + 1, args.repetitions), file=sys.stderr)
    one = bench("BM_Frame/320/460|BM_TiltFlowStep")
    flow.append(one["BM_TiltFlowStep"] / one["BM_Frame/320/460"])
    for cores in CORES:
        for what, filter_, scale, benchmark, name in FRAMES:
            drawn = work / "drawn" / ("%s-%s-%s" % (filter_.strip("/").replace("/", "-"), scale, cores))
            drawn.mkdir(parents=True, exist_ok=True)
            env = {"QT_SCALE_FACTOR": scale, "GOOPIX_BENCH_DRAWN": str(drawn),
                   "GOOPIX_BENCH_PHOTO": str(work / "noisy12.jpg")}
            app = bench(filter_, env, cores)[benchmark]
            base = frame_floor(drawn, name, cores)
            frames[(what, cores)].append(app / base)
            absolute.setdefault("%s, %s ms (app, floor)" % (what, cores_label(cores)), []).append((app, base))
    for (name, cores), values in photos.items():
        photo = work / (name + ".jpg")
        app = bench("BM_NewPhoto", {"GOOPIX_BENCH_PHOTO": str(photo)}, cores, min_time="1")["BM_NewPhoto"]
        base = floor("floor_photo", photo, work, 5, cores=cores)
        values.append(app / base)
        absolute.setdefault("new %s, %s ms (app, floor)" % (name, cores_label(cores)), []).append((app, base))
    app = wall(start_app)
    gl = wall([str(build / "bench/floors/floor_start_gl")])
    hello = wall([str(build / "bench/floors/floor_start_widgets")])
    start_gl.append(app / gl)
    start_hello.append(app / hello)
    absolute.setdefault("start ms (app, GL floor, hello)", []).append((app, gl, hello))

    for scale, values in refine.items():
        # In the same run: a refinement of the grid after a change, and a frame.
        big = bench("BM_FrameMaximised/|BM_RefineMaximised/", {"QT_SCALE_FACTOR": scale})
        values.append(big["BM_RefineMaximised/1920/1080"] / big["BM_FrameMaximised/1920/1080"])
        absolute.setdefault("maximised window at %sx: frame ms, refinement ms, sub-points a cell" % scale, []).append(
            (big["BM_FrameMaximised/1920/1080"], big["BM_RefineMaximised/1920/1080"],
             counters["BM_FrameMaximised/1920/1080"]["factor"]))

# The full-resolution exports against their floors (decode, one quad drawn and read back, encode),
# from bench_export's own interleaved runs: time and peak memory above the resident set before.
out = run([str(build / "bench/bench_export"), str(max(3, args.repetitions))])
SIZES = {"1200x900": "1 MP", "4000x3000": "12 MP", "8000x6000": "48 MP"}
for line in out.splitlines()[1:]:
    fields = line.split()
    if len(fields) < 8:
        continue
    what = "a %s export of a %s photo (%s, refined mesh) / decode+quad+encode floor" % (
        fields[0], SIZES.get(fields[1], fields[1]), fields[1])
    exports.setdefault(what, row(what + ", time", "<= 1.5x", lambda v: v <= 1.5)).append(float(fields[4].rstrip("x")))
    exports.setdefault(what + " memory", row(what + ", peak memory", "<= 1.3x", lambda v: v <= 1.3)).append(
        float(fields[7].rstrip("x")))
    absolute.setdefault("export %s %s ms (app, floor), MiB (app, floor)" % (fields[0], fields[1]), []).append(
        (float(fields[2]), float(fields[3]), float(fields[5]), float(fields[6])))

print()
print("| what | median | spread (min-max) | goal | met |")
print("|---|---|---|---|---|")
for what, goal, test, values in rows:
    median = statistics.median(values)
    met = "" if test is None else ("yes" if test(median) else "no")
    print("| %s | %.3fx | %.3f-%.3f | %s | %s |" % (what, median, min(values), max(values), goal, met))
print()
print("Medians in milliseconds over %d interleaved repetitions (each app run next to its floor; %d cores, "
      "LP_NUM_THREADS=%s):" % (args.repetitions, os.cpu_count(),
                               os.environ.get("LP_NUM_THREADS", "unset: one for each core the process may use")))
for what, samples in absolute.items():
    columns = list(zip(*samples))
    print("- %s: %s" % (what, ", ".join("%.2f" % statistics.median(c) for c in columns)))

# The animations: each format's whole export against its floor (the same frames drawn alone plus
# the same encoder with the same settings on them) and against the ffmpeg command on those frames.
for cores in CORES:
    print()
    print("Animations, %s (bench_animation: best of three runs of each):" % cores_label(cores))
    print(run([str(build / "bench/bench_animation")], cores=cores).rstrip())
