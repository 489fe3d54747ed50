// NvkUcs: keeps the current user coordinate system and puts it back; a scope object that also
// restores what it saved when it ends without restore() (every way out of a dialog action).
//
// setUCSKonstruktionsHoehe: the construction height. The drawing setting KONSTRUKTIONSHOEHE
// (mm, 0 when missing) becomes the world Z of the current UCS origin; the axes stay. Answers
// whether the host took the UCS.
#pragma once

#include "AcGeMatrix3d.h"

class NvkUcs {
public:
    NvkUcs() = default;
    ~NvkUcs();
    NvkUcs(const NvkUcs&) = delete;
    NvkUcs& operator=(const NvkUcs&) = delete;

    // false when the host has no UCS to give (nothing is kept).
    bool save();
    // Puts the saved UCS back once; false when nothing was saved.
    bool restore();
    bool isSaved() const { return m_saved; }

private:
    AcGeMatrix3d m_ucs;
    bool m_saved = false;
};

bool setUCSKonstruktionsHoehe();
