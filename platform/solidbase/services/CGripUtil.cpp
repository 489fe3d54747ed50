/*
 * Makes host grips whose application data is a CGripUtil record, and routes the host's callbacks
 * back to that record. Host callbacks land in the trampolines, which look the record up in a
 * process-wide list before using it and then call the function stored in it. A hot grip saves and
 * changes the shared host state; the end or abort status restores that state and frees the record.
 * Dimension requests go through makeHostDimensions, which leaves bindings in the record so that a
 * typed value finds its way back to the value function.
 */
#include "CGripUtil.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

#include "AcDbEntity.h"
#include "CDynDimUtil.h"
#include "GripEditor.h"
#include "nvkDbBaseObject.h"

namespace {

// One instance serves the whole process, so the saved fields hold a single snapshot and not one
// per grip.
struct GripState {
    AcGePoint3d ucsOrigin;
    AcGeVector3d ucsX = AcGeVector3d::kXAxis;
    AcGeVector3d ucsY = AcGeVector3d::kYAxis;
    bool osnapAns = false;
    int dimensionUpdates = 0;
    bool ucsIconVisible = true;
    int osnapMode = 0;
    // The state before the hot grip changed it; valid while savedValid.
    bool savedUcsIcon = true;
    int savedOsnap = 0;
    bool savedValid = false;
};

GripState& state()
{
    static GripState s;
    return s;
}

// The list owns the records through pointers, so a record keeps its address while others are added
// or removed. New records go to the back, which leaves the oldest at the front.
std::deque<std::unique_ptr<CGripUtil>>& records()
{
    static std::deque<std::unique_ptr<CGripUtil>> live;
    return live;
}

// Does nothing for a pointer that is not in the list. Erasing the entry deletes the record
// together with its dimension bindings, so the caller must not touch the record afterwards.
void freeRecord(CGripUtil* record)
{
    auto& live = records();
    auto it = std::find_if(live.begin(), live.end(), [&](const auto& r) { return r.get() == record; });
    if (it != live.end()) live.erase(it);
}

void restoreHostState()
{
    GripState& s = state();
    if (!s.savedValid) return;
    s.ucsIconVisible = s.savedUcsIcon;
    s.osnapMode = s.savedOsnap;
    // Clearing the flag lets the next hot grip take a fresh snapshot and makes a second restore do
    // nothing.
    s.savedValid = false;
}

AcDbGripOperations::ReturnValue hotGripTrampoline(AcDbGripData* grip, const AcDbObjectId& entityId, int flags)
{
    CGripUtil* record = CGripUtil::fromAppData(grip->appData());
    GripState& s = state();
    // The snapshot is taken only once per edit. With object snap at 5, the first call saves 5 and
    // sets 0; a second call before the end must not save that 0, or the restore would leave snap
    // off.
    if (!s.savedValid) {
        s.savedUcsIcon = s.ucsIconVisible;
        s.savedOsnap = s.osnapMode;
        s.savedValid = true;
    }
    // Changed before the record's own function runs, so that function sees the edit state and its
    // own settings are not overwritten here.
    s.ucsIconVisible = false;
    s.osnapMode = 0;
    if (record && record->hotGrip) return record->hotGrip(grip, entityId, flags);
    return AcDbGripOperations::eOk;
}

void statusTrampoline(AcDbGripData* grip, const AcDbObjectId& entityId, AcDbGripOperations::GripStatus status)
{
    CGripUtil* record = CGripUtil::fromAppData(grip->appData());
    if (!record) return;
    record->status = status;
    // The status function runs before the record is freed below, so it can still read the record
    // on the final status.
    if (record->statusFunc) record->statusFunc(record, entityId, status);
    if (status == AcDbGripOperations::kGripEnd || status == AcDbGripOperations::kGripAbort) {
        restoreHostState();
        freeRecord(record);
        // The grip outlives its record here; with null application data later callbacks find no
        // record and return early.
        grip->setAppData(nullptr);
    }
}

// Passes a typed value on to the record's value function with the index of the dimension. The
// returned vector is zero in every case, so the value function alone carries the edit.
AcGeVector3d dimValueTrampoline(AcDbDimData* dimension, AcDbEntity* entity, double value, const AcGeVector3d&)
{
    auto* binding = dimension ? static_cast<CGripUtil::DimBinding*>(dimension->appData()) : nullptr;
    if (!binding || !binding->grip || !CGripUtil::fromAppData(binding->grip)) return AcGeVector3d();
    if (binding->grip->valueFunc) binding->grip->valueFunc(binding->grip, entity, binding->index, value);
    return AcGeVector3d();
}

void dimensionTrampoline(AcDbGripData* grip, const AcDbObjectId& entityId, double, AcDbDimDataPtrArray& dimensions)
{
    CGripUtil* record = grip ? CGripUtil::fromAppData(grip->appData()) : nullptr;
    if (!record) return;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, entityId, AcDb::kForRead) != Acad::eOk) return;
    // The part must stay open until this returns, because the record's dimension function reads
    // it. The dimensions are asked for as active.
    CGripUtil::makeHostDimensions(record, entity, true, dimensions);
    entity->close();
}

