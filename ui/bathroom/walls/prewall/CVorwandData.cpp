// The pre-wall's stored data ("NORVAK_Iwand" on the body, the per-object settings), loading a
// wall from its body, its openings and the fittings that follow its depth.
#include <algorithm>
#include <cmath>

#include "AcDbAttribute.h"
#include "AcDbBlockReference.h"
#include "AcDbObjectPointer.h"
#include "AcDbPolyFaceMesh.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "acutWcMatch.h"
#include "CVorwand.h"
#include "FrameworkHelpers.h"
#include "NORVAKVARS.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "WallLinkIndex.h"
#include "nvkLine3d.h"

namespace {

// Application name of the extended data on the body. writeXData puts it first under group 1001 and
// readIwandXData asks the mesh for the same name, so changing it cuts off the walls already stored
// in drawings.
const wchar_t* const kWallData = L"NORVAK_Iwand";
// Second item of the stored chain. readIwandXData answers 0 when it is absent or differs, which
// load treats as a refusal without a message.
const wchar_t* const kSystemMark = L"KORLA_FRAMBOX";

// The flags and depths of the last read; a load empties them first.

int asShort(const resbuf* item)
{
    switch (resbufValueKind(item->restype)) {
    case ResbufValueKind::kInt16: return item->resval.rint;
    case ResbufValueKind::kInt32: return static_cast<short>(item->resval.rlong);
    case ResbufValueKind::kReal: {
        // A real where a whole number belongs is foreign data; one outside the 16-bit range (or
        // no number) has no such value and reads as -1: no form, no vertex.
        const double value = item->resval.rreal;
        // A fraction is cut off, so 12.7 reads as 12, and 100000.0 becomes -1. NaN fails both
        // comparisons and takes the same way out, so the cast never sees a value it cannot hold.
        return value >= -32768.0 && value < 32768.0 ? static_cast<short>(value) : -1;
    }
    // A string or other kind reads as 0. As a vertex number that is below the first valid one, 1,
    // so load skips the opening.
    default: return 0;
    }
}

// Whole numbers are accepted where a real is expected. Anything else gives 0.0, which as a recess
// depth means an opening through the whole wall.
double asReal(const resbuf* item)
{
    switch (resbufValueKind(item->restype)) {
    case ResbufValueKind::kReal: return item->resval.rreal;
    case ResbufValueKind::kInt16: return item->resval.rint;
    case ResbufValueKind::kInt32: return item->resval.rlong;
    default: return 0.0;
    }
}

bool openMeshVertices(AcDbObjectId id, std::vector<AcGePoint3d>& vertices)
{
    // The pointer is a temporary that only tests whether the entity is a readable polyface mesh.
    // It closes the object again at the end of the condition, before getPNet reads the same id.
    if (AcDbObjectPointer<AcDbPolyFaceMesh>(id, AcDb::kForRead).openStatus() != Acad::eOk) return false;
    tNetGeometry geometry;
    if (!getPNet(id, geometry)) return false;
    // Vertex numbers in the net count from 1 and slot 0 is unused, so the copy starts one further
    // on. The result counts from 0: V[3] is the mesh's vertex 4.
    vertices.assign(geometry.vertices.begin() + 1, geometry.vertices.end());
    return true;
}

}  // namespace

// The order of the items is a contract with readIwandXData: name, mark, form and reserved value,
// then six values per opening (four corner vertex numbers, recess side, recess depth). The corners
// come from the body's opening lines, so the body has to be built from the current openings before
// this is called.
int CVorwand::writeXData()
{
    RESBUFCLASS data;
    data.AddString(1001, kWallData);
    data.AddString(1000, kSystemMark);
    data.AddInt(1071, formCode);
    // load copies this reserved value into stateFlags. Being 0, it leaves bit 0 clear, so another
    // load of the same object reads the drawing again.
    data.AddInt(1071, 0);
    for (std::size_t i = 0; i < openings.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            const std::size_t at = 4 * i + static_cast<std::size_t>(k);
            const CNetPoint* corner = at < body.depthOpeningLines.size() ? body.depthOpeningLines[at]->first : nullptr;
            data.AddInt(1071, CVorwandBody::vertexNumberOf(corner));
        }
        data.AddInt(1071, openings[i].recessSide);
        data.AddReal(1040, openings[i].recessDepth);
    }
    {
        // The block ends the write access to the entity before the settings below are stored for
        // the same id.
        AcDbObjectPointer<AcDbEntity> entity(entityId, AcDb::kForWrite);
        if (entity.openStatus() == Acad::eOk) data.attachTo(entity.object());
    }
    NORVAKVARS* vars = GetNorvakVarsPtr();
    vars->set(L"IW_ID", wallNumber, 4, entityId);
    vars->set(L"IW_VORFERTIGUNG", preAssembly, 4, entityId);
    return 1;
}

