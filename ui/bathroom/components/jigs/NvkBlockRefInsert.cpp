#include "NvkBlockRefInsert.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <cfloat>
#include <cwchar>

#include "AcDbAttribute.h"
#include "AcDbAttributeDefinition.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcEdInput.h"
#include "AcEdOsnap.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "AttributeEinfuegen.h"
#include "Archkit.h"
#include "CDialog.h"
#include "CIWProduct.h"
#include "CatalogueFiles.h"
#include "GeometryConstants.h"
#include "HostLog.h"
#include "JigSupport.h"
#include "NORVAKVARS.h"
#include "NvkReactorAppArx.h"
#include "NvkUcs.h"
#include "SolidbaseUiWrapper.h"
#include "SystemVariables.h"
#include "TextCodec.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "nvkGeschossManager.h"
#include "nvkLayerUtil.h"

namespace {

// The mounting height the catalogue panel keeps, in mm. One it cannot hold (a damaged drawing,
// the unset value) would set the component kilometres up: the component goes in at 0 mm and
// the stored value is named, and kept for the planner to set anew.
double storedMountingHeight()
{
    const int stored =
        GetNorvakVarsPtr() ? GetNorvakVarsPtr()->getInt(L"BP_MHEIGHT", kVarUnsetInt, VST_DECLARED) : kVarUnsetInt;
    if (stored >= kMountingHeightMinimum && stored <= kMountingHeightMaximum) return stored;
    acutPrintf(washplanText(L"\nDie gespeicherte Montagehöhe von %d mm liegt nicht zwischen %d und %d mm; das Bauteil "
                            L"wird auf 0 mm eingesetzt.").c_str(),
               stored, kMountingHeightMinimum, kMountingHeightMaximum);
    return 0.0;
}

AcDbObjectId currentLayerId(AcDbDatabase* db)
{
    return db ? db->clayer() : AcDbObjectId();
}

bool isSwpTag(const wchar_t* tag)
{
    return tag && std::wcsncmp(tag, L"SWP", 3) == 0;
}

// The digit value of the tag's last character; 0 when it is none.
int lastDigit(const wchar_t* tag)
{
    const std::size_t length = std::wcslen(tag);
    if (length == 0) return 0;
    const wchar_t c = tag[length - 1];
    return c >= L'0' && c <= L'9' ? c - L'0' : 0;
}

bool equalNoCase(const std::wstring& a, const wchar_t* b)
{
    const std::size_t n = std::wcslen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

void setUcs(const AcGePoint3d& origin, const AcGeVector3d& x, const AcGeVector3d& y)
{
    AcGeMatrix3d ucs;
    ucs.setCoordSystem(origin, x, y, x.crossProduct(y));
    acedSetCurrentUCS(ucs);
}

void moveUcsOrigin(const AcGePoint3d& origin)
{
    AcGeMatrix3d ucs;
    acedGetCurrentUCS(ucs);
    AcGePoint3d o;
    AcGeVector3d x, y, z;
    ucs.getCoordSystem(o, x, y, z);
    setUcs(origin, x, y);
}

// The host's drag hands a typed point over as typed, in the current UCS (the jigs turn the UCS
// onto the wall they measure along).
AcGePoint3d typedToWorld(const AcGePoint3d& point)
{
    AcGeMatrix3d ucs;
    if (acedGetCurrentUCS(ucs) != Acad::eOk) return point;
    AcGePoint3d world = point;
    world.transformBy(ucs);
    return world;
}

void setIntVar(const wchar_t* name, int value)
{
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = static_cast<short>(value);
    acedSetVar(name, &rb);
}

// Keeps an integer system variable and puts it back at the end of the scope.
class IntVarKeeper {
public:
    explicit IntVarKeeper(const wchar_t* name) : m_name(name)
    {
        resbuf rb{};
        m_saved = acedGetVar(name, &rb) == RTNORM;
        m_value = rb.resval.rint;
    }
    ~IntVarKeeper()
    {
        if (m_saved) setIntVar(m_name, m_value);
    }

private:
    const wchar_t* m_name;
    bool m_saved = false;
    int m_value = 0;
};

}  // namespace

BlockInsertState& blockInsertState()
{
    static BlockInsertState state;
    return state;
}

std::wstring componentDrawingPath(const CIWProduct& product)
{
    nvkCatalogRoot* root = product.getRootItem();
    if (!root) return std::wstring();
    std::wstring folder = root->getLocation();
    if (!folder.empty() && folder.back() != L'/' && folder.back() != L'\\') folder += L"/";
    if (root->isScanned() && !product.filePath.empty()) return product.filePath;
    return folder + (root->isScanned() ? L"" : L"3D\\") + product.getDwgBaseName(true);
}

AcGePoint3d getUsedSwpPoint(const AcDbBlockReference* block)
{
    for (const AcDbObjectId& id : block->attributeIds()) {
        AcDbObjectPointer<AcDbAttribute> attribute(id, AcDb::kForRead);
        if (attribute.openStatus() != Acad::eOk) continue;
        const wchar_t* tag = attribute->tagConst();
        if (isSwpTag(tag) && std::wcstol(tag + 3, nullptr, 10) != 0 &&
            equalNoCase(attribute->textStringConst(), L"used"))
            return attribute->position();
    }
    return block->position();
}

bool markUsedSwp(AcDbBlockReference* block, int number)
{
    bool marked = false;
    for (const AcDbObjectId& id : block->attributeIds()) {
        AcDbObjectPointer<AcDbAttribute> attribute(id, AcDb::kForWrite);
        if (attribute.openStatus() != Acad::eOk) continue;
        const wchar_t* tag = attribute->tagConst();
        if (isSwpTag(tag)) {
            const int digit = lastDigit(tag);
            if (digit != 0) {
                attribute->setTextString(digit == number ? L"used" : L"");
                marked = marked || digit == number;
            }
        }
    }
    return marked;
}

void collectSwpCandidates(AcDbObjectId definition, std::vector<SwpCandidate>& out)
{
    out.clear();
    AcDbObjectPointer<AcDbBlockTableRecord> record(definition, AcDb::kForRead);
    if (record.openStatus() == Acad::eOk) {
        for (const AcDbObjectId& id : record->entityIds()) {
            AcDbObjectPointer<AcDbAttributeDefinition> attdef(id, AcDb::kForRead);
            if (attdef.openStatus() != Acad::eOk) continue;
            if (!attdef->isConstant() && isSwpTag(attdef->tagConst())) {
                SwpCandidate candidate;
                candidate.position = attdef->position();
                candidate.normal = attdef->normal();
                candidate.direction = AcGeVector3d::kZAxis.crossProduct(candidate.normal);
                candidate.number = static_cast<int>(std::wcstol(attdef->tagConst() + 3, nullptr, 10));
                out.push_back(candidate);
            }
        }
    }
    // One candidate per position: the first one visited.
    for (std::size_t i = 0; i < out.size(); ++i)
        for (std::size_t j = i + 1; j < out.size();)
            if (out[j].position.isEqualTo(out[i].position)) out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
            else ++j;
    // By number, each later smaller one swapped forward in turn: candidates of one number keep
    // the order this exchange gives them, which decides the one offered first.
    for (std::size_t k = 0; k < out.size(); ++k)
        for (std::size_t j = k + 1; j < out.size(); ++j)
            if (out[j].number < out[k].number) std::swap(out[j], out[k]);
    if (out.empty()) {
        SwpCandidate origin;
        origin.normal = AcGeVector3d::kXAxis;
        origin.direction = AcGeVector3d::kYAxis;
        out.push_back(origin);
    }
}

void hideAttributeDefinitions(AcDbObjectId definition, std::vector<AcDbObjectId>& erased)
{
    std::vector<AcDbObjectId> ids;
    {
        AcDbObjectPointer<AcDbBlockTableRecord> record(definition, AcDb::kForRead);
        if (record.openStatus() != Acad::eOk) return;
        ids = record->entityIds();
    }
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<AcDbAttributeDefinition> attdef(id, AcDb::kForWrite);
        if (attdef.openStatus() == Acad::eOk && attdef->erase(true) == Acad::eOk) erased.push_back(id);
    }
}