// The script names a grip by its record's name too.
std::wstring gripNameOf(AcDbGripData* grip)
{
    CGripUtil* record = grip ? CGripUtil::fromAppData(grip->appData()) : nullptr;
    return record ? record->gripName : std::wstring();
}

}  // namespace

// The object passes itself to the library here, so it must have been created with new and must not
// be deleted by its maker afterwards.
AcDbGripData* CGripUtil::createGripData(int gripKind, const AcGePoint3d& point, const AcGePoint3d& base,
                                        const AcGeVector3d& direction, const AcGeVector3d& normal,
                                        GripToolTipPtr tip, GripOperationPtr hot, GripOperationPtr rightClickFunc,
                                        DimensionFunc dimension, ValueFunc value, StatusFunc status,
                                        const AcCmEntityColor& color)
{
    arxSetGripNameFunc(&gripNameOf);
    kind = gripKind;
    basePoint = base;
    currentPoint = point;
    glyphDirection = direction;
    glyphNormal = normal;
    toolTip = tip;
    hotGrip = hot;
    rightClick = rightClickFunc;
    dimensionFunc = dimension;
    valueFunc = value;
    statusFunc = status;
    gripColor = color;
    // The parameter hides the member of the same name, hence the explicit this.
    this->color = static_cast<int>(color.color());
    auto* grip = new AcDbGripData(point, this);
    grip->setAlternateBasePoint(&basePoint);
    grip->setToolTipFunc(tip);
    grip->setHotGripFunc(&hotGripTrampoline);
    grip->setRtClk(rightClickFunc);
    if (dimension) grip->setHotGripDimensionFunc(&dimensionTrampoline);
    grip->setGripOpStatFunc(&statusTrampoline);
    auto& live = records();
    // A record already in the list is not added again: two owning pointers to one object would
    // delete it twice.
    if (!fromAppData(this)) live.push_back(std::unique_ptr<CGripUtil>(this));
    while (static_cast<int>(live.size()) > kMaxLiveRecords) live.pop_front();
    return grip;
}

// Asks the record's dimension function for aligned and angle records, copies value and editability
// into new host dimensions, and deletes the records. Without a record, dimension function or
// entity, the array is left as it was.
void CGripUtil::makeHostDimensions(CGripUtil* grip, const AcDbEntity* entity, bool active,
                                   AcDbDimDataPtrArray& dimensions)
{
    if (!grip || !grip->dimensionFunc || !entity) return;
    AcArray<CNvkAlignedDim*> aligned;
    AcArray<CNvkAngleDim*> angular;
    const bool made = grip->dimensionFunc(grip, entity, active, aligned, angular);
    // Drops the bindings of the previous request, so host dimensions from that request must no
    // longer be used for value input.
    grip->m_bindings.clear();
    const nvkDbBaseObject* part = nvkDbBaseObject::cast(entity);
    // Lengths are divided by the part's factor, or by 1 when the entity is no such part or the
    // factor is not positive. With a factor of 10, points 250 apart show 25. Angles are not
    // scaled.
    const double z = part && part->objZeinh() > 0.0 ? part->objZeinh() : 1.0;
    int index = 0;
    // The index advances only for records that become dimensions. Two aligned records and one
    // angle get 0, 1 and 2; a null entry is skipped and uses up no index.
    auto bind = [&](bool editable, double value) {
        auto binding = std::make_unique<DimBinding>();
        binding->grip = grip;
        binding->index = index++;
        auto* dim = new AcDbDimData();
        dim->setEditable(editable);
        dim->setValue(value);
        // The host dimension points at the binding itself, which sits on the heap and so stays in
        // place when m_bindings grows.
        dim->setAppData(binding.get());
        dim->setDimValueFunc(&dimValueTrampoline);
        grip->m_bindings.push_back(std::move(binding));
        dimensions.append(dim);
    };
    for (CNvkAlignedDim* dim : aligned) {
        if (made && dim) bind(dim->flag() == 0, dim->firstPoint().distanceTo(dim->secondPoint()) / z);
        // Deleted even when the dimension function answered false, since it may have appended
        // records before that.
        delete dim;
    }
    for (CNvkAngleDim* dim : angular) {
        if (made && dim) bind(dim->flags[1] == 0, dim->firstLeg.angleTo(dim->secondLeg));
        delete dim;
    }
}