// Works on the chain held in data after the mesh has been closed. The fields of stored are filled
// only once the mark has been accepted, so a result of -1 or 0 leaves the caller's struct as it
// was.
int readIwandXData(AcDbObjectId entity, IwandXData& stored)
{
    RESBUFCLASS data;
    bool found = false;
    {
        AcDbObjectPointer<AcDbPolyFaceMesh> mesh(entity, AcDb::kForRead);
        if (mesh.openStatus() != Acad::eOk) return 0;
        found = data.readFrom(mesh.object(), kWallData);
    }
    if (!found) return -1;
    const resbuf* item = data.chain();
    const resbuf* mark = item ? item->rbnext : nullptr;
    // The kind and the null test must come before the comparison, since the string is built from
    // the pointer.
    if (!mark || resbufValueKind(mark->restype) != ResbufValueKind::kString || !mark->resval.rstring ||
        std::wstring(mark->resval.rstring) != kSystemMark)
        return 0;
    const resbuf* form = mark->rbnext;
    if (!form) return 0;
    stored.formCode = asShort(form);
    const resbuf* spare = form->rbnext;
    // A chain that ends after the form is still accepted: the reserved value becomes 0 and the
    // wall has no openings.
    stored.reserved = spare ? asShort(spare) : 0;
    stored.vertexNumbers.clear();
    stored.recessSides.clear();
    stored.recessDepths.clear();
    int inCycle = 0;
    // inCycle is the place within an opening's six values. For 5, 6, 7, 8, 1, 120.0 the first four
    // go to the vertex numbers, the 1 at place 4 to the sides and 120.0 at place 5 to the depths.
    // A chain cut off within a group leaves the three lists uneven, which load has to allow for.
    for (const resbuf* value = spare ? spare->rbnext : nullptr; value; value = value->rbnext, inCycle = (inCycle + 1) % 6) {
        if (inCycle < 4)
            stored.vertexNumbers.push_back(asShort(value));
        else if (inCycle == 4)
            stored.recessSides.push_back(asShort(value));
        else
            stored.recessDepths.push_back(asReal(value));
    }
    stored.wallNumber = getInstwandNumber(entity);
    return 1;
}