void restoreErasedEntities(const std::vector<AcDbObjectId>& erased)
{
    for (const AcDbObjectId& id : erased) {
        AcDbObjectPointer<AcDbObject> object(id, AcDb::kForWrite, true);
        if (object.openStatus() == Acad::eOk) object->erase(false);
    }
}

NvkBlockRefInsert::NvkBlockRefInsert()
    : basePoint(DBL_MAX, DBL_MAX, DBL_MAX)
{
}

NvkBlockRefInsert::~NvkBlockRefInsert()
{
    discardBlock();
}

void NvkBlockRefInsert::discardBlock()
{
    block.close();
}

bool NvkBlockRefInsert::hasBasePoint() const
{
    return basePoint.x != DBL_MAX;
}

AcDbEntity* NvkBlockRefInsert::entity() const
{
    return block.object();
}

bool NvkBlockRefInsert::update()
{
    if (applyMatrix) block->transformBy(matrix);
    else applyMatrix = true;
    return true;
}

AcEdJig::DragStatus NvkBlockRefInsert::sampler()
{
    BlockInsertState& state = blockInsertState();
    const SwpCandidate& candidate = candidates[static_cast<std::size_t>(state.currentSwpIndex)];
    const AcGeMatrix3d transform = block->blockTransform();
    AcGePoint3d p = candidate.position;
    p.transformBy(transform);
    AcGeVector3d n = candidate.normal;
    n.transformBy(transform);
    setUserInputControls(kNullResponseAccepted | kAccept3dCoordinates);
    if (state.insertPhase == 1) {
        setKeywordList(washplanText(L"bezugsObjekt Bezugspunkt").c_str());
        AcGePoint3d point;
        const DragStatus status = hasBasePoint() ? acquirePoint(point, basePoint) : acquirePoint(point);
        if (status != kNormal) return status;
        point = typedToWorld(point);
        if (state.keepHeight) point.z = state.insertHeight;
        if (point.isEqualTo(state.lastPoint) && !forceUpdate) {
            applyMatrix = false;
            return kNoChange;
        }
        forceUpdate = false;
        applyMatrix = true;
        state.lastPoint = point;
        matrix = AcGeMatrix3d::translation(point - p);
        return kNormal;
    }
    // Rotation phase.
    double angle = 0.0;
    const DragStatus status = acquireAngle(angle, p);
    if (status == kNull) return kNull;
    // A cancel (or a keyword) is answered as it came: compared as an unchanged angle first, it
    // would end the drag as accepted and insert the block the user cancelled.
    if (status != kNormal) return status;
    if (std::fabs(angle - state.lastAngle) <= 1e-10 && !forceUpdate) {
        applyMatrix = false;
        return kNoChange;
    }
    forceUpdate = false;
    applyMatrix = true;
    state.lastAngle = angle;
    AcGePoint3d origin;
    AcGeVector3d axisX, axisY;
    jigPlane.getCoordSystem(origin, axisX, axisY);
    const double normalAngle = std::atan2(n.dotProduct(axisY), n.dotProduct(axisX));
    matrix = AcGeMatrix3d::rotation(angle - normalAngle + extraRotation, jigPlane.normal(), p);
    return kNormal;
}

