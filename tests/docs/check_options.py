#!/usr/bin/env python3
"""The programs' options against their documents.

  check_options.py page PROGRAM PAGE.scd    every option PROGRAM --help lists is in the manual page's
                                            OPTIONS, and every option of its SYNOPSIS and OPTIONS is
                                            one --help lists
  check_options.py docs ROOT PROGRAM...     every option given to one of the programs on a command line
                                            of ROOT's README and docs/ pages is one its --help lists
  check_options.py selftest                 both checks on small made-up cases, each with one fault

Each difference is named on a line of its own; the status is 1 when there is one.
"""
import os
import re
import subprocess
import sys
import tempfile

# An option: one or two dashes, a letter, then letters, digits and inner dashes; not the tail of a
# word such as keyhop-level.
OPTION = re.compile(r"(?<![\w./-])(--?[A-Za-z][A-Za-z0-9]*(?:-[A-Za-z0-9]+)*)")
# In a manual page's source, an option is set in bold: *--frame*.
PAGE_OPTION = re.compile(r"\*(--?[A-Za-z][A-Za-z0-9]*(?:-[A-Za-z0-9]+)*)\*")
HELP_TIMEOUT_S = 30


def help_text(program):
    run = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=HELP_TIMEOUT_S,
                         stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        raise SystemExit("%s --help ended with status %d" % (program, run.returncode))
    return run.stdout


def help_options(text):
    return set(OPTION.findall(text))


def sections(page):
    """The manual page's sections by their headings, each as its lines."""
    found, name = {}, None
    for line in page.splitlines():
        if line.startswith("# "):
            name = line[2:].strip()
            found[name] = []
        elif name is not None:
            found[name].append(line)
    return found


def page_options(page):
    """The options of the page's OPTIONS entries (their first lines), and those of its SYNOPSIS."""
    parts = sections(page)
    listed = set()
    for line in parts.get("OPTIONS", []):
        if line and not line[0].isspace():
            listed |= set(PAGE_OPTION.findall(line))
    synopsis = set()
    for line in parts.get("SYNOPSIS", []):
        synopsis |= set(PAGE_OPTION.findall(line))
    return listed, synopsis, "OPTIONS" in parts


def check_page(name, help_says, page, page_name):
    listed, synopsis, has_options = page_options(page)
    faults = []
    if not has_options:
        faults.append("%s has no OPTIONS section" % page_name)
    for option in sorted(help_options(help_says) - listed):
        faults.append("%s --help lists %s, which the OPTIONS of %s do not" % (name, option, page_name))
    for option in sorted(listed - help_options(help_says)):
        faults.append("%s lists %s under OPTIONS, which %s --help does not" % (page_name, option, name))
    for option in sorted(synopsis - help_options(help_says)):
        faults.append("%s shows %s in its SYNOPSIS, which %s --help does not list" % (page_name, option, name))
    return faults


# The end of one command on a line: what follows belongs to another program.
COMMAND_END = re.compile(r"\s(?:\||&&|;|>|<|2>|#)\s?")


def command_lines(text):
    """The lines of the fenced code blocks and the inline code of a Markdown page, with their numbers."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if fenced:
            yield number, line
        else:
            for span in re.findall(r"`([^`]+)`", line):
                yield number, span


def check_docs(page_names, texts, helps):
    """Options given to one of the programs in the pages' command lines that its --help does not list."""
    faults = []
    for page_name, text in zip(page_names, texts):
        for number, line in command_lines(text):
            for command in COMMAND_END.split(" " + line + " "):
                words = command.split()
                for i, word in enumerate(words):
                    program = os.path.basename(word)
                    if program not in helps:
                        continue
                    for later in words[i + 1:]:
                        if os.path.basename(later) in helps:
                            break
                        for option in OPTION.findall(later):
                            if later.startswith(option) and option not in help_options(helps[program]):
                                faults.append("%s:%d gives %s %s, which %s --help does not list"
                                              % (page_name, number, program, option, program))
                    break
    return faults


def report(faults):
    for f in faults:
        print(f)
    return 1 if faults else 0


