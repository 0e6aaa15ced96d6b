#!/usr/bin/env python3
"""The level editor's extension, through the editor itself run headless: level files go to the editor's
own formats and back byte for byte, what the editor holds agrees with keyhop-level's dump, a level the
extension cannot write fails with its reason, the Map menu's check answers on the open level, and a
level saved as .tmx and moved elsewhere opens with its pictures."""
import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import xml.etree.ElementTree as ET

MAP_W = MAP_H = 100
ENEMY_COUNT = 300
LEVEL_BYTES = 59200
FIELDS = ["x", "y", "move", "x_turn1", "x_turn2", "y_turn1", "y_turn2", "reserved1", "reserved2",
          "reserved3", "reserved4", "reserved5", "alive", "kind", "dir", "reserved6"]
# The grid's glyphs as docs/making-levels.md gives them: the dump is read through this table, the editor's
# tiles through their 'code' property, so a code given the wrong picture or glyph shows.
GLYPHS = {".": 0, "#": 1, "=": 2, "%": 3, "+": 4, "S": 9, "E": 10, ">": 100, "<": 101, "a": 150, "b": 151,
          "c": 152, "A": 153, "B": 154, "C": 155, "*": 160, "^": 200}
MOVES = {"still": 0, "horizontal": 1, "vertical": 2}
INT32_MIN, INT32_MAX = -2**31, 2**31 - 1
TILED_TIMEOUT_S = 60
WORKERS = 6
FAILED_EXPORT = "Failed to export map to target file."


def level_bytes(grid, enemies):
    out = b"".join(struct.pack("<i", c) for c in grid)
    for i in range(ENEMY_COUNT):
        e = enemies.get(i, {})
        out += b"".join(struct.pack("<i", e.get(name, 0)) for name in FIELDS)
    assert len(out) == LEVEL_BYTES
    return out


def crafted_level():
    """Codes at the ends of 32 bits, codes without a picture beside those with one, and enemy slots
    that only a lossless editor keeps: reserved fields alone, odd moves and kinds, far positions."""
    grid = [0] * (MAP_W * MAP_H)
    odd = [INT32_MIN, -5, 7, 156, 157, 158, 159, INT32_MAX]
    for i, code in enumerate(odd + list(GLYPHS.values())):
        grid[2 * MAP_W + 3 * i] = code
    grid[MAP_W * MAP_H - 1] = -5  # a second cell of the same odd code
    enemies = {
        0: {"reserved1": 5, "reserved6": -1},
        1: {"x": 64, "y": 80, "move": 7, "kind": 2, "alive": 1, "x_turn1": 3, "y_turn2": -9},
        2: {"x": 96, "y": 96, "kind": 0, "alive": 1, "dir": 1},
        3: {"x": 112, "y": 96, "kind": 9, "alive": 1, "move": 2, "y_turn1": 90, "y_turn2": 140},
        4: {"x": 1234567, "y": INT32_MAX, "move": 1, "kind": 1, "alive": 1},
        5: {"x": -1000001, "y": INT32_MIN, "kind": 3, "reserved3": 77},
        299: {"x": 999999, "y": 16000001, "kind": 1, "alive": 2, "dir": INT32_MIN},
    }
    return level_bytes(grid, enemies)


def lone_code_level():
    """M39: one cell of one code without a picture: the 'other codes' tileset holds a single tile."""
    grid = [0] * (MAP_W * MAP_H)
    grid[2 * MAP_W + 5] = 7
    return level_bytes(grid, {})


def random_level():
    return random.Random(16).randbytes(LEVEL_BYTES)