// With bit 0 of stateFlags set, the wall is taken from the net already in the object; otherwise
// form, flags, number and net are read from the body. The order matters: the net yields the
// dimensions and the wall frame, and the frame is needed to turn corner vertices into openings. A
// result of 0 may come after some members were already replaced.
int CVorwand::load(int withJoins)
{
    ruleMessages.clear();
    IwandXData stored;
    const bool fromDrawing = !(stateFlags & 1);
    if (fromDrawing) {
        const int found = readIwandXData(entityId, stored);
        if (found < 0) ruleMessages.push_back(washplanText(L"Das ist keine gültige Installationswand."));
        // Only -1, a body without wall data, was given a message above. An entity that is no mesh,
        // or whose data bears another mark, is refused silently.
        if (found != 1) return 0;
        formCode = stored.formCode;
        stateFlags = stored.reserved;
        setNumber(stored.wallNumber);
        // A body without the setting (one the host copied) keeps the wall's value: the read
        // default would say "pre-assembled".
        int stored = 0;
        if (GetNorvakVarsPtr()->get(L"IW_VORFERTIGUNG", stored, 4, entityId)) preAssembly = stored != 0 ? 1 : 0;
        if (formCode < kFormPlain || formCode > kFormBare) return 0;
        tNetGeometry read;
        if (!getPNet(entityId, read)) return 0;
        netGeometry = read;
    }
    makeLinkData();
    if (!entityId.isNull()) {
        const std::wstring layer = layerOfEntity(entityId);
        FrameworkHelpers::DecomposeLayerPart(layer, 0, storeyId);
        FrameworkHelpers::DecomposeLayerPart(layer, 1, plantId);
        FrameworkHelpers::DecomposeLayerPart(layer, 3, planTypeId);
    }
    // The test for finite numbers must follow computeOutline, which derives the dimensions from
    // the vertices. It applies only to a body read from the drawing.
    if (!computeOutline(false) || (fromDrawing && !dimensionsReadable())) {
        if (fromDrawing) ruleMessages.push_back(washplanText(L"Das ist keine gültige Installationswand."));
        return 0;
    }
    placed = true;
    openings.clear();
    const std::vector<int>& numbers = stored.vertexNumbers;
    // The bound is written as k + 3 < size because size - 3 would wrap around for a list shorter
    // than three. An incomplete last group is dropped: six numbers give one opening.
    for (std::size_t k = 0; k + 3 < numbers.size(); k += 4) {
        // A vertex number outside the body (an edited or damaged mesh) gives no opening.
        bool inside = true;
        for (std::size_t i = k; i < k + 4; ++i)
            if (numbers[i] < 1 || numbers[i] > netGeometry.vertexCount) inside = false;
        if (!inside) continue;
        AcGePoint3d corner[4];
        for (int i = 0; i < 4; ++i) {
            corner[i] = netGeometry.vertices[static_cast<std::size_t>(numbers[k + static_cast<std::size_t>(i)])];
            // In the wall frame y runs along the base line and z upwards, so the differences below
            // are direct sizes whatever the wall's direction in the drawing.
            corner[i].transformBy(worldToLocal);
        }
        tOpening opening;
        // Corner 0 is the reference, corner 1 gives the height and corner 3 the width. With corner
        // 0 at y 500, z 900, corner 1 at z 2100 and corner 3 at y 1400, the opening has position
        // 500, sill 900, width 900 and height 1200.
        opening.position = corner[0].y;
        opening.sill = corner[0].z;
        opening.width = corner[3].y - corner[0].y;
        opening.height = corner[1].z - corner[0].z;
        // Counted from the stored group, not from openings.size(), because a skipped opening would
        // otherwise shift the recesses of those after it. A missing side or depth counts as 0.
        const std::size_t index = k / 4;
        opening.recessDepth = index < stored.recessDepths.size() ? stored.recessDepths[index] : 0.0;
        opening.recessSide = index < stored.recessSides.size() ? stored.recessSides[index] : 0;
        openings.push_back(opening);
    }
    // Stored by an earlier drawing, a niche may be deeper than the wall is now.
    clampRecesses();
    // The result is ignored on purpose of loading: a removed opening leaves its message in
    // ruleMessages, and the wall still loads.
    validateOpenings();
    if (withJoins) updateJoins();
    return 1;
}

bool CVorwand::dimensionsReadable() const
{
    // A damaged body (a corner moved to 1e300 or the largest double) gives dimensions that are
    // no numbers (differences and planes overflow); such a wall is not read, so no command builds
    // on it and the audit names it. A finite size beyond any wall is left to the rules and to the
    // frame's own bound, which tell the planner.
    for (double value : {length, lengthExact, depth, height[0], height[1], height[2], height[3], inclination, rise,
                         ridge1Position, ridge2Position, startExtension, endExtension})
        if (!std::isfinite(value)) return false;
    return true;
}

// The first pass turns NaN, negative and infinite depths into 0.0, so an infinite one is not
// capped but goes through the wall. The second caps the rest: in a wall 120 deep, a recess of 150
// becomes 118.
void CVorwand::clampRecesses()
{
    // A depth that is no number or below zero (damaged data) is no niche: the opening goes
    // through the wall.
    for (tOpening& opening : openings)
        if (!(opening.recessDepth >= 0.0) || !std::isfinite(opening.recessDepth)) opening.recessDepth = 0.0;
    // A niche as deep as the wall would leave no back; a deeper one would stand outside it.
    const double deepest = depth - 2.0;
    // Written as a negation so that a wall depth of NaN also ends here, as does a wall of 2 mm or
    // less.
    if (!(deepest > 0.0)) return;
    for (tOpening& opening : openings)
        if (opening.recessDepth > deepest) opening.recessDepth = deepest;
}

int CVorwand::addOpening(double position, double sill, double width, double height, double recessDepth,
                         int recessSide)
{
    tOpening opening;
    opening.position = position;
    opening.sill = sill;
    opening.width = width;
    opening.height = height;
    opening.recessDepth = recessDepth > 0.0 ? recessDepth : 0.0;
    opening.recessSide = recessSide;
    openings.push_back(opening);
    clampRecesses();
    // The 0 means that some opening was removed, not necessarily the new one. As the check also
    // sorts the list, the new opening need not be the last afterwards.
    if (!validateOpenings()) return 0;
    return 1;
}

