#!/usr/bin/python3
"""Every row of a framed bathroom drawing taken out of the file, one at a time.

Usage: rows_deleted.py CADHOST SOUND_SCRIPT

Runs SOUND_SCRIPT (it saves sound.dwg with one framed corner unit), then writes one copy of the
drawing per row with that row deleted and opens them all in one session: OPEN, AUDIT without
fixing, framing the wall again, numbering the profiles, AUDIT. It fails when the session crashes or a sanitizer reports,
when a row is gone and neither OPEN nor AUDIT names any damage, when a row of the bathroom's
own data (a wall body, a block definition of its parts, a settings record) is gone and the
Washplan audit names nothing, and when framing again leaves a frame beside the old one.
"""
import os
import re
import shutil
import sqlite3
import subprocess
import sys

WALL_PICK = "3200,2400"
FRAME_BLOCKS = 66
SPACES = ("*Model_Space", "*Paper_Space")


def run(cadhost, script, log):
    with open(log + ".out", "w") as out:
        return subprocess.run([cadhost, "--load", "Washplan", "--load", "BathroomView", "--script", script,
                               "--log", log], stdout=out, stderr=subprocess.STDOUT).returncode


def rows(path):
    """(handle, class name, owner, text of the row's data) of every row."""
    db = sqlite3.connect(path)
    names = dict(db.execute("SELECT id, name FROM classes"))
    result = [(h, names.get(c, "?"), o, bytes(d).decode("latin-1"))
              for h, c, o, d in db.execute("SELECT handle, class_id, owner, data FROM objects ORDER BY handle")]
    db.close()
    return result


def entry(data, key):
    """The handle a dictionary's data gives for the key (its text, then the entry's handle)."""
    m = re.search(re.escape(key) + "\x14(.)(.)", data, re.S)
    return ord(m.group(1)) | ord(m.group(2)) << 8 if m else None


def settings_rows(all_rows):
    """Handles of Washplan's settings: the drawing's settings record with the dictionary holding it,
    and every dictionary and record of the per-object settings. The storeys' record beside the
    drawing's settings belongs to the storey manager of the framework, not to Washplan."""
    data = {h: d for h, c, o, d in all_rows}
    found = set()
    objects = None
    for h, c, o, d in all_rows:
        if c == "AcDbDictionary" and o == 0:
            drawing = entry(d, "NVK_SETTINGS")
            objects = entry(d, "NVK_OBJECT_SETTINGS")
            if drawing is not None:
                found.add(drawing)
                record = entry(data.get(drawing, ""), "NORVAKVARS")
                if record is not None:
                    found.add(record)
    tree = {objects} if objects is not None else set()
    grew = True
    while grew:
        grew = False
        for h, c, o, d in all_rows:
            if o in tree and h not in tree:
                tree.add(h)
                grew = True
    return found | tree


def bathroom_rows(all_rows):
    """Rows whose loss the Washplan audit must name: wall bodies, part block definitions, settings."""
    own = set()
    for h, c, o, d in all_rows:
        if c == "AcDbPolyFaceMesh" and "NORVAK_Iwand" in d:
            own.add(h)
        if c == "AcDbBlockTableRecord" and not any(space in d for space in SPACES):
            own.add(h)
    return own | settings_rows(all_rows)


def main():
    cadhost, sound_script = sys.argv[1], sys.argv[2]
    if run(cadhost, sound_script, "sound.log") != 0:
        sys.exit("the sound session failed; see sound.log.out")
    all_rows = rows("sound.dwg")
    own = bathroom_rows(all_rows)
    with open("rows.scr", "w", encoding="utf-8") as script:
        # Only the damage reports of the host's reader are expected; any other error line fails.
        script.write("@allow-error is damaged\n@allow-error missing from the file\n")
        for h, c, o, d in all_rows:
            name = "row%d.dwg" % h
            shutil.copy("sound.dwg", name)
            db = sqlite3.connect(name)
            db.execute("DELETE FROM objects WHERE handle = ?", (h,))
            db.commit()
            db.close()
            script.write("@echo ==== ROW %d\nOPEN\n%s\nAUDIT\nN\nBP_Construct\n%s\nBATHROOMFRAMES\nBP_PositionComponent\nAUDIT\nN\n"
                         % (h, name, WALL_PICK))
    code = run(cadhost, "rows.scr", "rows.log")
    text = open("rows.log.out", encoding="utf-8", errors="replace").read()
    faults = []
    if code not in (0, 1) or "Sanitizer" in text or "runtime error" in text:
        faults.append("the session ended with %d" % code)
    parts = text.split("==== ROW ")[1:]
    if len(parts) != len(all_rows):
        faults.append("%d of %d drawings reached" % (len(parts), len(all_rows)))
    for part in parts:
        h = int(part.split()[0])
        kind = next(c for r, c, o, d in all_rows if r == h)
        opened = 'Opened "row%d.dwg"' % h in part
        if not opened:
            continue  # refused with its message: nothing of it to check
        audits = re.findall(r"Installationsw\S+: (\d+) Befund", part)
        named_by_host = "is damaged" in part or re.search(r"Total errors found [1-9]", part)
        washplan = int(audits[0]) if audits else 0
        if not named_by_host and washplan == 0:
            faults.append("row %d (%s) deleted: neither OPEN nor AUDIT names it" % (h, kind))
        if h in own and washplan == 0:
            faults.append("row %d (%s) of the bathroom's data deleted: the Washplan audit names nothing" % (h, kind))
        frames = [int(n) for n in re.findall(r"Frame blocks: (\d+)", part)]
        if frames and frames[-1] > FRAME_BLOCKS:
            faults.append("row %d (%s) deleted: framing again leaves %d frame blocks" % (h, kind, frames[-1]))
    print("%d rows deleted one at a time, %d of them the bathroom's own" % (len(all_rows), len(own)))
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
