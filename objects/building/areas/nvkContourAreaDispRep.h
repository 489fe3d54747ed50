// The body view ("A_Koerper") of the room contour. Type 0 draws the closed outline and, with a
// reference point, a leader from it to the nearest outline point and a circle of 100 mm in
// colour 40; without one, when the drawing setting "SLDB_ZEICHNUNGSTYP" is set and not 2, a
// centre mark (circle of 500 mm and a diagonal). Every other type draws one filled shell of
// the outline with its holes.
//
// Stored: the view base's fields and Int32 version 1 (exactly 1 is read).
#pragma once

#include "NvkDbDispRep.h"

class nvkContourAreaDispRep : public NvkDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(nvkContourAreaDispRep);
    static constexpr Adesk::Int32 kCurrentVersion = 1;
    static constexpr Adesk::UInt16 kRefColor = 40;

    nvkContourAreaDispRep() = default;

    AcRxClass* entityClass() const override;
    // 0 for an entity that is not a room contour, else 1.
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
};
