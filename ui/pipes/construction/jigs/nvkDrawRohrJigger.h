// The straight-pipe jig (construct item 6): drags the end of a temporary pipe from the step's
// start (projected onto the axis when the step continues from a connection), within the
// minimum length of 10 mm and the realtime limit, with the connection snap, dynamic
// dimensions (axis length, pipe length) and the run's keyword menu; on acceptance appends the
// pipe with the configured slope and makes a bend the next step. A pipe whose row has a fixed
// length is split into pieces of that length at the end of the step.
//
// Choices of the split into pieces:
// - Every piece, the remainder too, keeps the split pipe's own row: a search through every
//   pipe table of the set would also find its hose tables and other pipe classes, and in fixed
//   mode a remainder without a shorter fixed row would be left out, shortening the run.
// - The neighbour at the pipe's end is joined to the last piece where that piece ends at its
//   port; otherwise its port is free again. No neighbour keeps naming the erased pipe.
#pragma once

#include <cfloat>
#include <string>
#include <vector>

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "nvkPipeBaseJigger.h"

// A typed pipe length (drawing units) below the minimum length (mm, times unitFactor) is
// taken only when the user confirms it; true when the length may be used.
bool nvkAcceptTypedPipeLength(double length, double minLength, double unitFactor);

class CNvkAlignedDim;
class nvkDbRohr;

// The dynamic dimensions of a pipe being drawn: from the axis point of the part it continues
// from (when that is not where the pipe starts) to the pipe's end, beside the pipe, and the
// pipe's own length. `fromConnection`: the step continues from a connection.
void nvkAddPipeLengthDimensions(nvkDbRohr& pipe, bool fromConnection, const AcGePoint3d& axisPoint,
                                const AcGePoint3d& start, const AcGeVector3d& direction, double unitFactor,
                                const AcGeVector3d& viewDir, std::vector<CNvkAlignedDim*>& aligned);

class nvkDrawRohrJigger : public nvkPipeBaseJigger {
public:
    static nvk3dBaseJigger* create();
    nvkDrawRohrJigger();
    ~nvkDrawRohrJigger() override;

    DragStatus sampler() override;
    AcDbEntity* entity() const override;
    bool createStepPart() override;
    void updateMenuStates() override;
    int updateGeometry() override;
    int handleDragResult(int status) override;
    void endStep() override;
    // Stepping back over a pipe step erases its pipe (and the adapters of its joining);
    // forward again brings them back.
    bool undoStep(nvk3dBaseConstruct* construct, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record) override;
    bool redoStep(nvk3dBaseConstruct* construct, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record) override;
    void getDynDimensions(std::vector<CNvkAlignedDim*>& aligned, std::vector<CNvkAngleDim*>& angular,
                          const AcGeVector3d& viewDir) override;
    bool setDynDimensionValue(int index, double value) override;

    void applySlope();
    void setReferenceEdgeFromDirection(const AcGeVector3d& heightDirection);
    void updateRealtimeLimit();

    // For tests and the route drawing.
    nvkDbRohr* pipe() const { return m_pipe; }
    double maximumLength() const { return m_maxLength; }
    double fixedLength() const { return m_fixedLength; }
    const AcGePoint3d& endPoint() const { return m_end; }
    // Applies a sampled point as the sampler does (projection and limits), without input.
    void applySample(const AcGePoint3d& point);

private:
    // The menu text of the step, one object as long as the text stays the same.
    const std::shared_ptr<const std::wstring>& buildMenu() const;
    std::wstring composeMenu(const std::vector<std::wstring>& tables) const;
    void refreshAxis();

    nvkDbRohr* m_pipe = nullptr;
    bool m_appendedPipe = false;
    AcGePoint3d m_lastSample{DBL_MAX, DBL_MAX, DBL_MAX};
    AcGePoint3d m_axisPoint;
    AcGePoint3d m_start;
    AcGePoint3d m_end;
    AcGeVector3d m_up{0.0, 0.0, 1.0};
    double m_minLength = 10.0;
    double m_maxLength = DBL_MAX;
    double m_fixedLength = DBL_MAX;
    AcGeVector3d m_direction{1.0, 0.0, 0.0};
    int m_typedDim = -1;
    bool m_useDefaultDistances = true;
};

// Replaces a straight pipe of the drawing by pieces of its row's fixed length (or delivery
// length); see the header of the pipe jig. `ids` receives the pieces and inserted couplings
// in order along the pipe, or the pipe's own id when it stays whole; it stays empty when the
// pipe or its row cannot be opened.
void splitRohrIntoDeliveryLengths(std::vector<AcDbObjectId>& ids, AcDbObjectId pipeId, bool splitRegardless,
                                  bool fillRemainder);
