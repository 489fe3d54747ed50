// The route pipe jig (construct item 26): one straight segment of a route, one pipe per route
// line, all parallel at their line offsets, dragged together by the end of the reference
// line's pipe. The first segment starts at the picked start point (the reference edge is
// chosen from a context menu), later ones at the free outlets of the previous turn's bends.
// Accepting the segment appends its pipes; the next step turns the route (item 27). The
// "Abbiegen" keywords end the segment before or after a wall or pipe, or on it, and hand the
// turn its direction; "SPIEGELN" mirrors the lines of a new route to the other side.
#pragma once

#include <cfloat>
#include <vector>

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "nvkTrasseJiggerBase.h"

class nvkDbRohr;

class nvkDrawTrasseRohrJigger : public nvkTrasseJiggerBase {
public:
    static nvk3dBaseJigger* create();

    DragStatus sampler() override;
    AcDbEntity* entity() const override;
    bool createStepPart() override;
    void updateMenuStates() override;
    int updateGeometry() override;
    int handleDragResult(int status) override;
    void endStep() override;
    void getDynDimensions(std::vector<CNvkAlignedDim*>& aligned, std::vector<CNvkAngleDim*>& angular,
                          const AcGeVector3d& viewDir) override;
    bool setDynDimensionValue(int index, double value) override;

    // Applies a cursor point as the sampler does (projection and length limits), without input.
    void applySample(const AcGePoint3d& cursor);
    // For tests.
    nvkDbRohr* referencePipe() const;
    nvkDbRohr* linePipe(std::size_t line) const;
    double minimumLength() const { return m_minLength; }
    const AcGePoint3d& startPoint() const { return m_start; }
    const AcGePoint3d& endPoint() const { return m_end; }

private:
    std::wstring buildMenu() const;
    void applySlope();
    // Appends the set and prepares the route bend step (item 27) at the reference pipe's end.
    void appendAndContinue(bool axisPoint, const AcGeVector3d& bendDirection);
    void joinAppended();

    AcGePoint3d m_start;
    AcGePoint3d m_end;
    AcGePoint3d m_dimBase;
    AcGePoint3d m_lastSample{DBL_MAX, DBL_MAX, DBL_MAX};
    AcGeVector3d m_direction{1.0, 0.0, 0.0};
    AcGeVector3d m_up{0.0, 0.0, 1.0};
    AcGeVector3d m_forcedUp{0.0, 0.0, 0.0};
    double m_minLength = 10.0;
    double m_maxLength = DBL_MAX;
    int m_typedDim = -1;
    std::wstring m_definitionAtStart;  // "TRASSE_DEF" when the step began
};
