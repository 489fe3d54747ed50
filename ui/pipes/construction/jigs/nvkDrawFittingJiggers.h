// The jigs of the fittings that follow the previous part directly: tee (item 9), flange
// (14), flange gasket (18), end part (21 cap, 22 blind flange), reducer / transition (12, 23)
// and network component (17). Each prepares its fitting through the part preparation, which
// joins it to the previous part; the tee, an eccentric transition and a network component
// are then turned about the joining axis with one drag (LINKS / RECHTS turn by 90 degrees),
// the others are appended at once. The run continues from the fitting's other connection.
#pragma once

#include <cfloat>
#include <string>

#include "AcGeMatrix3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "NvkAnschluss.h"
#include "nvkPipeBaseJigger.h"

class nvkDbConnectedObject;

// What the turning fitting jigs share.
class nvkTurningFittingJigger : public nvkPipeBaseJigger {
public:
    ~nvkTurningFittingJigger() override;
    AcDbEntity* entity() const override;
    DragStatus sampler() override;
    bool setDynDimensionValue(int, double) override { return true; }
    bool undoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record) override;
    bool redoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record) override;
    void endStep() override;

    nvkDbConnectedObject* fitting() const { return m_fitting; }
    int joiningPort() const { return m_joining; }
    int otherPort() const { return m_joining == 0 ? 1 : 0; }
    double rotationOffset() const { return m_rotationOffset; }
    bool holdAtAxis() const { return m_holdAtAxis; }

protected:
    // Room for the fitting (the tee and transition use the shared check, the network
    // component its own way).
    virtual int makeRoom();
    // Turns the fitting by the incremental rotation, keeping its reference edge; 1 done.
    int turnByMatrix();
    void setTurnMenu(const std::wstring& menu, const std::wstring& holdOn, const std::wstring& holdOff);
    void appendAndContinue(int item);
    // LINKS, RECHTS, CHANGE-WEICHHEIT, REDO; -1 when the keyword is none of them.
    int handleTurnKeyword(const std::wstring& keyword);
    // The UCS of the turn: the plane of the joining frame (first, second; the joining axis is
    // their cross product) or the one of its planes the view shows best.
    void ucsFromFrame(const AcGePoint3d& at, const AcGeVector3d& first, const AcGeVector3d& second);
    // The angle of the turn about the joining axis: typed, or to the cursor across that axis.
    DragStatus acquireTurn(double& angle);

    nvkDbConnectedObject* m_fitting = nullptr;
    bool m_appended = false;
    int m_joining = 0;
    bool m_holdAtAxis = false;
    AcGeVector3d m_rotationAxis{0.0, 0.0, 1.0};
    AcGePoint3d m_anchor;
    double m_totalAngle = 0.0;
    double m_lastSampled = DBL_MAX;
    double m_rotationOffset = 0.0;
    AcGeMatrix3d m_rotation;
    AcGeMatrix3d m_inversePrevious;
    NvkAnschluss m_joiningCopy;
    int m_joiningBezug = 0;
    AcGeVector3d m_frameFirst;
    AcGeVector3d m_frameSecond;
    bool m_hasFrame = false;
};

class nvkDrawTStueckJigger : public nvkTurningFittingJigger {
public:
    static nvk3dBaseJigger* create();
    bool createStepPart() override;
    void updateMenuStates() override;
    int updateGeometry() override;
    int handleDragResult(int status) override;
};

class nvkDrawUebergangJigger : public nvkTurningFittingJigger {
public:
    static nvk3dBaseJigger* create();
    bool createStepPart() override;
    void updateMenuStates() override;
    int updateGeometry() override;
    int handleDragResult(int status) override;
};

class nvkDrawNetComponentJigger : public nvkTurningFittingJigger {
public:
    static nvk3dBaseJigger* create();
    bool createStepPart() override;
    void updateMenuStates() override;
    int updateGeometry() override;
    int handleDragResult(int status) override;
    // Moves the previous pipe's end to the component (no transaction, no neighbours, no message).
    void adjustPreviousPart();

protected:
    int makeRoom() override;
};

// Flange, gasket and end part: prepared and appended inside createStepPart, no drag.
class nvkDrawPlacedFittingJigger : public nvkPipeBaseJigger {
public:
    ~nvkDrawPlacedFittingJigger() override;
    DragStatus sampler() override { return kNormal; }
    AcDbEntity* entity() const override;
    bool undoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record) override;
    bool redoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record) override;
    void endStep() override;

protected:
    // Appends the prepared fitting and sets the next step; `room` runs the free-space check.
    void place(bool room, int nextItem, bool nextAtOtherPort);

    nvkDbConnectedObject* m_fitting = nullptr;
    bool m_appended = false;
    int m_joining = 0;
    bool m_makesRoom = true;
};

class nvkDrawFlanschJigger : public nvkDrawPlacedFittingJigger {
public:
    static nvk3dBaseJigger* create();
    bool createStepPart() override;
};

class nvkDrawFlDichtungJigger : public nvkDrawPlacedFittingJigger {
public:
    static nvk3dBaseJigger* create();
    nvkDrawFlDichtungJigger() { m_makesRoom = false; }
    bool createStepPart() override;
};

class nvkDrawEndbauteilJigger : public nvkDrawPlacedFittingJigger {
public:
    static nvk3dBaseJigger* create();
    bool createStepPart() override;
};
