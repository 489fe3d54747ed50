// Storeys of the building: name and four levels in millimetres ([0] raw floor, [1] finished
// floor, [2] raw ceiling underside, [3] ceiling), and the current storey. Height texts are
// given absolute or relative to a level of the current storey.
//
// getHoehenString(value, format, reference): value is an absolute height in mm; reference
// -1 gives it absolute, 0 to 3 relative to that level of the current storey (absolute when
// there is no storey). Formats: 0 "%.0f" mm; 1 "%.3f" m; 2 "%+.2f m" with a suffix naming
// the reference (" RFB" raw floor, " FFB" finished floor, " UKRD" raw ceiling, " OKD"
// ceiling; none for absolute); other formats as 2.
//
// Choice of this stand-in: the storeys and the current storey belong to the drawing. Every
// change is written into the working drawing (its settings dictionary "NVK_GESCHOSSE", saved
// with it), and a drawing that holds storeys brings them back when it is worked in again, in
// this session or a later one. A drawing that holds none leaves the storeys in force as they are.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "AcGePoint3d.h"

class nvkGeschossRecord {
public:
    std::wstring name;
    double levels[4] = {0.0, 0.0, 0.0, 0.0};
};

class nvkGeschossManager {
public:
    static nvkGeschossManager* instance();

    void addGeschoss(const nvkGeschossRecord& storey);
    void clear();
    int count() const { return static_cast<int>(m_storeys.size()); }
    const nvkGeschossRecord* geschossAt(int index) const;
    bool setCurGeschoss(int index);
    int curGeschossIndex() const { return m_current; }

    // The current storey's levels in mm; false (levels 0) when there is no storey.
    bool getCurGeschossHoehenMM(double levels[4]) const;
    // The six levels of the current storey in mm: the four above, then the suspended ceiling
    // and the top of the storey, both at the ceiling (level 3) in this stand-in. False (all 0)
    // when there is no storey.
    bool getCurGeschossHoehenMM(std::array<double, 6>& levels) const;
    // The layer key of the current storey (the layer scheme's current storey part).
    std::wstring getActSelection() const;
    void setActSelection(const std::wstring& storeyKey);
    // The same in drawing units (times the unit factor given).
    bool getCurGeschossHoehenReal(double levels[4], double unitFactor = 1.0) const;
    // The storey whose raw-floor to ceiling range holds the height; -1 when none.
    int getGeschossDatenFromAbsolut(double height) const;

    // The points of a storey found by its name (the layer scheme's storey key): its raw floor,
    // finished floor, raw ceiling underside and ceiling levels as points (0, 0, level). False
    // (the points untouched) when no storey has that name.
    bool getGeschossPunkte(const std::wstring& storeyKey, AcGePoint3d& rawFloor, AcGePoint3d& finishedFloor,
                           AcGePoint3d& rawCeiling, AcGePoint3d& ceiling) const;

    std::wstring getHoehenString(double value, int format, int reference) const;
    // The same text relative to the raw floor of the storey that holds the height (its raw
    // floor up to its ceiling), whichever storey is current; a height no storey holds is given
    // relative to the current storey, and absolute when there is none. Returns false in the
    // last two cases.
    bool getHoehenString(double value, int format, std::wstring& text) const;

private:
    nvkGeschossManager() = default;
    // Takes the storeys of the working drawing when it holds others than those in force.
    void takeDrawingStoreys();
    void storeInDrawing();
    static std::wstring heightText(double value, int format, int reference, const nvkGeschossRecord* storey);
    std::vector<nvkGeschossRecord> m_storeys;
    int m_current = -1;
    // The drawing text the storeys in force were last taken from or written as.
    std::wstring m_drawingText;
};
