// Grip record of a part: the grip's name ("nvkDbRohr::MoveStartGrip",
// "nvkDbRohrInsulationDispRep::std" ...), the part's id, base point, glyph direction and
// normal, view direction, current point and edit status. createGripData makes a host grip
// (AcDbGripData) whose application data is such a record, so that the part's
// moveGripPointsAt finds the grip by name.
//
// The record's life: records are kept by the library and freed when their grip edit ends
// or aborts; of records whose grip was never edited the oldest are freed once more than
// kMaxLiveRecords exist (the host asks for grips again on every selection).
// While a grip is hot the UCS icon is hidden and object snap is off (0); both come back
// when the edit ends or aborts.
//
// Multi-function grips: a record made by its owner (name and part id) hands itself to the
// library with the member createGripData, which also takes the glyph normal, the colour and
// the two dimension callbacks. The host's dimension request then opens the part for read,
// asks the record's dimension function for aligned and angle records and turns them into the
// host's dimensions: aligned ones first, then angle ones; a record whose read-only flag is 0
// is editable, and a value typed into it reaches the record's value function with that
// dimension's index in this order (aligned index, angle ones after all aligned ones).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AcArray.h"
#include "AcCmColor.h"
#include "AcDbGripData.h"
#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbEntity;
class CNvkAlignedDim;
class CNvkAngleDim;

class CGripUtil {
public:
    static constexpr int kMaxLiveRecords = 4096;
    // Told about the edit status with the record, the part's id and the host status.
    using StatusFunc = void (*)(CGripUtil* grip, const AcDbObjectId& entityId, int status);
    // (record, part open for read, active: the grip is being dragged, aligned records to
    // append to, angle records to append to) -> false when the part is not of the grip's kind.
    // The appended records belong to the caller.
    using DimensionFunc = bool (*)(CGripUtil* grip, const AcDbEntity* entity, bool active,
                                   AcArray<CNvkAlignedDim*>& aligned, AcArray<CNvkAngleDim*>& angular);
    // (record, part open for write, dimension index, typed value: millimetres or radians).
    using ValueFunc = void (*)(CGripUtil* grip, AcDbEntity* entity, int index, double value);

    CGripUtil(const std::wstring& gripName, AcDbObjectId entityId);

    std::wstring gripName;
    AcDbObjectId entityId;
    int kind = 0;
    AcGePoint3d basePoint;
    AcGePoint3d currentPoint;
    AcGeVector3d glyphDirection = AcGeVector3d::kXAxis;
    AcGeVector3d glyphNormal = AcGeVector3d::kZAxis;
    AcGeVector3d viewDirection = AcGeVector3d::kZAxis;
    int status = -1;
    int color = 0;
    GripOperationPtr hotGrip = nullptr;
    StatusFunc statusFunc = nullptr;
    AcCmEntityColor gripColor;
    GripToolTipPtr toolTip = nullptr;
    GripOperationPtr rightClick = nullptr;
    DimensionFunc dimensionFunc = nullptr;
    ValueFunc valueFunc = nullptr;

    // Hands this record (made with new by the caller) to the library and makes its host grip:
    // grip point, base point (the origin of drag offsets), glyph vectors, callbacks and colour.
    // The host owns the grip data; the record from now on belongs to the library.
    AcDbGripData* createGripData(int kind, const AcGePoint3d& point, const AcGePoint3d& basePoint,
                                 const AcGeVector3d& glyphDirection, const AcGeVector3d& glyphNormal,
                                 GripToolTipPtr toolTip, GripOperationPtr hotGrip, GripOperationPtr rightClick,
                                 DimensionFunc dimension, ValueFunc value, StatusFunc status,
                                 const AcCmEntityColor& color);

    // A new host grip at point with a new record as its application data. The caller (the
    // host) owns the grip data; the record is the library's.
    static AcDbGripData* createGripData(const AcDbEntity* entity, const std::wstring& gripName, int kind,
                                        const AcGePoint3d& point, const AcGePoint3d& basePoint,
                                        const AcGeVector3d& glyphDirection, const AcGeVector3d& viewDirection,
                                        GripToolTipPtr toolTip, GripOperationPtr hotGrip, GripOperationPtr rightClick,
                                        GripDimensionPtr dimension, StatusFunc statusFunc, int color = 0);
    // The record of a grip's application data when it is one of ours, else null.
    static CGripUtil* fromAppData(void* appData);

    // Picks the glyph's direction and normal for the view: of x and y the one lying more in
    // the view plane becomes the direction (x on a tie), normal is flipped to face the viewer
    // (normal . viewDirection <= 0 after the call) and y becomes normal x direction.
    static void calcBestRichtAndNormVecForGlyph(AcGeVector3d& x, AcGeVector3d& normal, AcGeVector3d& y,
                                                const AcGeVector3d& viewDirection);

    // Host state a hot grip changes (kept here; the host has no UCS icon headless).
    static bool ucsIconVisible();
    static void setUcsIconVisibility(bool visible);
    static int osnapMode();
    static void setOsnapMode(int mode);
    static int liveRecordCount();
    // The user coordinate system a grip edit works in (recorded; the host draws no icon).
    static void setUcs(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis);
    static void setUcsOrigin(const AcGePoint3d& origin);
    static AcGePoint3d ucsOrigin();
    static AcGeVector3d ucsXAxis();
    static AcGeVector3d ucsYAxis();
    // Port snapping during the edit (recorded for the UI module's snap).
    static void activateOsnapAns(bool active);
    static bool isOsnapAnsActive();
    // Asks the host to refresh the dynamic dimensions of the hot grip; counted.
    static void updateDimensions();
    // The same after the part changed (the part's own dimensions are asked again).
    static void updateDimensions(const AcDbEntity* entity);
    static int dimensionUpdateCount();
    // The host dimensions of a record (see the header comment), made from the part open for
    // read; empty when the record has no dimension function or it answers false.
    static void makeHostDimensions(CGripUtil* grip, const AcDbEntity* entity, bool active,
                                   AcDbDimDataPtrArray& dimensions);
    static bool arxFuncsAvailable() { return true; }

    // Where a host dimension of this record leads (kept by the record while its dimensions live).
    struct DimBinding {
        CGripUtil* grip = nullptr;
        int index = 0;
    };

private:
    std::vector<std::unique_ptr<DimBinding>> m_bindings;
};