bool NvkBlockRefInsert::pickReference(std::wstring& prompt)
{
    BlockInsertState& state = blockInsertState();
    ads_name name = {0, 0};
    ads_point pick = {0, 0, 0};
    const int pickStatus = acedEntSel(washplanText(L"\nBezugsbauteil oder Wand wählen:").c_str(), name, pick);
    // Escape ends the insertion; a pick that found nothing goes back to the point prompt.
    if (pickStatus == RTCAN) return false;
    if (pickStatus != RTNORM) return true;
    AcDbObjectId picked;
    acdbGetObjectId(picked, name);
    // From here on ortho is on and object snaps off; the run puts both back when it ends.
    setIntVar(L"ORTHOMODE", 1);
    setIntVar(L"OSMODE", 0);
    // A pick is never exactly on the wall line; its nearest point on what was picked is, so the
    // wall face is found wherever the aperture caught the line. Nothing near: the pick itself.
    ads_point snapped = {0, 0, 0};
    if (acedOsnap(pick, L"_NEA", snapped) == RTNORM)
        for (int i = 0; i < 3; ++i) pick[i] = snapped[i];
    const AcGePoint3d pickPoint = ucsToWorld(pick);

    AcGePoint3d lookup = pickPoint;
    AcDbObjectId lookupId = picked;
    bool isBlock = false;
    AcDbObjectPointer<AcDbBlockReference> other(picked, AcDb::kForRead);
    if (other.openStatus() == Acad::eOk) {
        isBlock = true;
        basePoint = getUsedSwpPoint(other.object());
        other.close();
        lookup = AcGePoint3d(basePoint.x, basePoint.y, 0.0);
        lookupId = AcDbObjectId();
    }
    ArchWallFace face;
    const bool onWall =
        Archkit::getWallFaceWithConnectingWalls(lookupId, lookup, AcGeMatrix3d(), NvkReactorAppArx::isAecAvailable(), face);
    if (onWall) {
        wallMode = true;
        state.pickedWallId = lookupId;
    }
    if (!isBlock && !onWall) {
        AfxMessageBox(washplanText(L"Kein Bezugsobjekt oder Wand gewählt.").c_str(), MB_OK);
        return true;
    }
    AcGeMatrix3d m;
    if (wallMode && onWall && !face.plane.normal().isZeroLength()) {
        const SwpCandidate& candidate = candidates[static_cast<std::size_t>(state.currentSwpIndex)];
        const AcGePoint3d origin(candidate.position.x, candidate.position.y, state.insertHeight);
        const AcGeVector3d axis1 = candidate.normal.normal();
        const AcGeVector3d axis2 = candidate.normal.crossProduct(candidate.direction).normal();
        AcGePoint3d faceOrigin;
        AcGeVector3d faceX, faceY;
        face.plane.getCoordSystem(faceOrigin, faceX, faceY);
        m = AcGeMatrix3d::alignCoordSys(origin, axis1, axis2, axis1.crossProduct(axis2), faceOrigin, faceX, faceY,
                                        faceX.crossProduct(faceY));
    }
    // The distance is measured from the pick on the face. A room wall's face answers the wall
    // line's ends (a corner placement measures from them), so the point is taken from the face
    // plane at the pick; on a pre-wall that is the face's own point.
    if (!isBlock) basePoint = face.plane.closestPointTo(lookup);
    state.keepHeight = 1;
    AcGeVector3d ucsX = AcGeVector3d::kXAxis, ucsY = AcGeVector3d::kYAxis;
    ucsX.transformBy(m);
    ucsY.transformBy(m);
    block->transformBy(block->blockTransform().inverse());
    block->transformBy(m);
    setUcs(basePoint, ucsX, ucsY);
    prompt = washplanText(L"Abstand: ");
    return true;
}

