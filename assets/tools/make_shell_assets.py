#!/usr/bin/python3
"""Makes the shell's pictures and sounds from nothing but arithmetic.

Pictures (PNG, written by a small encoder below): the start splash, the entrance splash,
the tray icon and the two menu item backgrounds, under assets/pictures/shell/.
Sounds: short bell chimes for the greeting by the hour and the farewell, synthesised as
16-bit mono WAV and encoded to small MP3 files with lame, under assets/sounds/.

Run once after changing it (needs python3 and lame):  /usr/bin/python3 assets/tools/make_shell_assets.py
"""
import math
import os
import struct
import subprocess
import tempfile
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(HERE)
PICTURES = os.path.join(ASSETS, "pictures", "shell")
SOUNDS = os.path.join(ASSETS, "sounds")


# ---------------------------------------------------------------- pictures

def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def swirl(x, y, cx, cy, scale, arms=2, tightness=2.6):
    """Cloud density of a spiral storm at (x, y): bands that wind into an eye."""
    dx, dy = (x - cx) / scale, (y - cy) / scale
    r = math.hypot(dx, dy)
    if r < 1e-6:
        return 0.0
    theta = math.atan2(dy, dx)
    band = 0.5 + 0.5 * math.cos(arms * theta + tightness * math.log(r))
    band = band ** 1.6
    falloff = math.exp(-((r / 1.0) ** 2))
    core = math.exp(-((r / 0.32) ** 2)) * 0.9
    eye = 1.0 - math.exp(-((r / 0.07) ** 2))
    return min(1.0, (band * falloff + core) * eye)


# A 5 x 7 pixel font for the few letters the pictures carry.
GLYPHS = {
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
}


