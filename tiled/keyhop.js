// keyhop levels (.maz) in the map editor: the grid as a tile layer of the game's pictures, the enemies
// as objects whose custom properties are their fields, and every one of the 59,200 bytes kept; and the
// Map menu's check of whether keyhop's solver can win the open level.

const MAP_W = 100;
const MAP_H = 100;
const TILE = 16;
const ENEMY_COUNT = 300;
const GRID_BYTES = MAP_W * MAP_H * 4;
const LEVEL_BYTES = 59200;
const INT32_MIN = -2147483648;
const INT32_MAX = 2147483647;

// An enemy record's fields in the order of the file, under the level text's names.
const FIELDS = ["x", "y", "move", "x_turn1", "x_turn2", "y_turn1", "y_turn2", "reserved1", "reserved2",
                "reserved3", "reserved4", "reserved5", "alive", "kind", "dir", "reserved6"];
const RECORD_BYTES = FIELDS.length * 4;
// Fields an object always shows, whatever their value; the reserved ones show only when not 0.
const SHOWN = ["move", "x_turn1", "x_turn2", "y_turn1", "y_turn2", "kind", "dir", "alive"];
const MOVE_NAMES = {0: "still", 1: "horizontal", 2: "vertical"};
const MOVE_HORIZONTAL = 1;
const MOVE_VERTICAL = 2;
const IN_PLAY = 1;
// The editor writes an object's position with six significant digits; larger values are kept exactly
// in a property of their own.
const EXACT_DIGITS = 6;
const EXACT_BELOW = 1e6;

const TILES_FILE = "keyhop-tiles.tsx";
const ENEMIES_FILE = "keyhop-enemies.tsx";
const OTHER_CODE_PICTURE = "other-code.png";
const OTHER_CODES = "other codes";
const GRID_LAYER = "grid";
const ENEMY_LAYER = "enemies";

const folder = __filename.substring(0, __filename.lastIndexOf("/"));

function isInt32(v) {
    return typeof v === "number" && Number.isInteger(v) && v >= INT32_MIN && v <= INT32_MAX;
}

function loadTileset(name) {
    const tileset = tiled.tilesetFormat("tsx").read(folder + "/" + name);
    if (!tileset) throw new Error("keyhop: cannot read the tileset " + folder + "/" + name);
    return tileset;
}

function tileByProperty(tileset, name) {
    const found = new Map();
    for (const tile of tileset.tiles) {
        const v = tile.property(name);
        if (isInt32(v)) found.set(v, tile);
    }
    return found;
}

// A turn point pair worth naming: a patrol's own pair, or a pair that holds something.
function objectName(index, e) {
    let name = index + ": " + (MOVE_NAMES[e.move] !== undefined ? MOVE_NAMES[e.move] : "move " + e.move);
    if (e.move === MOVE_HORIZONTAL || e.x_turn1 !== 0 || e.x_turn2 !== 0)
        name += " x " + e.x_turn1 + ".." + e.x_turn2;
    if (e.move === MOVE_VERTICAL || e.y_turn1 !== 0 || e.y_turn2 !== 0)
        name += " y " + e.y_turn1 + ".." + e.y_turn2;
    return name;
}

