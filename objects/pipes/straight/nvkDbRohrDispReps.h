// The views of the straight pipe: the body (sockets and spigots from the row, ends trimmed
// where the pipe meets another pipe on a cut-out, bar joints, the shadow symbol seen along the
// axis), the single line it falls back to, the flat body of plans, the insulation with its
// thickness grip, the axis and the reference edge. All draw through the drawing stream and
// answer 0 for an entity that is not a straight pipe.
#pragma once

#include "AcArray.h"
#include "AcDbGripData.h"
#include "nvkPipeDispRepFrame.h"

class CGripUtil;
class CNvkAlignedDim;

class nvkDbRohr;

NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbRohrBodyDispRep);
NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbRohrSingleLineDispRep);

// Plans seen along or across the pipe: a circle or filled bar pieces in base units; any other
// view direction draws the body.
class nvkDbRohrFlatBodyDispRep : public nvkDbRohrBodyDispRep {
public:
    NVK_PIPE_DISPREP_MEMBERS(nvkDbRohrFlatBodyDispRep)
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
    Adesk::Int32 ownVersionRead() const { return m_ownVersion; }

private:
    Adesk::Int32 m_ownVersion = 1;
};

class nvkDbRohrInsulationDispRep : public NvkDbDispRep {
public:
    NVK_PIPE_DISPREP_MEMBERS(nvkDbRohrInsulationDispRep)
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
    Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double curViewUnitSize,
                                    int gripSize, const AcGeVector3d& curViewDir, int bitFlags) const override;
    Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbGripDataPtrArray& grips,
                                       const AcGeVector3d& offset, int bitFlags) override;
    int getLogicalOsnapPoints(const nvkVpDispCfg* config, const AcDbEntity* entity, AcDb::OsnapMode mode,
                              Adesk::LongPtr marker, const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                              const AcGeMatrix3d& viewTransform, AcGePoint3dArray& points,
                              AcDbIntArray& geometryIds) const override;
};

NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbRohrAxisDispRep);
NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbRohrBezugDispRep);

// The insulation grip's name and its callbacks (the dimension and the typed value).
constexpr const wchar_t* kRohrInsulationGripName = L"nvkDbRohrInsulationDispRep::std";
// One aligned dimension from the pipe surface to the insulation surface; false for another
// entity or grip.
bool getInsulationGripDims(const CGripUtil& grip, const AcDbEntity* entity, AcArray<CNvkAlignedDim*>& dims);
// The typed value becomes the insulation thickness; false for another entity or grip.
bool onInsulationGripDimValue(const CGripUtil& grip, AcDbEntity* entity, double value);
