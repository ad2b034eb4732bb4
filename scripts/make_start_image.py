#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the start image: a sunny canal-side row of colourful houses and their reflection.

The scene has many straight lines (window grids, cornices, the quay) so that the first melt
shows clearly what the fingers do. It is described as SVG here, with a fixed random seed, and
rendered to resources/images/start_image.png with rsvg-convert (package librsvg2-bin).

Usage: scripts/make_start_image.py [--svg FILE] [--output FILE] [--scale N]
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile

WIDTH, HEIGHT = 320, 460          # points, the proportions of the main screen's picture area
WATERLINE = 304                   # the quay's top edge; the canal lies below it

FACADES = ["#d9473d", "#f0b13a", "#2a9d8f", "#e76f9a", "#3d72c6", "#f4d35e", "#6aa84f",
           "#e8833a", "#9b5fc0", "#e2574c"]
ROOFS = ["#6b2d26", "#4a4e5a", "#7a3b2e", "#3c4452"]
SHUTTERS = ["#2f6b4f", "#2e4f7a", "#7a2e3b", "#3f6f6a"]


def shade(colour, factor):
    """Multiplies an #rrggbb colour by factor (below 1 darkens, above 1 lightens towards white)."""
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    if factor <= 1:
        r, g, b = (round(c * factor) for c in (r, g, b))
    else:
        t = factor - 1
        r, g, b = (round(c + (255 - c) * t) for c in (r, g, b))
    return "#%02x%02x%02x" % tuple(max(0, min(255, c)) for c in (r, g, b))