void NvkBlockRefInsert::pickBasePoint(std::wstring& prompt, const std::wstring& normalPrompt)
{
    ads_point point = {0, 0, 0};
    int result = RTNONE;
    if (hasBasePoint()) {
        resbuf from{}, to{};
        from.restype = RTSHORT;
        from.resval.rint = 0;
        to.restype = RTSHORT;
        to.resval.rint = 1;
        ads_point world = {basePoint.x, basePoint.y, basePoint.z}, ucs = {0, 0, 0};
        acedTrans(world, &from, &to, 0, ucs);
        result = acedGetPoint(ucs, washplanText(L"\nBezugspunkt wählen: ").c_str(), point);
    } else {
        result = acedGetPoint(nullptr, washplanText(L"\nBezugspunkt wählen: ").c_str(), point);
    }
    if (result == RTNORM) basePoint = ucsToWorld(point);
    if (hasBasePoint()) moveUcsOrigin(basePoint);
    prompt = normalPrompt;
}

AcDbObjectId NvkBlockRefInsert::run(CIWProduct* product, const wchar_t* layer, const AcGeScale3d* scale, resbuf* xdata,
                                    const wchar_t* pointPrompt, const wchar_t* rotationPrompt)
{
    if (!product) return AcDbObjectId();
    BlockInsertState& state = blockInsertState();
    setUCSKonstruktionsHoehe();
    productFlags = product->flags;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return AcDbObjectId();
    // ORTHOMODE and OSMODE come back as found, whatever a reference pick set.
    const IntVarKeeper keepOrtho(L"ORTHOMODE");
    const IntVarKeeper keepSnap(L"OSMODE");
    const AcDbObjectId layerId = layer && *layer ? nvkLayerUtil::getLayerId(layer, 7) : currentLayerId(db);
    const AcGeScale3d blockScale = scale ? *scale : AcGeScale3d(1.0);
    const std::wstring normalPrompt =
        pointPrompt ? pointPrompt : washplanText(L"\nbezugsObjekt/Bezugspunkt/Block-Einfügepunkt: ");
    const std::wstring turnPrompt = rotationPrompt ? rotationPrompt : washplanText(L"\nBlock-Drehung: ");
    state.pickedWallId = AcDbObjectId();
    wallMode = false;

    // A product without its drawing is inserted nowhere and says nothing.
    const std::wstring drawing = componentDrawingPath(*product);
    const std::string hostFile = existingCatalogueFile(drawing);
    if (hostFile.empty()) return AcDbObjectId();
    const DrawingRecordsMark beforeLoad(db);
    const AcDbObjectId definition =
        SolidbaseUiWrapper::BlockDefLoad(basekit::fromUtf8Lenient(hostFile), product->getBlockname(), db);
    if (definition.isNull()) return AcDbObjectId();

    auto* made = new AcDbBlockReference(AcGePoint3d::kOrigin, definition);
    block.acquire(made);
    block->setLayer(layerId);
    block->setScaleFactors(blockScale);
    if (xdata) block->setXData(xdata);

    state.insertHeight = storedMountingHeight();
    if (product->fromFinishedFloor == 1) state.insertHeight += floorBuildUp();
    state.keepHeight = 1;
    collectSwpCandidates(definition, candidates);
    state.candidateCount = static_cast<int>(candidates.size());
    state.currentSwpIndex = 0;
    std::vector<AcDbObjectId> hidden;
    hideAttributeDefinitions(definition, hidden);
    // A cancel in either phase discards the block and brings the attribute definitions back.
    auto cancelled = [&]() {
        discardBlock();
        restoreErasedEntities(hidden);
        beforeLoad.eraseAdded();
        state.insertPhase = 0;
        return AcDbObjectId();
    };

    state.insertPhase = 1;
    std::wstring prompt = normalPrompt;
    // The last point and angle are kept from the previous insertion, while this block still
    // stands at the origin, unturned: the first input of each phase always moves it, and so does
    // the first one after a reference pick set it back onto a face.
    forceUpdate = true;
    for (;;) {
        setDispPrompt(prompt.c_str());
        const DragStatus status = drag();
        if (status == kNormal) break;
        if (status == kCancel) return cancelled();
        if (status == kNull) {
            state.currentSwpIndex = (state.currentSwpIndex + 1) % state.candidateCount;
            forceUpdate = true;
        } else if (status == kKW1) {
            if (!pickReference(prompt)) return cancelled();
            forceUpdate = true;
        } else if (status == kKW2) {
            pickBasePoint(prompt, normalPrompt);
        }
    }

    state.insertPhase = 2;
    if (state.candidateCount > 1)
        acutPrintf(L"%ls", washplanText(L"\nHinweis: rechte Maustaste für Ausrichtungswechsel benutzen.").c_str());
    if (!wallMode || (productFlags & PF_ANG_USER)) {
        setDispPrompt(turnPrompt.c_str());
        AcGeMatrix3d ucs;
        acedGetCurrentUCS(ucs);
        AcGePoint3d o;
        AcGeVector3d x, y, z;
        ucs.getCoordSystem(o, x, y, z);
        jigPlane = AcGePlane(o, x, y);
        forceUpdate = true;
        for (;;) {
            const DragStatus status = drag();
            if (status == kNormal) break;
            if (status == kCancel) return cancelled();
            if (status == kNull) {
                extraRotation += kPi / 2.0;
                forceUpdate = true;
            }
        }
    }

    restoreErasedEntities(hidden);
    state.insertPhase = 0;
    const AcDbObjectId id = append();
    if (!id.isNull()) {
        block.detach();  // the drawing owns it now (the append closed it)
        AttributeEinfuegen(id);
        if (state.candidateCount > 1) {
            AcDbObjectPointer<AcDbBlockReference> inserted(id, AcDb::kForWrite);
            if (inserted.openStatus() == Acad::eOk) {
                // The chosen candidate's own number, so that gaps in the numbering mark the right one.
                markUsedSwp(inserted.object(), candidates[static_cast<std::size_t>(state.currentSwpIndex)].number);
            }
        }
    } else {
        discardBlock();
        beforeLoad.eraseAdded();
    }
    candidates.clear();
    return id;
}

AcDbObjectId insertComponentBlock(CIWProduct* product, const wchar_t* layer, const AcGeScale3d* scale, resbuf* xdata,
                                  const wchar_t* pointPrompt, const wchar_t* rotationPrompt)
{
    NvkUcs ucs;
    ucs.save();
    AcDbObjectId id;
    {
        NvkBlockRefInsert jig;
        id = jig.run(product, layer, scale, xdata, pointPrompt, rotationPrompt);
        acedCommand(RTSTR, L"brisok", RTNONE);
    }
    ucs.restore();
    return id;
}