def text_mask(text, cell, gap):
    """A function (x, y) -> coverage 0..1 of the text drawn with square dots of size `cell`."""
    width = len(text) * (5 * cell + gap) - gap
    height = 7 * cell

    def covered(x, y):
        if x < 0 or y < 0 or x >= width or y >= height:
            return False
        index = int(x // (5 * cell + gap))
        local = x - index * (5 * cell + gap)
        if local >= 5 * cell:
            return False
        col, row = int(local // cell), int(y // cell)
        return GLYPHS[text[index]][row][col] == "1"

    def coverage(x, y):
        hits = 0
        for sy in (0.25, 0.75):
            for sx in (0.25, 0.75):
                hits += covered(x + sx, y + sy)
        return hits / 4.0

    return width, height, coverage


def splash(width, height, storm_at, storm_scale, title=None):
    sky_top, sky_bottom = (8, 20, 48), (22, 70, 120)
    sea = (11, 42, 74)
    horizon = int(height * 0.78)
    cx, cy = storm_at
    mask = None
    if title:
        tw, th, mask = text_mask(title, 7, 7)
        tx, ty = 28, height - th - 34
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if y < horizon:
                base = mix(sky_top, sky_bottom, y / horizon)
            else:
                t = (y - horizon) / max(1, height - horizon)
                base = mix(sky_bottom, sea, min(1.0, t * 1.5))
                base = mix(base, (60, 110, 160), 0.15 * (0.5 + 0.5 * math.sin(x * 0.09 + y * 0.7)))
            density = swirl(x, y, cx, cy, storm_scale)
            colour = mix(base, (235, 240, 248), density * 0.92)
            if mask:
                c = mask(x - tx, y - ty)
                if c:
                    shadow = mask(x - tx - 3, y - ty - 3)
                    colour = mix(colour, (0, 0, 0), 0.5 * shadow)
                    colour = mix(colour, (255, 214, 64), c)
            row.append((clamp(colour[0]), clamp(colour[1]), clamp(colour[2]), 255))
        rows.append(row)
    return rows


def tray_icon(size):
    """The storm sign: a red disc with two curved arms, on a transparent ground."""
    rows = []
    c = (size - 1) / 2.0
    for y in range(size):
        row = []
        for x in range(size):
            hits = 0
            for sy in (0.2, 0.5, 0.8):
                for sx in (0.2, 0.5, 0.8):
                    dx, dy = (x + sx - 0.5 - c) / (size / 2), (y + sy - 0.5 - c) / (size / 2)
                    r = math.hypot(dx, dy)
                    theta = math.atan2(dy, dx)
                    ring = 0.22 <= r <= 0.46
                    arm = False
                    for phase in (0.0, math.pi):
                        # Arms leave the ring and curl outwards, as on a weather map.
                        a = (theta - phase) % (2 * math.pi)
                        if a < 1.9:
                            target = 0.46 + 0.5 * (a / 1.9) ** 1.4
                            if abs(r - target) < 0.11 * (1.0 - 0.6 * a / 1.9):
                                arm = True
                    hits += ring or arm
            alpha = hits / 9.0
            row.append((214, 32, 40, clamp(255 * alpha)))
        rows.append(row)
    return rows


def menu_background(width, height, first):
    rows = []
    top, bottom = ((255, 236, 200), (246, 196, 120)) if first else ((240, 246, 255), (200, 218, 240))
    for y in range(height):
        row = []
        for x in range(width):
            colour = mix(top, bottom, y / (height - 1))
            # A small storm mark left of the caption.
            d = swirl(x, y, 9.5, height / 2 - 0.5, 8.0, tightness=2.0)
            mark = (170, 40, 30) if first else (40, 80, 150)
            colour = mix(colour, mark, min(1.0, d * 1.3))
            if y == height - 1:
                colour = mix(colour, (128, 128, 128), 0.5)
            row.append((clamp(colour[0]), clamp(colour[1]), clamp(colour[2]), 255))
        rows.append(row)
    return rows


def make_pictures():
    os.makedirs(PICTURES, exist_ok=True)
    w, h = 509, 384
    write_png(os.path.join(PICTURES, "splash.png"), w, h, splash(w, h, (330, 150), 150.0, "OMBRIX"))
    w, h = 623, 360
    write_png(os.path.join(PICTURES, "epp.png"), w, h, splash(w, h, (470, 130), 120.0))
    write_png(os.path.join(PICTURES, "tray.png"), 64, 64, tray_icon(64))
    write_png(os.path.join(PICTURES, "menu_first.png"), 84, 20, menu_background(84, 20, True))
    write_png(os.path.join(PICTURES, "menu_item.png"), 84, 20, menu_background(84, 20, False))


# ---------------------------------------------------------------- sounds

RATE = 22050
NOTE = {"C4": 261.63, "E4": 329.63, "F4": 349.23, "G4": 392.00, "A4": 440.00, "B4": 493.88,
        "C5": 523.25, "D5": 587.33, "E5": 659.26, "F5": 698.46, "G5": 783.99, "A5": 880.00, "C6": 1046.50}

# (note, start in seconds) per chime; the greeting brightens with the day and settles at night.
CHIMES = {
    "Morning": [("C5", 0.0), ("E5", 0.22), ("G5", 0.44), ("C6", 0.66)],
    "Afternoon": [("G4", 0.0), ("C5", 0.25), ("E5", 0.5), ("D5", 0.75), ("G5", 1.0)],
    "Evening": [("E5", 0.0), ("C5", 0.3), ("A4", 0.6), ("C5", 0.9)],
    "Night": [("A4", 0.0), ("F4", 0.4), ("C4", 0.8)],
    "Bye": [("G5", 0.0), ("E5", 0.2), ("C5", 0.4), ("G4", 0.6), ("C5", 1.0)],
}


def bell(freq, t):
    """A struck bell: a few inharmonic partials, each dying away at its own rate."""
    if t < 0:
        return 0.0
    attack = min(1.0, t / 0.004)
    value = 0.0
    for ratio, amp, decay in ((1.0, 1.0, 1.1), (2.0, 0.45, 0.7), (2.76, 0.25, 0.45), (5.4, 0.08, 0.2)):
        value += amp * math.exp(-t / decay) * math.sin(2 * math.pi * freq * ratio * t)
    return attack * value


def render(chime, length):
    samples = [0.0] * int(RATE * length)
    for name, start in chime:
        freq = NOTE[name]
        first = int(start * RATE)
        for i in range(first, len(samples)):
            samples[i] += bell(freq, (i - first) / RATE)
    peak = max(abs(s) for s in samples) or 1.0
    fade = int(0.3 * RATE)
    out = []
    for i, s in enumerate(samples):
        gain = min(1.0, (len(samples) - i) / fade)
        out.append(int(32767 * 0.6 * gain * s / peak))
    return out


def make_sounds():
    os.makedirs(SOUNDS, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for name, chime in CHIMES.items():
            length = chime[-1][1] + 1.8
            wav = os.path.join(work, name + ".wav")
            with wave.open(wav, "wb") as f:
                f.setnchannels(1)
                f.setsampwidth(2)
                f.setframerate(RATE)
                f.writeframes(b"".join(struct.pack("<h", s) for s in render(chime, length)))
            subprocess.run(["lame", "--quiet", "-m", "m", "-b", "32", "--resample", "22.05", wav,
                            os.path.join(SOUNDS, name + ".mp3")], check=True)


if __name__ == "__main__":
    make_pictures()
    make_sounds()
