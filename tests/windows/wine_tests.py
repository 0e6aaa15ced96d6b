#!/usr/bin/env python3
# keyhop for Windows under Wine: the cross-built unit suite, and the Windows programs from end to end.
"""keyhop's Windows build under Wine.

Everything runs in one Wine prefix made for the run in a temporary folder (WINEDEBUG=-all), so nothing of
the machine's own Wine is used or changed. The end-to-end cases run the Windows game on a private virtual
X server with openbox as window manager, since Wine's windows get keys only once a window manager has made
them active; every key is held for 200 ms, as polling misses a shorter tap. The screen is read as the
Linux end-to-end tests read it (tests/e2e/keyhop_e2e.py), with the Linux probe's palette and font.

    wine_tests.py --windows-dir DIR --game-dir DIR --probe PROBE [--runner RUNNER] [PART...]

DIR of --windows-dir holds the Windows build's keyhop.exe, keyhop-replay.exe and keyhop_tests.exe; that
of --game-dir the Linux build's datafiles and levels; RUNNER is the Linux keyhop-replay, for the recording
made under Wine. PART is "unit", "e2e" or "replays" (all three without any). Each test prints one line,
"wine NAME: passed" or "wine NAME: failed: WHY"; the last line is "wine: N passed, N failed". Where Wine
cannot run at all, the one line "wine: skipped: WHY" and status 0.
"""

import argparse
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import keyhop_e2e as e2e  # noqa: E402

PREFIX_WAIT_S = 120
UNIT_WAIT_S = 300
RUN_WAIT_S = 60
WINDOW_WAIT_S = 30
WM_WAIT_S = 20
KEY_HOLD_S = 0.2
ACTIVE_SETTLE_S = 0.3
STATE_FOLDER = "keyhop"  # under %LOCALAPPDATA% and %APPDATA%
SAME_RESULT = "recording: the same result"
LINUX_PLAY_S = 3.0


class Failure(Exception):
    pass


def wine_programs():
    """wine64 and wineserver: on the PATH, or where Debian's wine64 package puts them."""
    found = []
    for name in ("wine64", "wineserver"):
        path = shutil.which(name) or ("/usr/lib/wine/" + name if os.access("/usr/lib/wine/" + name, os.X_OK) else None)
        if path is None:
            return None
        found.append(path)
    return found


