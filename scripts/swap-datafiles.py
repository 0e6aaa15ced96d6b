#!/usr/bin/env python3
"""Starts the game and each tool that loads a datafile again and again while a second process swaps the
datafile between the built one and a broken one, and counts the starts that end by a signal.

    scripts/swap-datafiles.py [--starts N] [BUILD_DIR]

BUILD_DIR is a configured and built tree (default: build). Each start is judged by what it printed and
left: it took the datafile (the runner's result lines, the solver's replay, the icon or the tiles
written, the game playing on until the SIGTERM that ends it) or refused it with a message naming it;
a start that did neither, or ended by a signal, is counted as an abort. The game runs on its own Xvfb.
The suite's DatafileSwap tests run a shorter loop of the same kind."""

import argparse
import multiprocessing
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

GRAPHICS = "tolvi2.dat"
SOUND = "keyhop-sound.dat"
UNUSED_OBJECT = 9  # the picture at index 9 is never drawn
BROKEN_DEPTH = 7  # a colour depth the library's loader frees twice
FILE_MARK = 8  # the packfile's mark and the datafile's
GAME_PLAY_S = 0.3  # how long a game that started is let play before its SIGTERM
GAME_TERMINATED = 128 + signal.SIGTERM
SERVER_START_S = 10


def broken_graphics(good):
    """The built pictures with the unused object's colour depth set to 7."""
    b = bytearray(good)
    (count,) = struct.unpack_from(">I", b, FILE_MARK)
    at = FILE_MARK + 4
    made = 0
    while made < count:
        (kind,) = struct.unpack_from(">I", b, at)
        if kind == struct.unpack(">I", b"prop")[0]:
            (size,) = struct.unpack_from(">I", b, at + 8)
            at += 12 + size
            continue
        (size,) = struct.unpack_from(">I", b, at + 4)
        if made == UNUSED_OBJECT:
            struct.pack_into(">H", b, at + 12, BROKEN_DEPTH)
            return bytes(b)
        at += 12 + size
        made += 1
    sys.exit("%s has no object %d" % (GRAPHICS, UNUSED_OBJECT))


def broken_sounds(good):
    """The built sounds with a first property as long as a file can say."""
    b = bytearray(good)
    struct.pack_into(">I", b, FILE_MARK + 4 + 8, 0x7FFFFFFF)
    return bytes(b)


def swap(path, good, broken, stop):
    """Renames the good and the broken file over path in turn until stop is set."""
    with open(path + ".good", "wb") as f:
        f.write(good)
    with open(path + ".broken", "wb") as f:
        f.write(broken)
    n = 0
    while not stop.is_set():
        temp = path + ".next"
        try:
            os.link(path + (".broken" if n % 2 == 0 else ".good"), temp)
            os.replace(temp, path)
        except OSError:
            pass
        n += 1


def start_xvfb(work):
    read_end, write_end = os.pipe()
    log = open(os.path.join(work, "xvfb.log"), "w")
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,), stdout=log, stderr=log)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        if not select.select([read_end], [], [], SERVER_START_S)[0]:
            sys.exit("Xvfb told no display number")
        chunk = os.read(read_end, 16)
        if not chunk:
            sys.exit("Xvfb ended before it started")
        number += chunk
    os.close(read_end)
    return proc, ":" + number.decode().strip()


