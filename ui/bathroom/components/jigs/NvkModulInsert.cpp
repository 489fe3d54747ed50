#include "NvkModulInsert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cwctype>

#include "AcDbBlockReference.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "AcGePlanarEnt.h"
#include "Archkit.h"
#include "CIWProduct.h"
#include "CInstWandModulVariante.h"
#include "CInstwand.h"
#include "CatalogueFiles.h"
#include "HostLog.h"
#include "JigSupport.h"
#include "NvkBlockRefInsert.h"
#include "NvkReactorAppArx.h"
#include "NvkUcs.h"
#include "RESBUFCLASS.h"
#include "SolidbaseUiWrapper.h"
#include "TextCodec.h"
#include "WashplanModule.h"
#include "nvkCatalogManager.h"
#include "nvkFrameworkManager.h"
#include "nvkGeschossManager.h"
#include "nvkLayerUtil.h"
#include "sformat.h"

namespace {

// The sampler's points, kept while the module is loaded.
AcGePoint3d g_lastAcquired;
AcGePoint3d g_lastApplied(DBL_MAX, DBL_MAX, DBL_MAX);

std::wstring handleText(AcDbObjectId id)
{
    AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
    if (object.openStatus() != Acad::eOk) return std::wstring();
    wchar_t text[32] = {0};
    AcDbHandle handle;
    object->getAcDbHandle(handle);
    handle.getIntoAsciiBuffer(text, 32);
    return text;
}

std::wstring layerName(AcDbObjectId id)
{
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
    if (entity.openStatus() != Acad::eOk) return std::wstring();
    wchar_t* name = entity->layer();
    std::wstring layer = name ? name : L"";
    delete[] name;
    return layer;
}

}  // namespace

int compareExact(const std::wstring& a, const std::wstring& b)
{
    return a.compare(b);
}

