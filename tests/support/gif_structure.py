# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a GIF's structure with the standard library alone and prints it as JSON: the version,
the logical screen, the NETSCAPE2.0 loop count, and each frame's delay, place and colour table."""

import json
import struct
import sys


def skip_blocks(data, pos):
    while data[pos]:
        pos += data[pos] + 1
    return pos + 1


def read(data):
    if data[:6] not in (b"GIF87a", b"GIF89a"):
        raise ValueError("not a GIF")
    width, height, flags, _, _ = struct.unpack("<HHBBB", data[6:13])
    pos = 13
    global_table = 0
    if flags & 0x80:
        global_table = 2 << (flags & 7)
        pos += 3 * global_table
    info = {"version": data[:6].decode(), "width": width, "height": height,
            "global_colours": global_table, "loop": None, "frames": []}
    delay = None
    while True:
        kind = data[pos]
        if kind == 0x3B:
            info["trailer"] = True
            break
        if kind == 0x21:
            label = data[pos + 1]
            pos += 2
            if label == 0xF9:
                size = data[pos]
                delay = struct.unpack("<H", data[pos + 2:pos + 4])[0]
                pos += size + 1
                pos = skip_blocks(data, pos)
            elif label == 0xFF:
                size = data[pos]
                ident = data[pos + 1:pos + 1 + size]
                pos += size + 1
                if ident == b"NETSCAPE2.0" and data[pos] == 3 and data[pos + 1] == 1:
                    info["loop"] = struct.unpack("<H", data[pos + 2:pos + 4])[0]
                pos = skip_blocks(data, pos)
            else:
                pos = skip_blocks(data, pos)
        elif kind == 0x2C:
            x, y, w, h, f = struct.unpack("<HHHHB", data[pos + 1:pos + 10])
            pos += 10
            local = 0
            if f & 0x80:
                local = 2 << (f & 7)
                pos += 3 * local
            pos += 1  # LZW minimum code size
            pos = skip_blocks(data, pos)
            info["frames"].append({"x": x, "y": y, "width": w, "height": h, "delay": delay,
                                   "local_colours": local})
            delay = None
        else:
            raise ValueError("unexpected block 0x%02x at %d" % (kind, pos))
    return info


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        print(json.dumps(read(f.read())))