class Prefix:
    """A Wine prefix of the run's own, made once; its user's folders as Unix paths."""

    def __init__(self, wine, wineserver):
        self.wine, self.wineserver = wine, wineserver
        self.root = tempfile.mkdtemp(prefix="wine")
        # Wine keeps its server's folder under TMPDIR and leaves it there: it goes with the prefix.
        unix_temp = os.path.join(self.root, "unix-temp")
        os.mkdir(unix_temp)
        self.env = dict(os.environ, WINEPREFIX=self.root, WINEDEBUG="-all", TMPDIR=unix_temp,
                        # No offer to install Wine's .NET and HTML engines, and no menu entries of the
                        # installer's shortcuts written into the machine's own desktop folders.
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        self.env.pop("DISPLAY", None)
        started = time.monotonic()
        done = subprocess.run([wine, "wineboot", "-i"], env=self.env, capture_output=True, timeout=PREFIX_WAIT_S)
        subprocess.run([wineserver, "-w"], env=self.env, timeout=PREFIX_WAIT_S)
        self.seconds = time.monotonic() - started
        users = glob.glob(os.path.join(self.root, "drive_c", "users", "*", "AppData"))
        users = [u for u in users if os.path.basename(os.path.dirname(u)) != "Public"]
        if done.returncode != 0 or not users:
            raise Failure("wineboot made no prefix (status %d): %s" % (done.returncode, done.stderr[-400:]))
        self.appdata = os.path.join(users[0], "Roaming")
        self.local_appdata = os.path.join(users[0], "Local")

    def forget_player(self):
        """The player's settings and saves gone, for a case that starts from none."""
        for folder in (self.appdata, self.local_appdata):
            shutil.rmtree(os.path.join(folder, STATE_FOLDER), ignore_errors=True)

    def run(self, args, cwd, env=None, timeout=RUN_WAIT_S):
        return subprocess.run([self.wine] + args, cwd=cwd, env={**self.env, **(env or {})},
                              capture_output=True, timeout=timeout)

    def close(self):
        subprocess.run([self.wineserver, "-k"], env=self.env, timeout=PREFIX_WAIT_S)
        subprocess.run([self.wineserver, "-w"], env=self.env, timeout=PREFIX_WAIT_S)
        shutil.rmtree(self.root, ignore_errors=True)


class Results:
    def __init__(self):
        self.passed = self.failed = 0

    def report(self, name, why=None):
        if why is None:
            self.passed += 1
            print("wine %s: passed" % name, flush=True)
        else:
            self.failed += 1
            print("wine %s: failed: %s" % (name, why), flush=True)

    def run(self, name, test, *args):
        try:
            test(*args)
            self.report(name)
        except (Failure, e2e.Failure, subprocess.SubprocessError, OSError) as e:
            self.report(name, str(e))


# --- the unit suite ------------------------------------------------------------------------------

TEST_LINE = re.compile(r"^\[ +(OK|FAILED|SKIPPED) +\] (\S+\.\S+) \(\d+ ms\)$")
# Tests of the suite that hold what only Linux has: a program started through the shell's timeout, and
# a symbolic link made by the player.
LINUX_ONLY_TESTS = ["SoundEvents.TheShippedCampaignSoundsAsOftenAsItsRunDoes",
                    "SettingsFile.WritesThroughLinksIntoNewFoldersAndRefusesWhatItCannotRead"]


def unit_suite(prefix, results, windows_dir):
    """keyhop_tests.exe under Wine: each of its tests a line of its own here."""
    suite = os.path.join(windows_dir, "keyhop_tests.exe")
    started = time.monotonic()
    done = prefix.run([suite, "--gtest_filter=-" + ":".join(LINUX_ONLY_TESTS)], cwd=windows_dir,
                      timeout=UNIT_WAIT_S)
    seconds = time.monotonic() - started
    out = done.stdout.decode(errors="replace")
    seen = 0
    for line in out.splitlines():
        m = TEST_LINE.match(line.strip())
        if not m:
            continue
        seen += 1
        if m.group(1) == "OK":
            results.report("unit " + m.group(2))
        elif m.group(1) == "FAILED":
            results.report("unit " + m.group(2), "see the suite's output above")
    if done.returncode != 0 or seen == 0:
        sys.stdout.write(out[-4000:])
        sys.stdout.write(done.stderr.decode(errors="replace")[-2000:])
        if seen == 0 or "FAILED" not in out:
            results.report("unit suite", "ended with status %d" % done.returncode)
    print("wine unit suite: %.1f s" % seconds, flush=True)


# --- the shipped replays and recordings across the two systems -----------------------------------

def game_folder(args, workdir):
    """The Windows programs beside the Linux build's datafiles and levels and the test levels, in a
    folder of the run's own."""
    folder = os.path.join(workdir, "g")
    os.makedirs(folder, exist_ok=True)
    for program in ("keyhop.exe", "keyhop-replay.exe"):
        shutil.copy2(os.path.join(args.windows_dir, program), folder)
    for name in os.listdir(args.game_dir):
        if name.endswith((".dat", ".maz", ".cpn")):
            shutil.copy2(os.path.join(args.game_dir, name), folder)
    e2e.write_test_levels(folder)
    return folder


def shipped_replays(prefix, results, args, folder):
    """Every shipped replay gives its golden result under Wine, line for line."""
    replays = sorted(glob.glob(os.path.join(args.replays, "*.rep")))
    if not replays:
        results.report("replays", "no shipped replay found in %s" % args.replays)
    for replay in replays:
        name = os.path.basename(replay)[:-len(".rep")]
        golden = os.path.join(args.replays, name + ".result")
        level = "campaign.cpn" if name == "campaign" else name + ".maz"

        def check(replay=replay, golden=golden, level=level):
            shutil.copy2(replay, os.path.join(folder, "shipped.rep"))
            done = prefix.run(["keyhop-replay.exe", level, "shipped.rep"], cwd=folder)
            with open(golden, "rb") as f:
                want = f.read()
            if done.returncode != 0 or done.stdout != want:
                raise Failure("status %d, and the result %s the golden one"
                              % (done.returncode, "is" if done.stdout == want else "differs from"))
        results.run("replay " + name, check)


def runner_agrees(run, folder, level, recording, where):
    """A runner's word on a recording holding the game's result lines: the same result."""
    with open(os.path.join(folder, recording)) as f:
        if "# result outcome: " not in f.read():
            raise Failure("the recording holds no result lines")
    done = run([level, recording])
    out = done.stdout.decode(errors="replace") if isinstance(done.stdout, bytes) else done.stdout
    if done.returncode != 0 or SAME_RESULT not in out:
        raise Failure("%s's runner does not agree (status %d): %s" % (where, done.returncode, out.strip()[-300:]))


# --- the game in a window under Wine -------------------------------------------------------------

class WineDesktop:
    """A private virtual X server with openbox on it, for the Windows game's windows."""

    def __init__(self, workdir):
        self.server = e2e.Server(workdir)
        self.wm_log = open(os.path.join(workdir, "openbox.log"), "w")
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.server.env, stdout=self.wm_log,
                                   stderr=self.wm_log)
        e2e.wait_for("openbox to take the screen", lambda: "window id" in self.server.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False).stdout, WM_WAIT_S)

    def stop(self):
        if self.wm.poll() is None:
            self.wm.terminate()
            self.wm.wait(timeout=RUN_WAIT_S)
        self.wm_log.close()
        self.server.stop()