function readLevel(fileName) {
    const file = new BinaryFile(fileName, BinaryFile.ReadOnly);
    const bytes = file.readAll();
    file.close();
    if (bytes.byteLength !== LEVEL_BYTES)
        throw new Error("keyhop: " + fileName + " is " + bytes.byteLength + " bytes long; a level file is " +
                        LEVEL_BYTES);
    const view = new DataView(bytes);

    const tiles = loadTileset(TILES_FILE);
    const enemies = loadTileset(ENEMIES_FILE);
    const tileOfCode = tileByProperty(tiles, "code");
    const tileOfKind = tileByProperty(enemies, "kind");
    const otherKind = enemies.tiles.find(t => !isInt32(t.property("kind")));

    const map = new TileMap();
    map.setSize(MAP_W, MAP_H);
    map.setTileSize(TILE, TILE);
    map.orientation = TileMap.Orthogonal;
    // Cells written as numbers, so that a saved map can be read and compared as text.
    map.layerDataFormat = TileMap.CSV;
    map.backgroundColor = tiles.backgroundColor;
    map.addTileset(tiles);
    map.addTileset(enemies);

    // Codes without a picture each get a marked tile of their own, so they can be copied and pasted.
    let others = null;
    const grid = new TileLayer(GRID_LAYER);
    grid.resize(Qt.size(MAP_W, MAP_H), Qt.point(0, 0));
    const edit = grid.edit();
    for (let r = 0; r < MAP_H; r++)
        for (let c = 0; c < MAP_W; c++) {
            const code = view.getInt32((r * MAP_W + c) * 4, true);
            if (code === 0) continue;
            let tile = tileOfCode.get(code);
            if (!tile) {
                if (!others) {
                    others = new Tileset(OTHER_CODES);
                    others.setTileSize(TILE, TILE);
                    others.objectAlignment = Tileset.TopLeft;
                }
                tile = others.addTile();
                tile.imageFileName = folder + "/" + OTHER_CODE_PICTURE;
                tile.type = "code " + code;
                tile.setProperty("code", code);
                tileOfCode.set(code, tile);
            }
            edit.setTile(c, r, tile);
        }
    if (others) {
        // Mended (M39): the editor sizes a tileset of single pictures when tiles are added or taken away,
        // from the pictures its tiles had then: a lone tile left it 0 x 0, and its json export could not
        // be read back. A tile added and taken away again sizes it from them all.
        others.removeTiles([others.addTile()]);
        map.addTileset(others);
    }
    edit.apply();
    map.addLayer(grid);

    const layer = new ObjectGroup(ENEMY_LAYER);
    for (let i = 0; i < ENEMY_COUNT; i++) {
        const at = GRID_BYTES + i * RECORD_BYTES;
        const e = {};
        let empty = true;
        FIELDS.forEach((name, f) => {
            e[name] = view.getInt32(at + f * 4, true);
            if (e[name] !== 0) empty = false;
        });
        if (empty) continue;
        const object = new MapObject(objectName(i, e));
        object.tile = tileOfKind.get(e.kind) || otherKind;
        object.width = TILE;
        object.height = TILE;
        object.x = e.x;
        object.y = e.y;
        object.setProperty("index", i);
        for (const name of FIELDS) {
            if (name === "x" || name === "y") {
                // Not Math.abs: the editor's script engine gives -2^31 back for -2^31.
                if (e[name] >= EXACT_BELOW || e[name] <= -EXACT_BELOW) object.setProperty(name, e[name]);
            } else if (name === "move") {
                object.setProperty(name, MOVE_NAMES[e.move] !== undefined ? MOVE_NAMES[e.move] : String(e.move));
            } else if (SHOWN.includes(name) || e[name] !== 0) {
                object.setProperty(name, e[name]);
            }
        }
        layer.addObject(object);
    }
    map.addLayer(layer);
    return map;
}

class LevelFault extends Error {}

function intProperty(object, name, what) {
    const v = object.property(name);
    if (v === undefined) return undefined;
    if (typeof v === "string")
        throw new LevelFault(what + ": '" + name + "' is the text \"" + v + "\"; it must be an int property");
    if (!isInt32(v)) throw new LevelFault(what + ": '" + name + "' is " + v + ", not a 32-bit whole number");
    return v;
}

// A position from the editor, or the exact value kept beside it while the object has not been moved.
function position(object, name, what) {
    const shown = object[name];
    const exact = intProperty(object, name, what);
    if (exact !== undefined && exact.toPrecision(EXACT_DIGITS) === shown.toPrecision(EXACT_DIGITS)) return exact;
    const v = Math.round(shown);
    if (!isInt32(v)) throw new LevelFault(what + ": '" + name + "' is " + shown + ", beyond 32 bits");
    return v;
}