def documented_pages(root):
    names = [os.path.join(root, "README.md")]
    docs = os.path.join(root, "docs")
    names += sorted(os.path.join(docs, n) for n in os.listdir(docs) if n.endswith(".md"))
    return names


def selftest():
    help_says = ("usage: tool [--fast] [--frame N PICTURE] FILE\n  --fast   go fast\n  --frame N PICTURE  save\n"
                 "  -h, --help  show this help and leave\n  see also keyhop-level and a-b\n")
    good = ("tool(6)\n\n# SYNOPSIS\n\n*tool* [*--fast*] FILE\n\n# OPTIONS\n\n*--fast*\n\tGo fast; not *--slow*.\n\n"
            "*--frame* _N_ _PICTURE_\n\tSave.\n\n*-h*, *--help*\n\tHelp.\n\n# SEE ALSO\n\n*--other*\n")
    wanted = {
        "good": (good, []),
        "an option the page lacks": (good.replace("*--fast*\n\tGo fast", "*--quick*\n\tGo fast"),
                                     ["tool --help lists --fast, which the OPTIONS of p do not",
                                      "p lists --quick under OPTIONS, which tool --help does not",
                                      ]),
        "an option the help lacks": (good.replace("*-h*, *--help*", "*-h*, *--help*, *--usage*"),
                                     ["p lists --usage under OPTIONS, which tool --help does not"]),
        "a synopsis of another option": (good.replace("[*--fast*]", "[*--fast*] [*--trace*]"),
                                         ["p shows --trace in its SYNOPSIS, which tool --help does not list"]),
        "no OPTIONS": (good.replace("# OPTIONS", "# FLAGS"),
                       ["p has no OPTIONS section"] +
                       ["tool --help lists %s, which the OPTIONS of p do not" % o
                        for o in ("--fast", "--frame", "--help", "-h")]),
    }
    faults = []
    for what, (page, expected) in wanted.items():
        got = check_page("tool", help_says, page, "p")
        if sorted(got) != sorted(expected):
            faults.append("page check, %s: %r, expected %r" % (what, got, expected))
    pages = {"fine": ("Run `tool --fast x`, then:\n\n```sh\nbuild/tool --frame 1 a.png x | grep -v y\n"
                      "other --slow\n```\n", []),
             "an option the help lacks": ("```sh\ncd here && build/game/tool --fast --slow x 2>/dev/null\n```\n",
                                          ["d:2 gives tool --slow, which tool --help does not list"])}
    for what, (text, expected) in pages.items():
        got = check_docs(["d"], [text], {"tool": help_says})
        if got != expected:
            faults.append("docs check, %s: %r, expected %r" % (what, got, expected))
    # The whole way through the command line: a real program and a page on disk.
    with tempfile.TemporaryDirectory() as d:
        program, page = os.path.join(d, "tool"), os.path.join(d, "tool.6.scd")
        with open(program, "w") as f:
            f.write("#!/bin/sh\ncat <<'EOF'\n%sEOF\n" % help_says)
        os.chmod(program, 0o755)
        with open(page, "w") as f:
            f.write(good.replace("*--frame* _N_", "*--frames* _N_"))
        run = subprocess.run([sys.executable, __file__, "page", program, page], capture_output=True, text=True)
        if run.returncode != 1 or "--frames" not in run.stdout or "--frame," not in run.stdout:
            faults.append("the page command on a page with a fault: status %d, %r" % (run.returncode, run.stdout))
    return report(faults)


def main(argv):
    if argv[1:2] == ["selftest"]:
        return selftest()
    if len(argv) == 4 and argv[1] == "page":
        program, page_name = argv[2], argv[3]
        with open(page_name) as f:
            page = f.read()
        return report(check_page(os.path.basename(program), help_text(program), page, os.path.basename(page_name)))
    if len(argv) >= 4 and argv[1] == "docs":
        names = documented_pages(argv[2])
        texts = []
        for n in names:
            with open(n) as f:
                texts.append(f.read())
        helps = {os.path.basename(p): help_text(p) for p in argv[3:]}
        return report(check_docs([os.path.relpath(n, argv[2]) for n in names], texts, helps))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