int compareNoCase(const std::wstring& a, const std::wstring& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const wint_t x = std::towlower(a[i]), y = std::towlower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int findInStringArray(const std::vector<std::wstring>& array, const std::wstring& text, StringCompare compare, int start,
                      bool backwards)
{
    if (start < 0 || start >= static_cast<int>(array.size())) return -1;
    if (!compare) compare = compareExact;
    if (backwards) {
        for (int i = start; i >= 0; --i)
            if (compare(array[static_cast<std::size_t>(i)], text) == 0) return i;
    } else {
        for (int i = start; i < static_cast<int>(array.size()); ++i)
            if (compare(array[static_cast<std::size_t>(i)], text) == 0) return i;
    }
    return -1;
}

void setProductRecord(AcDbEntity* entity, const std::wstring& catalogueKey, const std::wstring& article)
{
    RESBUFCLASS record;
    record.AddString(1001, L"NORVAK_PRODUCT");
    record.AddInt(1071, 1);
    record.AddString(1000, catalogueKey.c_str());
    record.AddString(1000, article.c_str());
    record.attachTo(entity);
}

void setWallRecord(AcDbEntity* entity, const resbuf* wallXdata)
{
    if (wallXdata) entity->setXData(wallXdata);
}

namespace {
// The module's catalogue product: the one its record holds, else the catalogue's.
CIWProduct* moduleProduct(const CInstWandModul& module)
{
    if (module.product) return module.product;
    return dynamic_cast<CIWProduct*>(
        nvkCatalogManager::getInstance()->findProduct(module.catalogue, module.articleNumber));
}

// Farther than any wall reaches: the frame takes no module more than 100 m from its wall either.
constexpr double kModuleReach = 100000.0;  // mm

// Whether the module's offsets from the variants file are numbers within a wall's reach; a
// damaged or mistyped file would put the block at 1e300 or at the largest double. The module
// is named on the command line when they are not.
bool offsetsWithinReach(const CInstWandModul& module)
{
    for (const CNumString* offset : {&module.offsetX, &module.offsetY, &module.offsetZ}) {
        const double value = offset->Value();
        if (std::isfinite(value) && std::fabs(value) <= kModuleReach) continue;
        acutPrintf(washplanText(L"\nModul %ls:%ls: der Versatz \"%ls\" ist größer als %.0f mm oder keine Zahl; das "
                                L"Modul wird nicht eingesetzt.").c_str(),
                   module.catalogue.c_str(), module.articleNumber.c_str(), offset->GetText().c_str(), kModuleReach);
        return false;
    }
    return true;
}

// The block definition of the product's drawing, loaded into the working drawing; null when the
// drawing or its block is missing.
AcDbObjectId loadModuleDefinition(const CIWProduct& product)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    const std::string file = existingCatalogueFile(componentDrawingPath(product));
    if (file.empty()) return AcDbObjectId();
    return SolidbaseUiWrapper::BlockDefLoad(basekit::fromUtf8Lenient(file), product.getBlockname(), db);
}

// The module's block reference, not yet in the drawing: on the layer, with the component's wall
// record and the module's article record.
AcDbBlockReference* newModuleBlock(AcDbObjectId definition, AcDbObjectId layerId, const resbuf* wallXdata,
                                   const CIWProduct& product)
{
    auto* block = new AcDbBlockReference(AcGePoint3d::kOrigin, definition);
    block->setLayer(layerId);
    setWallRecord(block, wallXdata);
    nvkCatalogRoot* root = product.getRootItem();
    setProductRecord(block, root ? root->getArtNr() : std::wstring(), product.getArtNr());
    return block;
}

// The axes a module is placed along.
struct ModuleAxes {
    AcGeVector3d x, y, z;
};

// The component's axes (its plane's, normalised) and its origin.
ModuleAxes componentAxes(const AcGePlanarEnt& referencePlane, AcGePoint3d& origin)
{
    AcGeVector3d axisX, axisY;
    referencePlane.getCoordSystem(origin, axisX, axisY);
    axisX.normalize();
    axisY.normalize();
    return {axisX, axisY, axisX.crossProduct(axisY)};
}

// The axes of a wall face: along it, out of it, up.
void takeFaceAxes(const ArchWallFace& face, ModuleAxes& axes)
{
    AcGePoint3d origin;
    AcGeVector3d first, second;
    face.plane.getCoordSystem(origin, first, second);
    axes.x = first.normal();
    axes.z = second.normal();
    axes.y = axes.z.crossProduct(axes.x);
}

bool isSameFace(const ArchWallFace& one, const ArchWallFace& other)
{
    return other.plane.normal().isParallelTo(one.plane.normal()) &&
           other.plane.normal().dotProduct(one.plane.normal()) > 0 &&
           std::fabs((other.first - one.first).dotProduct(one.plane.normal())) < Archkit::kOnLineTolerance;
}

// A component in the corner of two faces: the planner says which one it is mounted on. False
// when the question was left open.
bool askMountingFace(const AcGePoint3d& probe, ArchWallFace& face, ModuleAxes& axes)
{
    const bool aec = NvkReactorAppArx::isAecAvailable();
    const AcGeVector3d steps[4] = {{5, 0, 0}, {-5, 0, 0}, {0, 5, 0}, {0, -5, 0}};
    for (const AcGeVector3d& step : steps) {
        ArchWallFace other;
        if (!Archkit::getWallFace(AcDbObjectId(), probe + step, AcGeMatrix3d(), aec, other)) continue;
        if (isSameFace(face, other)) continue;
        resbuf from{}, to{};
        from.restype = RTSHORT;
        from.resval.rint = 0;
        to.restype = RTSHORT;
        to.resval.rint = 1;
        const AcGePoint3d basePoint = probe + step;
        ads_point world = {basePoint.x, basePoint.y, basePoint.z}, base = {0, 0, 0}, picked = {0, 0, 0};
        acedTrans(world, &from, &to, 0, base);
        if (acedGetPoint(base, washplanText(L"Welches ist die Einbau-Wandfläche?: ").c_str(), picked) != RTNORM)
            return false;
        ArchWallFace chosen;
        if (Archkit::getWallFace(AcDbObjectId(), ucsToWorld(picked), AcGeMatrix3d(), aec, chosen)) {
            face = chosen;
            takeFaceAxes(face, axes);
        }
        return true;
    }
    return true;
}

// The module belongs to the wall of its face and lies on that wall's fastening layer.
void attachModuleToWall(AcDbBlockReference* block, const ArchWallFace& face)
{
    RESBUFCLASS wall;
    wall.AddString(1001, L"NORVAK_IwEinricht");
    wall.AddString(1005, handleText(face.wallId).c_str());
    wall.attachTo(block);
    const int number = getInstwandNumber(face.wallId);
    std::wstring storey, plant, trade, planType, component, medium;
    if (number <= 0 || !nvkFrameworkManager::instance()->deComposeLayername(layerName(face.wallId), storey, plant,
                                                                            trade, planType, component, medium))
        return;
    std::wstring type = sformat(L"%02i", number);
    const std::wstring moduleLayer =
        nvkFrameworkManager::instance()->getLayername(storey, plant, L"S", type, L"BEFEST", L"$OHNE$");
    block->setLayer(nvkLayerUtil::getLayerId(moduleLayer.c_str(), 7));
}

// A module placed by its wall: the axes of the wall face at the component's used insertion
// point. False when the planner left the mounting face open.
bool takeWallAxes(AcDbBlockReference* block, const AcGePoint3d& referencePoint, ModuleAxes& axes)
{
    const bool aec = NvkReactorAppArx::isAecAvailable();
    const AcGePoint3d probe(referencePoint.x, referencePoint.y, 0.0);
    ArchWallFace face;
    // Without a wall face the module keeps the component's axes and gets no wall of its own.
    if (!Archkit::getWallFace(AcDbObjectId(), probe, AcGeMatrix3d(), aec, face)) return true;
    takeFaceAxes(face, axes);
    if (!askMountingFace(probe, face, axes)) return false;
    attachModuleToWall(block, face);
    return true;
}

// The module's origin: its reference point, its height reference, then its offsets along the axes.
AcGePoint3d moduleOrigin(const CInstWandModul& module, const AcGePoint3d& componentOrigin,
                         const AcGePoint3d& referencePoint, const AcGePoint3d& parentOrigin, const ModuleAxes& axes)
{
    AcGePoint3d origin = AcGePoint3d::kOrigin;
    if (module.referencePoint == CInstWandModul::HMODUL_IP) origin = componentOrigin;
    else if (module.referencePoint == CInstWandModul::HMODUL_SWP) origin = referencePoint;
    switch (module.heightReference) {
    case CInstWandModul::LMODUL: origin.z = parentOrigin.z; break;
    case CInstWandModul::OKFFB: origin.z = floorBuildUp(); break;
    case CInstWandModul::OKRFB: origin.z = 0.0; break;
    default: break;
    }
    origin += axes.x * module.offsetX.Value() + axes.y * module.offsetY.Value() + axes.z * module.offsetZ.Value();
    return origin;
}

// Puts the block onto the module's plane.
void placeOnModulePlane(NvkModulInsert* jig, AcDbBlockReference* block, const AcGePoint3d& origin,
                        const ModuleAxes& axes)
{
    jig->block = block;
    jig->planeMatrix = AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                   AcGeVector3d::kZAxis, origin, axes.x, axes.y, axes.z);
    jig->applyMatrix = true;
    jig->update();
}

