#!/usr/bin/env python3
"""Fails when a folder includes from a folder below it in the layer table."""
import pathlib
import re
import sys

# Top to bottom. Folders on one row may not include each other.
LAYERS = [
    ["base"],
    ["model"],
    ["sources"],
    ["engine"],
    ["style"],
    ["core"],
    ["ui/widgets"],
    ["ui/editors", "ui/sounds", "ui/sets"],
    ["ui/main"],
    ["plugin"],
]
RANK = {folder: rank for rank, row in enumerate(LAYERS) for folder in row}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    text = path.as_posix()
    for folder in sorted(RANK, key=len, reverse=True):
        if text == folder or text.startswith(folder + "/"):
            return folder
    return None


def main():
    top = pathlib.Path(__file__).resolve().parent.parent
    faults = []
    for source in sorted(top.rglob("*")):
        if source.suffix not in (".h", ".cpp") or "build" in source.relative_to(top).parts:
            continue
        own = folder_of(source.relative_to(top))
        if own is None:
            continue
        for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = folder_of(pathlib.Path(match.group(1)))
            if target is None or target == own:
                continue
            if RANK[target] >= RANK[own]:
                faults.append(f"{source.relative_to(top)}:{number}: {own} may not include {match.group(1)}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