class editor:
    """The map editor with its own settings, data, runtime and temporary folders and the extension
    enabled. Its lock files go into the temporary one, removed with the work folder."""

    def __init__(self, work, extension):
        self.env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR"):
            path = os.path.join(work, name.lower())
            os.makedirs(path, mode=0o700)
            self.env[name] = path
        extensions = os.path.join(self.env["XDG_CONFIG_HOME"], "tiled", "extensions")
        os.makedirs(extensions)
        os.symlink(os.path.abspath(extension), os.path.join(extensions, "keyhop"))

    def export(self, form, source, target):
        return subprocess.run(["tiled", "--export-map", form, source, target], env=self.env,
                              capture_output=True, text=True, timeout=TILED_TIMEOUT_S)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def round_trip(ed, work, name, form):
    """name.maz to the editor's form and back; None when every byte came back."""
    source = os.path.join(work, name + ".maz")
    middle = os.path.join(work, name + "." + form)
    back = os.path.join(work, name + "." + form + ".maz")
    for a, b, f in ((source, middle, form), (middle, back, "keyhop")):
        r = ed.export(f, a, b)
        if r.returncode != 0:
            return "%s -> %s: status %d: %s" % (a, b, r.returncode, r.stdout + r.stderr)
    if read_bytes(back) != read_bytes(source):
        return "%s: %s -> %s -> .maz changed bytes" % (name, ".maz", form)
    return None


def dumped(level_tool, path):
    """A level file as keyhop-level dump writes it: the code of every cell, the fields of every enemy."""
    text = subprocess.run([level_tool, "dump", path], capture_output=True, text=True, check=True,
                          timeout=TILED_TIMEOUT_S).stdout
    lines = text.split("\n")
    start = lines.index("grid") + 1
    grid = []
    for line in lines[start:start + MAP_H]:
        grid += [GLYPHS.get(ch) for ch in line]
    enemies = {}
    for line in lines[start + MAP_H:]:
        words = line.split()
        if words and words[0] == "cell":
            c, r, code = map(int, words[1:])
            grid[r * MAP_W + c] = code
        elif words and words[0] == "enemy":
            e = dict.fromkeys(FIELDS, 0)
            for word in words[2:]:
                name, value = word.split("=")
                e[name] = MOVES[value] if value in MOVES else int(value)
            enemies[int(words[1])] = e
    return grid, enemies


def from_json(path):
    """What the editor's json export holds: codes by cell through each tile's 'code', and each
    object's fields by property name, its position where it has no exact one."""
    with open(path) as f:
        m = json.load(f)
    code_of_gid = {}
    for ts in m["tilesets"]:
        tiles = ts.get("tiles", [])
        if "source" in ts:
            tree = ET.parse(os.path.join(os.path.dirname(path), ts["source"]))
            tiles = [{"id": int(t.get("id")), "properties": [
                {"name": p.get("name"), "value": int(p.get("value"))}
                for p in t.iter("property")]} for t in tree.getroot().iter("tile")]
        for t in tiles:
            for p in t.get("properties", []):
                if p["name"] == "code":
                    code_of_gid[ts["firstgid"] + t["id"]] = p["value"]
    grids = [layer for layer in m["layers"] if layer["type"] == "tilelayer"]
    assert len(grids) == 1, "one tile layer"
    grid = [code_of_gid[g] if g else 0 for g in grids[0]["data"]]
    enemies = {}
    for layer in m["layers"]:
        for o in layer.get("objects", []):
            props = {p["name"]: p["value"] for p in o.get("properties", [])}
            e = dict.fromkeys(FIELDS, 0)
            e["x"], e["y"] = o["x"], o["y"]
            for name in FIELDS:
                if name in props:
                    v = props[name]
                    e[name] = MOVES[v] if name == "move" and v in MOVES else int(v)
            enemies[props["index"]] = e
    return grid, enemies