// A module free along its X axis is dragged there; false when the planner cancelled.
bool dragAlongModuleAxis(NvkModulInsert* jig, const AcGePoint3d& origin, const ModuleAxes& axes)
{
    jig->direction = axes.x;
    acutPrintf(L"%ls", washplanText(L"\nLage wählen: ").c_str());
    AcGeMatrix3d ucs;
    ucs.setCoordSystem(origin, axes.x, axes.y, axes.z);
    acedSetCurrentUCS(ucs);
    jig->setDispPrompt(washplanText(L"\nLage wählen: ").c_str());
    jig->forceUpdate = true;
    for (;;) {
        const AcEdJig::DragStatus status = jig->drag();
        if (status == AcEdJig::kNormal) return true;
        if (status == AcEdJig::kCancel) return false;
    }
}

}  // namespace

NvkModulInsert::~NvkModulInsert()
{
    if (block && block->objectId().isNull()) delete block;
}

AcDbEntity* NvkModulInsert::entity() const
{
    return block;
}

bool NvkModulInsert::update()
{
    if (applyMatrix) {
        block->transformBy(block->blockTransform().inverse());
        block->transformBy(planeMatrix);
        block->transformBy(dragMatrix);
        applyMatrix = false;
    }
    return true;
}

AcEdJig::DragStatus NvkModulInsert::sampler()
{
    setUserInputControls(kNullResponseAccepted | kAccept3dCoordinates);
    setKeywordList(washplanText(L"Bezugspunkt").c_str());
    AcGePoint3d p0 = AcGePoint3d::kOrigin;
    p0.transformBy(planeMatrix);
    AcGePoint3d point;
    const DragStatus status = acquirePoint(point, p0);
    if (status != kNormal) return status;
    // The drag hands a typed point over in the current UCS (the module's plane).
    AcGeMatrix3d ucs;
    if (acedGetCurrentUCS(ucs) == Acad::eOk) point.transformBy(ucs);
    g_lastAcquired = point;
    // Only the module's own X axis is free.
    const AcGeVector3d axis = direction.isZeroLength() ? AcGeVector3d::kXAxis : direction.normal();
    point = p0 + axis * (point - p0).dotProduct(axis);
    if (point.isEqualTo(g_lastApplied) && !forceUpdate) {
        applyMatrix = false;
        return kNoChange;
    }
    applyMatrix = true;
    g_lastApplied = point;
    forceUpdate = false;
    dragMatrix = AcGeMatrix3d::translation(point - p0);
    return kNormal;
}

