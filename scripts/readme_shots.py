#!/usr/bin/env python3
"""Writes the input scripts of the README's pictures: real paintings made with the program's own
brushes, stroke by stroke, as a painter's pen would make them.

    python3 scripts/readme_shots.py OUTPUT_FOLDER UNDERLAY_PNG

scripts/readme-shots.sh runs it, then the program on each script. Positions are screen pixels of a
1280 x 800 screen, origin at the bottom left; the underlay is a 1280 x 800 picture that the
sunset is painted over.
"""

import math
import sys

W, H = 1280, 800
# The start-up holds input back for about 155 frames.
FIRST_FRAME = 170


class Script:
    def __init__(self):
        self.frame = FIRST_FRAME
        self.lines = []

    def line(self, text):
        self.lines.append('{"frame": %d, %s}' % (self.frame, text))

    def wait(self, frames):
        self.frame += frames

    def command(self, text):
        self.line('"type": "command", "text": "%s"' % text)
        self.frame += 4

    def key(self, kind, name):
        self.line('"type": "%s", "key": "%s"' % (kind, name))
        self.frame += 1

    def tap(self, name):
        self.key("key_down", name)
        self.key("key_up", name)
        self.frame += 12

    def pen(self, x, y, pressure, tip):
        self.line('"type": "pen", "x": %d, "y": %d, "pressure": %.3f, "tilt_x": 0, "tilt_y": 0, '
                  '"tip": %s, "in_range": true' % (round(x), round(y), pressure, "true" if tip else "false"))
        self.frame += 1

    def stroke(self, points):
        for x, y, p in points:
            self.pen(x, y, p, True)
        x, y, _ = points[-1]
        self.pen(x, y, 0, False)
        self.frame += 4

    # I arms a pick of the colour under the next tap of the pen.
    def pick(self, x, y):
        self.key("key_down", "i")
        self.key("key_up", "i")
        self.pen(x, y, 0.5, True)
        self.pen(x, y, 0, False)
        self.frame += 4

    def drop(self, path):
        self.line('"type": "drop", "path": "%s"' % path)
        self.frame += 40

    def screenshot(self, path):
        self.line('"type": "screenshot", "path": "%s"' % path)
        self.frame += 1

    def quit(self):
        self.line('"type": "quit"')

    def text(self):
        return "\n".join(self.lines) + "\n"


def path(points, samples_per_segment=10, pressure=(0.5, 0.9)):
    """Samples along the polyline, the pressure swelling in the middle and easing at the ends."""
    out = []
    total = (len(points) - 1) * samples_per_segment
    for i in range(len(points) - 1):
        (x0, y0), (x1, y1) = points[i], points[i + 1]
        for s in range(samples_per_segment):
            t = s / samples_per_segment
            k = (i * samples_per_segment + s) / max(total, 1)
            p = pressure[0] + (pressure[1] - pressure[0]) * math.sin(math.pi * k)
            out.append((x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, p))
    x, y = points[-1]
    out.append((x, y, pressure[0]))
    return out


def sunset(underlay, shot, presented=False):
    """An evening sea over the underlay's colour study: sky, sun, hills and waves in thick oil;
    when presented, shown in the presentation scene."""
    s = Script()
    s.drop(underlay)
    s.wait(20)
    # The painting alone, the sheet over the whole screen: the panels hidden, the sheet fitted again.
    s.command("hide_interface")
    s.key("key_down", "left_ctrl")
    s.tap("0")
    s.key("key_up", "left_ctrl")
    s.wait(20)
    s.tap("tab")
    s.tap("tab")  # Oil (Thick)
    # The sun first, round and round, so that the sky's strokes can go round it: paint that
    # holds its colour covers the study where it goes.
    s.pick(900, 540)
    for r in (18, 36, 54):
        pts = [(900 + r * math.cos(a / 10), 540 + r * math.sin(a / 10)) for a in range(0, 64, 4)]
        s.stroke(path(pts, 4, (0.5, 1.0)))
    # The sky: long strokes in the colours of the study, light near the horizon, broken off on
    # either side of the sun.
    for row, y in enumerate(range(770, 430, -34)):
        # Each band takes its colour from a little lower down, so the warm light climbs the sky.
        s.pick(40 + 70 * row, max(y - 70, 490))
        offset = 60 * (row % 3)
        if abs(y - 540) < 110:
            s.stroke(path([(20 + offset, y), (420, y + 6), (780, y - 3)], 12, (0.35, 0.8)))
            s.stroke(path([(1020, y - 3), (1270, y + 3)], 6, (0.35, 0.8)))
        else:
            s.stroke(path([(20 + offset, y), (420, y + 6), (860, y - 4), (1270, y + 3)], 12, (0.35, 0.8)))
    # The hills, dark against the sky.
    s.pick(200, 380)
    for y in (360, 385, 405):
        s.stroke(path([(0, y - 40), (160, y + 10), (330, y - 10), (520, y - 45)], 10, (0.6, 1.0)))
    # The sea: waves from the far horizon to the shore, the sun's colour on their crests.
    for row, y in enumerate(range(330, 20, -30)):
        # The far waves catch the sky's glow, the near ones the deep water.
        s.pick(1250, 500 if row % 3 == 0 else y - 20)
        swing = 8 + row * 2
        pts = [(x, y + swing * math.sin(x / 70 + row)) for x in range(0, 1300, 100)]
        s.stroke(path(pts, 6, (0.3, 0.85)))
    s.pick(900, 540)
    for row, y in enumerate(range(320, 120, -28)):
        half = 30 + row * 14
        s.stroke(path([(900 - half, y), (900 + half, y + 3)], 8, (0.25, 0.7)))
    # The autosave's note has faded by then.
    s.wait(400)
    if presented:
        # The set fades in over the painting screen.
        s.command("showScene")
        s.wait(300)
    s.screenshot(shot)
    s.quit()
    return s.text()


def portrait_sheet(shot):
    """The painting screen on a portrait sheet: the whole sheet in the window, a stroke of each
    preset."""
    s = Script()
    s.command("paper_b")
    s.wait(30)
    # The sheet fills the screen's height: 480 pixels wide in the middle.
    left, right = 400, 880
    for preset in range(5):
        y = 700 - preset * 130
        s.stroke(path([(left + 40, y), (left + 160, y + 40), (left + 300, y - 30), (right - 40, y + 10)], 10,
                      (0.2, 1.0)))
        s.tap("tab")
    s.wait(20)
    s.screenshot(shot)
    s.quit()
    return s.text()


def main():
    out, underlay = sys.argv[1], sys.argv[2]
    with open(out + "/sunset.jsonl", "w") as f:
        f.write(sunset(underlay, out + "/sunset.png"))
    with open(out + "/presentation-scene.jsonl", "w") as f:
        f.write(sunset(underlay, out + "/presentation-scene.png", presented=True))
    with open(out + "/painting-screen.jsonl", "w") as f:
        f.write(portrait_sheet(out + "/painting-screen.png"))


if __name__ == "__main__":
    main()
