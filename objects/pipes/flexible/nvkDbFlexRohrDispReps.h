// The views of the hose: its body along the fitted run (with a flat-body form for plans and a
// single-line form), its insulation, its axis run and its reference edge.
//
// Choices:
// - The body and axis views take the run the hose keeps for their inputs (see nvkDbFlexRohr),
//   so a regeneration of an unchanged hose does not fit it again.
// - The end lead arc of the body (the one ending at the end port) is known by the fit, so its
//   end ring is drawn also when the start needs no arc.
#pragma once

#include <vector>

#include "AcGePoint3d.h"
#include "nvkFlexPathFit.h"
#include "nvkPipeDispRepFrame.h"

class CGripUtil;
class CNvkAlignedDim;
class nvkDbFlexRohr;

// The hose's path points without repeats (of points equal within the global tolerance the
// first counts), as the views fit them.
// Kept per hose until its control points change; valid until the next call.
const std::vector<AcGePoint3d>& nvkFlexViewPoints(const nvkDbFlexRohr& hose);

class nvkDbFlexRohrBodyDispRep : public NvkDbDispRep {
public:
    NVK_PIPE_DISPREP_MEMBERS(nvkDbFlexRohrBodyDispRep)
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;

    // The path settings of the last draw (refreshed on every draw, not stored).
    double minimumBendRadius() const { return m_minimum; }
    double upperBendLimit() const { return m_upper; }
    double bendRadius() const { return m_bend; }

protected:
    double m_minimum = 30.0;
    double m_upper = 600.0;
    double m_bend = 100.0;
};

NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbFlexRohrSingleLineDispRep);

class nvkDbFlexRohrFlatBodyDispRep : public nvkDbFlexRohrBodyDispRep {
public:
    NVK_PIPE_DISPREP_MEMBERS(nvkDbFlexRohrFlatBodyDispRep)
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
};

class nvkDbFlexRohrInsulationDispRep : public NvkDbDispRep {
public:
    NVK_PIPE_DISPREP_MEMBERS(nvkDbFlexRohrInsulationDispRep)
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
    Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double viewUnitSize,
                                    int gripSize, const AcGeVector3d& viewDirection, int flags) const override;
    Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbGripDataPtrArray& grips,
                                       const AcGeVector3d& offset, int flags) override;
    int getLogicalOsnapPoints(const nvkVpDispCfg* config, const AcDbEntity* entity, AcDb::OsnapMode mode,
                              Adesk::LongPtr marker, const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                              const AcGeMatrix3d& viewTransform, AcGePoint3dArray& points,
                              AcDbIntArray& geometryIds) const override;
};

// The insulation grip's dimension: from the pipe's surface out by the thickness, along the
// grip's side, seen along the grip's view direction (caller owns the records). False for
// another grip or entity.
bool getFlexInsulationGripDims(const CGripUtil& grip, const AcDbEntity* entity, AcArray<CNvkAlignedDim*>& dims);
// A value typed into that dimension becomes the insulation thickness.
bool onFlexInsulationGripDimValue(const CGripUtil& grip, AcDbEntity* entity, double value);

// Also the calculator of the hose's run: its path settings are those of nvkFlexPathFit.
class nvkDbFlexRohrAxisDispRep : public NvkDbDispRep {
public:
    NVK_PIPE_DISPREP_MEMBERS(nvkDbFlexRohrAxisDispRep)
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;

    nvkFlexPathSettings& settings() { return m_settings; }
    // One fit attempt on the working list with the hose's two end directions.
    bool fitFlexPath(std::vector<AcGePoint3d>& work, const nvkDbFlexRohr& hose, int mode, nvkFlexPathOutput& out);

private:
    nvkFlexPathSettings m_settings;
};

NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbFlexRohrBezugDispRep);
