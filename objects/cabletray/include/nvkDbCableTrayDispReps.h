// The views of the cable-tray part: the body view ("A_Koerper"), the reference-edge view
// ("P_Bezugskanten") and the single-line view ("F_Einstrich", drawn by the body view for
// single-line viewports and small parts; registered as a class, not as a view).
//
// The body view draws the generated body mesh as one shell with its ports, cut-outs, section
// joints and edges, or a catalogue block standing for the part; the single-line view draws the
// part's axis run; the reference-edge view the edge along which the part is aligned.
#pragma once

#include "AcCmColor.h"
#include "NvkDbDispRep.h"

class nvkDbCableTrayBodyUtils;

// Stored fields of each view: the base view's, then Int32 version 1 (another version is not
// read). DXF: refused for files; otherwise the class marker and group 90 with the version
// (not for the bag filer).
#define NVK_TRAY_VIEW_FILING                                             \
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;        \
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override; \
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;        \
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

class nvkDbCableTrayBodyDispRep : public NvkDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(nvkDbCableTrayBodyDispRep);
    static constexpr Adesk::Int32 kViewVersion = 1;
    AcRxClass* entityClass() const override;
    NVK_TRAY_VIEW_FILING
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
    int getLogicalOsnapPoints(const nvkVpDispCfg* config, const AcDbEntity* entity, AcDb::OsnapMode mode,
                              Adesk::LongPtr marker, const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                              const AcGeMatrix3d& viewTransform, AcGePoint3dArray& points,
                              AcDbIntArray& geometryIds) const override;
    const wchar_t* viewName() const { return L"A_Koerper"; }
};

class nvkDbCableTrayBezugDispRep : public NvkDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(nvkDbCableTrayBezugDispRep);
    static constexpr Adesk::Int32 kViewVersion = 1;
    AcRxClass* entityClass() const override;
    NVK_TRAY_VIEW_FILING
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
    // The colour of the last drawing (true colour black before the first).
    AcCmEntityColor getColor() const { return m_color; }
    const wchar_t* viewName() const { return L"P_Bezugskanten"; }

private:
    AcCmEntityColor m_color = AcCmEntityColor(0, 0, 0);
};

class nvkDbCableTrayLineDispRep : public NvkDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(nvkDbCableTrayLineDispRep);
    static constexpr Adesk::Int32 kViewVersion = 1;
    AcRxClass* entityClass() const override;
    NVK_TRAY_VIEW_FILING
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
    int getLogicalOsnapPoints(const nvkVpDispCfg* config, const AcDbEntity* entity, AcDb::OsnapMode mode,
                              Adesk::LongPtr marker, const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                              const AcGeMatrix3d& viewTransform, AcGePoint3dArray& points,
                              AcDbIntArray& geometryIds) const override;
    const wchar_t* viewName() const { return L"F_Einstrich"; }
    // The module's one instance the body view draws through (made on first use).
    static nvkDbCableTrayLineDispRep& instance();
    static void releaseInstance();
};
