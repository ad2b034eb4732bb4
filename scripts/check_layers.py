#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails on an include that climbs a level: a file may include only its own library's headers
and those of libraries its library links (directly or through them). The layer table is the
one CMake writes to <build>/goopix_layers.tsv from the targets' links.

With --lean PROGRAM..., also fails when one of those programs needs Qt Widgets or the web
engine (so an engine test never loads them). With --on-demand PROGRAM..., fails when one of those
programs needs a library that only a plugin may load (so the application's start never does)."""
import argparse
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
HEAVY = ("libQt6Widgets", "libQt6WebEngine")
PLUGINS_ONLY = ("libQt6WebEngine", "libQt6Multimedia", "libavcodec", "libavformat", "libswscale",
                "libwebp", "libgif", "libimagequant", "libcurl", "libqt6keychain")


def read_table(path):
    targets = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            name, level, folder, links = (line.rstrip("\n").split("\t") + [""])[:4]
            targets[name] = {"level": int(level), "folder": folder,
                             "links": [l for l in links.split(",") if l]}
    return targets


def closure(targets, name):
    seen, todo = set(), [name]
    while todo:
        for link in targets[todo.pop()]["links"]:
            if link not in seen:
                seen.add(link)
                todo.append(link)
    return seen


def owner(targets, path):
    """The target whose folder holds path (the deepest one), or None."""
    best = None
    for name, t in targets.items():
        folder = t["folder"].rstrip("/") + "/"
        if path.startswith(folder) and (best is None or len(folder) > len(targets[best]["folder"]) + 1):
            best = name
    return best


def check_includes(root, targets):
    faults = []
    for name, t in sorted(targets.items()):
        allowed = closure(targets, name) | {name}
        for dirpath, _, files in os.walk(os.path.join(root, t["folder"])):
            for file in sorted(files):
                if not file.endswith((".h", ".cpp")):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, file), root)
                if owner(targets, rel) != name:
                    continue  # a nested folder with its own library
                with open(os.path.join(root, rel), encoding="utf-8") as f:
                    text = f.read()
                for include in INCLUDE.findall(text):
                    if not os.path.isfile(os.path.join(root, include)):
                        continue  # generated or relative
                    other = owner(targets, include)
                    if other is not None and other not in allowed:
                        faults.append(f"{rel}: includes {include} of {other} (level "
                                      f"{targets[other]['level']}), which {name} (level "
                                      f"{t['level']}) does not link")
    return faults


def needed(program):
    out = subprocess.run(["readelf", "-d", program], capture_output=True, text=True,
                         check=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def check_needed(programs, forbidden, why):
    faults = []
    for program in programs:
        for lib in needed(program):
            if lib.startswith(forbidden):
                faults.append(f"{program}: needs {lib}{why}")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--table", required=True, help="goopix_layers.tsv from the build")
    parser.add_argument("--lean", nargs="*", default=[], help="programs that must not load Widgets")
    parser.add_argument("--on-demand", nargs="*", default=[],
                        help="programs that must leave the plugins' libraries to the plugins")
    args = parser.parse_args()
    targets = read_table(args.table)
    faults = (check_includes(args.root, targets) + check_needed(args.lean, HEAVY, "")
              + check_needed(args.on_demand, PLUGINS_ONLY, ", which only a plugin may load"))
    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"{len(targets)} libraries, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
