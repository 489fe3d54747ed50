// The body view ("A_Koerper") of the marker area: one filled shell of the outline with its
// holes; nothing for an outline of fewer than three points.
//
// Stored: the view base's fields and Int32 version 1 (exactly 1 is read).
#pragma once

#include "NvkDbDispRep.h"

class nvkMarkerAreaDispRep : public NvkDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(nvkMarkerAreaDispRep);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    nvkMarkerAreaDispRep() = default;

    AcRxClass* entityClass() const override;
    // 0 for another entity class or an outline of fewer than three points, else 1.
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
};