def check_agreement(ed, level_tool, work, name):
    source = os.path.join(work, name + ".maz")
    exported = os.path.join(work, name + ".agree.json")
    r = ed.export("json", source, exported)
    if r.returncode != 0:
        return "%s: json export failed: %s" % (name, r.stderr)
    want_grid, want_enemies = dumped(level_tool, source)
    got_grid, got_enemies = from_json(exported)
    faults = []
    for i, (want, got) in enumerate(zip(want_grid, got_grid)):
        if want != got:
            faults.append("cell %d %d: dump %s, editor %s" % (i % MAP_W, i // MAP_W, want, got))
    if sorted(want_enemies) != sorted(got_enemies):
        faults.append("enemy slots: dump %s, editor %s" % (sorted(want_enemies), sorted(got_enemies)))
    for i in sorted(set(want_enemies) & set(got_enemies)):
        for field in FIELDS:
            if want_enemies[i][field] != got_enemies[i][field]:
                faults.append("enemy %d %s: dump %s, editor %s" %
                              (i, field, want_enemies[i][field], got_enemies[i][field]))
    return "%s: %s" % (name, "; ".join(faults[:10])) if faults else None


def edited_tmx(tmx_text, edit):
    root = ET.fromstring(tmx_text)
    edit(root)
    return ET.tostring(root, encoding="unicode")


def grid_data(root):
    data = root.find("layer/data")
    return data, [int(v) for v in data.text.replace("\n", "").split(",")]


def paint(root):
    """As a designer would: a wall painted over a cell, an enemy moved, a new enemy put down and a
    copy of an enemy pasted, which carries the slot number of the one it copies."""
    data, cells = grid_data(root)
    wall = next(int(t.get("id")) for t in root.iter("tile") if t.find("properties/property").get("value") == "3")
    cells[5 * MAP_W + 7] = wall + 1  # the tile set of walls is the map's first, from gid 1
    data.text = ",".join(map(str, cells))
    group = root.find("objectgroup")
    first = group.find("object")
    first.set("x", "48")
    new = ET.SubElement(group, "object", id="999", gid=first.get("gid"), x="160", y="32", width="16",
                        height="16")
    new.tail = "\n"
    second = group.findall("object")[1]
    copy = ET.SubElement(group, "object", dict(second.attrib, id="1000", x="200"))
    copy.append(ET.fromstring(ET.tostring(second.find("properties"))))


def broken_move(root):
    for p in root.iter("property"):
        if p.get("name") == "move":
            p.set("value", "sideways")
            return


def cell_without_code(root):
    data, cells = grid_data(root)
    enemies_ts = [t for t in root.findall("tileset") if t.get("name") == "keyhop-enemies"][0]
    cells[0] = int(enemies_ts.get("firstgid"))
    data.text = ",".join(map(str, cells))


def foreign_tile_without_picture(root):
    """M39: a cell painted from a tileset of the designer's own whose picture has gone, its tile with no
    <tile> element: the editor cannot load the tile, so nothing says its code."""
    foreign = ET.Element("tileset", firstgid="1000", name="foreign", tilewidth="16", tileheight="16",
                         tilecount="4", columns="2")
    ET.SubElement(foreign, "image", source="gone.png", width="32", height="32")
    root.insert(list(root).index(root.find("layer")), foreign)
    data, cells = grid_data(root)
    cells[0] = 1001
    data.text = ",".join(map(str, cells))


def kind_as_text(root):
    for p in root.find("objectgroup").iter("property"):
        if p.get("name") == "kind":
            p.attrib.pop("type")
            p.set("value", "2")
            return


def too_small(root):
    root.set("width", "99")
    layer = root.find("layer")
    layer.set("width", "99")
    data, cells = grid_data(root)
    data.text = ",".join(str(v) for i, v in enumerate(cells) if i % MAP_W != MAP_W - 1)


# Loaded after the extension: the check's answer goes to standard output instead of the editor's box,
# which would wait for a click, once the level is open and the menu action has run.
MENU_DRIVER = """
tiled.assetOpened.connect(function (asset) {
    keyhopShowAnswer = function (text) { console.log("keyhop-answer: " + JSON.stringify(text)); };
    tiled.trigger("KeyhopCheck");
    console.log("keyhop-checked");
});
"""


PICTURES_DRIVER = """
tiled.assetOpened.connect(function (asset) {
    const seen = [];
    for (const ts of asset.tilesets) {
        if (ts.image) seen.push({tileset: ts.name, picture: ts.image, found: File.exists(ts.image)});
        else for (const t of ts.tiles)
            seen.push({tileset: ts.name, picture: t.imageFileName, found: File.exists(t.imageFileName)});
    }
    console.log("keyhop-pictures: " + JSON.stringify(seen));
});
"""


def driven_editor(work, extension, driver):
    """An editor with a script of the test's beside the extension, in a folder of its own so that it is
    loaded after the extension and hears of an opened map after it."""
    ed = editor(work, extension)
    folder = os.path.join(ed.env["XDG_CONFIG_HOME"], "tiled", "extensions", "zz-driver")
    os.makedirs(folder)
    with open(os.path.join(folder, "driver.js"), "w") as f:
        f.write(driver)
    return ed


def opened_line(ed, path, prefix):
    """The first line starting with prefix that the editor prints with path open, or None."""
    proc = subprocess.Popen(["tiled", "--new-instance", path], env=ed.env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    found = None
    try:
        timer = threading.Timer(TILED_TIMEOUT_S, proc.kill)
        timer.start()
        for line in proc.stdout:
            if line.startswith(prefix):
                found = line[len(prefix):]
                break
        timer.cancel()
    finally:
        proc.kill()
        proc.wait()
    return found


def moved_maps_find_their_pictures(work, extension):
    """A level saved as .tmx and moved to a folder at another depth opens with every tile's picture: the
    game's tilesets and the marked tile of a code without a picture, all found by the extension."""
    ed = driven_editor(os.path.join(work, "moved"), extension, PICTURES_DRIVER)
    base = os.path.join(work, "moved")
    level = os.path.join(base, "crafted.maz")
    with open(level, "wb") as f:
        f.write(crafted_level())
    saved = os.path.join(base, "saved", "crafted.tmx")
    os.makedirs(os.path.dirname(saved))
    r = ed.export("tmx", level, saved)
    if r.returncode != 0:
        return ["moved map: saving it as tmx failed: %s" % (r.stdout + r.stderr)]
    faults = []
    moved = os.path.join(base, "far", "away", "from", "it", "crafted.tmx")
    os.makedirs(os.path.dirname(moved))
    shutil.copy(saved, moved)
    for where in (saved, moved):
        line = opened_line(ed, where, "qml: keyhop-pictures: ")
        if line is None:
            faults.append("%s: the editor did not open it within %d s" % (where, TILED_TIMEOUT_S))
            continue
        seen = json.loads(line)
        names = {s["tileset"] for s in seen}
        if not {"keyhop-tiles", "keyhop-enemies", "other codes"} <= names:
            faults.append("%s: opened with the tilesets %s" % (where, sorted(names)))
        for s in seen:
            if not s["found"]:
                faults.append("%s: %s's picture %s is not found" % (where, s["tileset"], s["picture"]))
    return faults[:10]


def boxed_level():
    """The start walled in on every side, the exit in the open beyond: nothing wins it."""
    grid = [0] * (MAP_W * MAP_H)
    for c in range(MAP_W):
        grid[10 * MAP_W + c] = GLYPHS["#"]
    for r in range(6, 10):
        grid[r * MAP_W + 4] = grid[r * MAP_W + 8] = GLYPHS["#"]
    for c in range(4, 9):
        grid[6 * MAP_W + c] = GLYPHS["#"]
    grid[9 * MAP_W + 6] = GLYPHS["S"]
    grid[9 * MAP_W + 30] = GLYPHS["E"]
    return level_bytes(grid, {})


def menu_answer(ed, level):
    """The answer the menu action gives on level opened in the editor (its window off screen), or why
    there is none."""
    proc = subprocess.Popen(["tiled", "--new-instance", level], env=ed.env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    answer = None
    try:
        # The editor stays open after the action: it is ended once the action is done.
        timer = threading.Timer(TILED_TIMEOUT_S, proc.kill)
        timer.start()
        for line in proc.stdout:
            if line.startswith("qml: keyhop-answer: "):
                answer = json.loads(line[len("qml: keyhop-answer: "):])
            if line.startswith("qml: keyhop-checked"):
                break
        timer.cancel()
    finally:
        proc.kill()
        proc.wait()
    return answer if answer is not None else "no answer within %d s" % TILED_TIMEOUT_S


def check_from_menu(work, extension, game_dir):
    """The Map menu's check on the open level: a shipped level can be won, in the time of a run that the
    runner wins and that lies beside the level; a level whose start is walled in cannot."""
    ed = editor(os.path.join(work, "menu"), extension)
    with open(os.path.join(ed.env["XDG_CONFIG_HOME"], "tiled", "extensions", "zz-driver.js"), "w") as f:
        f.write(MENU_DRIVER)
    faults = []
    level = os.path.join(work, "menu", "steps.maz")
    shutil.copy(os.path.join(game_dir, "01-steps.maz"), level)
    answer = menu_answer(ed, level)
    replay = os.path.join(work, "menu", "steps.solved.rep")
    won = re.match(r"can be won: (\d+\.\d\d) s\nreplay: (.*)\npar: ", answer)
    if not won or won.group(2) != replay:
        faults.append("menu check of 01-steps: %r" % answer)
    else:
        r = subprocess.run([os.path.join(game_dir, "keyhop-replay"), level, replay], capture_output=True,
                           text=True, timeout=TILED_TIMEOUT_S)
        fields = dict(line.split(": ", 1) for line in r.stdout.splitlines() if ": " in line)
        ms = int(fields.get("play_frames", "0")) * 11
        if fields.get("outcome") != "won" or won.group(1) != "%d.%02d" % (ms // 1000, ms % 1000 // 10):
            faults.append("menu check of 01-steps: the runner gives %r for %r" % (r.stdout, answer))
    boxed = os.path.join(work, "menu", "boxed.maz")
    with open(boxed, "wb") as f:
        f.write(boxed_level())
    answer = menu_answer(ed, boxed)
    if not re.fullmatch(r"no win found within \d+ nodes", answer):
        faults.append("menu check of the boxed level: %r" % answer)
    if os.path.exists(os.path.join(work, "menu", "boxed.solved.rep")):
        faults.append("menu check of the boxed level: a replay was written")
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--extension", required=True, help="the folder of keyhop.js and its tilesets")
    ap.add_argument("--level-tool", required=True)
    ap.add_argument("--game-dir", required=True, help="where the shipped levels are built")
    args = ap.parse_args()
    if shutil.which("tiled") is None:
        print("tiled is not installed: scripts/install-deps.sh installs it")
        return 1

    work = tempfile.mkdtemp(prefix="keyhop-tiled-")
    ed = editor(work, args.extension)
    shipped = sorted(f[:-4] for f in os.listdir(args.game_dir) if f.endswith(".maz"))
    for name in shipped:
        shutil.copy(os.path.join(args.game_dir, name + ".maz"), os.path.join(work, name + ".maz"))
    made = (("crafted", crafted_level), ("lone-code", lone_code_level), ("random", random_level))
    for name, make in made:
        with open(os.path.join(work, name + ".maz"), "wb") as f:
            f.write(make())

    faults = []
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        jobs = [pool.submit(round_trip, ed, work, name, form)
                for name in shipped + [m[0] for m in made] for form in ("tmx", "json")]
        jobs += [pool.submit(check_agreement, ed, args.level_tool, work, name) for name in shipped + ["crafted"]]
        faults += [j.result() for j in jobs]

    # Edits made in the editor reach the level file; faults stop the write with their reason.
    base = os.path.join(work, "04-patrols.tmx")
    with open(base) as f:
        tmx_text = f.read()
    cases = [
        ("painted", paint, "", None),
        ("broken-move", broken_move, "", r"qml: keyhop: .*: move 'sideways' is not horizontal, vertical, still"),
        ("cell-without-code", cell_without_code, "",
         r"qml: keyhop: .*: cell 0 0: its tile has no int property 'code'"),
        ("foreign-without-picture", foreign_tile_without_picture, "",
         r"qml: keyhop: .*: cell 0 0: its tile 1 could not be loaded, so it has no int property 'code'; "
         r"missing pictures: foreign \(.*/gone.png\)"),
        ("kind-as-text", kind_as_text, "", r"""qml: keyhop: .*: object 1 '.*': 'kind' is the text "2"; it must be"""),
        ("too-small", too_small, "", r"qml: keyhop: .*: the map is 99 x 100 cells; a level is 100 x 100"),
        ("no-folder", lambda root: None, "missing/", r"qml: keyhop: .*missing/no-folder.maz: cannot be written"),
    ]
    for name, edit, folder, message in cases:
        source = os.path.join(work, name + ".tmx")
        target = os.path.join(work, folder + name + ".maz")
        with open(source, "w") as f:
            f.write(edited_tmx(tmx_text, edit))
        r = ed.export("keyhop", source, target)
        out = r.stdout + r.stderr
        if message is None:
            if r.returncode != 0:
                faults.append("%s: status %d: %s" % (name, r.returncode, out))
                continue
            grid, enemies = dumped(args.level_tool, target)
            _, before = dumped(args.level_tool, os.path.join(work, "04-patrols.maz"))
            first = min(before)
            new_slot = min(set(range(ENEMY_COUNT)) - set(before))
            want = dict(before[first], x=48)
            if grid[5 * MAP_W + 7] != 3:
                faults.append("painted: cell 7 5 holds %s, not the painted wall 3" % grid[5 * MAP_W + 7])
            if enemies.get(first) != want:
                faults.append("painted: the moved enemy is %s, not %s" % (enemies.get(first), want))
            new = dict(dict.fromkeys(FIELDS, 0), x=160, y=32, kind=before[first]["kind"], alive=1)
            if enemies.get(new_slot) != new:
                faults.append("painted: the new enemy in slot %d is %s, not %s" % (new_slot, enemies.get(new_slot), new))
            second = sorted(before)[1]
            copy_slot = min(set(range(ENEMY_COUNT)) - set(before) - {new_slot})
            if enemies.get(second) != before[second] or enemies.get(copy_slot) != dict(before[second], x=200):
                faults.append("painted: the copied enemy %s and its copy in slot %d %s, not %s and x=200" %
                              (enemies.get(second), copy_slot, enemies.get(copy_slot), before[second]))
            continue
        if r.returncode == 0 or FAILED_EXPORT not in out or not re.search(message, out):
            faults.append("%s: status %d, output %r; wanted a failure with %r" % (name, r.returncode, out, message))
        if os.path.exists(target):
            faults.append("%s: a failed write left %s" % (name, target))

    faults += check_from_menu(work, args.extension, args.game_dir)
    faults += moved_maps_find_their_pictures(work, args.extension)

    # A file that is not 59,200 bytes long is not opened, as keyhop-level dump does not read it.
    short = os.path.join(work, "short.maz")
    with open(short, "wb") as f:
        f.write(crafted_level()[:100])
    r = ed.export("tmx", short, os.path.join(work, "short.tmx"))
    if r.returncode == 0 or "short.maz is 100 bytes long; a level file is 59200" not in r.stdout + r.stderr:
        faults.append("short: status %d, output %r" % (r.returncode, r.stdout + r.stderr))

    faults = [f for f in faults if f]
    for f in faults:
        print("FAIL", f)
    if faults:
        print("the files are kept in", work)
        return 1
    shutil.rmtree(work)
    print("%d levels through tmx and json and back, %d cross-checked, %d edits, 2 checks from the menu: all as "
          "expected, and a moved .tmx opened with its pictures" % (len(shipped) + len(made), len(shipped) + 1, len(cases)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