class WineGame(e2e.Game):
    """keyhop.exe under Wine in the run's game folder, its window found and made active."""

    def __init__(self, args, prefix, desktop, folder, play_args=(), env=None):
        self.looks = args.looks
        self.args = args
        self.workdir = os.path.dirname(folder)
        self.folder = folder
        self.own_server = False
        self.server = desktop.server
        self.held_keys = []
        self.stdout_path = os.path.join(self.workdir, "stdout")
        self.stdout = open(self.stdout_path, "wb")
        run_env = {**prefix.env, "DISPLAY": self.server.display, "KEYHOP_DISPLAY": "window",
                   "KEYHOP_SCALE": "1", **(env or {})}
        self.started = time.monotonic()
        self.proc = subprocess.Popen([prefix.wine, "keyhop.exe"] + list(play_args), cwd=folder, env=run_env,
                                     stdin=subprocess.DEVNULL, stdout=self.stdout,
                                     stderr=open(os.path.join(self.workdir, "stderr"), "wb"))
        try:
            self.find_window()
        except BaseException:
            self.stop()
            raise

    def find_window(self):
        found = []

        def shown():
            if self.proc.poll() is not None:
                raise Failure("keyhop.exe ended with status %d before showing a window" % self.proc.returncode)
            ids = self.server.run(["xdotool", "search", "--onlyvisible", "--name", "keyhop"],
                                  check=False).stdout.split()
            for window in ids:
                info = self.server.run(["xwininfo", "-id", window], check=False).stdout
                size = re.search(r"Width: (\d+)\s+Height: (\d+)", info, re.S)
                place = re.search(r"Absolute upper-left X:\s+(-?\d+)\s+Absolute upper-left Y:\s+(-?\d+)", info)
                if size and place and (int(size.group(1)), int(size.group(2))) == (e2e.SCREEN_W, e2e.SCREEN_H):
                    found[:] = [window, int(place.group(1)), int(place.group(2))]
                    return True
            return False

        e2e.wait_for("keyhop.exe's window", shown, WINDOW_WAIT_S)
        self.window_s = time.monotonic() - self.started
        self.window, self.left, self.top = found
        self.toplevel, self.scale = self.window, 1

        self.make_active()

    # Wine's window takes keys only once the window manager has made it the active one; on a busy machine
    # that can take a while, so it is looked at again before every key.
    def make_active(self):
        def active():
            now = self.server.run(["xdotool", "getactivewindow"], check=False).stdout.strip()
            if now == str(int(self.window)):
                return True
            self.server.run(["xdotool", "windowactivate", self.window], check=False)
            time.sleep(ACTIVE_SETTLE_S)
            return False

        e2e.wait_for("keyhop.exe's window to be active", active, WINDOW_WAIT_S)

    def tap(self, key):
        self.make_active()
        self.xdo("keydown", key)
        time.sleep(KEY_HOLD_S)
        self.xdo("keyup", key)

    def hold(self, key):
        self.make_active()
        super().hold(key)


def expect_end(game, status, stdout=""):
    got_status, got_stdout = game.wait_exit(RUN_WAIT_S)
    if got_status != status or got_stdout != stdout:
        raise Failure("keyhop.exe ended with status %d and printed %r; expected %d and %r"
                      % (got_status, got_stdout, status, stdout))


def walk_to_win(game, key="Right"):
    game.wait_screen("the level's first frame", e2e.play_screen(game.looks))
    game.hold(key)
    game.wait_screen("the winning screen", e2e.end_screen(game.looks, e2e.WIN))
    game.release(key)


