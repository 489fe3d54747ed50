// Grips of an entity: a point with application data and the callbacks the host calls while
// the user hovers, clicks and drags it. The entity fills AcDbGripData records in
// getGripPoints and is moved in moveGripPointsAt with the dragged grip's application data.
#pragma once

#include "AcArray.h"
#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "Adesk.h"

// Carries grip and dynamic dimension data between an entity and the host as plain records with
// inline accessors. The callbacks are bare function pointers without captured state; each receives
// the record, so it gets its context from appData. Neither record class frees what appData points
// to, so whoever allocates that data must keep it alive while the record is in use and release it
// afterwards.
class AcDbGripData;
class AcDbDimData;
class AcGiViewportDraw;
class AcDbEntity;
class AcGeVector3d;

namespace AcDbGripOperations {
// What a hot-grip (click) callback answers.
enum ReturnValue : int { eOk = 0, eFailure = 1, eNoRedrawGrip = 2, eGripHotToWarm = 3, eGetNewGripPoints = 4 };
// What the status callback is told.
enum GripStatus : int { kGripStart = 0, kGripEnd = 1, kGripAbort = 2, kStretch = 3, kMove = 4, kRotate = 5,
                        kScale = 6, kMirror = 7, kDimFocusChanged = 8, kPopUpMenu = 9 };
// Separate bits that may be combined: kGripPointsOnly | kDynamicDimMode is 5, so test with & and
// not with ==.
enum GetGripPointsFlags : int { kGripPointsOnly = 1, kCyclableGripsOnly = 2, kDynamicDimMode = 4 };
// Also combinable bits; kOsnapped | kDragging is 33.
enum MoveGripPointsFlags : int { kOsnapped = 1, kPolar = 2, kOtrack = 4, kZdir = 8, kKeyboard = 16, kDragging = 32 };
}  // namespace AcDbGripOperations

using AcDbGripDataPtrArray = AcArray<AcDbGripData*>;
using AcDbDimDataPtrArray = AcArray<AcDbDimData*>;

using GripOperationPtr = AcDbGripOperations::ReturnValue (*)(AcDbGripData* grip, const AcDbObjectId& entityId,
                                                             int contextFlags);
using GripToolTipPtr = const wchar_t* (*)(AcDbGripData* grip);
using GripDimensionPtr = void (*)(AcDbGripData* grip, const AcDbObjectId& entityId, double dimScale,
                                  AcDbDimDataPtrArray& dimensions);
using GripOpStatusPtr = void (*)(AcDbGripData* grip, const AcDbObjectId& entityId,
                                 AcDbGripOperations::GripStatus status);

// Copying a record copies the appData pointer, not the data, so both copies then share it.
class AcDbGripData {
public:
    AcDbGripData() = default;
    // Callbacks stay null and no alternate base point is set until the setters are used.
    AcDbGripData(const AcGePoint3d& point, void* appData) : m_point(point), m_appData(appData) {}

    const AcGePoint3d& gripPoint() const { return m_point; }
    void setGripPoint(const AcGePoint3d& point) { m_point = point; }
    void* appData() const { return m_appData; }
    void setAppData(void* data) { m_appData = data; }
    // Points into this record: it is valid only while the record lives, and its coordinates change
    // with the next setAlternateBasePoint. Null means that none is set.
    const AcGePoint3d* alternateBasePoint() const { return m_hasBase ? &m_base : nullptr; }
    void setAlternateBasePoint(const AcGePoint3d* point)
    {
        // Null clears the base point; otherwise the coordinates are copied, so the caller's point
        // may go out of scope.
        m_hasBase = point != nullptr;
        if (point) m_base = *point;
    }

    // Each callback is optional and null until set, so test it before calling.
    GripOperationPtr hotGripFunc() const { return m_hot; }
    void setHotGripFunc(GripOperationPtr f) { m_hot = f; }
    GripOperationPtr hoverFunc() const { return m_hover; }
    void setHoverFunc(GripOperationPtr f) { m_hover = f; }
    GripOperationPtr rtClk() const { return m_rightClick; }
    void setRtClk(GripOperationPtr f) { m_rightClick = f; }
    GripToolTipPtr toolTipFunc() const { return m_toolTip; }
    void setToolTipFunc(GripToolTipPtr f) { m_toolTip = f; }
    GripDimensionPtr hotGripDimensionFunc() const { return m_dimension; }
    void setHotGripDimensionFunc(GripDimensionPtr f) { m_dimension = f; }
    // This callback returns nothing, so it can react to a status but not answer it.
    GripOpStatusPtr gripOpStatFunc() const { return m_status; }
    void setGripOpStatFunc(GripOpStatusPtr f) { m_status = f; }

private:
    AcGePoint3d m_point;
    AcGePoint3d m_base;
    // A separate flag is needed because every coordinate, the origin included, is a legal base
    // point.
    bool m_hasBase = false;
    void* m_appData = nullptr;
    GripOperationPtr m_hot = nullptr;
    GripOperationPtr m_hover = nullptr;
    GripOperationPtr m_rightClick = nullptr;
    GripToolTipPtr m_toolTip = nullptr;
    GripDimensionPtr m_dimension = nullptr;
    GripOpStatusPtr m_status = nullptr;
};

// A dynamic dimension of a grip or jig: the value the user may type, and the callback that
// takes it.
class AcDbDimData {
public:
    using SetValueFunc = AcGeVector3d (*)(AcDbDimData* dimension, AcDbEntity* entity, double value,
                                          const AcGeVector3d& offset);
    // False until set, so a dimension must be made editable explicitly.
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    // Receives the dimension, the entity, the typed value and the current offset, and answers with
    // a vector.
    SetValueFunc dimValueFunc() const { return m_valueFunc; }
    void setDimValueFunc(SetValueFunc f) { m_valueFunc = f; }
    void* appData() const { return m_appData; }
    void setAppData(void* data) { m_appData = data; }
    double value() const { return m_value; }
    // Only stores the number; the value callback is not run.
    void setValue(double value) { m_value = value; }

private:
    bool m_editable = false;
    SetValueFunc m_valueFunc = nullptr;
    void* m_appData = nullptr;
    double m_value = 0;
};