bool insertModule(NvkModulInsert* jig, std::vector<AcDbObjectId>& out, CInstWandModul* module,
                  const std::wstring& moduleKey, const AcGePlanarEnt* referencePlane, const AcGePoint3d* referencePoint,
                  const AcGePoint3d* parentOrigin, const std::wstring& layer, const resbuf* wallXdata)
{
    jig->dragMatrix = AcGeMatrix3d();
    // A module whose article filter leaves the component out is skipped with its children.
    if (!module->articleFilter.empty() &&
        findInStringArray(module->articleFilter, moduleKey, compareNoCase, 0, false) < 0)
        return !out.empty();
    setUCSKonstruktionsHoehe();
    acedCommand(RTSTR, L"brisok", RTNONE);

    // Without its product or its drawing the module is skipped with its children.
    CIWProduct* product = moduleProduct(*module);
    if (!product || !offsetsWithinReach(*module)) return !out.empty();
    const AcDbObjectId layerId = nvkLayerUtil::getLayerId(layer.empty() ? L"0" : layer.c_str(), 7);
    const DrawingRecordsMark beforeLoad(acdbHostApplicationServices()->workingDatabase());
    const AcDbObjectId definition = loadModuleDefinition(*product);
    if (definition.isNull()) return !out.empty();
    // Ours until the append hands it to the drawing: every way out before that deletes it.
    AcDbObjectPointer<AcDbBlockReference> block;
    AcDbBlockReference* made = newModuleBlock(definition, layerId, wallXdata, *product);
    block.acquire(made);

    AcGePoint3d componentOrigin;
    ModuleAxes axes = componentAxes(*referencePlane, componentOrigin);
    if (module->planeReference == CInstWandModul::PLANE_WALL && !takeWallAxes(block.object(), *referencePoint, axes)) {
        // The planner left the question of the mounting face open: the module is skipped.
        block.close();
        beforeLoad.eraseAdded();
        return !out.empty();
    }
    const AcGePoint3d origin = moduleOrigin(*module, componentOrigin, *referencePoint, *parentOrigin, axes);
    placeOnModulePlane(jig, block.object(), origin, axes);
    if (!module->xFixed && !dragAlongModuleAxis(jig, origin, axes)) {
        // A cancelled drag skips this module and its children.
        jig->block = nullptr;
        block.close();
        beforeLoad.eraseAdded();
        return !out.empty();
    }
    const AcDbObjectId id = jig->append();
    jig->block = nullptr;
    // Appended, the drawing owns the block (append closed it); else it is ours to delete.
    if (!id.isNull()) {
        block.detach();
        out.push_back(id);
    } else {
        block.close();
        beforeLoad.eraseAdded();
    }
    for (const auto& child : module->children)
        insertModule(jig, out, child.get(), moduleKey, referencePlane, referencePoint, &origin, layer, wallXdata);
    return !out.empty();
}

bool insertVariantModules(NvkModulInsert* jig, std::vector<AcDbObjectId>& out, const CInstWandModulVariante* variant,
                          const std::wstring& moduleKey, const AcGePlanarEnt* referencePlane,
                          const AcGePoint3d* referencePoint, const std::wstring& layer, const resbuf* wallXdata)
{
    AcGePoint3d o0;
    AcGeVector3d x0, y0;
    referencePlane->getCoordSystem(o0, x0, y0);
    for (const auto& module : variant->modules)
        insertModule(jig, out, module.get(), moduleKey, referencePlane, referencePoint, &o0, layer, wallXdata);
    return !out.empty();
}
