#!/usr/bin/python3
"""Every file the system writes is opened through nvkFileWrite (platform/win32/ReplacingFile):
it refuses a FIFO, folder or device at the target without blocking and replaces a file only
once the new one is whole. This check finds writes that go around it in the system's sources
(tests, fuzz targets, benchmarks and the example programs make their own scratch files).

Usage: check_write_opens.py SOURCE_DIR   (exit 1 and a list of the places when any is found)
"""

import pathlib
import re
import sys

FOLDERS = ["platform", "libs", "objects", "ui", "host", "common", "apps"]
SKIPPED_PARTS = {"tests", "fuzz", "testsupport"}

# What opens or makes a file for writing, one line at a time.
PATTERNS = [
    ("fopen for writing", re.compile(r"\bfopen\s*\([^;]*,\s*\"[^\"]*[wa+]")),
    ("an output file stream", re.compile(r"\b(std::)?(ofstream|fstream)\b(?!>)")),
    ("open() for writing", re.compile(r"(?<![_\w])open\s*\([^;]*\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND)\b")),
    # Flags or a mode held in a variable may well write: such a call is counted too.
    ("fopen with a mode the check cannot read", re.compile(r"\bfopen\s*\([^,;]+,\s*(?!\")[A-Za-z_][\w.]*\s*\)")),
    ("open() with flags the check cannot read",
     re.compile(r"(?<![_\w.>])open\s*\(\s*(?!\))[^,;]+?,\s*(?!O_)[A-Za-z_]\w*\s*[,)]")),
    ("creat() or a temporary by name", re.compile(r"\b(creat|mkstemp|mkostemp)\s*\(")),
    ("a cairo surface written to a file name", re.compile(r"\bcairo_(pdf|svg|ps)_surface_create\s*\(")),
    ("a PNG written to a file name", re.compile(r"\bcairo_surface_write_to_png\s*\(")),
    ("a database created at a path", re.compile(r"\bsqlite3_open(\s*\(|_v2\s*\([^;]*SQLITE_OPEN_CREATE)")),
    ("a file copied", re.compile(r"\bcopy_file\s*\(")),
    ("a file renamed over another", re.compile(r"(\bstd::rename|::rename|filesystem::rename|\bfs::rename)\s*\(")),
]

# Places that may do it themselves, each with its reason.
ALLOWED = [
    ("platform/win32/ReplacingFile.cpp", "", "the helper itself"),
    ("platform/arx/db/DrawingFile.cpp", "O_WRONLY | O_CLOEXEC",
     "a drawing that other hard links share or whose owner the copy cannot get is copied into the"
     " checked target itself"),
    ("platform/arx/db/DrawingFile.cpp", "O_CREAT | O_EXCL",
     "the drawing save's own temporary, swept by process id after a crash; its target is checked"
     " by nvkFileWrite::targetFault first"),
    ("platform/arx/db/DrawingFile.cpp", "sqlite3_open_v2(temporary.c_str()",
     "SQLite writes the drawing save's own temporary"),
    ("platform/arx/db/DrawingFile.cpp", "rename(temporary.c_str(), target.c_str())",
     "the finished drawing replaces its checked target"),
    ("platform/arx/db/DrawingFile.cpp", "rename(temporary.c_str(), kept.c_str())",
     "a drawing that could not be copied in place is kept beside it"),
    ("platform/win32/WinRegistry.cpp", "\".lock\"", "the lock file beside the settings, never written"),
    ("platform/cadkit/NORVAKVARS.cpp", "\".corrupt\"", "an unreadable settings file is moved aside"),
    ("platform/mfc/file/CFile.cpp", "std::rename(narrow(from)", "moves a file the caller names; writes no content"),
    ("platform/mfc/wnd/WindowPicture.cpp", "mkstemp(name)",
     "a private scratch picture made anew (O_EXCL, 0600) and removed again, never a planner's target"),
]

# Lines that only name the thing (comments) do not count.
COMMENT = re.compile(r"^\s*(//|\*|/\*)")
MEMORY = re.compile(r"\":memory:\"|temporaryPath\(\)")


def allowed(relative, line):
    return any(relative == path and snippet in line for path, snippet, _ in ALLOWED)


def findings(source):
    found = []
    for folder in FOLDERS:
        for path in sorted((source / folder).rglob("*")):
            relative = path.relative_to(source)
            if path.suffix not in (".cpp", ".h") or SKIPPED_PARTS & set(relative.parts):
                continue
            relative = relative.as_posix()
            lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                # A call's arguments may go on over the next lines; the call starts on this one.
                joined = " ".join([line] + lines[number:number + 2])
                if COMMENT.match(line) or MEMORY.search(joined) or allowed(relative, joined):
                    continue
                for what, pattern in PATTERNS:
                    match = pattern.search(joined)
                    if match and match.start() < len(line):
                        found.append(f"{relative}:{number}: {what}: {line.strip()}")
                        break
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    found = findings(pathlib.Path(sys.argv[1]))
    for place in found:
        print(place)
    if found:
        print(f"{len(found)} write(s) go around nvkFileWrite (platform/win32/ReplacingFile.h).")
        return 1
    print("Every write goes through nvkFileWrite.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