// Searches the drawing for window and door meshes standing on the base line and puts the openings
// derived from them ahead of those already held. The result is 1 as soon as one such mesh was
// found, even if it gave no opening. The list is neither clamped nor validated here.
int CVorwand::addOpeningsFromDoorsAndWindows()
{
    if (wallKind == kKindPartition) return 0;
    std::vector<tOpening> held;
    held.swap(openings);
    RESBUFCLASS filter;
    // POLYLINE is also the DXF name of polyface meshes, so the filter lets other polylines
    // through; openMeshVertices drops those. The -4 items bracket the layer names as alternatives.
    filter.AddString(0, L"POLYLINE");
    filter.AddString(-4, L"<OR");
    filter.AddString(8, FrameworkHelpers::ComposeLayerMaskFor(L"A", L"FENSTER").c_str());
    filter.AddString(8, L"FRAHMEN");
    filter.AddString(8, FrameworkHelpers::ComposeLayerMaskFor(L"A", L"TÜREN").c_str());
    filter.AddString(8, L"TZARGE");
    filter.AddString(-4, L"OR>");
    const nvkLine3d baseLine(startPoint, endPoint);
    // Points are dropped to the height of the start point, so the test against the base line and
    // the distances are measured in plan only.
    auto foot = [&](const AcGePoint3d& p) { return AcGePoint3d(p.x, p.y, startPoint.z); };
    // A window or door of another storey standing over the same plan is no opening of this wall.
    const double floor = rawFloorUnder(startPoint.z);
    auto onBase = [&](const AcGePoint3d& p) { return baseLine.contains(foot(p), 0.1) && rawFloorUnder(p.z) == floor; };
    int touched = 0;
    for (const AcDbObjectId& id : selectAllEntities(filter.chain())) {
        if (id == entityId) continue;
        std::vector<AcGePoint3d> V;
        if (!openMeshVertices(id, V)) continue;
        tOpening derived;
        bool found = false;
        if (V.size() == 16) {
            if (onBase(V[3])) {
                // The mesh may run along the wall in either direction, so the nearer of its two
                // edges counts. With feet 1800 and 900 from the start, the position is 900.
                derived.position = std::min(foot(V[3]).distanceTo(startPoint), foot(V[7]).distanceTo(startPoint));
                derived.sill = V[3].z - startPoint.z;
                derived.width = V[3].distanceTo(V[7]);
                derived.height = V[3].distanceTo(V[11]);
                found = true;
            } else if (onBase(V[0])) {
                derived.position = std::min(foot(V[0]).distanceTo(startPoint), foot(V[4]).distanceTo(startPoint));
                derived.sill = V[2].z - startPoint.z;
                derived.width = V[2].distanceTo(V[6]);
                derived.height = V[2].distanceTo(V[10]);
                found = true;
            }
        } else if (V.size() == 32) {
            int a = -1;
            if (onBase(V[11]))
                a = 11;
            else if (onBase(V[3]))
                a = 3;
            if (a >= 0) {
                // The position uses whichever edge lies on the base line, while width and height
                // are measured from vertex 11 in both cases. The sill is 0 because this shape is
                // taken to stand on the wall's base.
                derived.position = std::min(foot(V[static_cast<std::size_t>(a)]).distanceTo(startPoint),
                                            foot(V[static_cast<std::size_t>(a + 4)]).distanceTo(startPoint));
                derived.sill = 0.0;
                derived.width = V[11].distanceTo(V[15]);
                derived.height = V[11].distanceTo(V[27]);
                found = true;
            }
        }
        if (!found) continue;
        touched = 1;
        // Openings starting within 10 mm of either end are left out, though they have already set
        // touched. In a wall 3000 long, position 2995 is dropped and 2985 is kept.
        if (derived.position <= 10.0 || std::fabs(derived.position - length) <= 10.0) continue;
        openings.push_back(derived);
    }
    // An opening derived by an earlier drawing comes back with the stored ones: it is not
    // appended again.
    for (const tOpening& opening : held)
        if (std::find(openings.begin(), openings.end(), opening) == openings.end()) openings.push_back(opening);
    return touched;
}