CGripUtil::CGripUtil(const std::wstring& name, AcDbObjectId id) : gripName(name), entityId(id) {}

// Unlike the member version, this hands the dimension callback straight to the host and stores
// none in the record, so makeHostDimensions yields nothing for such a record. A null entity gives
// a null part id.
AcDbGripData* CGripUtil::createGripData(const AcDbEntity* entity, const std::wstring& gripName, int kind,
                                        const AcGePoint3d& point, const AcGePoint3d& basePoint,
                                        const AcGeVector3d& glyphDirection, const AcGeVector3d& viewDirection,
                                        GripToolTipPtr toolTip, GripOperationPtr hotGrip, GripOperationPtr rightClick,
                                        GripDimensionPtr dimension, StatusFunc statusFunc, int color)
{
    auto record = std::make_unique<CGripUtil>(gripName, entity ? entity->objectId() : AcDbObjectId());
    record->kind = kind;
    record->basePoint = basePoint;
    record->currentPoint = point;
    record->glyphDirection = glyphDirection;
    record->viewDirection = viewDirection;
    record->hotGrip = hotGrip;
    record->statusFunc = statusFunc;
    record->color = color;
    auto* grip = new AcDbGripData(point, record.get());
    grip->setAlternateBasePoint(&basePoint);
    grip->setToolTipFunc(toolTip);
    grip->setHotGripFunc(&hotGripTrampoline);
    grip->setRtClk(rightClick);
    grip->setHotGripDimensionFunc(dimension);
    grip->setGripOpStatFunc(&statusTrampoline);
    auto& live = records();
    // The grip took the raw pointer before this move, which empties the local owner.
    live.push_back(std::move(record));
    while (static_cast<int>(live.size()) > kMaxLiveRecords) live.pop_front();
    return grip;
}

// Compares addresses only and does not read through the argument, so foreign application data can
// be passed in.
CGripUtil* CGripUtil::fromAppData(void* appData)
{
    if (!appData) return nullptr;
    for (const auto& record : records()) {
        if (record.get() == appData) return record.get();
    }
    return nullptr;
}

void CGripUtil::calcBestRichtAndNormVecForGlyph(AcGeVector3d& x, AcGeVector3d& normal, AcGeVector3d& y,
                                                const AcGeVector3d& viewDirection)
{
    AcGeVector3d view = viewDirection.isZeroLength() ? AcGeVector3d::kZAxis : viewDirection.normal();
    // The margin of 1e-12 keeps x in place when rounding alone separates the two. With view Z, x =
    // Z, y = X and normal = Y, the axes swap, the normal stays, and y ends as Y cross X = -Z.
    if (std::fabs(y.normal().dotProduct(view)) < std::fabs(x.normal().dotProduct(view)) - 1e-12) std::swap(x, y);
    if (normal.dotProduct(view) > 0.0) normal = -normal;
    y = normal.crossProduct(x);
}

bool CGripUtil::ucsIconVisible() { return state().ucsIconVisible; }
void CGripUtil::setUcsIconVisibility(bool visible) { state().ucsIconVisible = visible; }
int CGripUtil::osnapMode() { return state().osnapMode; }
void CGripUtil::setOsnapMode(int mode) { state().osnapMode = mode; }
int CGripUtil::liveRecordCount() { return static_cast<int>(records().size()); }

// Stored as given, with no check of length or right angle, and not part of what restoreHostState
// puts back.
void CGripUtil::setUcs(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis)
{
    state().ucsOrigin = origin;
    state().ucsX = xAxis;
    state().ucsY = yAxis;
}

void CGripUtil::setUcsOrigin(const AcGePoint3d& origin) { state().ucsOrigin = origin; }
AcGePoint3d CGripUtil::ucsOrigin() { return state().ucsOrigin; }
AcGeVector3d CGripUtil::ucsXAxis() { return state().ucsX; }
AcGeVector3d CGripUtil::ucsYAxis() { return state().ucsY; }
void CGripUtil::activateOsnapAns(bool active) { state().osnapAns = active; }
bool CGripUtil::isOsnapAnsActive() { return state().osnapAns; }
// Both overloads only raise one shared counter.
void CGripUtil::updateDimensions() { ++state().dimensionUpdates; }
void CGripUtil::updateDimensions(const AcDbEntity*) { ++state().dimensionUpdates; }
int CGripUtil::dimensionUpdateCount() { return state().dimensionUpdates; }
