#!/usr/bin/python3
"""Washplan opens drawing objects through holders (AcDbObjectPointer, platform/arx/db): a holder
closes its object on every way out of a scope, also an early return or a failed test assertion,
and deletes a new object that never reached the drawing. An object left open for write refuses
every later open of it, so one forgotten close breaks the next command. This check lists the raw
opens and hand-written closes below ui/bathroom, tests included.

Usage: check_raw_opens.py SOURCE_DIR [--skip FOLDER ...]
  FOLDER is a path below ui/bathroom (e.g. "frames") that is not checked yet.
Exit 1 and a list of the places when any is found.
"""

import pathlib
import re
import sys

SCANNED = "ui/bathroom"

# What opens an object without a holder, or closes one by hand.
PATTERNS = [
    ("a raw open", re.compile(r"\bacdbOpen(Object|AcDbEntity|AcDbObject)\s*\(")),
    ("a table or dictionary opened into a pointer",
     re.compile(r"\bget(BlockTable|LayerTable|LinetypeTable|TextStyleTable|RegAppTable|ViewportTable|"
                r"DimStyleTable|UCSTable|ViewTable|NamedObjectsDictionary|GroupDictionary|"
                r"MaterialDictionary|LayoutDictionary)\s*\(")),
    ("a record opened by getAt", re.compile(r"\bgetAt\s*\([^;]*,\s*AcDb::kFor(Read|Write|Notify)\b")),
    ("a close by hand", re.compile(r"->\s*close\s*\(\s*\)")),
]

# Lines that only name the thing (comments) do not count.
COMMENT = re.compile(r"^\s*(//|\*|/\*)")


def findings(source, skipped):
    found = []
    root = source / SCANNED
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".cpp", ".h", ".hpp", ".inl") or not path.is_file():
            continue
        below = path.relative_to(root).as_posix()
        if any(below == folder or below.startswith(folder + "/") for folder in skipped):
            continue
        relative = path.relative_to(source).as_posix()
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            if COMMENT.match(line):
                continue
            code = line.split("//", 1)[0]
            # A call's arguments may go on over the next lines; the call starts on this one.
            joined = " ".join([code] + lines[number:number + 2])
            for what, pattern in PATTERNS:
                match = pattern.search(joined)
                if match and match.start() < len(code):
                    found.append(f"{relative}:{number}: {what}: {line.strip()}")
                    break
    return found


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("-"):
        print(__doc__)
        return 2
    source = pathlib.Path(args[0])
    skipped = []
    rest = args[1:]
    if rest and rest[0] != "--skip":
        print(__doc__)
        return 2
    skipped = [folder.strip("/") for folder in rest[1:]]
    if not (source / SCANNED).is_dir():
        print(f"{source / SCANNED}: no such folder")
        return 2
    found = findings(source, skipped)
    for place in found:
        print(place)
    if found:
        print(f"{len(found)} raw open(s) or close(s) below {SCANNED}: open through AcDbObjectPointer.")
        return 1
    print(f"Every object below {SCANNED} is opened through a holder.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