AcGePoint3d getMaterialPoint(AcDbObjectId blockReference)
{
    AcGePoint3d insertion;
    std::vector<AcDbObjectId> attributes;
    {
        AcDbObjectPointer<AcDbBlockReference> reference(blockReference, AcDb::kForRead);
        // An unreadable reference gives the origin, which a caller cannot tell from a real point;
        // moveFittingsByDepth therefore tests the reference first.
        if (reference.openStatus() != Acad::eOk) return AcGePoint3d();
        insertion = reference->position();
        attributes = reference->attributeIds();
    }
    for (const AcDbObjectId& id : attributes) {
        AcDbObjectPointer<AcDbAttribute> attribute(id, AcDb::kForRead);
        if (attribute.openStatus() != Acad::eOk) continue;
        if (std::wstring(attribute->tagConst()) == L"MATERIAL_POINT") return attribute->position();
    }
    // Without a readable MATERIAL_POINT attribute, the insertion point stands in.
    return insertion;
}

// Expects depth to hold the new value already, and the wall frame to be valid. Each linked fitting
// is sorted into a half by its material point; those in the chosen half move by delta, the front
// ones towards larger x and the others towards smaller x. Returns how many were moved.
int CVorwand::moveFittingsByDepth(double delta, bool frontHalf)
{
    const std::wstring layers[] = {FrameworkHelpers::ComposeLayerMaskFor(L"S", L"BEFEST"),
                                   FrameworkHelpers::ComposeLayerMaskFor(L"S", L"BTZUB"), L"KONS_*", L"MODULE_*",
                                   L"EINRICHTG_*"};
    auto fitting = [&](AcDbObjectId id) {
        if (!isBlockReferenceNamed(id, L"*")) return false;
        const std::wstring layer = layerOfEntity(id);
        for (const std::wstring& mask : layers)
            if (acutWcMatch(layer.c_str(), mask.c_str()) == RTNORM) return true;
        return false;
    };
    std::vector<AcDbObjectId> parts;
    findLinkedObjects(fitting, parts);
    // Half of the depth before the change, since the fittings still stand where they were. With
    // depth now 200 and delta 50, the limit is 75: a front fitting at x 100 moves to 150. One
    // exactly at 75 belongs to the back half.
    const double half = (depth - delta) / 2.0;
    int moved = 0;
    for (const AcDbObjectId& id : parts) {
        if (AcDbObjectPointer<AcDbBlockReference>(id, AcDb::kForRead).openStatus() != Acad::eOk) continue;
        const AcGePoint3d point = getMaterialPoint(id);
        AcGePoint3d local = point;
        local.transformBy(worldToLocal);
        if (frontHalf ? local.x > half : local.x <= half)
            local.x += frontHalf ? delta : -delta;
        else
            continue;
        local.transformBy(localToWorld);
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
        if (entity.openStatus() != Acad::eOk) continue;
        // Both points are in world coordinates here, so their difference is the shift. The whole
        // block moves by it, not just its material point.
        entity->transformBy(AcGeMatrix3d::translation(local - point));
        ++moved;
    }
    return moved;
}

// A mesh is returned as it is, without a look at its wall data. A block reference leads to its
// wall through the first handle (group 1005) in its extended data, but only on a fastening layer
// of the two kinds tested below.
AcDbObjectId getInstwandIdOfPart(AcDbObjectId entity)
{
    if (AcDbObjectPointer<AcDbPolyFaceMesh>(entity, AcDb::kForRead).openStatus() == Acad::eOk) return entity;
    resbuf* all = nullptr;
    {
        AcDbObjectPointer<AcDbBlockReference> reference(entity, AcDb::kForRead);
        if (reference.openStatus() != Acad::eOk) return AcDbObjectId::kNull;
        // Passing null asks for the data of all applications. The chain belongs to the caller, so
        // nothing may return before acutRelRb below, and the handle is copied out first.
        all = reference->xData(nullptr);
    }
    std::wstring component;
    FrameworkHelpers::DecomposeLayerPartDKey(layerOfEntity(entity), 4, component);
    std::wstring handle;
    for (const resbuf* item = all; item; item = item->rbnext)
        if (item->restype == 1005 && item->resval.rstring) {
            handle = item->resval.rstring;
            break;
        }
    if (all) acutRelRb(all);
    if (component != L"BEFEST" && component != L"BTZUB") return AcDbObjectId::kNull;
    const AcDbObjectId wall = idOfLinkHandle(handle);
    // The handle may lead to nothing or to an object that is no mesh, so the target is opened once
    // as a test before its id is given out.
    if (wall.isNull() || AcDbObjectPointer<AcDbPolyFaceMesh>(wall, AcDb::kForRead).openStatus() != Acad::eOk)
        return AcDbObjectId::kNull;
    return wall;
}