function moveOf(object, what) {
    const v = object.property("move");
    if (v === undefined) return 0;
    for (const m in MOVE_NAMES)
        if (v === MOVE_NAMES[m]) return Number(m);
    const n = typeof v === "string" && /^[-+]?[0-9]+$/.test(v.trim()) ? Number(v) : v;
    if (!isInt32(n))
        throw new LevelFault(what + ": move '" + v + "' is not horizontal, vertical, still or a 32-bit number");
    return n;
}

function enemyOf(object, what) {
    const e = {};
    for (const name of FIELDS) {
        if (name === "x" || name === "y")
            e[name] = position(object, name, what);
        else if (name === "move")
            e[name] = moveOf(object, what);
        else
            e[name] = intProperty(object, name, what);
    }
    // An enemy put down in the editor takes its kind from its picture and is in play.
    if (e.kind === undefined) {
        const kind = object.tile ? object.tile.property("kind") : undefined;
        e.kind = isInt32(kind) ? kind : 0;
    }
    if (e.alive === undefined) e.alive = IN_PLAY;
    for (const name of FIELDS)
        if (e[name] === undefined) e[name] = 0;
    return e;
}

function levelBytes(map) {
    if (map.width !== MAP_W || map.height !== MAP_H || map.infinite)
        throw new LevelFault("the map is " + map.width + " x " + map.height + " cells; a level is " + MAP_W + " x " +
                             MAP_H);
    const tileLayers = [];
    const objects = [];
    const visit = layers => {
        for (const layer of layers) {
            if (layer.isTileLayer) tileLayers.push(layer);
            if (layer.isObjectLayer) objects.push(...layer.objects);
            if (layer.isGroupLayer) visit(layer.layers);
        }
    };
    const top = [];
    for (let i = 0; i < map.layerCount; i++) top.push(map.layerAt(i));
    visit(top);
    if (tileLayers.length !== 1)
        throw new LevelFault("the map has " + tileLayers.length + " tile layers; a level has one, the grid");

    const bytes = new ArrayBuffer(LEVEL_BYTES);
    const view = new DataView(bytes);
    const grid = tileLayers[0];
    for (let r = 0; r < MAP_H; r++)
        for (let c = 0; c < MAP_W; c++) {
            const tile = grid.tileAt(c, r);
            if (!tile) {
                // Mended (M39): a tile the editor could not load (a foreign tileset's missing picture, and no
                // <tile> element for it) was saved as an empty cell, code 0.
                const cell = grid.cellAt(c, r);
                if (cell.empty) continue;
                const missing = map.tilesets.filter(ts => ts.image && !File.exists(ts.image))
                                    .map(ts => ts.name + " (" + ts.image + ")");
                throw new LevelFault("cell " + c + " " + r + ": its tile " + cell.tileId +
                                     " could not be loaded, so it has no int property 'code'" +
                                     (missing.length ? "; missing pictures: " + missing.join(", ") : ""));
            }
            const code = tile.property("code");
            if (!isInt32(code))
                throw new LevelFault("cell " + c + " " + r + ": its tile has no int property 'code' (" +
                                     (tile.tileset ? tile.tileset.name : "no tileset") + ", tile " + tile.id + ")");
            view.setInt32((r * MAP_W + c) * 4, code, true);
        }

    // Objects keep the slot they came from; new ones, and copies of an object that keep its slot's
    // number, take the lowest free slots in the order they lie.
    const slots = new Array(ENEMY_COUNT).fill(null);
    const unplaced = [];
    for (const object of objects) {
        const what = "object " + object.id + " '" + object.name + "'";
        const index = intProperty(object, "index", what);
        if (index === undefined) {
            unplaced.push([object, what]);
            continue;
        }
        if (index < 0 || index >= ENEMY_COUNT)
            throw new LevelFault(what + ": 'index' is " + index + ", not 0 to " + (ENEMY_COUNT - 1));
        if (slots[index])
            unplaced.push([object, what]);
        else
            slots[index] = [object, what];
    }
    for (const entry of unplaced) {
        const free = slots.indexOf(null);
        if (free < 0) throw new LevelFault(entry[1] + ": a level holds at most " + ENEMY_COUNT + " enemies");
        slots[free] = entry;
    }
    slots.forEach((entry, i) => {
        if (!entry) return;
        const e = enemyOf(entry[0], entry[1]);
        FIELDS.forEach((name, f) => view.setInt32(GRID_BYTES + i * RECORD_BYTES + f * 4, e[name], true));
    });
    return bytes;
}