def case_level_won(args, prefix, desktop, folder, times):
    """A level given on the command line, won with held keys; Enter ends it with 0; its best time and the
    campaign's progress land in %LOCALAPPDATA%\\keyhop."""
    prefix.forget_player()
    game = WineGame(args, prefix, desktop, folder, ["win.maz"])
    times.append(game.window_s)
    try:
        walk_to_win(game)
        game.tap("Return")
        expect_end(game, 0)
    finally:
        game.stop()
    records = os.path.join(prefix.local_appdata, STATE_FOLDER, "records")
    if not os.path.isfile(records):
        raise Failure("no best time in %%LOCALAPPDATA%%\\keyhop: %s" % os.listdir(prefix.local_appdata))


def case_settings_and_progress(args, prefix, desktop, folder, times):
    """The settings of %APPDATA%\\keyhop\\keyhop.cfg hold (Right on "d"), and a campaign's first level won
    notes its place in %LOCALAPPDATA%\\keyhop\\progress, by the campaign's Windows path."""
    prefix.forget_player()
    settings = os.path.join(prefix.appdata, STATE_FOLDER)
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "keyhop.cfg"), "w") as f:
        f.write("key_right = d\n")
    game = WineGame(args, prefix, desktop, folder, ["tour.cpn"])
    times.append(game.window_s)
    try:
        walk_to_win(game, "d")
        game.tap("Escape")
        expect_end(game, 0)
    finally:
        game.stop()
    progress = os.path.join(prefix.local_appdata, STATE_FOLDER, "progress")
    if not os.path.isfile(progress):
        raise Failure("no progress in %LOCALAPPDATA%\\keyhop")
    with open(progress, "rb") as f:
        text = f.read().decode(errors="replace")
    if not re.search(r"^2 [A-Z]:\\.*tour\.cpn$", text, re.M) or "\r" in text:
        raise Failure("the progress file holds %r" % text)


def case_missing_level(args, prefix, desktop, folder, times):
    """A missing level on the command line: its message and status 1, before any window."""
    done = prefix.run(["keyhop.exe", "nowhere.maz"], cwd=folder, env={"DISPLAY": desktop.server.display})
    out = done.stdout.decode(errors="replace")
    if done.returncode != 1 or not re.fullmatch(r"\n[A-Z]:\\.*\\nowhere\.maz does not exits\.  ", out):
        raise Failure("status %d and %r" % (done.returncode, out))


def case_selector_esc(args, prefix, desktop, folder, times):
    """Without a name the file selector appears; Esc there ends with 0."""
    game = WineGame(args, prefix, desktop, folder)
    times.append(game.window_s)
    try:
        game.wait_screen("the file selector", e2e.selector_shown(game.looks))
        # The selector is drawn a moment before it reads the keys.
        time.sleep(e2e.SELECTOR_SETTLE_S)
        game.tap("Escape")
        expect_end(game, 0)
    finally:
        game.stop()


def case_recorded(args, prefix, desktop, folder, times):
    """--record, then keyhop-replay.exe confirms the recording, and so does the Linux runner: a recording
    made on Windows plays the same on Linux. The level has spikes, whose phases come from the generator."""
    game = WineGame(args, prefix, desktop, folder, ["--record", "win.rep", "06-spikes.maz"])
    times.append(game.window_s)
    try:
        game.wait_screen("the level's first frame", e2e.status_bar_shown(game.looks))
        game.hold("Right")
        time.sleep(LINUX_PLAY_S)
        game.release("Right")
        game.tap("Escape")
        expect_end(game, 0)
    finally:
        game.stop()
    runner_agrees(lambda a: prefix.run(["keyhop-replay.exe"] + a, cwd=folder), folder, "06-spikes.maz",
                  "win.rep", "Windows")
    if args.runner:
        runner_agrees(lambda a: subprocess.run([args.runner] + a, cwd=folder, capture_output=True,
                                               timeout=RUN_WAIT_S), folder, "06-spikes.maz", "win.rep", "Linux")


