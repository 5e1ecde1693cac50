#!/usr/bin/env python3
"""The folders of src/ include one another only downwards:

  game -> scores -> presentation -> {sound, mouse} -> platform -> pc

sound and mouse stand side by side; a folder's subfolders belong to it
(platform/files is platform, host/sdl/video is host/sdl). Each host folder has a row of its own:
host/shell, what every host shares, includes only platform and pc; the
desktop (host/sdl) and the page (host/web) include host/shell and never each
other; host/headless and host/png sit beside them. The programs at the top of
src/ (main.cpp, web_main.cpp) wire them and may include anything. Fails on
every include outside that picture. With --graph it prints the edges folder ->
folder with their counts; with --self-test it tries itself on wrong edges.
"""
import pathlib
import re
import sys
from collections import Counter

BELOW = {
    "game": {"scores", "presentation", "sound", "mouse", "platform", "pc"},
    "scores": {"presentation", "sound", "mouse", "platform", "pc"},
    "presentation": {"sound", "mouse", "platform", "pc"},
    "sound": {"platform", "pc"},
    "mouse": {"platform", "pc"},
    "platform": {"pc"},
    "pc": set(),
    "host/shell": {"platform", "pc"},
    "host/sdl": {"host/shell", "host/png", "platform", "pc"},
    "host/web": {"host/shell", "platform", "pc"},
    "host/headless": {"host/shell", "host/png", "platform", "pc"},
    "host/png": {"platform", "pc"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder(path):
    """The layer a path under src/ belongs to (host/<name> for a host's
    folder); None for a file at the top."""
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) > 2 and parts[0] == "host":
        return "/".join(parts[:2])
    return parts[0] if len(parts) > 1 else None


def edges(src):
    for file in sorted(src.rglob("*")):
        if file.suffix not in {".h", ".cpp"}:
            continue
        source = file.relative_to(src).as_posix()
        for target in INCLUDE.findall(file.read_text(encoding="utf-8", errors="replace")):
            if "/" in target:
                yield source, target


def self_test():
    """The check itself: a tree with the host folders' right edges passes,
    and each wrong edge added to it is named."""
    import tempfile
    right = {
        "host/shell/a.h": "platform/p.h",
        "host/sdl/b.cpp": "host/shell/a.h",
        "host/web/c.cpp": "host/shell/a.h",
        "host/headless/d.cpp": "host/png/e.h",
        "platform/p.h": "pc/q.h",
    }
    wrong = {
        "host/shell/w1.h": "host/sdl/b.h",
        "host/shell/w2.h": "game/g.h",
        "host/web/w3.cpp": "host/sdl/b.h",
        "host/sdl/w4.cpp": "host/web/c.h",
        "platform/w5.cpp": "host/shell/a.h",
        "host/w6.h": "platform/p.h",
        "host/other/w7.cpp": "platform/p.h",
    }

    def run(files):
        with tempfile.TemporaryDirectory() as root:
            for source, target in files.items():
                path = pathlib.Path(root, source)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(f'#include "{target}"\n', encoding="utf-8")
            return check(pathlib.Path(root))[1]

    failures = []
    if run(right):
        failures.append(f"right edges refused: {run(right)}")
    for source, target in wrong.items():
        found = run({**right, source: target})
        if not any(line.startswith(f"{source}: {target}") for line in found):
            failures.append(f"wrong edge {source} -> {target} not found")
    for line in failures:
        print(line, file=sys.stderr)
    return 1 if failures else 0


def check(src):
    """The edges folder -> folder with their counts, and the wrong ones."""
    counts = Counter()
    wrong = []
    for source, target in edges(src):
        a, b = folder(source), folder(target)
        if a is None:
            continue  # main.cpp, web_main.cpp
        counts[(a, b)] += 1
        if a == b:
            continue
        if a not in BELOW:
            wrong.append(f"{source}: {target} (folder {a} has no place in the picture)")
        elif b not in BELOW[a]:
            wrong.append(f"{source}: {target} ({a} may not include {b})")
    return counts, wrong


def main(argv):
    if "--self-test" in argv:
        return self_test()
    src = pathlib.Path(argv[1]) if len(argv) > 1 and not argv[1].startswith("-") else (
        pathlib.Path(__file__).resolve().parent.parent / "src")
    counts, wrong = check(src)
    if "--graph" in argv:
        for (a, b), n in sorted(counts.items()):
            if a != b:
                print(f"{a} -> {b}: {n}")
    if not counts:
        print(f"no includes found under {src}", file=sys.stderr)
        return 1
    for line in wrong:
        print(line, file=sys.stderr)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
