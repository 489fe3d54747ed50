// The bend jig (construct item 7): a bend joined to the previous part is turned about its
// inlet axis (orientation drag, mode 0), then its angle is dragged (mode 1) with snapping to
// the raster or to the catalogue angles of fixed-angle bends. Held at its inlet or at its
// axis corner (the previous pipe then makes room). On acceptance the bend gets the
// configured slope, is appended, and a straight (or flexible) pipe is the next step.
#pragma once

#include <cfloat>
#include <string>
#include <vector>

#include "AcGeMatrix3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "NvkAnschluss.h"
#include "nvkPipeBaseJigger.h"

class nvkDbBogen;

class nvkDrawBogenJigger : public nvkPipeBaseJigger {
public:
    static nvk3dBaseJigger* create();
    nvkDrawBogenJigger();
    ~nvkDrawBogenJigger() override;

    DragStatus sampler() override;
    AcDbEntity* entity() const override;
    bool undoStep(nvk3dBaseConstruct* construct, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record) override;
    bool redoStep(nvk3dBaseConstruct* construct, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record) override;
    bool createStepPart() override;
    void updateMenuStates() override;
    int updateGeometry() override;
    int handleDragResult(int status) override;
    void endStep() override;
    void getDynDimensions(std::vector<CNvkAlignedDim*>& aligned, std::vector<CNvkAngleDim*>& angular,
                          const AcGeVector3d& viewDir) override;
    bool setDynDimensionValue(int index, double value) override;
    // Angles are typed in degrees at the host's prompt; the jig works in radians.
    Acad::ErrorStatus setDimValue(const AcDbDimData* dim, double value) override;

    bool heldPoint(AcGePoint3d& point) const override;
    int checkFreeSpaceForBend(bool messages);
    void applySlope();
    int snapAngle(double& angleOut, AcDbObjectId& recordOut, double angle, bool snap) const;

    // For tests.
    nvkDbBogen* bend() const { return m_bend; }
    int mode() const { return m_mode; }
    const std::vector<double>& rasterAngles() const { return m_raster; }
    double defaultAngle() const { return m_defaultAngle; }
    // Applies an angle as the angle drag's sampler does; -6 when unchanged or refused.
    int applyAngleSample(double angle);

private:
    bool isFixedAngle() const;
    void loadCatalogueAngles();
    // Places the bend again with a row (null: its own) and an angle, held as the member says.
    bool replace(AcDbObjectId row, double angle, bool reverseTurn = false);
    // The menu text of the step, one object as long as the text stays the same.
    const std::shared_ptr<const std::wstring>& buildMenu() const;
    std::wstring composeMenu() const;
    void appendAndContinue(bool flexible);

    nvkDbBogen* m_bend = nullptr;
    bool m_appendedBend = false;
    bool m_useDefaultAngle = true;
    double m_defaultAngle = 1.5707963267948966;
    bool m_holdAtAxis = false;
    int m_mode = 0;
    AcGeVector3d m_rotationAxis{0.0, 0.0, 1.0};
    AcGePoint3d m_anchor;
    AcGeVector3d m_heightDirection{0.0, 0.0, 0.0};
    double m_slopeAngle = 0.0;
    int m_slopeDirection = 0;
    double m_lastSampled = DBL_MAX;
    double m_rotationOffset = 0.0;
    AcGeMatrix3d m_rotation;
    AcGeMatrix3d m_inversePrevious;
    AcGeVector3d m_planeX{1.0, 0.0, 0.0};
    AcGeVector3d m_planeY{0.0, 1.0, 0.0};
    bool m_pointAngle = false;
    bool m_beyond180 = false;
    bool m_sideFlip = false;
    bool m_typedValue = false;
    double m_sampledAngle = DBL_MAX;
    AcDbObjectId m_snappedRecord;
    std::vector<double> m_raster;
    std::vector<double> m_catalogueAngles;  // degrees
    AcDbObjectIdArray m_catalogueRecords;
    NvkAnschluss m_firstPortCopy;
    int m_firstBezugType = 0;
};
