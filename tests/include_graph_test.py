#!/usr/bin/env python3
"""The folders of src/ include one another only downwards:

  game -> scores -> presentation -> {sound, mouse} -> platform -> pc

sound and mouse stand side by side; a folder's subfolders belong to it
(platform/files is platform); the hosts (host/sdl, host/headless, ...)
sit beside the game and may include only platform and pc; the programs at the
top of src/ (main.cpp, web_main.cpp) wire them and may include anything. Fails on every include outside that
picture. With --graph it prints the edges folder -> folder with their counts.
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
    "host": {"platform", "pc"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder(path):
    """The layer a path under src/ belongs to; None for a file at the top."""
    parts = pathlib.PurePosixPath(path).parts
    return parts[0] if len(parts) > 1 else None


def edges(src):
    for file in sorted(src.rglob("*")):
        if file.suffix not in {".h", ".cpp"}:
            continue
        source = file.relative_to(src).as_posix()
        for target in INCLUDE.findall(file.read_text(encoding="utf-8", errors="replace")):
            if "/" in target:
                yield source, target


def main(argv):
    src = pathlib.Path(argv[1]) if len(argv) > 1 and not argv[1].startswith("-") else (
        pathlib.Path(__file__).resolve().parent.parent / "src")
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
