// The jig base of the construction framework: an AcEdJig that runs one step of a construct
// pass (see nvk3dBaseConstruct for the order of the calls). Derived jigs create the step's
// part, drag it, answer the drag result and finish the step; the base keeps the framework,
// the step data, the data for the next step, the id of the part appended in the step, the
// sample flags, the keyword list, a system-variable guard, the realtime-check display and
// the dynamic dimensions.
//
// Dynamic dimensions: the update of a derived jig hands its dimension records to
// CDynDimUtil::setAcDbDimData, which keeps one AcDbDimData per record in dimDataList();
// a value typed into one of them (the host's drag, Tab to move between them) reaches
// setDynDimensionValue with the record's index.
#pragma once

#include <string>
#include <vector>

#include "AcArray.h"
#include "AcDbObjectId.h"
#include "AcEdJig.h"
#include "AcGeVector3d.h"

class AcDbDimData;
class CNvkAlignedDim;
class CNvkAngleDim;
class nvk3dBaseConstruct;
class nvk3dBaseConstructData;

// Something that shows the realtime check next to the dragged entity.
class nvkRealtimeCheckDisplay {
public:
    virtual ~nvkRealtimeCheckDisplay() = default;
    virtual void show(AcDbEntity* entity, int flags) = 0;
};

class nvk3dBaseJigger : public AcEdJig {
public:
    nvk3dBaseJigger();
    ~nvk3dBaseJigger() override;

    // --- Step operations (defaults as documented) ---
    virtual bool undoStep(nvk3dBaseConstruct* construct, nvk3dBaseConstructData* data,
                          nvk3dBaseConstructData* record);     // false
    virtual bool redoStep(nvk3dBaseConstruct* construct, nvk3dBaseConstructData* data,
                          nvk3dBaseConstructData* record);     // false
    virtual bool createStepPart() { return false; }
    virtual void updateMenuStates() {}
    virtual int updateGeometry() { return 1; }
    // 0 drag again, 1 part appended and next step set, 2 step ended without part, 4 not handled.
    virtual int handleDragResult(int status) { return status == 0 ? 1 : 2; }
    virtual void endStep() {}
    virtual void getDynDimensions(std::vector<CNvkAlignedDim*>& aligned, std::vector<CNvkAngleDim*>& angular,
                                  const AcGeVector3d& viewDir) {}
    virtual bool setDynDimensionValue(int index, double value) { return false; }

    // --- AcEdJig ---
    AcArray<AcDbDimData*>* dimData(double dimScale) override;
    Acad::ErrorStatus setDimValue(const AcDbDimData* dimData, double value) override;
    // Appends entity() and remembers its id as the step's part.
    AcDbObjectId append();

    // --- What the framework sets and reads ---
    void setConstruct(nvk3dBaseConstruct* construct) { m_construct = construct; }
    nvk3dBaseConstruct* construct() const { return m_construct; }
    void setData(nvk3dBaseConstructData* data) { m_data = data; }
    nvk3dBaseConstructData* data() const { return m_data; }
    // The next step's data (may be the current data). The framework owns it once set.
    void setNextData(nvk3dBaseConstructData* data) { m_nextData = data; }
    nvk3dBaseConstructData* nextData() const { return m_nextData; }
    AcDbObjectId appendedId() const { return m_appendedId; }
    void setAppendedId(AcDbObjectId id) { m_appendedId = id; }

    // --- Shared state of the derived jigs ---
    bool m_sampleChanged = false;
    bool m_firstUpdate = false;
    // The system-variable guard value (orientation drags 1, angle drags 0); -1 unset.
    int m_varGuard = -1;
    nvkRealtimeCheckDisplay* m_realtimeDisplay = nullptr;  // not owned
    AcGeVector3d m_viewDir{0.0, 0.0, 1.0};
    int m_dimNumber = 0;
    AcArray<AcDbDimData*>& dimDataList() { return m_dimData; }

protected:
    nvk3dBaseConstruct* m_construct = nullptr;
    nvk3dBaseConstructData* m_data = nullptr;
    nvk3dBaseConstructData* m_nextData = nullptr;
    AcDbObjectId m_appendedId;
    AcArray<AcDbDimData*> m_dimData;
};
