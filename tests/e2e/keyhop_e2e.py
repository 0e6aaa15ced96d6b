#!/usr/bin/env python3
# Plays the real keyhop program on a private virtual X server with real key events, and reads its screen.
"""End-to-end runs of keyhop.

Each run starts its own Xvfb (the server picks a free display number itself), copies the built game
folder into a temporary folder together with small levels written here, starts the program there,
and drives it through xdotool's XTEST key events while it watches the screen through xwd. Every wait
looks at what the screen shows, with a bound, so a slow machine only makes a run longer.

    keyhop_e2e.py --game-dir DIR --probe PROBE CASE      one end-to-end case (see CASES)
    keyhop_e2e.py --game-dir DIR --probe PROBE measure   frame lengths and processor use
    keyhop_e2e.py --game-dir DIR --probe PROBE --build-dir BUILD installed
                                                         the installed tree, started by its launcher
    keyhop_e2e.py --game-dir DIR --probe PROBE --launcher LAUNCHER installed
                                                         a tree installed some other way, by its launcher
    keyhop_e2e.py --game-dir DIR --probe PROBE --closer CLOSER close_CASE
                                                         a case that closes the window by the window
                                                         manager's close request, which CLOSER sends
"""

import argparse
import concurrent.futures
import errno
import os
import re
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import textwrap
import time

SCREEN_W, SCREEN_H = 320, 200
PLAY_H = 192
STATUS_TEXT_Y = 193
AMMO_TEXT_X = 140
MESSAGE_Y = 100
HINT_Y = 120
GLYPH = 8
TEXT_ROWS_SHOWN = SCREEN_H - STATUS_TEXT_Y  # the status bar's text loses its bottom row

COL_BLACK, COL_END_SCREEN, COL_STATUS_TEXT, COL_BACKGROUND = 0, 4, 23, 50
COLOUR_TOLERANCE = 12  # the server turns 6-bit palette components into 8-bit ones its own way

MAP_W = MAP_H = 100
ENEMY_COUNT, ENEMY_WORDS = 300, 16
T_WALL1, T_START, T_EXIT = 1, 9, 10
TILE = 16

XVFB_SCREEN = "640x480x24"
SERVER_START_S = 20
WINDOW_WAIT_S = 60
SCREEN_WAIT_S = 60
EXIT_WAIT_S = 30
POLL_S = 0.05
TYPE_DELAY_MS = 60
TAP_S = 0.15
SELECTOR_SETTLE_S = 0.5
WINDOW_SETTLE_S = 0.5
SHORT_TEMP = "/tmp"
BOX_COLUMNS = 36  # the widest line of the game's message box

MEASURE_SCREEN = "1920x1080x24"
MEASURE_RUNS = (("1", {"KEYHOP_SCALE": "1"}), ("4", {"KEYHOP_SCALE": "4"}),
                ("5 (fullscreen)", {"KEYHOP_DISPLAY": "fullscreen", "KEYHOP_SCALE": "auto"}))
MEASURE_ROUNDS = 3
MEASURE_STAND_S = 8.0
MEASURE_SCROLL_S = 5.0
SCROLL_SETTLE_S = 0.3  # the first held frames, before the view is under way
FRAME_MIN_MS = 11.0
MEDIAN_LOW_MS, MEDIAN_HIGH_MS = 11.0, 11.2
# The targets: a share of one core standing, context switches a second standing, X requests per
# scrolling frame, and game + X server scrolling at a scale against scale 1.
STANDING_LIMIT = 0.025
SWITCHES_LIMIT = 250
REQUESTS_LIMIT = 2
SCALE4_LIMIT = 1.15
FULLSCREEN_LIMIT = 1.3


class Failure(Exception):
    pass


# --- what the game draws with -------------------------------------------------------------------

class Looks:
    """The palette of the built datafile and the library font, as the probe program reports them."""

    def __init__(self, probe, datafile):
        out = subprocess.run([probe, datafile], capture_output=True, text=True, timeout=EXIT_WAIT_S,
                             check=True).stdout
        self.palette = {}
        self.shown = {}
        self.glyphs = {}
        for line in out.splitlines():
            parts = line.split()
            if parts[0] == "palette":
                i, r, g, b = map(int, parts[1:])
                self.palette[i] = tuple(c * 255 // 63 for c in (r, g, b))
            elif parts[0] == "rgb":
                self.shown[int(parts[1])] = bytes(map(int, parts[2:]))
            elif parts[0] == "glyph":
                self.glyphs[chr(int(parts[1]))] = parts[2:]

    def rgb(self, index):
        return self.palette[index]


def near(pixel, rgb):
    return all(abs(((pixel >> shift) & 0xFF) - c) <= COLOUR_TOLERANCE for shift, c in zip((16, 8, 0), rgb))


class Shot:
    """One screenshot of the game's picture, in the game's own 320 x 200 pixels."""

    def __init__(self, rows, raw):
        self.rows = rows
        self.raw = raw

    def px(self, x, y):
        return self.rows[y][x]

    def share(self, rgb, x0, y0, x1, y1):
        hits = sum(1 for y in range(y0, y1) for x in range(x0, x1) if near(self.rows[y][x], rgb))
        return hits / ((x1 - x0) * (y1 - y0))

    def all_near(self, rgb, x0, y0, x1, y1):
        return all(near(self.rows[y][x], rgb) for y in range(y0, y1) for x in range(x0, x1))

    def text_at(self, looks, text, x, y, ink, paper=None, rows=GLYPH):
        """The text in the library font with its top-left corner at (x, y): ink where the glyphs are
        and, where they are not, the paper colour or (with no paper given) anything but the ink."""
        if x < 0 or y < 0 or x + GLYPH * len(text) > SCREEN_W or y + rows > SCREEN_H:
            return False
        for i, ch in enumerate(text):
            glyph = looks.glyphs[ch]
            for gy in range(rows):
                row = self.rows[y + gy]
                for gx in range(GLYPH):
                    p = row[x + GLYPH * i + gx]
                    if glyph[gy][gx] == "#":
                        if not near(p, ink):
                            return False
                    elif (paper is not None and not near(p, paper)) or (paper is None and near(p, ink)):
                        return False
        return True

    def find_text(self, looks, text):
        """Whether the text shows anywhere, in whatever colour the glyphs' first ink pixel has."""
        first = looks.glyphs[text[0]]
        fy, fx = next((gy, gx) for gy in range(GLYPH) for gx in range(GLYPH) if first[gy][gx] == "#")
        for y in range(SCREEN_H - GLYPH + 1):
            for x in range(SCREEN_W - GLYPH * len(text) + 1):
                p = self.rows[y + fy][x + fx]
                ink = ((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)
                if self.text_at(looks, text, x, y, ink):
                    return (x, y)
        return None

    def save(self, path):
        with open(path, "wb") as f:
            f.write(self.raw)


def picture(xwd, left, top, scale):
    """The window's picture out of an xwd dump of the root window, one pixel per game pixel. ImageMagick
    reads the dump, since the server lays its pixels out in more than one way."""
    w, h = SCREEN_W * scale, SCREEN_H * scale
    rgb = subprocess.run(["convert", "xwd:-", "-crop", "%dx%d+%d+%d" % (w, h, left, top), "+repage",
                          "-depth", "8", "rgb:-"], input=xwd, capture_output=True, timeout=EXIT_WAIT_S,
                         check=True).stdout
    if len(rgb) != w * h * 3:
        raise Failure("the screenshot holds no picture of %dx%d" % (w, h))
    rows = []
    for y in range(SCREEN_H):
        line = (y * scale + scale // 2) * w
        row = []
        for x in range(SCREEN_W):
            at = (line + x * scale + scale // 2) * 3
            row.append(rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2])
        rows.append(row)
    return Shot(rows, xwd)


# --- levels --------------------------------------------------------------------------------------

def write_level(path, cells, enemies=()):
    """A level file: the grid row after row, then 300 enemy records, all int32 little-endian."""
    grid = [0] * (MAP_W * MAP_H)
    for (col, row), code in cells.items():
        grid[row * MAP_W + col] = code
    records = [[0] * ENEMY_WORDS for _ in range(ENEMY_COUNT)]
    for n, record in enumerate(enemies):
        records[n] = record
    with open(path, "wb") as f:
        f.write(struct.pack("<%di" % len(grid), *grid))
        for record in records:
            f.write(struct.pack("<%di" % ENEMY_WORDS, *record))


def floor(row, first_col, last_col):
    return {(c, row): T_WALL1 for c in range(first_col, last_col + 1)}


def standing_enemy(col, row):
    # x, y, move (0: stands still), turn points, reserved words, alive 1, kind 1, dir 1.
    return [col * TILE, row * TILE, 0, -1, -1, -1, -1, 0, 0, 0, 0, 0, 1, 1, 1, 0]


def write_test_levels(folder):
    # The exit stands right of the start: holding Right wins within a few frames.
    write_level(os.path.join(folder, "win.maz"), {**floor(6, 0, 12), (2, 5): T_START, (3, 5): T_EXIT})
    # The exit stands left of the start: only Left wins here.
    write_level(os.path.join(folder, "win2.maz"), {**floor(6, 0, 12), (8, 5): T_START, (7, 5): T_EXIT})
    # An enemy stands on the start: three hits, 200 frames apart, lose the level.
    write_level(os.path.join(folder, "lose.maz"), {**floor(6, 0, 12), (2, 5): T_START},
                [standing_enemy(2, 5)])
    # A long floor with the exit far to the right: walking there takes more than twelve seconds.
    write_level(os.path.join(folder, "long.maz"), {**floor(10, 0, 99), (2, 9): T_START, (72, 9): T_EXIT})
    with open(os.path.join(folder, "tour.cpn"), "w") as f:
        f.write("win.maz\nwin2.maz\n-end\n")
    # An enemy stands on the start and the exit four cells to the right: standing still loses the level in
    # three hits, walking right at once wins it before the second.
    write_level(os.path.join(folder, "race.maz"), {**floor(6, 0, 12), (2, 5): T_START, (6, 5): T_EXIT},
                [standing_enemy(2, 5)])
    with open(os.path.join(folder, "race.cpn"), "w") as f:
        f.write("race.maz\nwin2.maz\n-end\n")
    with open(os.path.join(folder, "gap.cpn"), "w") as f:
        f.write("win.maz\nnowhere.maz\n-end\n")
    with open(os.path.join(folder, "notes.txt"), "w") as f:
        f.write("not a level\n")


def write_own_campaign(folder):
    """A campaign kept beside levels of its own, outside the game's folder, whose names the game's folder
    does not have: the one only Right wins, then the one only Left wins."""
    os.makedirs(folder, exist_ok=True)
    write_level(os.path.join(folder, "mine-right.maz"), {**floor(6, 0, 12), (2, 5): T_START, (3, 5): T_EXIT})
    write_level(os.path.join(folder, "mine-left.maz"), {**floor(6, 0, 12), (8, 5): T_START, (7, 5): T_EXIT})
    with open(os.path.join(folder, "mine.cpn"), "w") as f:
        f.write("mine-right.maz\nmine-left.maz\n-end\n")


def write_away_levels(folder):
    """Files outside the game's folder, for the command line: a level only Left wins, and a campaign whose
    names, found in the game's folder, come in the other order than tour.cpn's."""
    os.makedirs(folder, exist_ok=True)
    write_level(os.path.join(folder, "left.maz"), {**floor(6, 0, 12), (8, 5): T_START, (7, 5): T_EXIT})
    with open(os.path.join(folder, "back.cpn"), "w") as f:
        f.write("win2.maz\nwin.maz\n-end\n")


# --- the virtual server and the program ----------------------------------------------------------

def wait_for(what, test, bound):
    deadline = time.monotonic() + bound
    while True:
        result = test()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure("gave up after %.0f s waiting for %s" % (bound, what))
        time.sleep(POLL_S)


class Server:
    """Xvfb on a display number it chooses itself, so that runs side by side never clash."""

    def __init__(self, workdir, screen=XVFB_SCREEN):
        read_end, write_end = os.pipe()
        self.log = open(os.path.join(workdir, "xvfb.log"), "w")
        self.width, self.height = map(int, screen.split("x")[:2])
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                                      "-nolisten", "tcp", "-noreset"],
                                     pass_fds=(write_end,), stdout=self.log, stderr=self.log)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + SERVER_START_S
        while not number.endswith(b"\n"):
            if not select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))[0]:
                self.stop()
                raise Failure("Xvfb told no display number")
            chunk = os.read(read_end, 16)
            if not chunk:
                self.stop()
                raise Failure("Xvfb ended before it started")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        # Whatever the programs of a case keep at run time, a sound server's library among them, goes into
        # the case's own folder, and a machine without the variable set gets nothing left in its TMPDIR.
        runtime = os.path.join(workdir, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env = dict(os.environ, DISPLAY=self.display, XDG_RUNTIME_DIR=runtime)
        wait_for("the X server to answer", lambda: self.run(["xdpyinfo"], check=False).returncode == 0,
                 SERVER_START_S)
        # Repeated key presses would reach the file selector as extra letters.
        self.run(["xset", "r", "off"])

    def run(self, args, check=True):
        return subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=EXIT_WAIT_S,
                              check=check)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=EXIT_WAIT_S)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(timeout=EXIT_WAIT_S)
        self.log.close()


WINDOW_LINE = re.compile(r"^(\s*)(0x[0-9a-f]+) .*?(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$")


# How often, and how far apart, a start refused with "Text file busy" is tried again.
BUSY_TRIES = 50
BUSY_WAIT_S = 0.05


