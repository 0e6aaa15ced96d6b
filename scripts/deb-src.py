#!/usr/bin/env python3
"""Prints a deb-src entry for every Debian entry of this machine's package sources: the same URIs, suites,
components and keyring that its own deb entries name, so that apt-get source can fetch a source package
from the mirror the machine already uses. Only entries for the machine's own release (suites starting with
its codename) are taken; others' third-party sources have no source packages to offer."""
import glob
import re
import sys

# One-line options and the deb822 fields they stand for.
OPTION_FIELDS = {"arch": "Architectures", "signed-by": "Signed-By", "trusted": "Trusted", "lang": "Languages"}


def codename():
    with open("/etc/os-release") as f:
        for line in f:
            if line.startswith("VERSION_CODENAME="):
                return line.split("=", 1)[1].strip().strip('"')
    return ""


def deb822_entries(path):
    text = open(path).read()
    for stanza in re.split(r"\n\s*\n", text):
        fields = {}
        key = None
        for line in stanza.splitlines():
            if line.startswith("#") or not line.strip():
                continue
            if line[0].isspace() and key:
                fields[key] += "\n" + line
                continue
            key, _, value = line.partition(":")
            key = key.strip()
            fields[key] = value.strip()
        if "deb" in fields.get("Types", "").split() and fields.get("Enabled", "yes") != "no":
            yield fields


def one_line_entries(path):
    for line in open(path):
        line = line.split("#", 1)[0].strip()
        if not line.startswith("deb "):
            continue
        words = line[4:].split()
        fields = {}
        if words and words[0].startswith("["):
            options = []
            while words:
                w = words.pop(0)
                options.append(w)
                if w.endswith("]"):
                    break
            for option in " ".join(options).strip("[]").split():
                name, _, value = option.partition("=")
                if name in OPTION_FIELDS:
                    fields[OPTION_FIELDS[name]] = value.replace(",", " ")
        if len(words) < 2:
            continue
        fields["URIs"] = words[0]
        fields["Suites"] = words[1]
        fields["Components"] = " ".join(words[2:])
        yield fields


def main():
    release = codename()
    entries = []
    for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
        try:
            entries += list(one_line_entries(path))
        except FileNotFoundError:
            pass
    for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
        entries += list(deb822_entries(path))
    out = []
    for fields in entries:
        if release and not any(s.startswith(release) for s in fields.get("Suites", "").split()):
            continue
        stanza = ["Types: deb-src"]
        for key in ("URIs", "Suites", "Components", "Architectures", "Languages", "Trusted", "Signed-By"):
            if fields.get(key):
                stanza.append(f"{key}: {fields[key]}")
        out.append("\n".join(stanza))
    if not out:
        sys.exit("deb-src.py: this machine's package sources name no Debian entry to take the source from")
    print("\n\n".join(out))


main()