class Scene:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.defs = []
        self.ids = 0

    def new_id(self, stem):
        self.ids += 1
        return "%s%d" % (stem, self.ids)

    def facade_gradient(self, colour):
        gid = self.new_id("facade")
        self.defs.append(
            '<linearGradient id="%s" x1="0" y1="0" x2="1" y2="0">'
            '<stop offset="0" stop-color="%s"/><stop offset="0.55" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>'
            % (gid, shade(colour, 0.86), colour, shade(colour, 1.12)))
        return gid

    def window(self, x, y, w, h, arched, shutter):
        out = []
        if shutter:
            sw = w * 0.45
            out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
                       % (x - sw - 0.6, y, sw, h, shutter))
            out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
                       % (x + w + 0.6, y, sw, h, shutter))
            for sx in (x - sw - 0.6, x + w + 0.6):
                for k in range(1, 5):
                    out.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#000" '
                               'stroke-opacity="0.25" stroke-width="0.5"/>'
                               % (sx, y + h * k / 5, sx + sw, y + h * k / 5))
        if arched:
            r = w / 2
            shape = ("M%.1f %.1f V%.1f A%.1f %.1f 0 0 1 %.1f %.1f V%.1f Z"
                     % (x, y + h, y + r, r, r, x + w, y + r, y + h))
        else:
            shape = "M%.1f %.1f h%.1f v%.1f h%.1f Z" % (x, y, w, h, -w)
        out.append('<path d="%s" fill="#f6f1e7" stroke="#f6f1e7" stroke-width="2.4" '
                   'stroke-linejoin="round"/>' % shape)
        out.append('<path d="%s" fill="url(#glass)"/>' % shape)
        # Mullions: a cross of white bars, the strong lines that show the melt best.
        out.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#f6f1e7" '
                   'stroke-width="1.1"/>' % (x + w / 2, y + (w / 2 if arched else 0), x + w / 2, y + h))
        out.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#f6f1e7" '
                   'stroke-width="1.1"/>' % (x, y + h * 0.52, x + w, y + h * 0.52))
        # Sky reflected in the upper panes.
        out.append('<path d="M%.1f %.1f l%.1f %.1f v%.1f l%.1f %.1f Z" fill="#ffffff" '
                   'fill-opacity="0.28"/>'
                   % (x + w * 0.58, y + h * 0.08 + (w * 0.2 if arched else 0), w * 0.3, 0,
                      h * 0.14, -w * 0.3, h * 0.22))
        out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="1.6" fill="#f6f1e7"/>'
                   % (x - 1.6, y + h + 0.8, w + 3.2))
        out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="0.8" fill="#000" '
                   'fill-opacity="0.25"/>' % (x - 1.6, y + h + 2.4, w + 3.2))
        return out

    def house(self, x, w, top, colour):
        rng = self.rng
        out = []
        gid = self.facade_gradient(colour)
        bottom = WATERLINE
        roof_colour = rng.choice(ROOFS)
        style = rng.choice(["gable", "gable", "step", "flat", "bell"])
        # Roof first, so the facade's cornice sits on top of it.
        if style == "gable":
            peak = top - w * 0.42
            out.append('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" fill="%s"/>'
                       % (x - 2, top + 1, x + w / 2, peak, x + w + 2, top + 1, roof_colour))
            out.append('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" fill="#000" '
                       'fill-opacity="0.18"/>'
                       % (x + w / 2, peak, x + w + 2, top + 1, x + w / 2, top + 1))
            out.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#f6f1e7"/>'
                       % (x + w / 2, top - w * 0.17, w * 0.07))
        elif style == "step":
            steps, sw = 4, w / 8
            d = "M%.1f %.1f" % (x, top)
            for i in range(steps):
                d += " v%.1f h%.1f" % (-7, sw)
            d += " h%.1f" % (w - 2 * steps * sw)
            for i in range(steps):
                d += " h%.1f v%.1f" % (sw, 7)
            d += " Z"
            out.append('<path d="%s" fill="url(#%s)"/>' % (d, gid))
            out.append('<path d="%s" fill="none" stroke="#f6f1e7" stroke-width="1.2"/>' % d)
        elif style == "bell":
            d = ("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z"
                 % (x, top, x + w * 0.05, top - 14, x + w * 0.35, top - 10, x + w / 2, top - 26,
                    x + w * 0.65, top - 10, x + w * 0.95, top - 14, x + w, top))
            out.append('<path d="%s" fill="url(#%s)"/>' % (d, gid))
            out.append('<path d="%s" fill="none" stroke="#f6f1e7" stroke-width="1.4"/>' % d)
            out.append('<circle cx="%.1f" cy="%.1f" r="3.2" fill="#f6f1e7"/>' % (x + w / 2, top - 12))
        else:
            out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="4" fill="%s"/>'
                       % (x - 1.5, top - 4, w + 3, shade(colour, 0.7)))
        if rng.random() < 0.6:
            cx = x + w * rng.uniform(0.15, 0.75)
            out.append('<rect x="%.1f" y="%.1f" width="5" height="14" fill="%s"/>'
                       % (cx, top - (w * 0.3 if style == "gable" else 14) - 4, shade(roof_colour, 1.2)))
        # Facade and its cornice.
        out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="url(#%s)"/>'
                   % (x, top, w, bottom - top, gid))
        out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="2.2" fill="#f6f1e7"/>'
                   % (x - 1, top, w + 2))
        out.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#000" stroke-opacity="0.3" '
                   'stroke-width="0.8"/>' % (x + w, top, x + w, bottom))
        # Window grid.
        cols = 2 if w < 40 else 3
        ww = min(9.0, (w - 8) / cols - 5)
        wh = ww * 1.55
        gap = (w - cols * ww) / (cols + 1)
        arched = rng.random() < 0.4
        shutter = rng.choice(SHUTTERS) if rng.random() < 0.35 and ww < 8.5 else None
        if shutter:
            ww *= 0.8
            gap = (w - cols * ww) / (cols + 1)
        y = top + 10
        floors = 0
        while y + wh < bottom - 42:
            for c in range(cols):
                out.extend(self.window(x + gap + c * (ww + gap), y, ww, wh, arched, shutter))
            # A string course between the floors.
            out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="1.2" fill="#000" '
                       'fill-opacity="0.14"/>' % (x, y + wh + 5.5, w))
            y += wh + 10
            floors += 1
        # Ground floor: a door with an arch and a shop window or two.
        dw, dh = 10, 22
        dx = x + (w - dw) / 2 if rng.random() < 0.5 else x + gap
        out.append('<path d="M%.1f %.1f V%.1f A%.1f %.1f 0 0 1 %.1f %.1f V%.1f Z" fill="%s" '
                   'stroke="#f6f1e7" stroke-width="1.6"/>'
                   % (dx, bottom, bottom - dh + dw / 2, dw / 2, dw / 2, dx + dw, bottom - dh + dw / 2,
                      bottom, shade(rng.choice(SHUTTERS), 0.9)))
        out.append('<circle cx="%.1f" cy="%.1f" r="0.9" fill="#f2d27a"/>' % (dx + dw * 0.75, bottom - dh * 0.4))
        if w > 36:
            sx = dx + dw + 4 if dx < x + w / 2 else x + 4
            sw = min(16.0, x + w - sx - 4)
            if sw > 6:
                out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="12" fill="url(#glass)" '
                           'stroke="#f6f1e7" stroke-width="1.4"/>' % (sx, bottom - 20, sw))
                awning = rng.choice(["#c8312c", "#2a6fb0", "#2f8a4f", "#e0a21f"])
                for k in range(int(sw // 3)):
                    out.append('<rect x="%.1f" y="%.1f" width="3" height="5" fill="%s"/>'
                               % (sx + k * 3, bottom - 26, awning if k % 2 == 0 else "#f6f1e7"))
        # Flower boxes under some windows of the first floor.
        if floors and rng.random() < 0.5:
            fy = top + 10 + (floors - 1) * (wh + 10) + wh + 2.6
            for c in range(cols):
                fx = x + gap + c * (ww + gap)
                for k in range(4):
                    out.append('<circle cx="%.1f" cy="%.1f" r="1.3" fill="%s"/>'
                               % (fx + 1 + k * ww / 3.4, fy - 0.6,
                                  rng.choice(["#ff4f7b", "#ffd23f", "#ffffff", "#ff7a2f"])))
        return out

    def houses(self):
        out = []
        x = -6.0
        colours = FACADES[:]
        self.rng.shuffle(colours)
        i = 0
        while x < WIDTH + 4:
            w = self.rng.choice([34, 38, 42, 46, 50])
            top = self.rng.uniform(96, 150)
            out.extend(self.house(x, w, top, colours[i % len(colours)]))
            x += w
            i += 1
        return out

    def back_row(self):
        """A hazy second row of roofs and a church spire behind the canal houses, for depth."""
        out = []
        haze = ["#a7bfdc", "#b5c6de", "#9db3d3", "#c0cde0"]
        # The spire stands behind the row, so it is drawn first.
        sx = 196
        out.append('<rect x="%d" y="58" width="20" height="80" fill="#93a9c9"/>' % sx)
        out.append('<path d="M%d 58 L%d 14 L%d 58 Z" fill="#7f96b8"/>' % (sx - 2, sx + 10, sx + 22))
        out.append('<circle cx="%d" cy="76" r="5" fill="#eef2f7" stroke="#7f96b8" stroke-width="1"/>' % (sx + 10))
        out.append('<path d="M%d 76 v-3.5 M%d 76 h2.8" stroke="#55698a" stroke-width="0.8"/>' % (sx + 10, sx + 10))
        out.append('<path d="M%d 96 v-6 a3 3 0 0 1 6 0 v6 Z" fill="#6f86a8"/>' % (sx + 7))
        x = -4.0
        while x < WIDTH:
            w = self.rng.choice([26, 30, 34, 40])
            top = self.rng.uniform(70, 104)
            colour = self.rng.choice(haze)
            out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
                       % (x, top, w, WATERLINE - top, colour))
            if self.rng.random() < 0.6:
                out.append('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" fill="%s"/>'
                           % (x, top, x + w / 2, top - w * 0.35, x + w, top, shade(colour, 0.85)))
            for wy in range(int(top) + 8, 150, 13):
                for c in range(2):
                    out.append('<rect x="%.1f" y="%d" width="4" height="6" fill="#7d92b3"/>'
                               % (x + 6 + c * (w - 16), wy))
            x += w
        return out

    def light(self):
        """Warm afternoon light from the sun, and the shade at the foot of the houses."""
        return ['<rect width="%d" height="%d" fill="url(#sunlight)"/>' % (WIDTH, WATERLINE),
                '<rect x="0" y="%d" width="%d" height="30" fill="url(#footShade)"/>'
                % (WATERLINE - 30, WIDTH)]

    def bunting(self):
        out = []
        x1, y1, x2, y2 = 8, 158, 312, 150
        sag = 26
        out.append('<path d="M%d %d Q%d %d %d %d" fill="none" stroke="#3b3b3b" stroke-width="0.7"/>'
                   % (x1, y1, (x1 + x2) / 2, (y1 + y2) / 2 + 2 * sag, x2, y2))
        n = 22
        colours = ["#ff4f7b", "#ffd23f", "#2ab7ca", "#7ac74f", "#ff7a2f", "#ffffff"]
        for k in range(1, n):
            t = k / n
            px = (1 - t) ** 2 * x1 + 2 * (1 - t) * t * (x1 + x2) / 2 + t * t * x2
            py = (1 - t) ** 2 * y1 + 2 * (1 - t) * t * ((y1 + y2) / 2 + 2 * sag) + t * t * y2
            out.append('<path d="M%.1f %.1f h6 l-3 7 Z" fill="%s"/>'
                       % (px - 3, py, colours[k % len(colours)]))
        return out

    def quay(self):
        out = ['<rect x="0" y="%d" width="%d" height="9" fill="url(#stone)"/>' % (WATERLINE, WIDTH),
               '<rect x="0" y="%d" width="%d" height="1.4" fill="#f3ead8"/>' % (WATERLINE, WIDTH)]
        x = 0
        while x < WIDTH:
            out.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="#6e6250" stroke-width="0.7"/>'
                       % (x, WATERLINE + 1.4, x, WATERLINE + 9))
            x += self.rng.choice([14, 18, 22])
        for bx in (36, 150, 262):
            out.append('<rect x="%d" y="%d" width="6" height="9" rx="2.5" fill="#2e3138"/>'
                       % (bx, WATERLINE - 8))
        return out

    def boat(self):
        return [
            '<path d="M72 372 H196 C192 386 180 394 160 396 H100 C86 394 76 386 72 372 Z" fill="#c9352f"/>',
            '<path d="M72 372 H196 C195.4 374 194.8 375.6 194 377 H74 C73.2 375.6 72.6 374 72 372 Z" fill="#f6f1e7"/>',
            '<path d="M78 384 C90 391 160 393 188 384" fill="none" stroke="#7a1d1a" stroke-width="1.2"/>',
            '<rect x="96" y="360" width="44" height="12" rx="2" fill="#e9dcc0"/>',
            '<rect x="100" y="363" width="10" height="6" fill="url(#glass)"/>',
            '<rect x="114" y="363" width="10" height="6" fill="url(#glass)"/>',
            '<rect x="128" y="363" width="8" height="6" fill="url(#glass)"/>',
            '<rect x="150" y="352" width="3" height="20" fill="#3a2a1e"/>',
            '<path d="M153 352 l14 4 l-14 4 Z" fill="#ffd23f"/>',
        ]

    def sky(self):
        out = ['<rect width="%d" height="%d" fill="url(#sky)"/>' % (WIDTH, WATERLINE)]
        out.append('<circle cx="248" cy="62" r="70" fill="url(#sunGlow)"/>')
        out.append('<circle cx="248" cy="62" r="22" fill="#fff3c4"/>')
        for cx, cy, s in ((70, 52, 1.0), (190, 34, 0.7), (290, 110, 0.8), (20, 118, 0.6)):
            g = ['<g filter="url(#soft)" fill="#ffffff" fill-opacity="0.85">']
            for k in range(6):
                g.append('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f"/>'
                         % (cx + self.rng.uniform(-26, 26) * s, cy + self.rng.uniform(-5, 5) * s,
                            self.rng.uniform(14, 24) * s, self.rng.uniform(7, 11) * s))
            g.append('</g>')
            out.extend(g)
        for bx, by in ((120, 70), (134, 62), (146, 74)):
            out.append('<path d="M%d %d q4 -4 7 0 q3 -4 7 0" fill="none" stroke="#2b2f3a" '
                       'stroke-width="1.1" stroke-linecap="round"/>' % (bx, by))
        return out

    def svg(self):
        town = self.sky() + self.back_row() + self.houses() + self.light() + self.bunting()
        water = [
            '<rect x="0" y="%d" width="%d" height="%d" fill="url(#water)"/>'
            % (WATERLINE, WIDTH, HEIGHT - WATERLINE),
            # The town mirrored in the canal, broken up by ripples.
            '<g filter="url(#ripple)" opacity="0.55">',
            '<g transform="translate(0 %d) scale(1 -1)"><use xlink:href="#town"/></g>' % (2 * WATERLINE + 9),
            '</g>',
            '<rect x="0" y="%d" width="%d" height="%d" fill="url(#waterShade)"/>'
            % (WATERLINE, WIDTH, HEIGHT - WATERLINE),
        ]
        for k in range(70):
            y = self.rng.uniform(WATERLINE + 12, HEIGHT)
            x = self.rng.uniform(-20, WIDTH)
            ln = self.rng.uniform(10, 40) * (0.6 + (y - WATERLINE) / 150)
            water.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="0.6" fill="#ffffff" '
                         'fill-opacity="%.2f"/>' % (x, y, ln, 0.6 + (y - WATERLINE) / 140,
                                                    self.rng.uniform(0.12, 0.35)))
        boat = self.boat()
        boat_reflection = ['<g opacity="0.35" filter="url(#ripple)" transform="translate(0 %d) scale(1 -1)">'
                           % (2 * 396 - 2)] + boat + ['</g>']
        defs = [
            '<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#1f55b5"/><stop offset="0.45" stop-color="#5da6ea"/>'
            '<stop offset="0.8" stop-color="#bfe0f5"/><stop offset="1" stop-color="#ffd9a8"/></linearGradient>',
            '<radialGradient id="sunGlow"><stop offset="0" stop-color="#fff6d0" stop-opacity="0.95"/>'
            '<stop offset="0.35" stop-color="#ffe8a0" stop-opacity="0.45"/>'
            '<stop offset="1" stop-color="#ffe8a0" stop-opacity="0"/></radialGradient>',
            '<linearGradient id="glass" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#3d5f8c"/><stop offset="1" stop-color="#17243a"/></linearGradient>',
            '<linearGradient id="stone" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#c9b690"/><stop offset="1" stop-color="#8e7c5e"/></linearGradient>',
            '<linearGradient id="water" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#1e5f74"/><stop offset="1" stop-color="#0f3d55"/></linearGradient>',
            '<linearGradient id="waterShade" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#0b2f44" stop-opacity="0.35"/>'
            '<stop offset="0.25" stop-color="#0b2f44" stop-opacity="0.15"/>'
            '<stop offset="1" stop-color="#0b2f44" stop-opacity="0.45"/></linearGradient>',
            '<radialGradient id="sunlight" cx="0.78" cy="0.14" r="0.9">'
            '<stop offset="0" stop-color="#ffd27a" stop-opacity="0.28"/>'
            '<stop offset="1" stop-color="#ffd27a" stop-opacity="0"/></radialGradient>',
            '<linearGradient id="footShade" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#000" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#000" stop-opacity="0.22"/></linearGradient>',
            '<radialGradient id="vignette" cx="0.5" cy="0.45" r="0.75">'
            '<stop offset="0.6" stop-color="#000" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#000" stop-opacity="0.38"/></radialGradient>',
            '<filter id="soft" x="-30%" y="-30%" width="160%" height="160%">'
            '<feGaussianBlur stdDeviation="3.5"/></filter>',
            '<filter id="ripple" x="-5%" y="-5%" width="110%" height="110%">'
            '<feTurbulence type="fractalNoise" baseFrequency="0.012 0.22" numOctaves="2" seed="7"/>'
            '<feDisplacementMap in="SourceGraphic" scale="9" xChannelSelector="R" yChannelSelector="G"/>'
            '<feGaussianBlur stdDeviation="0.6 0.3"/></filter>',
            '<filter id="grain" x="0" y="0" width="100%" height="100%">'
            '<feTurbulence type="fractalNoise" baseFrequency="0.9" numOctaves="2" seed="3" result="n"/>'
            '<feColorMatrix in="n" type="matrix" values="0 0 0 0 0.5  0 0 0 0 0.5  0 0 0 0 0.5  1 1 1 0 -1.1"/>'
            '</filter>',
        ] + self.defs
        body = (['<g id="town">'] + town + ['</g>'] + self.quay() + water + boat_reflection + boat
                + ['<rect width="%d" height="%d" fill="url(#vignette)"/>' % (WIDTH, HEIGHT),
                   '<rect width="%d" height="%d" filter="url(#grain)" opacity="0.16"/>' % (WIDTH, HEIGHT)])
        return ('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                'width="%d" height="%d" viewBox="0 0 %d %d">\n<defs>\n%s\n</defs>\n%s\n</svg>\n'
                % (WIDTH, HEIGHT, WIDTH, HEIGHT, "\n".join(defs), "\n".join(body)))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--svg", help="also keep the SVG description in this file")
    parser.add_argument("--output", default=os.path.join(root, "resources", "images", "start_image.png"))
    parser.add_argument("--scale", type=int, default=2, help="pixels per point (default 2: 640 x 920)")
    parser.add_argument("--seed", type=int, default=2008)
    args = parser.parse_args()

    text = Scene(args.seed).svg()
    with tempfile.TemporaryDirectory() as tmp:
        svg = args.svg or os.path.join(tmp, "start_image.svg")
        with open(svg, "w", encoding="utf-8") as f:
            f.write(text)
        # Render without alpha: the start image is an opaque photo.
        raw = os.path.join(tmp, "raw.png")
        subprocess.run(["rsvg-convert", "--zoom=%d" % args.scale, "--background-color=#000000",
                        "--format=png", "--output=" + raw, svg], check=True)
        if subprocess.run(["convert", raw, "-alpha", "off", "-strip", "-define", "png:exclude-chunk=date,time",
                           "PNG24:" + args.output]).returncode != 0:
            os.replace(raw, args.output)
    print(args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