def start_program(command, **popen_args):
    """Popen, tried again while the program's file is busy: when runs side by side copy the game in
    threads, a process forked by one thread can hold another thread's freshly copied program open for
    writing for a moment, and starting it then fails with ETXTBSY."""
    for _ in range(BUSY_TRIES - 1):
        try:
            return subprocess.Popen(command, **popen_args)
        except OSError as e:
            if e.errno != errno.ETXTBSY:
                raise
            time.sleep(BUSY_WAIT_S)
    return subprocess.Popen(command, **popen_args)


class Game:
    """The keyhop program in a copy of the game folder, its window and its keyboard."""

    def __init__(self, args, workdir, wrapper=(), program=None, play_args=(), server=None, env=None,
                 screen=XVFB_SCREEN):
        """Starts a copy of the built game with the test levels, or program, from the root folder, on a
        server of its own or on the one given, which it leaves running; play_args go on its command line
        and env is added to its environment."""
        self.looks = args.looks
        self.args = args
        self.workdir = workdir
        self.own_server = server is None
        self.server = Server(workdir, screen) if server is None else server
        self.held_keys = []
        # Saved campaign progress lives in the run's folder: every case starts without any. The game's
        # sound goes to a device that plays nothing, through the sound system alone, unless the case
        # gives it one of its own: no case needs a sound server or a sound card.
        env = {**self.server.env, "KEYHOP_DISPLAY": "window", "KEYHOP_SCALE": "1",
               "XDG_STATE_HOME": os.path.join(workdir, "state"), "ALSA_CONFIG_PATH": null_sound(workdir),
               **args.extra_env, **(env or {})}
        if program is None:
            self.folder = os.path.join(workdir, "g")
            os.makedirs(self.folder, exist_ok=True)
            for name in ("keyhop", "tolvi2.dat") + args.extra_files:
                shutil.copy2(os.path.join(args.game_dir, name), self.folder)
            write_test_levels(self.folder)
            write_away_levels(os.path.join(workdir, "away"))
            write_own_campaign(os.path.join(workdir, "own"))
            program, cwd = os.path.join(self.folder, "keyhop"), workdir
        else:
            # The player's own settings stay out of it: an empty home and configuration folder.
            env.update(HOME=workdir, XDG_CONFIG_HOME=os.path.join(workdir, "config"))
            cwd = "/"
        self.stdout_path = os.path.join(workdir, "stdout")
        self.stdout = open(self.stdout_path, "wb")
        self.proc = start_program(list(wrapper) + [program] + list(play_args), env=env,
                                  stdin=subprocess.DEVNULL, stdout=self.stdout,
                                  stderr=open(os.path.join(workdir, "stderr"), "wb"), cwd=cwd)
        try:
            self.find_window()
        except BaseException:
            self.stop()
            raise

    def find_window(self):
        def picture():
            if self.proc.poll() is not None:
                raise Failure("keyhop ended with status %d before showing a window" % self.proc.returncode)
            tree = self.server.run(["xwininfo", "-root", "-tree"]).stdout.splitlines()
            found = None
            for i, line in enumerate(tree):
                m = WINDOW_LINE.match(line)
                if not m:
                    continue
                w, h = int(m.group(3)), int(m.group(4))
                # A window the server's size is the game in fullscreen, its picture centred in it.
                if (w, h) == (self.server.width, self.server.height):
                    scale = min(w // SCREEN_W, h // SCREEN_H)
                    inset_x, inset_y = (w - SCREEN_W * scale) // 2, (h - SCREEN_H * scale) // 2
                elif w % SCREEN_W or h % SCREEN_H or w // SCREEN_W != h // SCREEN_H:
                    continue
                else:
                    scale, inset_x, inset_y = w // SCREEN_W, 0, 0
                info = self.server.run(["xwininfo", "-id", m.group(2)]).stdout
                if "IsViewable" not in info:
                    continue
                # The top-level window holding it is the nearest line above it with less indentation.
                top = m.group(2)
                depth = len(m.group(1))
                for above in reversed(tree[:i]):
                    a = WINDOW_LINE.match(above)
                    if a and len(a.group(1)) < depth:
                        if "root window" in above:
                            break
                        top, depth = a.group(2), len(a.group(1))
                found = (m.group(2), top, int(m.group(5)) + inset_x, int(m.group(6)) + inset_y, scale)
            return found

        def focused():
            # The library may show one window and then another; the focus can only go to one that shows,
            # and without a window manager nobody but this harness gives it.
            found = picture()
            if found is None:
                return None
            focus = self.server.run(["xdotool", "windowfocus", "--sync", found[1]], check=False)
            # The library opens its window at 320 x 200 and then gives it its size: the window counts
            # once its place and size hold.
            time.sleep(WINDOW_SETTLE_S)
            return found if focus.returncode == 0 and picture() == found else None

        self.window, self.toplevel, self.left, self.top, self.scale = wait_for("the game's window with the focus",
                                                                               focused, WINDOW_WAIT_S)
        self.pointer_aside()

    def pointer_aside(self):
        """The pointer goes to the window's bottom-right corner, out of the way of everything probed."""
        self.xdo("mousemove", str(self.left + SCREEN_W * self.scale - 1), str(self.top + SCREEN_H * self.scale - 1))

    def again(self):
        """The program started once more in the same folder, with the same saved progress."""
        return Game(self.args, self.workdir)

    def xdo(self, *args):
        return self.server.run(["xdotool"] + list(args))

    def close_window(self):
        """The window manager's close request, as its close button sends it."""
        if not self.args.closer:
            raise Failure("closing the window needs --closer")
        self.server.run([self.args.closer, self.toplevel])

    def shot(self):
        data = subprocess.run(["xwd", "-root", "-silent"], env=self.server.env, capture_output=True,
                              timeout=EXIT_WAIT_S, check=True).stdout
        return picture(data, self.left, self.top, self.scale)

    def wait_screen(self, what, test, bound=SCREEN_WAIT_S):
        last = []

        def look():
            if self.proc.poll() is not None:
                raise Failure("keyhop ended with status %d while waiting for %s" % (self.proc.returncode, what))
            last[:] = [self.shot()]
            return last[0] if test(last[0]) else None

        try:
            return wait_for(what, look, bound)
        except Failure:
            if last:
                last[0].save(os.path.join(self.workdir, "last-screen.xwd"))
            raise

    def type_text(self, text):
        self.xdo("type", "--delay", str(TYPE_DELAY_MS), text)

    def tap(self, key):
        self.xdo("keydown", key)
        time.sleep(TAP_S)
        self.xdo("keyup", key)

    def hold(self, key):
        self.xdo("keydown", key)
        self.held_keys.append(key)

    def release(self, key):
        self.xdo("keyup", key)
        self.held_keys.remove(key)

    def wait_exit(self, bound=EXIT_WAIT_S):
        try:
            status = self.proc.wait(timeout=bound)
        except subprocess.TimeoutExpired:
            raise Failure("keyhop did not end within %.0f s" % bound)
        for key in list(self.held_keys):
            self.release(key)
        self.stdout.close()
        with open(self.stdout_path, "rb") as f:
            return status, f.read().decode(errors="replace")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(timeout=EXIT_WAIT_S)
        if not self.stdout.closed:
            self.stdout.close()
        if self.own_server:
            self.server.stop()


# --- what the screens show -----------------------------------------------------------------------

def selector_shown(looks):
    return lambda shot: shot.find_text(looks, "Enter a file (.maz or .cpn)") is not None


def play_screen(looks, health="3"):
    """A level's frame: the play area mostly background, the status strip with the health and no ammo."""
    bg, black, text = looks.rgb(COL_BACKGROUND), looks.rgb(COL_BLACK), looks.rgb(COL_STATUS_TEXT)

    def test(shot):
        return (shot.share(bg, 0, 0, SCREEN_W, PLAY_H) > 0.8
                and shot.all_near(black, 0, PLAY_H, SCREEN_W, STATUS_TEXT_Y)
                and shot.all_near(black, 200, PLAY_H, SCREEN_W, SCREEN_H)
                and shot.text_at(looks, "health=" + health, 0, STATUS_TEXT_Y, text, black, TEXT_ROWS_SHOWN)
                and shot.text_at(looks, "=0", AMMO_TEXT_X, STATUS_TEXT_Y, text, black, TEXT_ROWS_SHOWN))
    return test


def end_screen(looks, message):
    """The losing or winning screen: all colour 4 but for its two centred lines of text."""
    paper, ink, black = looks.rgb(COL_END_SCREEN), looks.rgb(COL_BACKGROUND), looks.rgb(COL_BLACK)
    hint = "ESC=Quit     ENTER=Continue"

    def test(shot):
        return (shot.all_near(paper, 0, 0, SCREEN_W, MESSAGE_Y)
                and shot.all_near(paper, 0, HINT_Y + GLYPH, SCREEN_W, SCREEN_H)
                and shot.text_at(looks, message, SCREEN_W // 2 - GLYPH * len(message) // 2, MESSAGE_Y, ink, black)
                and shot.text_at(looks, hint, SCREEN_W // 2 - GLYPH * len(hint) // 2, HINT_Y, ink, black))
    return test


WIN, LOST = "YOU WIN!!!!!", "YOU LOST!!!!!"


def choose(game, name):
    """Types a name after the folder that the selector's edit box starts with, and takes it."""
    game.wait_screen("the file selector", selector_shown(game.looks))
    time.sleep(SELECTOR_SETTLE_S)
    game.type_text(name)
    game.tap("Return")


def expect_end(game, status, stdout=""):
    got_status, got_stdout = game.wait_exit()
    if got_status != status or got_stdout != stdout:
        raise Failure("keyhop ended with status %d and printed %r; expected status %d and %r"
                      % (got_status, got_stdout, status, stdout))


def continue_to_level(game, looks, health="3"):
    """Enter held on an end screen until the next level's first frame shows."""
    game.hold("Return")
    game.wait_screen("the next level", play_screen(looks, health))
    game.release("Return")


def walk_to_win(game, looks, key):
    game.hold(key)
    game.wait_screen("the winning screen", end_screen(looks, WIN))
    game.release(key)


# --- the cases -----------------------------------------------------------------------------------

def case_selector(game):
    looks = game.looks
    shot = game.wait_screen("the file selector", selector_shown(looks))
    for name in ("win.maz", "lose.maz", "tour.cpn"):
        if shot.find_text(looks, name) is None:
            raise Failure("the file selector does not list " + name)
    for name in ("notes.txt", "tolvi2.dat"):
        if shot.find_text(looks, name) is not None:
            raise Failure("the file selector lists " + name)
    game.tap("Escape")
    expect_end(game, 0)


def case_cancel(game):
    shot = game.wait_screen("the file selector", selector_shown(game.looks))
    at = shot.find_text(game.looks, "Cancel")
    if at is None:
        raise Failure("no Cancel button")
    x = game.left + (at[0] + GLYPH * 3) * game.scale
    y = game.top + (at[1] + GLYPH // 2) * game.scale
    game.xdo("mousemove", str(x), str(y))
    game.xdo("mousedown", "1")
    time.sleep(TAP_S)
    game.xdo("mouseup", "1")
    expect_end(game, 0)


def case_single_win(game):
    looks = game.looks
    choose(game, "win.maz")
    game.wait_screen("the level's first frame", play_screen(looks))
    walk_to_win(game, looks, "Right")
    game.hold("Return")
    expect_end(game, 0)


def case_lose_replay(game):
    looks = game.looks
    choose(game, "lose.maz")
    # The enemy's first hit comes in the first frame.
    game.wait_screen("the level's first frame", play_screen(looks, "2"))
    game.wait_screen("the losing screen", end_screen(looks, LOST))
    continue_to_level(game, looks, "2")
    # The same level again: its enemy takes the three points once more.
    game.wait_screen("the losing screen again", end_screen(looks, LOST))
    game.hold("Escape")
    expect_end(game, 0)


def play_two_level_campaign(game, name):
    """Chooses the campaign name and wins both its levels, the second by walking Left."""
    looks = game.looks
    choose(game, name)
    game.wait_screen("the first level", play_screen(looks))
    walk_to_win(game, looks, "Right")
    continue_to_level(game, looks)
    # The second level's exit lies to the left, so only that level is won by Left.
    walk_to_win(game, looks, "Left")
    game.hold("Return")
    expect_end(game, 0)


def case_campaign(game):
    play_two_level_campaign(game, "tour.cpn")


def case_own_campaign(game):
    """A campaign in a folder of its own, chosen in the selector: its names are found beside it."""
    play_two_level_campaign(game, "../own/mine.cpn")


def case_esc_play(game):
    choose(game, "win.maz")
    game.wait_screen("the level's first frame", play_screen(game.looks))
    game.hold("Escape")
    expect_end(game, 0)


def wait_message_box(game, text, buttons=("OK",)):
    """The library's alert box with the text, word-wrapped as the game does it, and its buttons. The
    box draws the pointer where the library last saw it, so it is moved aside once more."""
    lines = textwrap.wrap(text, BOX_COLUMNS, break_long_words=False, break_on_hyphens=False) + list(buttons)

    def shown(shot):
        game.pointer_aside()
        return all(shot.find_text(game.looks, line) is not None for line in lines)
    return game.wait_screen("the message box", shown)


BUTTON_TEXT_INSET = 3  # a button's frame lies this many rows above its text


def expect_spaced_box(game, shot, text, buttons=("OK",)):
    """The box's lines stand apart, and a whole line of space lies between its text and its buttons."""
    lines = textwrap.wrap(text, BOX_COLUMNS, break_long_words=False, break_on_hyphens=False)
    tops = [shot.find_text(game.looks, line)[1] for line in lines]
    # The last button's words are in no line of the game's boxes.
    button_top = shot.find_text(game.looks, buttons[-1])[1] - BUTTON_TEXT_INSET
    if any(b - a <= GLYPH for a, b in zip(tops, tops[1:])):
        raise Failure("the box's lines touch: rows %s" % tops)
    if button_top - (tops[-1] + GLYPH) < GLYPH:
        raise Failure("less than a line between the box's text (row %d) and its buttons (row %d)"
                      % (tops[-1], button_top))


def click_text(game, shot, text):
    at = shot.find_text(game.looks, text)
    x = game.left + (at[0] + GLYPH * len(text) // 2) * game.scale
    y = game.top + (at[1] + GLYPH // 2) * game.scale
    game.xdo("mousemove", str(x), str(y))
    game.xdo("mousedown", "1")
    time.sleep(TAP_S)
    game.xdo("mouseup", "1")


def selector_again(game, box_text):
    """The file selector shown once more after the box with box_text, which is gone."""
    first_line = textwrap.wrap(box_text, BOX_COLUMNS, break_long_words=False, break_on_hyphens=False)[0]

    def shown(shot):
        return selector_shown(game.looks)(shot) and shot.find_text(game.looks, first_line) is None
    return game.wait_screen("the file selector again", shown)


def case_missing_level(game):
    """A mistyped name chosen after the window opened: its message in a box in the window too (M24), then
    the selector again (M51); Esc there ends with the box's status."""
    choose(game, "missing.maz")
    missing = os.path.join(game.folder, "missing.maz")
    shot = wait_message_box(game, "%s does not exits." % missing)
    expect_spaced_box(game, shot, "%s does not exits." % missing)
    game.tap("Return")
    selector_again(game, "%s does not exits." % missing)
    game.tap("Escape")
    expect_end(game, 1, "\n%s does not exits.  " % missing)


def case_no_extension(game):
    """A name without an extension: its box, then the selector again, where a real level plays."""
    looks = game.looks
    choose(game, "notes.txt")
    text = "%s is neither a level (.maz) nor a campaign (.cpn)." % os.path.join(game.folder, "notes.txt")
    wait_message_box(game, text)
    game.tap("Return")
    choose(game, "win.maz")
    game.wait_screen("the level's first frame", play_screen(looks))
    walk_to_win(game, looks, "Right")
    game.hold("Return")
    expect_end(game, 0)


def case_missing_campaign(game):
    """A missing campaign: its box, then the selector again, whose Cancel ends with the box's status."""
    choose(game, "missing.cpn")
    missing = os.path.join(game.folder, "missing.cpn")
    shot = wait_message_box(game, "%s does not exits." % missing)
    click_text(game, shot, "OK")
    click_text(game, selector_again(game, "%s does not exits." % missing), "Cancel")
    expect_end(game, 1, "\n%s does not exits.  " % missing)


def case_missing_next(game):
    """A campaign whose second level is missing: the box comes after Enter on the first winning screen,
    and then the selector again."""
    looks = game.looks
    choose(game, "gap.cpn")
    game.wait_screen("the first level", play_screen(looks))
    walk_to_win(game, looks, "Right")
    game.tap("Return")
    wait_message_box(game, "nowhere.maz does not exits.")
    game.tap("Return")
    selector_again(game, "nowhere.maz does not exits.")
    game.tap("Escape")
    expect_end(game, 1, "\nnowhere.maz does not exits.  ")


def case_mistyped_away(game):
    """A name mistyped in another folder: the selector comes back on that folder, where the name alone
    then chooses the campaign kept there."""
    looks = game.looks
    choose(game, "../own/mien.cpn")
    # The selector hands back the path it shows, without the "..".
    missing = os.path.normpath(os.path.join(game.folder, "../own/mien.cpn"))
    wait_message_box(game, "%s does not exits." % missing)
    game.tap("Return")
    if selector_again(game, "%s does not exits." % missing).find_text(looks, "mine.cpn") is None:
        raise Failure("the file selector is not on the folder of the mistyped name")
    choose(game, "mine.cpn")
    game.wait_screen("the campaign's first level", play_screen(looks))
    game.hold("Escape")
    expect_end(game, 0, "\n%s does not exits.  " % missing)


def case_cli_level(game):
    """keyhop away/left.maz, started in the folder above away/: that level, without the selector (M26)."""
    looks = game.looks
    game.wait_screen("the level's first frame", play_screen(looks))
    walk_to_win(game, looks, "Left")
    game.hold("Return")
    expect_end(game, 0)


def case_cli_campaign(game):
    """keyhop away/back.cpn: its first level is the one only Left wins, then the one only Right wins."""
    looks = game.looks
    game.wait_screen("the first level", play_screen(looks))
    walk_to_win(game, looks, "Left")
    continue_to_level(game, looks)
    walk_to_win(game, looks, "Right")
    game.hold("Return")
    expect_end(game, 0)


COL_SELECTED_TEXT, COL_SELECTED_BAR = 15, 49


def case_selector_readable(game):
    """The selected row of the file list shows its name whole, white on the blue bar, with no dots over
    its letters: first with the edit box focused, then with the list focused, then on the next row (M32)."""
    looks = game.looks
    text, bar, plain = looks.rgb(COL_SELECTED_TEXT), looks.rgb(COL_SELECTED_BAR), looks.rgb(COL_BLACK)
    game.wait_screen("the file selector", selector_shown(looks))
    # The library draws the dialog once before the game's colours take over its list.
    x, y = game.wait_screen("../ in the file list", lambda shot: shot.find_text(looks, "../") is not None).find_text(looks, "../")

    def row_readable(shot, row_y):
        # The bar runs on past the name; the name is checked glyph by glyph on it.
        return shot.all_near(bar, x + GLYPH * 12, row_y, x + GLYPH * 20, row_y + GLYPH)
    game.wait_screen("the selected ../ white on the bar",
                     lambda shot: row_readable(shot, y) and shot.text_at(looks, "../", x, y, text, bar))
    game.tap("Tab")
    game.wait_screen("../ still readable with the list focused",
                     lambda shot: row_readable(shot, y) and shot.text_at(looks, "../", x, y, text, bar))
    game.tap("Down")
    game.wait_screen("the bar on the next row, ../ plain again",
                     lambda shot: row_readable(shot, y + GLYPH) and shot.all_near(plain, x + GLYPH * 3, y, x + GLYPH * 6, y + GLYPH)
                     and not shot.text_at(looks, "../", x, y, text, bar))
    game.tap("Escape")
    expect_end(game, 0)


PAUSE_STILL_S = 1.0


def paused_shown(looks):
    return lambda shot: shot.find_text(looks, "PAUSED") is not None


def expect_still(game, what):
    """Two pictures a second apart are the same."""
    first = game.shot()
    time.sleep(PAUSE_STILL_S)
    if game.shot().rows != first.rows:
        raise Failure("the picture moved while paused (%s)" % what)
    return first


def case_pause(game):
    """P freezes the picture under its caption and P again plays on; losing the focus pauses too, and the
    focus coming back does not resume; Esc quits while paused (M31)."""
    looks = game.looks
    choose(game, "long.maz")
    game.wait_screen("the level's first frame", play_screen(looks))
    game.hold("Right")
    game.tap("p")
    frozen = game.wait_screen("the pause caption", paused_shown(looks))
    expect_still(game, "pause key")
    game.tap("p")
    game.wait_screen("play going on", lambda shot: shot.rows != frozen.rows and not paused_shown(looks)(shot))

    root = re.search(r"Window id: (0x[0-9a-f]+)", game.server.run(["xwininfo", "-root"]).stdout).group(1)
    game.xdo("windowfocus", "--sync", root)
    game.wait_screen("the pause caption after the focus went", paused_shown(looks))
    game.xdo("windowfocus", "--sync", game.toplevel)
    expect_still(game, "focus back")
    game.tap("Escape")
    expect_end(game, 0)


def quick_tap(game, key):
    """A press and its release sent together: both reach the game between two of its frames."""
    game.xdo("key", "--delay", "0", key)


def case_quick_keys(game):
    """Keys let go before the next frame still count for one frame: P pauses and plays on, Esc quits
    (M48)."""
    looks = game.looks
    choose(game, "long.maz")
    game.wait_screen("the level's first frame", play_screen(looks))
    game.hold("Right")
    quick_tap(game, "p")
    frozen = game.wait_screen("the pause caption after a quick tap", paused_shown(looks))
    expect_still(game, "quick pause key")
    quick_tap(game, "p")
    game.wait_screen("play going on after a quick tap",
                     lambda shot: shot.rows != frozen.rows and not paused_shown(looks)(shot))
    quick_tap(game, "Escape")
    expect_end(game, 0)


def case_quick_keys_won(game):
    """On the winning screen too the game takes the window's events once a frame, and Enter let go before
    the next look still leaves the screen: a single level's run ends (M48)."""
    choose(game, "win.maz")
    game.wait_screen("the level's first frame", play_screen(game.looks))
    walk_to_win(game, game.looks, "Right")
    quick_tap(game, "Return")
    expect_end(game, 0)


def win_first_level_and_quit(game):
    choose(game, "tour.cpn")
    game.wait_screen("the first level", play_screen(game.looks))
    walk_to_win(game, game.looks, "Right")
    game.tap("Escape")
    expect_end(game, 0)


CONTINUE_AT_2 = "Continue at level 2 (win2.maz)?"
PROGRESS_BUTTONS = ("Continue", "Start over")


def case_progress_continue(game):
    """Level 1 of tour.cpn won, then quit: the next start offers level 2, which only Left wins; played to
    "-end", the campaign starts at level 1 again, which only Right wins, with no question asked (M25)."""
    looks = game.looks
    win_first_level_and_quit(game)
    second = game.again()
    try:
        choose(second, "tour.cpn")
        wait_message_box(second, CONTINUE_AT_2, PROGRESS_BUTTONS)
        second.tap("Return")
        second.wait_screen("the second level", play_screen(looks))
        walk_to_win(second, looks, "Left")
        second.hold("Return")
        expect_end(second, 0)
    finally:
        second.stop()
    third = game.again()
    try:
        choose(third, "tour.cpn")
        third.wait_screen("the first level", play_screen(looks))
        walk_to_win(third, looks, "Right")
        third.tap("Escape")
        expect_end(third, 0)
    finally:
        third.stop()


def case_progress_start_over(game):
    looks = game.looks
    win_first_level_and_quit(game)
    second = game.again()
    try:
        choose(second, "tour.cpn")
        shot = wait_message_box(second, CONTINUE_AT_2, PROGRESS_BUTTONS)
        expect_spaced_box(second, shot, CONTINUE_AT_2, PROGRESS_BUTTONS)
        click_text(second, shot, "Start over")
        second.wait_screen("the first level", play_screen(looks))
        walk_to_win(second, looks, "Right")
        second.tap("Escape")
        expect_end(second, 0)
    finally:
        second.stop()


# --- closing the window --------------------------------------------------------------------------

def case_close_selector(game):
    """Closing the window in the file selector cancels it, as Esc does (M17)."""
    game.wait_screen("the file selector", selector_shown(game.looks))
    game.close_window()
    expect_end(game, 0)


def case_close_message(game):
    """Closing the window on a message box ends the game with the message's status (M17)."""
    choose(game, "missing.maz")
    missing = os.path.join(game.folder, "missing.maz")
    wait_message_box(game, "%s does not exits." % missing)
    game.close_window()
    expect_end(game, 1, "\n%s does not exits.  " % missing)


def case_close_play(game):
    choose(game, "win.maz")
    game.wait_screen("the level's first frame", play_screen(game.looks))
    game.close_window()
    expect_end(game, 0)


def case_close_won(game):
    """Closing the window on the winning screen ends the run, as Esc does there."""
    choose(game, "win.maz")
    game.wait_screen("the level's first frame", play_screen(game.looks))
    walk_to_win(game, game.looks, "Right")
    game.close_window()
    expect_end(game, 0)


def case_close_progress(game):
    """Closing the window on the campaign's question takes Start over, as Esc does, and play then ends at
    once: the saved place is asked for again on the next start."""
    win_first_level_and_quit(game)
    for _ in range(2):
        again = game.again()
        try:
            choose(again, "tour.cpn")
            wait_message_box(again, CONTINUE_AT_2, PROGRESS_BUTTONS)
            again.close_window()
            expect_end(again, 0)
        finally:
            again.stop()


CLOSE_CASES = {"close_selector": case_close_selector, "close_message": case_close_message,
               "close_play": case_close_play, "close_won": case_close_won, "close_progress": case_close_progress,
               "close_record": lambda game: case_close_record(game)}


def install_tree(build_dir, workdir):
    """Installs the build under a prefix, then moves the whole tree; returns the moved launcher."""
    prefix, moved = os.path.join(workdir, "prefix"), os.path.join(workdir, "moved")
    subprocess.run(["cmake", "--install", build_dir, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL, timeout=EXIT_WAIT_S)
    os.rename(prefix, moved)
    return os.path.join(moved, "bin", "keyhop")


def case_installed(game):
    """The launcher starts the game in its own folder: the selector lists the shipped levels there."""
    looks = game.looks
    shot = game.wait_screen("the file selector", selector_shown(looks))
    if shot.find_text(looks, FIRST_SHIPPED_LEVEL) is None:
        raise Failure("the file selector does not list " + FIRST_SHIPPED_LEVEL)
    choose(game, FIRST_SHIPPED_LEVEL)
    game.wait_screen("the level's first frame", play_screen(looks))
    game.hold("Escape")
    expect_end(game, 0)


# --- the sound: the sound system's file plugin takes what the game plays ------------------------------

SOUND_FILE = "sound.wav"
SOUND_LOUD = 1000      # a sample this far from the silence level is heard
SOUND_MIN_LOUD_S = 0.4  # the winning screen's four notes last 0.6 s
ALSA_TO_FILE = """pcm.!default {
  type file
  slave.pcm { type null }
  file "%s"
  format "wav"
}
"""
# A device that cannot be opened on any machine.
ALSA_NO_DEVICE = "pcm.!default { type hw card 31 }\n"
ALSA_NULL = "pcm.!default { type null }\n"


def null_sound(workdir):
    """A sound system set-up whose default device takes the sound and plays nothing."""
    config = os.path.join(workdir, "asound-null.conf")
    with open(config, "w") as f:
        f.write(ALSA_NULL)
    return config


def prepare_sound(args, workdir, what):
    """The sound datafile beside the game, and the sound system set up for the case."""
    args.extra_files = ("keyhop-sound.dat",)
    config = os.path.join(workdir, "asound.conf")
    with open(config, "w") as f:
        f.write(ALSA_NO_DEVICE if what == "sound_no_device" else ALSA_TO_FILE % os.path.join(workdir, SOUND_FILE))
    args.extra_env["ALSA_CONFIG_PATH"] = config
    args.extra_env["KEYHOP_SOUND"] = "off" if what == "sound_off" else "on"


def loud_seconds(path):
    """How long the written sound is away from its silence level, and its peak, from its WAV header on."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:16] != b"WAVEfmt ":
        raise Failure("%s is not a WAV file" % path)
    channels, rate = struct.unpack_from("<HI", data, 22)
    bits = struct.unpack_from("<H", data, 34)[0]
    start = data.index(b"data", 36) + 8
    if bits != 16:
        raise Failure("%d-bit sound written" % bits)
    count = (len(data) - start) // 2
    samples = struct.unpack_from("<%dH" % count, data, start)
    silence = statistics.mode(samples)
    # Silence may be written as signed or as unsigned values: distances are taken around the circle.
    away = [abs(((v - silence + 32768) & 0xFFFF) - 32768) for v in samples]
    loud = sum(1 for a in away if a > SOUND_LOUD)
    return loud / channels / rate, max(away), count / channels / rate


def case_sound(game):
    looks = game.looks
    choose(game, "win.maz")
    game.wait_screen("the level's first frame", play_screen(looks))
    walk_to_win(game, looks, "Right")
    # The winning screen's notes are mixed before the program ends.
    time.sleep(1.0)
    game.hold("Return")
    expect_end(game, 0)
    path = os.path.join(game.workdir, SOUND_FILE)
    if not os.path.exists(path):
        raise Failure("no sound was written")
    loud, peak, length = loud_seconds(path)
    print("sound written: %.2f s, %.2f s of it loud, peak %d" % (length, loud, peak))
    if length < loud or loud < SOUND_MIN_LOUD_S:
        raise Failure("%.2f s of sound heard, %.2f s expected at least" % (loud, SOUND_MIN_LOUD_S))


def case_quiet(game):
    """Sound off, or no device: the game plays as ever, says nothing and writes no sound."""
    looks = game.looks
    choose(game, "win.maz")
    game.wait_screen("the level's first frame", play_screen(looks))
    walk_to_win(game, looks, "Right")
    game.hold("Return")
    expect_end(game, 0)
    with open(os.path.join(game.workdir, "stderr"), "rb") as f:
        said = f.read()
    if said:
        raise Failure("keyhop said on standard error: %r" % said)
    if os.path.exists(os.path.join(game.workdir, SOUND_FILE)):
        raise Failure("sound was written")


SOUND_CASES = {"sound": case_sound, "sound_off": case_quiet, "sound_no_device": case_quiet}


# --- the enlarged picture: exact blocks of the frame's pixels in the palette's colours --------------

def whole_picture(game):
    """The window's picture at its full size, as RGB bytes row after row."""
    xwd = subprocess.run(["xwd", "-root", "-silent"], env=game.server.env, capture_output=True,
                         timeout=EXIT_WAIT_S, check=True).stdout
    w, h = SCREEN_W * game.scale, SCREEN_H * game.scale
    rgb = subprocess.run(["convert", "xwd:-", "-crop", "%dx%d+%d+%d" % (w, h, game.left, game.top), "+repage",
                          "-depth", "8", "rgb:-"], input=xwd, capture_output=True, timeout=EXIT_WAIT_S,
                         check=True).stdout
    if len(rgb) != w * h * 3:
        raise Failure("the screenshot holds no picture of %dx%d" % (w, h))
    return rgb


def enlarged(rows, scale):
    """320 x 200 pixels of RGB bytes, each a block of scale x scale, as whole_picture gives them."""
    return b"".join(b"".join(p * scale for p in row) * scale for row in rows)


def first_difference(got, want, scale):
    at = next(i for i in range(len(want)) if got[i] != want[i]) // 3
    w = SCREEN_W * scale
    return "screen pixel %d,%d" % (at % w, at // w)


def frame_rows(game, replay, frame):
    """A frame of the game in its folder as the headless runner draws it, in the window's colours."""
    runner = os.path.join(game.folder, "keyhop-replay")
    shutil.copy2(os.path.join(game.args.game_dir, "keyhop-replay"), runner)
    with open(os.path.join(game.workdir, "reference.rep"), "w") as f:
        f.write(replay)
    bmp = os.path.join(game.workdir, "reference.bmp")
    subprocess.run([runner, "--frame", str(frame), bmp, "tour.cpn", os.path.join(game.workdir, "reference.rep")],
                   cwd=game.folder, capture_output=True, timeout=EXIT_WAIT_S, check=True)
    return bmp_rows(game, bmp)


def bmp_indices(bmp):
    """The runner's picture in a .bmp file, its rows of palette indices from the top."""
    with open(bmp, "rb") as f:
        data = f.read()
    # An 8-bit picture, rows bottom up, each padded to four bytes.
    start, = struct.unpack("<I", data[10:14])
    w, h = struct.unpack("<ii", data[18:26])
    if (w, h, data[28]) != (SCREEN_W, SCREEN_H, 8):
        raise Failure("the runner's picture is not 320 x 200 at 8 bits")
    stride = (w + 3) // 4 * 4
    return [data[start + (h - 1 - y) * stride:][:w] for y in range(h)]


def bmp_rows(game, bmp):
    """The runner's picture in a .bmp file, in the window's colours."""
    return [[game.looks.shown[i] for i in row] for row in bmp_indices(bmp)]


def wait_picture(game, what, rows):
    want = enlarged(rows, game.scale)
    last = []

    def same():
        last[:] = [whole_picture(game)]
        return last[0] == want

    try:
        wait_for(what, same, SCREEN_WAIT_S)
    except Failure:
        raise Failure("%s: the window never showed the runner's frame enlarged, first off at %s"
                      % (what, first_difference(last[0], want, game.scale)))


def case_scaled_pictures(game):
    """At scale 4 the window shows exactly each pixel of the frame as a block of 4 x 4 in the colours
    the palette gives: the selector, a level's frame and the winning screen."""
    looks = game.looks
    game.wait_screen("the file selector", selector_shown(looks))
    got = whole_picture(game)
    w = SCREEN_W * game.scale
    rows = [[got[(y * game.scale * w + x * game.scale) * 3:][:3] for x in range(SCREEN_W)] for y in range(SCREEN_H)]
    if got != enlarged(rows, game.scale):
        raise Failure("the selector is not an exact enlargement: %s"
                      % first_difference(got, enlarged(rows, game.scale), game.scale))
    colours = set(looks.shown.values())
    if any(p not in colours for row in rows for p in row):
        raise Failure("the selector shows a colour outside the palette")
    choose(game, "tour.cpn")
    # Standing still on the first level, then walking right onto the winning screen, which waits.
    wait_picture(game, "the first level standing", frame_rows(game, "300 .\n", 300))
    won = frame_rows(game, "8 .\n100 R\n", 108)
    game.hold("Right")
    wait_picture(game, "the winning screen", won)
    game.release("Right")
    game.hold("Escape")
    expect_end(game, 0)


# A window of 1280 x 800 on a desktop with room for it.
SCALED_CASES = {"scaled_pictures": case_scaled_pictures, "watch_frame": lambda game: case_watch_frame(game)}
SCALED_SCREEN = "1920x1080x24"
SCALED_ENV = {"KEYHOP_SCALE": "4"}


# --- the window on a desktop with a window manager ----------------------------------------------

DESKTOP_SCREEN = "1700x1100x24"  # fullscreen at 5, with a margin of black around the picture
DESKTOP_ENV = {"KEYHOP_SCALE": "2", "KEYHOP_SOUND": "off"}
DESKTOP_ARGS = ["g/tour.cpn"]
KEY_HOLD_S = 0.2  # the window manager's keyboard needs a key held a while
ICON_SIZES = (16, 32, 64, 128)
INSTALLED_ICON_SIZES = (64, 128)
ODD_SIZE = (1001, 703)  # scale 3, 41 columns and 103 rows of black around the picture


class Desktop:
    """An X server with openbox on it, and keyhop's window there, found by its class and title."""

    def __init__(self, args, workdir, env=None):
        self.server = Server(workdir, DESKTOP_SCREEN)
        self.log = open(os.path.join(workdir, "openbox.log"), "w")
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=dict(self.server.env, HOME=workdir),
                                   stdout=self.log, stderr=self.log)
        self.game = None
        try:
            wait_for("the window manager", lambda: "window id" in self.server.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False).stdout, SERVER_START_S)
            self.config = os.path.join(workdir, "config")
            self.game = Game(args, workdir, server=self.server, play_args=DESKTOP_ARGS,
                             env={**DESKTOP_ENV, "XDG_CONFIG_HOME": self.config, **(env or {})})
            self.window = wait_for("keyhop's managed window", lambda: self.managed_window(), WINDOW_WAIT_S)
        except BaseException:
            self.stop()
            raise

    def managed_window(self):
        found = self.server.run(["xdotool", "search", "--class", "keyhop"], check=False).stdout.split()
        for w in found:
            if "WM_NAME(STRING)" in self.server.run(["xprop", "-id", w, "WM_NAME"], check=False).stdout:
                return w
        return None

    def drawing_window(self):
        """The window the picture is drawn in: keyhop's other window, inside the managed one."""
        found = self.server.run(["xdotool", "search", "--class", "keyhop"], check=False).stdout.split()
        return next(w for w in found if w != self.window)

    def prop(self, name, *options):
        return self.server.run(["xprop", "-id", self.window] + list(options) + [name]).stdout

    def activate(self):
        """The window active, as the window manager gives the keyboard only to it."""
        self.game.xdo("windowactivate", "--sync", self.window)
        wait_for("keyhop's window active", lambda: self.game.xdo("getactivewindow").stdout.strip() == self.window,
                 SCREEN_WAIT_S)

    def key(self, *keys):
        """keys pressed together, with the window active, and held long enough to be seen."""
        self.activate()
        for k in keys:
            self.game.xdo("keydown", k)
        time.sleep(KEY_HOLD_S)
        for k in reversed(keys):
            self.game.xdo("keyup", k)

    def size(self):
        out = self.server.run(["xwininfo", "-id", self.window]).stdout
        return (int(re.search(r"Width: (\d+)", out).group(1)), int(re.search(r"Height: (\d+)", out).group(1)))

    def wait_size(self, what, size):
        wait_for(what, lambda: self.size() == size, SCREEN_WAIT_S)

    def picture_place(self):
        """Where the picture lies on the screen and its scale, for the window's size now."""
        out = self.server.run(["xwininfo", "-id", self.window]).stdout
        x = int(re.search(r"Absolute upper-left X: +(-?\d+)", out).group(1))
        y = int(re.search(r"Absolute upper-left Y: +(-?\d+)", out).group(1))
        w, h = self.size()
        scale = min(w // SCREEN_W, h // SCREEN_H)
        return x + (w - SCREEN_W * scale) // 2, y + (h - SCREEN_H * scale) // 2, scale, (x, y, w, h)

    def wait_centred(self, what, rows):
        """The window shows rows enlarged by the largest whole number that fits it, centred on black."""
        last = []

        def shown():
            left, top, scale, (x, y, w, h) = self.picture_place()
            self.game.left, self.game.top, self.game.scale = left, top, scale
            xwd = subprocess.run(["xwd", "-root", "-silent"], env=self.server.env, capture_output=True,
                                 timeout=EXIT_WAIT_S, check=True).stdout
            whole = subprocess.run(["convert", "xwd:-", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-depth",
                                    "8", "rgb:-"], input=xwd, capture_output=True, timeout=EXIT_WAIT_S,
                                   check=True).stdout
            inner_x, inner_y = left - x, top - y
            want = enlarged(rows, scale)
            got = b"".join(whole[((inner_y + r) * w + inner_x) * 3:][:SCREEN_W * scale * 3]
                           for r in range(SCREEN_H * scale))
            # Every other window pixel, seven apart, is black.
            pw, ph = SCREEN_W * scale, SCREEN_H * scale
            margins = [whole[(r * w + c) * 3:][:3] for r in range(0, h, 7) for c in range(0, w, 7)
                       if not (inner_x <= c < inner_x + pw and inner_y <= r < inner_y + ph)]
            last[:] = [(scale, got, want, margins, w, h, xwd)]
            return got == want and all(m == b"\0\0\0" for m in margins)

        try:
            wait_for(what, shown, SCREEN_WAIT_S)
        except Failure:
            scale, got, want, margins, w, h, xwd = last[0]
            with open(os.path.join(self.game.workdir, "last-screen.xwd"), "wb") as f:
                f.write(xwd)
            off = first_difference(got, want, scale) if got != want else "the margins, not black"
            raise Failure("%s: a %dx%d window did not show the runner's frame at %dx centred, first off at %s"
                          % (what, w, h, scale, off))

    def settings(self):
        path = os.path.join(self.config, "keyhop", "keyhop.cfg")
        if not os.path.exists(path):
            return ""
        with open(path) as f:
            return f.read()

    def stop(self):
        if self.game is not None:
            self.game.stop()
        if self.wm.poll() is None:
            self.wm.terminate()
            self.wm.wait(timeout=EXIT_WAIT_S)
        self.log.close()
        self.server.stop()


def icons_of(prop_text):
    """The icons of an _NET_WM_ICON property as xprop prints it: {size: [ARGB, ...]}."""
    numbers = [int(n) for n in re.findall(r"\d+", prop_text.split("=", 1)[1])] if "=" in prop_text else []
    icons, i = {}, 0
    while i + 2 <= len(numbers):
        w, h = numbers[i], numbers[i + 1]
        icons[w] = numbers[i + 2:i + 2 + w * h]
        i += 2 + w * h
    return icons


def installed_icon(args, size):
    """The installed icon that keyhop-icon drew, as ARGB numbers."""
    path = os.path.join(os.path.dirname(os.path.abspath(args.game_dir)), "packaging", "icon-%d.png" % size)
    rgba = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, timeout=EXIT_WAIT_S,
                          check=True).stdout
    pixels = [rgba[i:i + 4] for i in range(0, len(rgba), 4)]
    return [0 if p[3] == 0 else p[3] << 24 | p[0] << 16 | p[1] << 8 | p[2] for p in pixels]


def standing_frame(desk):
    """The runner's frame of the first level standing, with the window active and playing: the window
    manager's focus going elsewhere at the start pauses the game, which P then lets play on."""
    desk.activate()
    time.sleep(WINDOW_SETTLE_S)
    if paused_shown(desk.game.looks)(desk.game.shot()):
        desk.key("p")
    return frame_rows(desk.game, "300 .\n", 300)


def case_desktop_window(args, workdir):
    """Under a window manager the window is keyhop's: its class, its title with the level's name, and
    the installed icon's picture as its icon at several sizes."""
    desk = Desktop(args, workdir)
    try:
        desk.game.wait_screen("the first level", play_screen(desk.game.looks))
        wm_class = desk.prop("WM_CLASS")
        if '"keyhop", "keyhop"' not in wm_class:
            raise Failure("the window's class is %s" % wm_class.strip())
        wait_for("the title with the level's name", lambda: '"keyhop - win"' in desk.prop("WM_NAME"), SCREEN_WAIT_S)
        icons = icons_of(desk.prop("_NET_WM_ICON", "-notype", "32c"))
        if sorted(icons) != list(ICON_SIZES) or any(len(icons[s]) != s * s for s in icons):
            raise Failure("the window's icons are %s" % sorted((s, len(p)) for s, p in icons.items()))
        for size in INSTALLED_ICON_SIZES:
            if icons[size] != installed_icon(args, size):
                raise Failure("the window's %d x %d icon is not the installed one" % (size, size))
        if not any(p >> 24 == 0 for p in icons[64]) or not any(p >> 24 == 0xFF for p in icons[64]):
            raise Failure("the icon has no see-through border around an opaque figure")
        desk.key("Escape")
        expect_end(desk.game, 0)
    finally:
        desk.stop()


def case_desktop_fullscreen(args, workdir):
    """F11 makes the window fullscreen at once, the picture at the largest whole factor centred on black,
    and F11 again brings it back; the choice is kept in the settings. Alt+Enter does the same on the
    winning screen, where Enter alone would go on."""
    desk = Desktop(args, workdir)
    try:
        game = desk.game
        standing = standing_frame(desk)
        window = desk.size()
        desk.wait_centred("the window at scale 2", standing)
        desk.key("F11")
        desk.wait_size("fullscreen after F11", (desk.server.width, desk.server.height))
        desk.wait_centred("fullscreen after F11", standing)
        wait_for("display = fullscreen kept", lambda: "display = fullscreen" in desk.settings(), SCREEN_WAIT_S)
        desk.key("F11")
        desk.wait_size("the window again after F11", window)
        desk.wait_centred("the window again after F11", standing)
        wait_for("display = window kept", lambda: "display = window" in desk.settings(), SCREEN_WAIT_S)
        won = frame_rows(game, "8 .\n100 R\n", 108)
        desk.activate()
        game.hold("Right")
        desk.wait_centred("the winning screen", won)
        game.release("Right")
        desk.key("Alt_L", "Return")
        desk.wait_size("fullscreen after Alt+Enter", (desk.server.width, desk.server.height))
        desk.wait_centred("the winning screen in fullscreen, not left", won)
        time.sleep(WINDOW_SETTLE_S)
        desk.wait_centred("the winning screen still", won)
        desk.key("Escape")
        expect_end(game, 0)
    finally:
        desk.stop()


def case_desktop_wm_fullscreen(args, workdir):
    """The window manager's own fullscreen request is honoured: the window fills the screen, the picture
    enlarged to fit; leaving it brings the window back."""
    desk = Desktop(args, workdir)
    try:
        standing = standing_frame(desk)
        window = desk.size()
        desk.wait_centred("the window at scale 2", standing)
        desk.server.run(["wmctrl", "-r", "keyhop", "-b", "add,fullscreen"])
        desk.wait_size("the window manager's fullscreen", (desk.server.width, desk.server.height))
        desk.wait_centred("the window manager's fullscreen", standing)
        desk.server.run(["wmctrl", "-r", "keyhop", "-b", "remove,fullscreen"])
        desk.wait_size("the window again", window)
        desk.wait_centred("the window again", standing)
        desk.key("Escape")
        expect_end(desk.game, 0)
    finally:
        desk.stop()


def case_desktop_resize(args, workdir):
    """A window the player sizes to an odd size shows the picture at the largest whole factor that fits,
    centred on black, every pixel a square block."""
    desk = Desktop(args, workdir)
    try:
        standing = standing_frame(desk)
        desk.wait_centred("the window at scale 2", standing)
        desk.server.run(["xdotool", "windowsize", desk.window] + [str(n) for n in ODD_SIZE])
        desk.wait_size("the odd size", ODD_SIZE)
        desk.wait_centred("the odd size", standing)
        if desk.game.scale != 3:
            raise Failure("a %dx%d window shows the picture at %dx" % (ODD_SIZE + (desk.game.scale,)))
        desk.key("Escape")
        expect_end(desk.game, 0)
    finally:
        desk.stop()


def png_rgb(path):
    """A PNG file's size and its pixels as RGB bytes, row after row."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True,
                          timeout=EXIT_WAIT_S, check=True).stdout.split()
    rgb = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, timeout=EXIT_WAIT_S,
                         check=True).stdout
    return (int(size[0]), int(size[1])), rgb


def case_desktop_screenshot(args, workdir):
    """F12 saves the picture as PNG files in the pictures folder's keyhop/, named by the time: one at the
    window's enlargement and the 320 x 200 original, each the runner's frame exactly, in the palette's
    colours, without the caption that the window shows for a second; made under the umask (0644 under
    022)."""
    pictures = os.path.join(workdir, "pictures")
    os.umask(0o022)
    desk = Desktop(args, workdir, env={"XDG_PICTURES_DIR": pictures})
    try:
        looks = desk.game.looks
        desk.wait_centred("the window at scale 2", standing_frame(desk))
        # The frame's palette indices, as frame_rows has just had the runner draw them.
        standing_indices = bmp_indices(os.path.join(workdir, "reference.bmp"))
        desk.key("F12")
        desk.game.wait_screen("the caption", lambda shot: shot.find_text(looks, "Screenshot saved") is not None)
        folder = os.path.join(pictures, "keyhop")
        names = wait_for("the screenshot's two files", lambda: (
            lambda found: found if len(found) == 2 else None)(sorted(
                n for n in (os.listdir(folder) if os.path.isdir(folder) else []) if n.endswith(".png"))),
            SCREEN_WAIT_S)
        if not re.fullmatch(r"keyhop-\d{8}-\d{6}-\d{3}-320x200\.png", names[0]) or \
                names[1] != names[0].replace("-320x200", ""):
            raise Failure("the screenshots are named %s" % names)
        # The runner's picture holds the palette as the library widens it to 8 bits a part.
        with open(os.path.join(workdir, "reference.bmp"), "rb") as f:
            bmp = f.read()
        table = bmp[14 + struct.unpack("<I", bmp[14:18])[0]:][:4 * 256]
        in_palette = [[table[4 * i:4 * i + 3][::-1] for i in row] for row in standing_indices]
        for name, scale in ((names[1], 2), (names[0], 1)):
            path = os.path.join(folder, name)
            size, rgb = png_rgb(path)
            if size != (SCREEN_W * scale, SCREEN_H * scale) or rgb != enlarged(in_palette, scale):
                raise Failure("%s is not the runner's frame at %dx: %s" % (name, scale, size if rgb else "empty"))
            mode = os.stat(path).st_mode & 0o777
            if mode != 0o644:
                raise Failure("%s has mode %o under the umask 022" % (name, mode))
        desk.key("Escape")
        expect_end(desk.game, 0)
    finally:
        desk.stop()


# A player's own settings file: comments, a blank line, a line the game does not know, and the volume.
COMMENTED_SETTINGS = "# my keyhop\n\n# loud enough\nvolume = 50\nmy_own_note = keep me\n# the end\n"


def case_desktop_options(args, workdir):
    """O on the pause card opens the options; the volume and the jump key are changed there, each written
    into keyhop.cfg at once with the file's comments, order and unknown line kept; Esc leaves the options
    and not the game, and the new key jumps."""
    config = os.path.join(workdir, "config", "keyhop")
    os.makedirs(config)
    with open(os.path.join(config, "keyhop.cfg"), "w") as f:
        f.write(COMMENTED_SETTINGS)
    desk = Desktop(args, workdir)
    try:
        looks = desk.game.looks
        standing = standing_frame(desk)
        desk.wait_centred("the window at scale 2", standing)
        desk.key("p")
        desk.game.wait_screen("the pause card", paused_shown(looks))
        desk.key("o")
        desk.game.wait_screen("the options", lambda shot: shot.find_text(looks, "OPTIONS") is not None)
        for k in ("Down", "Down", "Right"):
            desk.key(k)
        want = COMMENTED_SETTINGS.replace("volume = 50", "volume = 60")
        wait_for("volume = 60 in the file, the rest kept", lambda: desk.settings() == want, SCREEN_WAIT_S)
        for k in ["Down"] * 6 + ["Return", "w"]:
            desk.key(k)
        want += "key_jump = w\n"
        wait_for("key_jump = w added, the rest kept", lambda: desk.settings() == want, SCREEN_WAIT_S)
        desk.key("Escape")
        desk.game.wait_screen("the pause card again", paused_shown(looks))
        desk.key("p")
        desk.wait_centred("play again, standing", standing)
        # The new key jumps: the picture leaves the standing frame.
        desk.activate()
        desk.game.hold("w")
        desk.game.wait_screen("a jump on the new key", lambda shot: whole_picture(desk.game) != enlarged(standing, 2))
        desk.game.release("w")
        desk.key("Escape")
        # The line the game does not know is named at start, and kept all the same.
        expect_end(desk.game, 0, '%s:5: unknown setting "my_own_note", ignored: "my_own_note = keep me"\n'
                   % os.path.join(config, "keyhop.cfg"))
    finally:
        desk.stop()


DESKTOP_CASES = {"desktop_options": case_desktop_options, "desktop_screenshot": case_desktop_screenshot, "desktop_window": case_desktop_window, "desktop_fullscreen": case_desktop_fullscreen,
                 "desktop_wm_fullscreen": case_desktop_wm_fullscreen, "desktop_resize": case_desktop_resize}


# --- signals -------------------------------------------------------------------------------------

SIGNAL_SCREEN = "1400x900x24"  # room for a window at scale 4
QUIT_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


def signal_run(args, workdir, scale, where, number):
    """One run of the game at a scale, brought to where (the selector, play, an end screen) and sent a signal:
    it must end with status 128 + the signal, without an abort or the library's own words."""
    os.makedirs(workdir)
    game = Game(args, workdir, env={"KEYHOP_SCALE": str(scale)}, screen=SIGNAL_SCREEN)
    try:
        # The library may first show a window of the unscaled size; the one that counts has the scale.
        def scaled_window():
            game.find_window()
            return game.scale == scale
        wait_for("the window at scale %d" % scale, scaled_window, WINDOW_WAIT_S)
        # Levels are chosen in the selector, once the window has settled: a level given on the command line
        # starts before the window's focus does, and pauses.
        if where == "selector":
            game.wait_screen("the file selector", selector_shown(game.looks))
        elif where == "play":
            choose(game, "long.maz")
            game.wait_screen("the level's first frame", play_screen(game.looks))
        else:
            choose(game, "win.maz")
            game.wait_screen("the level's first frame", play_screen(game.looks))
            walk_to_win(game, game.looks, "Right")
        game.proc.send_signal(number)
        status, _ = game.wait_exit()
    finally:
        game.stop()
    with open(os.path.join(workdir, "stderr"), "rb") as f:
        said = f.read().decode(errors="replace")
    what = "%s at scale %d on %s" % (signal.Signals(number).name, scale, where)
    if status != 128 + number or said:
        raise Failure("%s: status %d (expected %d), standard error %r" % (what, status, 128 + number, said))
    shutil.rmtree(workdir, ignore_errors=True)


def case_signals(args, workdir, scale):
    """Every quit signal on every screen at one scale, the runs side by side, each on its own server: each
    ends the game cleanly with status 128 + the signal (M16)."""
    runs = [(where, number) for where in ("selector", "play", "end") for number in QUIT_SIGNALS]
    faults = []
    with concurrent.futures.ThreadPoolExecutor(len(runs)) as pool:
        jobs = [pool.submit(signal_run, args, os.path.join(workdir, "%s-%d" % (where, number)), scale, where,
                            number) for where, number in runs]
        for job in jobs:
            try:
                job.result()
            except (Failure, subprocess.SubprocessError) as e:
                faults.append(str(e))
    if faults:
        raise Failure("; ".join(faults))


SIGNAL_CASES = {"signals_scale1": 1, "signals_scale4": 4}


# --- the display going away ----------------------------------------------------------------------

LOSS_LINE = "went away"
LOSS_RECORDING = "loss.rep"


def bring_to(game, where):
    """The game brought to a screen, its window settled: where names the screen."""
    looks = game.looks
    if where in ("selector", "record", "watch"):
        if where == "selector":
            game.wait_screen("the file selector", selector_shown(looks))
        elif where == "record":
            game.wait_screen("the level's first frame", play_screen(looks))
            game.hold("Right")
            time.sleep(WALK_S)
        else:
            game.wait_screen("the replay's first frames", marked(looks, status_bar_shown(looks)))
        return
    if where == "message":
        choose(game, "missing.maz")
        # The run's folder is deep: the path's lines are wrapped past the box's three.
        wait_message_box(game, "does not exits.")
        return
    if where == "progress":
        choose(game, "tour.cpn")
        wait_message_box(game, CONTINUE_AT_2, PROGRESS_BUTTONS)
        return
    if where == "end":
        choose(game, "lose.maz")
        game.wait_screen("the losing screen", end_screen(looks, LOST))
        return
    choose(game, "long.maz")
    game.wait_screen("the level's first frame", play_screen(looks))
    if where == "pause":
        game.tap("p")
        game.wait_screen("the pause caption", paused_shown(looks))


def display_loss_run(args, workdir, where, then_signal):
    """One run brought to where, then its X server killed (and, with then_signal, SIGTERM sent at once):
    the game must end with status 1 and one line on standard error saying the display went away; a
    recording then holds its end line and result lines. Gives the seconds from the kill to the end."""
    os.makedirs(workdir)
    play = {"record": ["--record", LOSS_RECORDING, "g/long.maz"], "watch": None}.get(where, [])
    if where == "progress":
        first = Game(args, workdir)
        try:
            win_first_level_and_quit(first)
        finally:
            first.stop()
    if play is None:
        args = argparse.Namespace(**vars(args))
        args.extra_files = (WATCHED_LEVEL,)
        play = watch_args(workdir, "watch_win")
    game = Game(args, workdir, play_args=play)
    try:
        bring_to(game, where)
        game.server.proc.kill()
        killed = time.monotonic()
        # No key can be let go on a server that is gone.
        game.held_keys = []
        if then_signal:
            game.proc.send_signal(signal.SIGTERM)
        status, _ = game.wait_exit()
        took = time.monotonic() - killed
    finally:
        game.stop()
    with open(os.path.join(workdir, "stderr"), "rb") as f:
        said = f.read().decode(errors="replace")
    what = where + (" then SIGTERM" if then_signal else "")
    lines = said.splitlines()
    # A signal noted before the loss ends the game as the signal does.
    by_signal = then_signal and status == 128 + signal.SIGTERM and not said
    if not by_signal and (status != 1 or len(lines) != 1 or LOSS_LINE not in lines[0]):
        raise Failure("%s: status %d, standard error %r" % (what, status, said))
    if where == "record":
        with open(os.path.join(workdir, LOSS_RECORDING)) as f:
            recording = f.read()
        for line in ("# ended as the display went away\n", "# result outcome: unfinished\n",
                     "# result path: "):
            if line not in recording:
                raise Failure("the recording cut by the display's loss lacks %r" % line)
    shutil.rmtree(workdir, ignore_errors=True)
    return what, took


DISPLAY_LOSS_SCREENS = ("selector", "play", "pause", "end", "message", "progress", "watch", "record")


def case_display_loss(args, workdir):
    """The X server killed on every screen, the runs side by side (M52): each game ends with status 1 and
    its line, also when SIGTERM follows at once; the time each took is printed, not held to a bound."""
    runs = [(where, False) for where in DISPLAY_LOSS_SCREENS] + [("play", True), ("selector", True)]
    faults, took = [], []
    with concurrent.futures.ThreadPoolExecutor(len(runs)) as pool:
        jobs = [pool.submit(display_loss_run, args, os.path.join(workdir, "%s-%d" % (where, then)), where, then)
                for where, then in runs]
        for job in jobs:
            try:
                took.append(job.result())
            except (Failure, subprocess.SubprocessError) as e:
                faults.append(str(e))
    for what, seconds in took:
        print("the game ended %.2f s after its X server was killed: %s" % (seconds, what))
    if faults:
        raise Failure("; ".join(faults))

FIRST_SHIPPED_LEVEL = "01-steps.maz"

# --- recording and watching ------------------------------------------------------------------------

RECORDING = "rec.rep"
WALK_S = 1.0
SAME_RESULT = "recording: the same result"


def runner_result(game, level, recording=RECORDING):
    """keyhop-replay's result for the recording the game wrote, which it must find the same as the game's
    own result lines, field for field."""
    runner = os.path.join(game.folder, "keyhop-replay")
    shutil.copy2(os.path.join(game.args.game_dir, "keyhop-replay"), runner)
    recording = os.path.join(game.workdir, recording)
    with open(recording) as f:
        if "# result outcome: " not in f.read():
            raise Failure("the recording holds no result lines")
    got = subprocess.run([runner, level, recording], cwd=game.folder, capture_output=True, text=True,
                         timeout=EXIT_WAIT_S)
    if got.returncode != 0 or SAME_RESULT not in got.stdout:
        raise Failure("the runner does not agree with the recording (status %d): %s %s"
                      % (got.returncode, got.stdout, got.stderr))
    return dict(line.split(": ", 1) for line in got.stdout.splitlines() if ": " in line)


def expect_fields(result, **want):
    for name, value in want.items():
        if result.get(name) != value:
            raise Failure("the recorded run's %s is %r, not %r" % (name, result.get(name), value))


def lose_retry_and_win(game, looks):
    """On race.maz: a pause, then standing still until the level is lost, Enter for a retry, and Right held
    until it is won."""
    game.wait_screen("the level's first frame", play_screen(looks, "2"))
    game.tap("p")
    game.wait_screen("the pause caption", paused_shown(looks))
    game.tap("p")
    game.wait_screen("the losing screen", end_screen(looks, LOST))
    continue_to_level(game, looks, "2")
    walk_to_win(game, looks, "Right")


def case_record_level(game):
    """A level lost, retried and won, with a pause, recorded: the runner plays the same game from it."""
    lose_retry_and_win(game, game.looks)
    game.hold("Escape")
    expect_end(game, 0)
    expect_fields(runner_result(game, "race.maz"), outcome="won", levels_won="1", losses="1")


def case_record_campaign(game):
    """A two-level campaign with a loss and a retry in its first level, recorded to its end."""
    looks = game.looks
    lose_retry_and_win(game, looks)
    continue_to_level(game, looks)
    walk_to_win(game, looks, "Left")
    game.hold("Return")
    expect_end(game, 0)
    expect_fields(runner_result(game, "race.cpn"), outcome="end", level="win2.maz", levels_won="2", losses="1")


def case_record_signal(game):
    """A signal in the middle of a walk, or on the losing screen, still leaves the whole recording, up to
    the last frame taken; the runner, running out of frames where the game stopped, ends the same way."""
    game.wait_screen("the level's first frame", play_screen(game.looks))
    game.hold("Right")
    time.sleep(WALK_S)
    game.proc.send_signal(signal.SIGTERM)
    expect_end(game, 128 + signal.SIGTERM)
    expect_fields(runner_result(game, "long.maz"), outcome="unfinished", losses="0")
    game.stop()
    lost = Game(game.args, game.workdir, play_args=["--record", "lost.rep", "g/lose.maz"])
    try:
        lost.wait_screen("the losing screen", end_screen(game.looks, LOST))
        time.sleep(WALK_S)
        lost.proc.send_signal(signal.SIGHUP)
        expect_end(lost, 128 + signal.SIGHUP)
    finally:
        lost.stop()
    expect_fields(runner_result(game, "lose.maz", "lost.rep"), outcome="lost", losses="1")


def case_close_record(game):
    """Closing the window ends a recorded run as Esc does, in the recording too."""
    game.wait_screen("the level's first frame", play_screen(game.looks))
    game.hold("Right")
    time.sleep(WALK_S)
    game.close_window()
    expect_end(game, 0)
    expect_fields(runner_result(game, "long.maz"), outcome="quit")


def case_record_replaces(game):
    """An earlier recording at the path is replaced by the new one (M53), which is made as the umask has
    it, 0644 under 022, not the owner's alone (M54)."""
    game.stop()
    old = os.path.join(game.workdir, RECORDING)
    with open(old, "w") as f:
        f.write("# keyhop recording of race.maz\n5 R\n")
    os.chmod(old, 0o600)
    os.umask(0o022)
    again = Game(game.args, game.workdir, play_args=["--record", RECORDING, "g/win.maz"])
    try:
        again.wait_screen("the level's first frame", play_screen(game.looks))
        walk_to_win(again, game.looks, "Right")
        again.hold("Escape")
        expect_end(again, 0)
    finally:
        again.stop()
    expect_fields(runner_result(game, "win.maz"), outcome="won", levels_won="1")
    mode = os.stat(old).st_mode & 0o777
    if mode != 0o644:
        raise Failure("the recording's mode is %o, not 644" % mode)


SHIPPED_REPLAYS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "levels",
                               "replays")
WATCHED_LEVEL = "01-steps.maz"
WATCH_FRAME = 300
MARK, MARK_X, MARK_Y = "REPLAY", 2, 2


def first_frames(replay, frames):
    """The first frames of a replay's text, as a replay."""
    out, left = [], frames
    for line in replay.splitlines():
        words = line.split("#")[0].split()
        if not words or left == 0:
            continue
        count = min(int(words[0]), left)
        out.append("%d %s\n" % (count, words[1]))
        left -= count
    return "".join(out)


def watch_args(workdir, what):
    """The shipped level's replay that a watching case plays, whole or cut at WATCH_FRAME, written into
    workdir, and the command line that watches it."""
    with open(os.path.join(SHIPPED_REPLAYS, WATCHED_LEVEL.replace(".maz", ".rep"))) as f:
        replay = f.read()
    if what == "watch_frame":
        replay = first_frames(replay, WATCH_FRAME)
    path = os.path.join(workdir, "watched.rep")
    with open(path, "w") as f:
        f.write(replay)
    return ["--watch", path, os.path.join("g", WATCHED_LEVEL)]


def marked(looks, test=None):
    """A picture with the replay's mark in its top left corner, and what test asks besides."""
    ink, black = looks.rgb(COL_STATUS_TEXT), looks.rgb(COL_BLACK)
    return lambda shot: shot.text_at(looks, MARK, MARK_X, MARK_Y, ink, black) and (test is None or test(shot))


def case_watch_win(game):
    """A shipped level's replay, watched with Space held, reaches the winning screen under the replay's
    mark, which stays until Esc."""
    looks = game.looks
    game.wait_screen("the replay's first frames", marked(looks, status_bar_shown(looks)))
    game.hold("space")
    message = WIN
    ink, black = looks.rgb(COL_BACKGROUND), looks.rgb(COL_BLACK)
    won = marked(looks, lambda shot: shot.text_at(looks, message, SCREEN_W // 2 - GLYPH * len(message) // 2,
                                                  MESSAGE_Y, ink, black))
    game.wait_screen("the winning screen", won, 3 * SCREEN_WAIT_S)
    game.release("space")
    time.sleep(WINDOW_SETTLE_S)
    if game.proc.poll() is not None:
        raise Failure("the watching ended before Esc")
    game.tap("Escape")
    expect_end(game, 0)


def case_watch_frame(game):
    """A replay cut at a known frame, watched at scale 4: its last picture is the runner's picture of that
    frame enlarged, but for the replay's mark."""
    runner = os.path.join(game.folder, "keyhop-replay")
    shutil.copy2(os.path.join(game.args.game_dir, "keyhop-replay"), runner)
    bmp = os.path.join(game.workdir, "reference.bmp")
    subprocess.run([runner, "--frame", str(WATCH_FRAME), bmp, WATCHED_LEVEL, os.path.join(game.workdir, "watched.rep")],
                   cwd=game.folder, capture_output=True, timeout=EXIT_WAIT_S, check=True)
    rows = bmp_rows(game, bmp)
    game.wait_screen("the replay's last picture", marked(game.looks))
    mark_w = GLYPH * len(MARK)
    covered = set((x, y) for x in range(MARK_X, MARK_X + mark_w) for y in range(MARK_Y, MARK_Y + GLYPH))
    last = []

    def same():
        got = whole_picture(game)
        w = SCREEN_W * game.scale
        shown = [[got[(y * game.scale * w + x * game.scale) * 3:][:3] for x in range(SCREEN_W)]
                 for y in range(SCREEN_H)]
        last[:] = [next(((x, y) for y in range(SCREEN_H) for x in range(SCREEN_W)
                         if (x, y) not in covered and shown[y][x] != rows[y][x]), None)]
        return last[0] is None and got == enlarged(shown, game.scale)

    try:
        wait_for("the runner's frame %d, enlarged" % WATCH_FRAME, same, SCREEN_WAIT_S)
    except Failure:
        raise Failure("the watched picture is not the runner's frame %d enlarged: first off at %s"
                      % (WATCH_FRAME, last[0] if last else "?"))
    game.tap("Escape")
    expect_end(game, 0)


def time_text(play_frames):
    """The timer's text for a number of play frames of 11 ms."""
    ms = play_frames * 11
    return "%d.%02d" % (ms // 1000, ms % 1000 // 10)


def first_pause_frame(recording):
    """The frame (from 1) at which a recording first holds the pause key."""
    frames = 0
    with open(recording) as f:
        for line in f:
            words = line.split("#")[0].split()
            if words and "P" in words[1]:
                return frames + 1
            frames += int(words[0]) if words else 0
    raise Failure("the recording never holds the pause key")


def case_best_ghost(game):
    """With the timer on, a won level shows its time and that it is the new best, and keeps its best run:
    --watch --best plays it to its winning screen, and a second run with the ghost on shows the best run's
    figure ahead of the player, pixel for pixel as the runner draws the same frame with that ghost."""
    looks = game.looks
    ink, black = looks.rgb(COL_BACKGROUND), looks.rgb(COL_BLACK)
    game.wait_screen("the level's first frame", status_bar_shown(looks))
    game.hold("Right")
    message = lambda shot: shot.text_at(looks, WIN, SCREEN_W // 2 - GLYPH * len(WIN) // 2, MESSAGE_Y, ink, black)
    game.wait_screen("the winning screen", message, 2 * SCREEN_WAIT_S)
    game.release("Right")
    shot = game.shot()
    game.hold("Return")
    expect_end(game, 0)
    game.stop()
    won = runner_result(game, "long.maz")
    lines = ("TIME " + time_text(int(won["play_frames"])), "NEW BEST TIME")
    for text, y in zip(lines, (140, 152)):
        if not shot.text_at(looks, text, SCREEN_W // 2 - GLYPH * len(text) // 2, y, ink, black):
            raise Failure("the winning screen does not show %r" % text)

    watch = Game(game.args, game.workdir, play_args=["--watch", "--best", "g/long.maz"])
    try:
        watch.wait_screen("the best run's first frames", marked(looks))
        watch.hold("space")
        watch.wait_screen("the best run's winning screen", marked(looks, message), 2 * SCREEN_WAIT_S)
        watch.release("space")
        watch.tap("Escape")
        expect_end(watch, 0)
    finally:
        watch.stop()

    ghosts = [name for name in os.listdir(os.path.join(game.workdir, "state", "keyhop")) if name.endswith(".ghost")]
    if len(ghosts) != 1:
        raise Failure("the state folder holds %d ghosts, not one" % len(ghosts))
    raced = Game(game.args, game.workdir, play_args=["--record", RECORDING, "g/long.maz"],
                 env={"KEYHOP_TIMER": "on", "KEYHOP_GHOST": "on"})
    try:
        raced.wait_screen("the level's first frame", status_bar_shown(looks))
        time.sleep(WALK_S)
        raced.tap("p")
        raced.wait_screen("the pause caption", paused_shown(looks))
        shown = whole_picture(raced)
        raced.tap("Escape")
        expect_end(raced, 0)
    finally:
        raced.stop()
    frame = first_pause_frame(os.path.join(game.workdir, RECORDING))
    bmp = os.path.join(game.workdir, "raced.bmp")
    subprocess.run([os.path.join(game.folder, "keyhop-replay"), "--timer", "--ghost",
                    os.path.join(game.workdir, "state", "keyhop", ghosts[0]), "--frame", str(frame), bmp, "long.maz",
                    os.path.join(game.workdir, RECORDING)], cwd=game.folder, capture_output=True,
                   timeout=EXIT_WAIT_S, check=True)
    want = enlarged(bmp_rows(game, bmp), raced.scale)
    if shown != want:
        raise Failure("the raced frame %d differs from the runner's at %s"
                      % (frame, first_difference(shown, want, raced.scale)))


def case_best_damaged(game):
    """Best times with good lines and one cut short, and a best run's files that no line names: a win keeps
    the good ones with the new time, sets the cut line aside in records.damaged with one line, and removes
    the files no line names (M55, M56)."""
    game.stop()
    state = os.path.join(game.workdir, "state", "keyhop")
    os.makedirs(state, exist_ok=True)
    good = ["level-%016x %d" % (0x1111 * n, 100 + n) for n in range(1, 6)]
    with open(os.path.join(state, "records"), "w") as f:
        f.write("\n".join(good) + "\nlevel-3a3b8")
    kept = []
    for line in good:
        ident, frames = line.split()
        for extension in (".rep", ".ghost"):
            kept.append("%s-%s%s" % (ident, frames, extension))
    orphans = ["level-%016x-77.rep" % 0x9999, "level-%016x-77.ghost" % 0x9999, "level-%016x-99.rep" % 0x1111]
    for name in kept + orphans:
        with open(os.path.join(state, name), "w") as f:
            f.write("1 .\n")
    won = Game(game.args, game.workdir, play_args=["g/win.maz"])
    try:
        won.wait_screen("the level's first frame", play_screen(game.looks))
        walk_to_win(won, game.looks, "Right")
        won.hold("Escape")
        status, said = won.wait_exit()
    finally:
        won.stop()
    if status != 0 or said.count("set aside") != 1:
        raise Failure("the win ended with status %d and printed %r" % (status, said))
    with open(os.path.join(state, "records")) as f:
        lines = [line for line in f.read().splitlines() if line and not line.startswith("#")]
    if not set(good) < set(lines) or len(lines) != len(good) + 1:
        raise Failure("the records after the win hold %r" % lines)
    with open(os.path.join(state, "records.damaged")) as f:
        if f.read() != "level-3a3b8\n":
            raise Failure("records.damaged does not hold the cut line alone")
    names = set(os.listdir(state))
    if names & set(orphans) or not set(kept) <= names:
        raise Failure("the state folder holds %r" % sorted(names))


def case_assisted_best(game):
    """At half speed a won level's best time is marked as assisted on the winning screen and kept apart."""
    looks = game.looks
    ink, black = looks.rgb(COL_BACKGROUND), looks.rgb(COL_BLACK)
    game.wait_screen("the level's first frame", status_bar_shown(looks))
    game.hold("Right")
    best = "NEW BEST TIME (ASSISTED)"
    game.wait_screen("the winning screen", lambda shot: shot.text_at(
        looks, best, SCREEN_W // 2 - GLYPH * len(best) // 2, 152, ink, black))
    game.release("Right")
    game.hold("Return")
    expect_end(game, 0)
    with open(os.path.join(game.workdir, "state", "keyhop", "records")) as f:
        kept = [line.split()[0] for line in f if not line.startswith("#")]
    if len(kept) != 1 or not re.fullmatch(r"level-[0-9a-f]{16}-assisted", kept[0]):
        raise Failure("the records hold %r, not one assisted level" % kept)


CASES = {
    "assisted_best": case_assisted_best,
    "best_damaged": case_best_damaged,
    "best_ghost": case_best_ghost,
    "record_level": case_record_level,
    "record_campaign": case_record_campaign,
    "record_signal": case_record_signal,
    "record_replaces": case_record_replaces,
    "watch_win": case_watch_win,
    "selector": case_selector,
    "cancel": case_cancel,
    "single_win": case_single_win,
    "lose_replay": case_lose_replay,
    "campaign": case_campaign,
    "own_campaign": case_own_campaign,
    "esc_play": case_esc_play,
    "no_extension": case_no_extension,
    "missing_campaign": case_missing_campaign,
    "missing_level": case_missing_level,
    "missing_next": case_missing_next,
    "mistyped_away": case_mistyped_away,
    "progress_continue": case_progress_continue,
    "progress_start_over": case_progress_start_over,
    "cli_level": case_cli_level,
    "cli_campaign": case_cli_campaign,
    "pause": case_pause,
    "quick_keys": case_quick_keys,
    "quick_keys_won": case_quick_keys_won,
    "selector_readable": case_selector_readable,
    **CLOSE_CASES,
}

# What the cases give on the program's command line, relative to the folder it is started in.
CASE_ARGS = {
    "cli_level": ["away/left.maz"],
    "cli_campaign": ["away/back.cpn"],
    "record_level": ["--record", RECORDING, "g/race.maz"],
    "record_campaign": ["--record", RECORDING, "g/race.cpn"],
    "record_signal": ["--record", RECORDING, "g/long.maz"],
    "close_record": ["--record", RECORDING, "g/long.maz"],
    "best_ghost": ["--record", RECORDING, "g/long.maz"],
    "assisted_best": ["g/win.maz"],
}
# What the cases add to the game's environment.
CASE_ENV = {"best_ghost": {"KEYHOP_TIMER": "on"}, "assisted_best": {"KEYHOP_TIMER": "on", "KEYHOP_SPEED": "50"}}
# The game's files a case needs beside the test levels.
CASE_FILES = {"watch_win": (WATCHED_LEVEL,), "watch_frame": (WATCHED_LEVEL,)}


# --- the measurement -----------------------------------------------------------------------------

def status_bar_shown(looks):
    """Any level's frame: the status strip with full health."""
    black, text = looks.rgb(COL_BLACK), looks.rgb(COL_STATUS_TEXT)
    return lambda shot: shot.text_at(looks, "health=3", 0, STATUS_TEXT_Y, text, black, TEXT_ROWS_SHOWN)


# The scrolling levels: the player starts right of the camera's dead zone on a floor across the whole
# grid, so that from the first frame Right is held the view moves a pixel every frame, for 1,160 frames.
SCROLL_START = (20, 9)
SCROLL_FLOOR = floor(10, 0, MAP_W - 1)
CROWD_ROWS = range(1, 8)  # above the player's row: everything there is drawn, nothing reaches the player
CROWD_TILES = (150, 153, 160, 151, 154, 2, 152, 155, 3)  # keys, doors, ammunition and walls in turn
CROWD_PATROL = 48


def write_scroll_levels(folder):
    write_level(os.path.join(folder, "scroll.maz"), {**SCROLL_FLOOR, SCROLL_START: T_START})
    # Every cell above the player a tile, 300 patrols among them.
    cells = {(c, r): CROWD_TILES[(c + r) % len(CROWD_TILES)] for r in CROWD_ROWS for c in range(MAP_W)}
    enemies = []
    for n in range(ENEMY_COUNT):
        x, y = (n % MAP_W) * TILE, (2 + 2 * (n // MAP_W)) * TILE
        enemies.append([x, y, 1, x - CROWD_PATROL // 2, x + CROWD_PATROL // 2, 0, 0, 0, 0, 0, 0, 0, 1,
                        1 + n % 3, n % 2, 0])
    write_level(os.path.join(folder, "crowd.maz"), {**cells, **SCROLL_FLOOR, SCROLL_START: T_START}, enemies)


def per_thread(pid, name, read):
    """read applied to a /proc file of each of a process's threads, summed; threads gone meanwhile count 0."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/%s" % (pid, task, name)) as f:
                total += read(f.read())
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def process_seconds(pid):
    """Processor time of all of a process's threads so far, in nanoseconds from the scheduler's account."""
    return per_thread(pid, "schedstat", lambda text: int(text.split()[0])) / 1e9


def context_switches(pid):
    """Context switches of all of a process's threads so far, voluntary or not."""
    return per_thread(pid, "status", lambda text: sum(int(line.split()[1]) for line in text.splitlines()
                                                      if line.split()[0].endswith("ctxt_switches:")))


def watch(game, seconds):
    """The game's and the X server's shares of one core and the game's context switches a second over
    the next seconds."""
    return watch_pids(game.proc.pid, game.server.proc.pid, seconds)


def watch_pids(client, server, seconds):
    """A client's and the X server's shares of one core and the client's context switches a second over
    the next seconds."""
    pids = (client, server)
    t0, c0, s0 = time.monotonic(), [process_seconds(p) for p in pids], context_switches(client)
    time.sleep(seconds)
    t1, c1, s1 = time.monotonic(), [process_seconds(p) for p in pids], context_switches(client)
    return {"game": (c1[0] - c0[0]) / (t1 - t0), "x": (c1[1] - c0[1]) / (t1 - t0),
            "switches": (s1 - s0) / (t1 - t0), "start": t0}


def read_frame_log(path):
    """Each frame's length in milliseconds and its X requests (None where the game does not count them)."""
    frames = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if parts:
                frames.append((int(parts[0]) / 1000.0, int(parts[1]) if len(parts) > 1 else None))
    return frames


def frames_since(frames, seconds):
    """The frames of the log's last seconds: a run is ended right after it is measured."""
    taken, total = [], 0.0
    for frame in reversed(frames):
        total += frame[0] / 1000.0
        if total > seconds:
            break
        taken.append(frame)
    return taken


def measure_run(args, server, workdir, env, level, scrolling, won=False):
    """The game started on a level, standing or walking right with the view moving in every frame, or
    walking right onto the exit and standing on the winning screen."""
    log_path = os.path.join(workdir, "frames.log")
    game = Game(args, workdir, server=server, env=dict(env, KEYHOP_FRAME_LOG=log_path))
    try:
        shutil.copy2(os.path.join(args.game_dir, FIRST_SHIPPED_LEVEL), game.folder)
        write_scroll_levels(game.folder)
        write_test_levels(game.folder)
        choose(game, level)
        game.wait_screen("the level's first frame", status_bar_shown(game.looks))
        if scrolling:
            game.hold("Right")
            time.sleep(SCROLL_SETTLE_S)
        if won:
            game.hold("Right")
            game.wait_screen("the winning screen", end_screen(game.looks, WIN))
        got = watch(game, MEASURE_SCROLL_S if scrolling else MEASURE_STAND_S)
        game.hold("Escape")
        status, _ = game.wait_exit()
        ended = time.monotonic()
    finally:
        game.stop()
    if status != 0:
        raise Failure("keyhop ended with status %d" % status)
    frames = read_frame_log(log_path)
    measured = frames_since(frames, ended - got["start"])
    requests = [r for _, r in measured if r is not None]
    got["requests"] = sum(requests) / len(requests) if requests else None
    got["frames"] = [ms for ms, _ in frames]
    return got


# Two frames of the plain scrolling level, the view under way, whose changed rows the bare client sends.
SCROLL_FRAME = 200


def scroll_band(args, workdir):
    """The first and last picture rows that change from one frame to the next while the plain level
    scrolls, from the headless runner's pictures."""
    write_scroll_levels(workdir)
    replay = os.path.join(workdir, "scroll.rep")
    with open(replay, "w") as f:
        f.write("%d R\n" % (SCROLL_FRAME + 1))
    pictures = [os.path.join(workdir, "scroll-%d.bmp" % n) for n in (SCROLL_FRAME, SCROLL_FRAME + 1)]
    subprocess.run([os.path.abspath(os.path.join(args.game_dir, "keyhop-replay")), "--frame", str(SCROLL_FRAME),
                    pictures[0],
                    "--frame", str(SCROLL_FRAME + 1), pictures[1], "scroll.maz", replay], cwd=workdir,
                   capture_output=True, timeout=EXIT_WAIT_S, check=True)
    rows = [bmp_indices(path) for path in pictures]
    changed = [y for y in range(SCREEN_H) if rows[0][y] != rows[1][y]]
    if not changed:
        raise Failure("the plain level's view does not move")
    return changed[0], changed[-1]


def bare_geometry(label, server):
    """The window's size, the picture's place in it and its scale for one of MEASURE_RUNS."""
    if label.startswith("5"):
        scale = min(server.width // SCREEN_W, server.height // SCREEN_H)
        return (server.width, server.height, (server.width - SCREEN_W * scale) // 2,
                (server.height - SCREEN_H * scale) // 2, scale)
    scale = int(label)
    return SCREEN_W * scale, SCREEN_H * scale, 0, 0, scale


def measure_bare(args, server, label, band):
    """The bare client sending the scrolling band at the game's pace, and the X server meanwhile."""
    frames = int((SCROLL_SETTLE_S + MEASURE_SCROLL_S + 1.0) * 1000 / FRAME_MIN_MS)
    command = [args.bare] + [str(v) for v in bare_geometry(label, server) + band + (frames,)]
    proc = start_program(command, env=server.env, stderr=subprocess.PIPE)
    try:
        time.sleep(SCROLL_SETTLE_S)
        got = watch_pids(proc.pid, server.proc.pid, MEASURE_SCROLL_S)
        _, err = proc.communicate(timeout=EXIT_WAIT_S)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    if proc.returncode != 0:
        raise Failure("the bare client ended with status %d: %s" % (proc.returncode, err.decode().strip()))
    return got


def median_of(runs, key):
    values = [r[key] for r in runs if r[key] is not None]
    return statistics.median(values) if values else None


def measure(args, workdir):
    """One virtual desktop of MEASURE_SCREEN; in each of MEASURE_ROUNDS rounds the game stands on the first
    shipped level and scrolls on a plain and on a crowded level at each of MEASURE_RUNS in turn, so that
    the runs compared lie side by side. Medians of the rounds. A game standing that kept a processor busy
    in its frame wait (M19) misses the standing limits."""
    server = Server(workdir, MEASURE_SCREEN)
    kinds = (("standing", FIRST_SHIPPED_LEVEL, False), ("scrolling", "scroll.maz", True),
             ("crowded", "crowd.maz", True), ("won", "win.maz", False))
    runs = {}
    band = scroll_band(args, workdir) if args.bare else None
    try:
        for round_number in range(MEASURE_ROUNDS):
            for label, env in MEASURE_RUNS:
                for kind, level, scrolling in kinds:
                    folder = os.path.join(workdir, "%d-%s-%s" % (round_number, label.split()[0], kind))
                    os.makedirs(folder)
                    runs.setdefault((label, kind), []).append(measure_run(args, server, folder, env, level,
                                                                          scrolling, kind == "won"))
                if band:
                    runs.setdefault((label, "bare"), []).append(measure_bare(args, server, label, band))
    finally:
        server.stop()

    def pct(value):
        return "%.1f %%" % (100 * value)

    print("| scale | standing: game | X server | switches/s | scrolling: game | X server | game + X "
          "| X requests a frame | crowded: game | game + X | winning screen: game | switches/s "
          "| frames: min | median | max |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    ok = True
    both = {}
    for label, _ in MEASURE_RUNS:
        stand, scroll, crowd, won = (runs[(label, kind)] for kind, _, _ in kinds)
        frames = [ms for r in stand + scroll + crowd + won for ms in r["frames"]]
        median = statistics.median(frames)
        requests = median_of(scroll, "requests")
        both[label.split()[0]] = statistics.median(r["game"] + r["x"] for r in scroll)
        row = (label, pct(median_of(stand, "game")), pct(median_of(stand, "x")), "%.0f" % median_of(stand, "switches"),
               pct(median_of(scroll, "game")), pct(median_of(scroll, "x")), pct(both[label.split()[0]]),
               "%.2f" % requests if requests is not None else "not counted", pct(median_of(crowd, "game")),
               pct(statistics.median(r["game"] + r["x"] for r in crowd)), pct(median_of(won, "game")),
               "%.0f" % median_of(won, "switches"), "%.3f" % min(frames), "%.3f" % median, "%.3f" % max(frames))
        print("| " + " | ".join(row) + " |")
        if median_of(stand, "game") > STANDING_LIMIT:
            print("MISSED: %s: standing above %s of a core" % (label, pct(STANDING_LIMIT)))
            ok = False
        if median_of(stand, "switches") > SWITCHES_LIMIT:
            print("MISSED: %s: more than %d context switches a second standing" % (label, SWITCHES_LIMIT))
            ok = False
        if median_of(won, "game") > STANDING_LIMIT or median_of(won, "switches") > SWITCHES_LIMIT:
            print("MISSED: %s: the winning screen above %s of a core or %d context switches a second"
                  % (label, pct(STANDING_LIMIT), SWITCHES_LIMIT))
            ok = False
        if requests is None or requests > REQUESTS_LIMIT:
            print("MISSED: %s: more than %d X requests a scrolling frame" % (label, REQUESTS_LIMIT))
            ok = False
        if min(frames) < FRAME_MIN_MS or not MEDIAN_LOW_MS <= median <= MEDIAN_HIGH_MS:
            print("MISSED: %s: a frame under %.1f ms or the median outside %.1f..%.1f ms"
                  % (label, FRAME_MIN_MS, MEDIAN_LOW_MS, MEDIAN_HIGH_MS))
            ok = False
    for name, label, limit in (("4", "scale 4", SCALE4_LIMIT), ("5", "fullscreen", FULLSCREEN_LIMIT)):
        ratio = both[name] / both["1"]
        print("scrolling, game + X server, %s ÷ scale 1: %.2f" % (label, ratio))
        if ratio > limit:
            print("MISSED: %s above %.2f times scale 1" % (label, limit))
            ok = False
    if band:
        print_bare(runs, band, both, pct)
    return ok


def print_bare(runs, band, both, pct):
    """The bare client's table, and how far the X server alone rises over scale 1 against the rise the
    targets allow the game and the X server together."""
    print()
    print("A bare client sending picture rows %d to %d, the rows the plain level changes a frame, enlarged "
          "at each scale in one request a frame, and nothing else:" % band)
    print()
    print("| scale | bare client | X server | both |")
    print("|---|---|---|---|")
    x_alone = {}
    for label, _ in MEASURE_RUNS:
        bare = runs[(label, "bare")]
        x_alone[label.split()[0]] = median_of(bare, "x")
        print("| %s | %s | %s | %s |" % (label, pct(median_of(bare, "game")), pct(median_of(bare, "x")),
                                         pct(statistics.median(r["game"] + r["x"] for r in bare))))
    for name, label, limit in (("4", "scale 4", SCALE4_LIMIT), ("5", "fullscreen", FULLSCREEN_LIMIT)):
        print("%s over scale 1: the target allows the game and the X server %.2f points more, they took %.2f "
              "more; for the bare client's band the X server alone took %.2f more"
              % (label, 100 * (limit - 1) * both["1"], 100 * (both[name] - both["1"]),
                 100 * (x_alone[name] - x_alone["1"])))


# --- the assist speed: the frames' lengths at half the game's pace -------------------------------------

SPEED_HALF = "50"
SPEED_MEDIAN_LOW_MS, SPEED_MEDIAN_HIGH_MS = 22.0, 22.4
SPEED_FRAME_MIN_MS = 22.0


def measure_speed(args, workdir):
    """The first shipped level at KEYHOP_SPEED=50, standing still: every frame lasts twice its own
    length, 11 ms x 100 / 50."""
    server = Server(workdir, XVFB_SCREEN)
    try:
        got = measure_run(args, server, workdir, {"KEYHOP_SPEED": SPEED_HALF}, FIRST_SHIPPED_LEVEL, False)
    finally:
        server.stop()
    frames = got["frames"]
    median = statistics.median(frames)
    print("| speed | frames | min | median | max |")
    print("|---|---|---|---|---|")
    print("| %s %% | %d | %.3f | %.3f | %.3f |" % (SPEED_HALF, len(frames), min(frames), median, max(frames)))
    if min(frames) < SPEED_FRAME_MIN_MS or not SPEED_MEDIAN_LOW_MS <= median <= SPEED_MEDIAN_HIGH_MS:
        print("MISSED: a frame under %.1f ms or the median outside %.1f..%.1f ms"
              % (SPEED_FRAME_MIN_MS, SPEED_MEDIAN_LOW_MS, SPEED_MEDIAN_HIGH_MS))
        return False
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game-dir", required=True, help="the built game folder")
    parser.add_argument("--probe", required=True, help="the keyhop_e2e_probe program")
    parser.add_argument("--bare", help="the keyhop_e2e_bare program, for the measurement's bare client")
    parser.add_argument("--wrapper", default="", help="a command line the program is started under")
    parser.add_argument("--build-dir", help="the build folder to install, for the installed case")
    parser.add_argument("--closer", help="the keyhop_e2e_close program, for the cases that close the window")
    parser.add_argument("--launcher", help="the launcher of a tree already installed, for the installed case")
    parser.add_argument("what", choices=sorted(CASES) + sorted(SOUND_CASES) + sorted(SCALED_CASES)
                        + sorted(SIGNAL_CASES) + sorted(DESKTOP_CASES) + ["measure", "measure_speed", "installed", "display_loss"])
    args = parser.parse_args()
    args.looks = Looks(args.probe, os.path.join(args.game_dir, "tolvi2.dat"))
    args.extra_env = {}
    args.extra_files = ()
    # A short folder keeps the paths typed into the selector short.
    workdir = tempfile.mkdtemp(prefix="kh", dir=SHORT_TEMP)
    try:
        if args.what == "measure":
            return 0 if measure(args, workdir) else 1
        if args.what == "measure_speed":
            return 0 if measure_speed(args, workdir) else 1
        if args.what == "display_loss":
            case_display_loss(args, workdir)
            shutil.rmtree(workdir, ignore_errors=True)
            print("passed: %s" % args.what)
            return 0
        if args.what in DESKTOP_CASES:
            DESKTOP_CASES[args.what](args, workdir)
            shutil.rmtree(workdir, ignore_errors=True)
            print("passed: %s" % args.what)
            return 0
        if args.what in SIGNAL_CASES:
            case_signals(args, workdir, SIGNAL_CASES[args.what])
            shutil.rmtree(workdir, ignore_errors=True)
            print("passed: %s" % args.what)
            return 0
        if args.what == "installed":
            launcher = args.launcher or install_tree(args.build_dir, workdir)
            game = Game(args, workdir, program=os.path.abspath(launcher))
            case = case_installed
        elif args.what in SCALED_CASES:
            args.extra_files = CASE_FILES.get(args.what, ())
            play = watch_args(workdir, args.what) if args.what in CASE_FILES else ()
            game = Game(args, workdir, args.wrapper.split(), env=SCALED_ENV, screen=SCALED_SCREEN, play_args=play)
            case = SCALED_CASES[args.what]
        elif args.what in SOUND_CASES:
            prepare_sound(args, workdir, args.what)
            game = Game(args, workdir, args.wrapper.split())
            case = SOUND_CASES[args.what]
        else:
            args.extra_files = CASE_FILES.get(args.what, ())
            play = watch_args(workdir, args.what) if args.what in CASE_FILES else CASE_ARGS.get(args.what, ())
            game = Game(args, workdir, args.wrapper.split(), play_args=play, env=CASE_ENV.get(args.what))
            case = CASES[args.what]
        try:
            case(game)
        finally:
            game.stop()
    except (Failure, subprocess.SubprocessError) as e:
        print("FAILED: %s (files kept in %s)" % (e, workdir))
        return 1
    shutil.rmtree(workdir, ignore_errors=True)
    print("passed: %s" % args.what)
    return 0


if __name__ == "__main__":
    sys.exit(main())