def run_once(args, cwd, env, play_s):
    """One start: its status, what it printed on both outputs, and whether it was still playing when it
    was ended."""
    proc = subprocess.Popen(args, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        out, err = proc.communicate(timeout=play_s)
        return proc.returncode, out + err, False
    except subprocess.TimeoutExpired:
        proc.send_signal(signal.SIGTERM)
        out, err = proc.communicate()
        return proc.returncode, out + err, True


def judged(took, status, said, playing, datafile):
    """A start's verdict from what it printed: "took" (took is the tool's own sign of a datafile used),
    "refused" (a message naming the datafile, status 1), or "abort"."""
    name = os.path.basename(datafile).encode()
    if status == 1 and name in said and not playing:
        return "refused"
    if playing:
        return "took" if status in (GAME_TERMINATED, -signal.SIGTERM) else "abort"
    return "took" if took(status, said) else "abort"


def loop(name, args, cwd, datafile, good, broken, starts, took, env=None, play_s=None):
    stop = multiprocessing.Event()
    swapper = multiprocessing.Process(target=swap, args=(datafile, good, broken, stop))
    swapper.start()
    time.sleep(0.05)
    counts = {"took": 0, "refused": 0, "abort": 0}
    statuses = {}
    began = time.monotonic()
    for _ in range(starts):
        status, said, playing = run_once(args, cwd, env, play_s)
        counts[judged(took, status, said, playing, datafile)] += 1
        statuses[status] = statuses.get(status, 0) + 1
    seconds = time.monotonic() - began
    stop.set()
    swapper.join()
    os.replace(datafile + ".good", datafile)
    shown = ", ".join("%d x %s" % (n, ("signal %d" % -s) if s < 0 else "status %d" % s)
                      for s, n in sorted(statuses.items()))
    print("%-28s %d starts in %.1f s: %d took the datafile, %d refused it, %d aborts (%s)"
          % (name, starts, seconds, counts["took"], counts["refused"], counts["abort"], shown), flush=True)
    return counts["abort"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--starts", type=int, default=1000)
    parser.add_argument("build", nargs="?", default="build")
    opts = parser.parse_args()
    build = os.path.abspath(opts.build)
    game_dir = os.path.join(build, "game")
    with open(os.path.join(game_dir, GRAPHICS), "rb") as f:
        graphics = f.read()
    with open(os.path.join(game_dir, SOUND), "rb") as f:
        sounds = f.read()
    work = tempfile.mkdtemp(prefix="keyhop-swap-")
    server = None
    try:
        for program in ("keyhop", "keyhop-replay", "keyhop-solve"):
            shutil.copy(os.path.join(game_dir, program), work)
        for shipped in ("01-steps.maz", GRAPHICS, SOUND):
            shutil.copy(os.path.join(game_dir, shipped), work)
        with open(os.path.join(work, "input.rep"), "w") as f:
            f.write("1 Q\n")
        with open(os.path.join(work, "goals.way"), "w") as f:
            f.write("exit\n")
        os.mkdir(os.path.join(work, "tiles"))
        datafile = os.path.join(work, GRAPHICS)
        level = os.path.join(work, "01-steps.maz")
        icon = os.path.join(work, "icon.png")

        def icon_written(status, said):
            written = status == 0 and os.path.exists(icon)
            if written:
                os.remove(icon)
            return written

        # What each tool shows of a datafile it took: the runner its result lines, the solver the replay it
        # found (with --nodes 1 it mostly misses the waypoints, and says so with status 1), the picture
        # tools status 0 and their files.
        tools = [
            ("keyhop-replay", [os.path.join(work, "keyhop-replay"), level, os.path.join(work, "input.rep")],
             lambda status, said: status == 0 and b"\noutcome: quit\n" in b"\n" + said),
            ("keyhop-solve", [os.path.join(work, "keyhop-solve"), "--nodes", "1", level,
                              os.path.join(work, "goals.way")],
             lambda status, said: status in (0, 1) and b"found by keyhop-solve" in said),
            ("keyhop-icon", [os.path.join(build, "tools/icon/keyhop-icon"), datafile, "16", icon], icon_written),
            ("keyhop-tileset", [os.path.join(build, "tools/tileset/keyhop-tileset"), datafile,
                                os.path.join(work, "tiles")],
             lambda status, said: status == 0 and bool(os.listdir(os.path.join(work, "tiles")))),
        ]
        aborts = 0
        for name, args, took in tools:
            aborts += loop(name, args, work, datafile, graphics, broken_graphics(graphics), opts.starts, took)
        server, display = start_xvfb(work)
        env = dict(os.environ, DISPLAY=display, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_STATE_HOME=os.path.join(work, "state"), KEYHOP_DISPLAY="window", KEYHOP_SCALE="1",
                   KEYHOP_SOUND="on")
        game = [os.path.join(work, "keyhop"), level]
        # The game shows that it took its datafiles by playing on; a broken sound datafile it takes as
        # silence, with its message, and plays on too.
        never = lambda status, said: False  # noqa: E731
        aborts += loop("keyhop (" + GRAPHICS + ")", game, work, datafile, graphics, broken_graphics(graphics),
                       opts.starts, never, env, GAME_PLAY_S)
        aborts += loop("keyhop (" + SOUND + ")", game, work, os.path.join(work, SOUND), sounds,
                       broken_sounds(sounds), opts.starts, never, env, GAME_PLAY_S)
        return 1 if aborts else 0
    finally:
        if server is not None:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