// A fault is returned to the editor, which shows it, and also told on standard error, since the
// command line's export only says that it failed. The file is replaced only once it is whole.
function writeLevel(map, fileName) {
    try {
        const bytes = levelBytes(map);
        const file = new BinaryFile(fileName, BinaryFile.WriteOnly);
        file.write(bytes);
        file.commit();
        return undefined;
    } catch (fault) {
        const message = "keyhop: " + fileName + ": " + (fault instanceof LevelFault ? "" : "cannot be written: ") +
                        fault.message;
        console.error(message);
        return message;
    }
}

// A map saved in the editor's own formats keeps the game's tilesets in it, their pictures named from
// where it was saved into this extension's folder: moved elsewhere, its tiles showed nothing. On opening
// a map, each of the game's tilesets whose picture is not found is put back as the extension's own, and
// each tile of a code without a picture gets its marked picture back.
function findOwnPictures(map) {
    for (const name of [TILES_FILE, ENEMIES_FILE]) {
        const own = loadTileset(name);
        for (const ts of map.tilesets)
            if (ts.name === own.name && !File.exists(ts.image)) map.replaceTileset(ts, own);
    }
    const marked = folder + "/" + OTHER_CODE_PICTURE;
    for (const ts of map.tilesets)
        if (ts.name === OTHER_CODES)
            for (const tile of ts.tiles)
                if (!File.exists(tile.imageFileName)) tile.imageFileName = marked;
}

tiled.assetOpened.connect(asset => {
    if (asset.isTileMap) findOwnPictures(asset);
});

tiled.registerMapFormat("keyhop", {
    name: "keyhop level (*.maz)",
    extension: "maz",
    read: readLevel,
    write: writeLevel,
});

// The designer's check from the Map menu: keyhop-level check on the open level's file, which says
// whether the solver can win it and, when it can, writes the winning run and the par beside it.
const CHECK_ACTION = "KeyhopCheck";
const CHECK_TITLE = "keyhop: can the level be won?";

// The level tool: beside the game in a build (tiled/ and game/ side by side), the installed launcher
// (share/keyhop/tiled and bin/), or whatever the PATH finds.
function levelTool() {
    for (const path of [folder + "/../game/keyhop-level", folder + "/../../../bin/keyhop-level"])
        if (File.exists(path)) return path;
    return "keyhop-level";
}

// How the answer reaches the designer: a box of the editor's.
var keyhopShowAnswer = function (text) {
    tiled.alert(text, CHECK_TITLE);
};

// The check looks at the file, so the level has to be saved as a .maz first.
function checkOpenLevel() {
    const asset = tiled.activeAsset;
    if (!asset || !asset.isTileMap || !asset.fileName.endsWith(".maz")) {
        keyhopShowAnswer("Open a keyhop level (.maz), or save this map as one, to check it.");
        return;
    }
    if (asset.modified) {
        keyhopShowAnswer("Save the level first: the check plays the level file as it is saved.");
        return;
    }
    const tool = levelTool();
    const check = new Process();
    // Status 1 is an answer too: no win found.
    const status = check.exec(tool, ["check", asset.fileName], false);
    if (status < 0) {
        keyhopShowAnswer("The level tool " + tool + " could not be started.");
        return;
    }
    const said = (check.readStdOut() + check.readStdErr()).trim();
    keyhopShowAnswer(said !== "" ? said : tool + " check ended with status " + status + " and said nothing");
}

const checkAction = tiled.registerAction(CHECK_ACTION, checkOpenLevel);
checkAction.text = "Check that keyhop can win this level";
tiled.extendMenu("Map", [{separator: true}, {action: CHECK_ACTION}]);
