#!/usr/bin/env python3
"""Packs a folder into a zip that is the same byte for byte at every build: the entries in name order
under one top folder, every one with the same date, plain permissions, and no extra fields.

    make_zip.py FOLDER OUT.zip YYYY-MM-DD
"""
import os
import sys
import zipfile


def main():
    folder, out, date = sys.argv[1:4]
    stamp = tuple(int(part) for part in date.split("-")) + (0, 0, 0)
    top = os.path.basename(os.path.normpath(folder))
    names = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in files:
            names.append(os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/"))
    with zipfile.ZipFile(out + ".part", "w") as z:
        for name in sorted(names):
            info = zipfile.ZipInfo(top + "/" + name, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0  # made on a system without Unix permissions: none are recorded
            info.external_attr = 0
            with open(os.path.join(folder, name), "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)
    os.replace(out + ".part", out)


main()
