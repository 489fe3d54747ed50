// The connection-arrow view ("I_Anschlusspfeile") of every part with ports: one arrow per
// port, from the port's position along its normal, red (1) for a free port and green (3)
// for a connected or occupied one. Arrow length: the port's diameter (50 when it has none)
// times the part's unit factor; the head is a quarter of it, opened in the port's X axis.
#pragma once

#include <string>

#include "NvkDbDispRep.h"

class NvkAnschlussDispRep : public NvkDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(NvkAnschlussDispRep);
    static constexpr Adesk::Int32 kCurrentVersion = 1;
    static constexpr Adesk::UInt16 kFreeColor = 1;
    static constexpr Adesk::UInt16 kConnectedColor = 3;

    NvkAnschlussDispRep() = default;

    // The display name the modules register the view under.
    static std::wstring GetDisplayName();

    // Answers 0 for an entity without ports (not an nvkDbConnectedObject), else 1.
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
};