def case_linux_recording(args, prefix, desktop, folder, times):
    """A recording made by the Linux game, spikes and all, plays the same under Wine."""
    if not args.linux_game:
        raise Failure("needs --linux-game")
    env = {**desktop.server.env, "KEYHOP_DISPLAY": "window", "KEYHOP_SCALE": "1",
           "XDG_STATE_HOME": os.path.join(os.path.dirname(folder), "linux-state"),
           "XDG_CONFIG_HOME": os.path.join(os.path.dirname(folder), "linux-config")}
    log = open(os.path.join(os.path.dirname(folder), "linux-stdout"), "wb")
    proc = subprocess.Popen([args.linux_game, "--record", "linux.rep", "06-spikes.maz"], cwd=folder, env=env,
                            stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    try:
        server = desktop.server
        found = e2e.wait_for("the Linux game's window", lambda: server.run(
            ["xdotool", "search", "--onlyvisible", "--class", "keyhop"], check=False).stdout.split(), WINDOW_WAIT_S)
        window = found[-1]
        e2e.wait_for("the Linux game's window to be active", lambda: server.run(
            ["xdotool", "windowactivate", "--sync", window], check=False).returncode == 0, WINDOW_WAIT_S)
        time.sleep(ACTIVE_SETTLE_S)
        server.run(["xdotool", "keydown", "Right"])
        time.sleep(LINUX_PLAY_S)
        server.run(["xdotool", "keyup", "Right"])
        server.run(["xdotool", "keydown", "Escape"])
        time.sleep(KEY_HOLD_S)
        server.run(["xdotool", "keyup", "Escape"])
        status = proc.wait(timeout=RUN_WAIT_S)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        log.close()
    if status != 0:
        raise Failure("the Linux game ended with status %d" % status)
    runner_agrees(lambda a: prefix.run(["keyhop-replay.exe"] + a, cwd=folder), folder, "06-spikes.maz",
                  "linux.rep", "Windows")


def case_ctrl_c(args, prefix, desktop, folder, times):
    """Ctrl+C in play (Wine hands the process's SIGINT to it as the console's Ctrl+C) ends the game as
    SIGINT does on Linux: status 128 + 2, nothing printed."""
    game = WineGame(args, prefix, desktop, folder, ["win.maz"])
    times.append(game.window_s)
    try:
        game.wait_screen("the level's first frame", e2e.play_screen(game.looks))
        os.kill(game.proc.pid, signal.SIGINT)
        expect_end(game, 128 + signal.SIGINT)
    finally:
        game.stop()


def case_window_closed(args, prefix, desktop, folder, times):
    """The window manager's close request in play ends the game as Esc does, with 0."""
    if not args.closer:
        raise Failure("needs --closer")
    game = WineGame(args, prefix, desktop, folder, ["win.maz"])
    times.append(game.window_s)
    try:
        game.wait_screen("the level's first frame", e2e.play_screen(game.looks))
        desktop.server.run([args.closer, game.window])
        expect_end(game, 0)
    finally:
        game.stop()


def case_installer(args, prefix, desktop, folder, times):
    """The installer, silent: the game's folder under Program Files, a Start-menu entry, .maz and .cpn
    opening in keyhop.exe, the installed game answering; its uninstaller takes all of that away again and
    leaves the player's saves."""
    if not args.installer:
        raise Failure("needs --installer")
    done = prefix.run([args.installer, "/S"], cwd=folder, timeout=PREFIX_WAIT_S)
    subprocess.run([prefix.wineserver, "-w"], env=prefix.env, timeout=PREFIX_WAIT_S)
    installed = os.path.join(prefix.root, "drive_c", "Program Files", "keyhop")
    menu = os.path.join(prefix.root, "drive_c", "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                        "keyhop", "keyhop.lnk")
    for path in (os.path.join(installed, "keyhop.exe"), os.path.join(installed, "replays", "01-steps.rep"), menu):
        if done.returncode != 0 or not os.path.isfile(path):
            raise Failure("the installer (status %d) put no %s" % (done.returncode, path))
    for extension, kind in ((".maz", "keyhop.level"), (".cpn", "keyhop.campaign")):
        key = prefix.run(["reg", "query", "HKLM\\Software\\Classes\\" + kind + "\\shell\\open\\command"],
                         cwd=folder).stdout.decode(errors="replace")
        named = prefix.run(["reg", "query", "HKLM\\Software\\Classes\\" + extension], cwd=folder).stdout
        if "keyhop.exe\" \"%1\"" not in key or kind.encode() not in named:
            raise Failure("%s files do not open in keyhop.exe: %r" % (extension, key))
    version = prefix.run(["C:\\Program Files\\keyhop\\keyhop.exe", "--version"], cwd=folder)
    if version.returncode != 0 or not version.stdout.startswith(b"keyhop "):
        raise Failure("the installed game answers %r" % version.stdout)
    kept = os.path.join(prefix.local_appdata, STATE_FOLDER)
    os.makedirs(kept, exist_ok=True)
    with open(os.path.join(kept, "records"), "a"):
        pass
    done = prefix.run(["C:\\Program Files\\keyhop\\uninstall.exe", "/S", "_?=C:\\Program Files\\keyhop"],
                      cwd=folder, timeout=PREFIX_WAIT_S)
    subprocess.run([prefix.wineserver, "-w"], env=prefix.env, timeout=PREFIX_WAIT_S)
    left = [p for p in (os.path.join(installed, "keyhop.exe"), menu) if os.path.exists(p)]
    gone = prefix.run(["reg", "query", "HKLM\\Software\\Classes\\.maz"], cwd=folder).returncode != 0
    if done.returncode != 0 or left or not gone or not os.path.isfile(os.path.join(kept, "records")):
        raise Failure("the uninstaller (status %d) left %s, the file type %s, the saves %s" % (
            done.returncode, left, "gone" if gone else "kept", "kept" if os.path.isdir(kept) else "gone"))


E2E_CASES = [("level won, best time under %LOCALAPPDATA%", case_level_won),
             ("settings under %APPDATA%, progress under %LOCALAPPDATA%", case_settings_and_progress),
             ("missing level", case_missing_level),
             ("file selector, Esc", case_selector_esc),
             ("Ctrl+C in play", case_ctrl_c),
             ("window closed in play", case_window_closed),
             ("recording checked on Windows and Linux", case_recorded),
             ("a Linux recording under Wine", case_linux_recording),
             ("installer and uninstaller", case_installer)]


def end_to_end(prefix, results, args, workdir, folder):
    desktop = WineDesktop(workdir)
    times = []
    try:
        for name, case in E2E_CASES:
            results.run("e2e " + name, case, args, prefix, desktop, folder, times)
    finally:
        desktop.stop()
    if times:
        print("wine window shown %s s after the start" % ", ".join("%.2f" % t for t in times), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--windows-dir", required=True, help="the Windows build's programs")
    parser.add_argument("--game-dir", required=True, help="the Linux build's game folder")
    parser.add_argument("--probe", required=True, help="the Linux keyhop_e2e_probe program")
    parser.add_argument("--replays", required=True, help="the shipped replays and their golden results")
    parser.add_argument("--runner", help="the Linux keyhop-replay")
    parser.add_argument("--linux-game", help="the Linux keyhop, for a recording made on Linux")
    parser.add_argument("--installer", help="the installer scripts/windows.sh made")
    parser.add_argument("--closer", help="the Linux keyhop_e2e_close, which sends a window the close request")
    parser.add_argument("parts", nargs="*", choices=["unit", "replays", "e2e", []], default=[])
    args = parser.parse_args()
    for name in ("windows_dir", "game_dir", "probe", "replays", "runner", "linux_game", "installer", "closer"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    parts = args.parts or ["unit", "replays", "e2e"]
    programs = wine_programs()
    if programs is None:
        print("wine: skipped: wine64 is not installed")
        return 0
    results = Results()
    workdir = tempfile.mkdtemp(prefix="kw")
    try:
        prefix = Prefix(*programs)
    except (Failure, subprocess.SubprocessError, OSError) as e:
        print("wine: skipped: Wine cannot run here: %s" % e)
        shutil.rmtree(workdir, ignore_errors=True)
        return 0
    print("wine prefix made in %.1f s" % prefix.seconds, flush=True)
    started = time.monotonic()
    try:
        args.looks = e2e.Looks(args.probe, os.path.join(args.game_dir, "tolvi2.dat"))
        folder = game_folder(args, workdir)
        if "unit" in parts:
            unit_suite(prefix, results, args.windows_dir)
        if "replays" in parts:
            shipped_replays(prefix, results, args, folder)
        if "e2e" in parts:
            end_to_end(prefix, results, args, workdir, folder)
    finally:
        prefix.close()
    print("wine: %.0f s" % (time.monotonic() - started), flush=True)
    print("wine: %d passed, %d failed" % (results.passed, results.failed))
    if results.failed == 0:
        shutil.rmtree(workdir, ignore_errors=True)
    else:
        print("wine: files kept in %s" % workdir)
    return 0 if results.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
