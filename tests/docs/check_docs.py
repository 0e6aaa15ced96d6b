#!/usr/bin/env python3
"""Checks that the documents keep up with the source: the architecture page's map names every source
file and no file that is gone, and every quirk and mend id of the quirks page is carried by the code and
the tests, with no id in either that the page lacks.

  check_docs.py map ROOT      the map of docs/architecture.md against the source folders
  check_docs.py quirks ROOT   the ids of docs/quirks.md against the code and the tests
  check_docs.py selftest      both checks on a small tree made with known faults

Each fault is one line on standard error; the status is 1 when there is any."""

import os
import re
import sys
import tempfile

# The folders whose sources the map covers, and the kinds of file it names.
SOURCE_FOLDERS = ("src", "tools", "fuzz", "bench")
SOURCE_SUFFIXES = (".cpp", ".h")
# Where the code carries the ids, and where the tests do.
CODE_FOLDERS = SOURCE_FOLDERS + ("tiled",)
TEST_FOLDERS = ("tests",)
# An id: Q or M and a number, not part of a longer word or number (M37 and M37_name, not AM37 or M370).
ID = re.compile(r"(?<![A-Za-z0-9])([QM][1-9][0-9]*)(?![0-9])")
MAP_PAGE = os.path.join("docs", "architecture.md")
QUIRKS_PAGE = os.path.join("docs", "quirks.md")


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def section(text, heading):
    """The lines under a "## heading" up to the next heading of that level."""
    lines, inside = [], False
    for line in text.splitlines():
        if line.startswith("## "):
            inside = line[3:].strip() == heading
        elif inside:
            lines.append(line)
    return lines


def table_rows(lines):
    """The cells of each table row, the header and its rule left out."""
    rows = [[c.strip() for c in line.strip().strip("|").split("|")] for line in lines
            if line.strip().startswith("|")]
    return [r for r in rows[2:] if not all(set(c) <= set("-: ") for c in r)]


def unquote(cell):
    return cell.strip().strip("`")


def mapped_files(root):
    """Each folder/file the map names, with the folder carried down over the rows that leave it empty."""
    named, folder = [], ""
    for row in table_rows(section(read(os.path.join(root, MAP_PAGE)), "Map of the source")):
        if len(row) < 2:
            continue
        folder = unquote(row[0]) or folder
        named.append(folder.rstrip("/") + "/" + unquote(row[1]))
    return named


def files_under(root, folders, suffixes=None):
    found = []
    for top in folders:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if suffixes is None or name.endswith(suffixes):
                    found.append(os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/"))
    return found


def check_map(root):
    faults = []
    named = mapped_files(root)
    on_disk = set(files_under(root, SOURCE_FOLDERS, SOURCE_SUFFIXES))
    for path in named:
        if path not in on_disk:
            faults.append(f"{MAP_PAGE} names {path}, which is not there")
    for path in sorted(on_disk - set(named)):
        faults.append(f"{path} is missing from the map in {MAP_PAGE}")
    return faults


def page_ids(root):
    """The id each row of the quirks page opens with, by section; a row without one is a fault."""
    text = read(os.path.join(root, QUIRKS_PAGE))
    ids, faults = {}, []
    for heading, letter in (("Kept quirks", "Q"), ("Faults mended", "M")):
        for row in table_rows(section(text, heading)):
            found = re.match(r"([QM][1-9][0-9]*): ", row[0])
            if not found:
                faults.append(f"{QUIRKS_PAGE}: a row under \"{heading}\" has no {letter} id: {row[0][:60]}")
            elif not found.group(1).startswith(letter):
                faults.append(f"{QUIRKS_PAGE}: {found.group(1)} stands under \"{heading}\"")
            elif found.group(1) in ids:
                faults.append(f"{QUIRKS_PAGE}: {found.group(1)} is given to two rows")
            else:
                ids[found.group(1)] = heading
    return ids, faults


def ids_in(root, folders, leave_out):
    where = {}
    for path in files_under(root, folders):
        if os.path.abspath(os.path.join(root, path)) in leave_out:
            continue
        try:
            text = read(os.path.join(root, path))
        except OSError:
            continue
        for found in ID.finditer(text):
            where.setdefault(found.group(1), path)
    return where


def check_quirks(root):
    ids, faults = page_ids(root)
    # This file names ids in its own fixture; it holds none of the page's.
    leave_out = {os.path.abspath(__file__)}
    in_code = ids_in(root, CODE_FOLDERS, leave_out)
    in_tests = ids_in(root, TEST_FOLDERS, leave_out)
    for qid in sorted(ids, key=lambda i: (i[0], int(i[1:]))):
        if qid not in in_code:
            faults.append(f"{qid} of {QUIRKS_PAGE} is carried by no line of {', '.join(CODE_FOLDERS)}")
        if qid not in in_tests:
            faults.append(f"{qid} of {QUIRKS_PAGE} is carried by no test in {', '.join(TEST_FOLDERS)}")
    for where in (in_code, in_tests):
        for qid, path in sorted(where.items()):
            if qid not in ids:
                faults.append(f"{path} carries {qid}, which {QUIRKS_PAGE} does not list")
    return faults


def selftest():
    """Both checks on a tree with one of each fault they look for: every fault found, nothing more."""
    files = {
        MAP_PAGE: "# A\n\n## Map of the source\n\n| Folder | File | What |\n|---|---|---|\n"
                  "| `src/a` | `a.h` | x |\n|  | `a.cpp` | x |\n|  | `gone.cpp` | x |\n"
                  "| `tools/t` | `main.cpp` | x |\n\n## After\n\n| `src/b` | `b.cpp` | not the map |\n",
        "src/a/a.h": "// Kept quirk (Q1): held.\n",
        "src/a/a.cpp": "// Mended (M1): held by code alone; xM2 is no id.\n",
        "src/a/new.cpp": "// Mended (M9): not on the page.\n",
        "src/a/notes.txt": "not a source file\n",
        "tools/t/main.cpp": "\n",
        QUIRKS_PAGE: "# Q\n\n## Kept quirks\n\n| Quirk | Why |\n|---|---|\n| Q1: one | x |\n| unnumbered | x |\n\n"
                     "## Faults mended\n\n| Fault | Instead |\n|---|---|\n| M1: one | x |\n| M2: two | x |\n"
                     "| Q3: misplaced | x |\n| M2: again | x |\n",
        "tests/a_test.cpp": "TEST(A, Q1_Held) {}\n// M2 is held by a test only.\n",
    }
    expected = [
        "docs/architecture.md names src/a/gone.cpp, which is not there",
        "src/a/new.cpp is missing from the map in docs/architecture.md",
        "docs/quirks.md: a row under \"Kept quirks\" has no Q id: unnumbered",
        "docs/quirks.md: Q3 stands under \"Faults mended\"",
        "docs/quirks.md: M2 is given to two rows",
        "M1 of docs/quirks.md is carried by no test in tests",
        f"M2 of docs/quirks.md is carried by no line of {', '.join(CODE_FOLDERS)}",
        "src/a/new.cpp carries M9, which docs/quirks.md does not list",
    ]
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        found = check_map(root) + check_quirks(root)
    faults = [f"not found: {e}" for e in expected if e not in found]
    faults += [f"found but not there: {f}" for f in found if f not in expected]
    return faults


def main(argv):
    if len(argv) == 2 and argv[1] == "selftest":
        faults = selftest()
    elif len(argv) == 3 and argv[1] in ("map", "quirks"):
        faults = (check_map if argv[1] == "map" else check_quirks)(argv[2])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
