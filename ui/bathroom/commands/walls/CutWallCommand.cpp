// BP_CutWall: cutting a pre-wall in two, across its length or along its height; its fittings go
// with the piece they lie on. Both pieces are fitted and checked before the drawing changes, so a cut
// that one piece's rules refuse leaves the wall and its fittings as they were.
#include <cmath>
#include <memory>

#include "AcDbBlockReference.h"
#include "AcDbEntity.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "AcEditor.h"
#include "AcGeLine3d.h"
#include "CDialog.h"
#include "CVorwand.h"
#include "FrameworkHelpers.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "PreWallDrawing.h"
#include "RESBUFCLASS.h"
#include "VorwandCoupling.h"
#include "WallCommands.h"
#include "WallKinds.h"
#include "WallSysVars.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "nvkDrawingUtil.h"
#include "nvkLayerUtil.h"
#include "nvkSetUcs.h"
#include "GeometryConstants.h"
#include "sformat.h"

namespace {

constexpr double kSmallestPiece = 10.0;

// The wall picked for cutting: a pre-wall of form 0, 1 or 2; null when the prompt was cancelled.
std::unique_ptr<CVorwand> pickCuttableWall()
{
    for (;;) {
        ads_name picked;
        ads_point at;
        if (acedEntSel(washplanText(L"\nInstallationswand wählen: ").c_str(), picked, at) != RTNORM) return nullptr;
        AcDbObjectId entity;
        acdbGetObjectId(entity, picked);
        const AcDbObjectId body = getInstwandIdOfEntity(entity);
        std::unique_ptr<CInstwand> wall(body.isNull() ? nullptr : openInstwand(body, 1));
        if (wall) showRuleMessages(*wall);
        if (wall && asVorwand(wall) && wall->formCode >= kFormPlain && wall->formCode <= kFormRoof2)
            return std::unique_ptr<CVorwand>(static_cast<CVorwand*>(wall.release()));
        AfxMessageBox(washplanText(L"Sie haben keine teilbare Installationswand gewählt.").c_str(), MB_OK);
    }
}

// The fitting's insertion point, 0 when it is no block reference.
bool insertionPoint(AcDbObjectId id, AcGePoint3d& at)
{
    AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
    if (reference.openStatus() != Acad::eOk) return false;
    at = reference->position();
    return true;
}

void relink(AcDbObjectId fitting, const std::wstring& handle, const std::wstring& layer)
{
    RESBUFCLASS link;
    link.AddString(1001, L"NORVAK_IwEinricht");
    link.AddString(1005, handle.c_str());
    link.attachTo(fitting);
    AcDbObjectPointer<AcDbEntity> entity(fitting, AcDb::kForWrite);
    if (entity.openStatus() != Acad::eOk) return;
    nvkLayerUtil::getLayerId(layer.c_str());
    entity->setLayer(layer.c_str());
}

// The fittings of the wall lying beyond the cut, measured from its start along the cut line:
// signed, so that a fitting standing before the start (or below the base) stays with the first
// piece however far off it stands.
std::vector<AcDbObjectId> fittingsBeyond(const CVorwand& wall, const AcGeLine3d& line, double c)
{
    std::vector<AcDbObjectId> beyond;
    for (const AcDbObjectId& id : linkedBlocksOf(handleTextOf(wall.entityId))) {
        AcGePoint3d at;
        if (!insertionPoint(id, at)) continue;
        if ((at - wall.startPoint).dotProduct(line.direction()) > c) beyond.push_back(id);
    }
    return beyond;
}

// What a piece has to tell (above all a niche or window the opening check dropped because it fits
// neither piece): on the command line as well as in its warning box, so the planner reading the
// command's output before the wall weight learns of it. A warning, not an error.
void tellRuleMessages(CInstwand& piece)
{
    for (const std::wstring& message : piece.ruleMessages) acutPrintf(L"%ls\n", message.c_str());
    showRuleMessages(piece);
}

bool joinPiece(CVorwand& piece)
{
    const bool joined = joinPreWall(piece) != 0;
    tellRuleMessages(piece);
    if (joined) return true;
    AfxMessageBox(washplanText(piece.joinRefusal.c_str()).c_str(), MB_ICONWARNING);
    return false;
}

bool drawPiece(CVorwand& piece)
{
    const bool drawn = drawPreWall(piece) != 0;
    tellRuleMessages(piece);
    return drawn;
}

}  // namespace

void cmdCutWall()
{
    std::unique_ptr<CVorwand> first = pickCuttableWall();
    if (!first) return;
    const AcGeLine3d baseLine(first->startPoint, first->endPoint);
    const AcGeLine3d vertical(first->startPoint, AcGeVector3d::kZAxis);
    TextVarKeeper currentLayer(L"CLAYER");
    bool heightCut = false;
    double c = 0.0, r = 0.0;
    std::unique_ptr<CBefestLayerGuard> guard;
    for (;;) {
        guard.reset();
        guard = std::make_unique<CBefestLayerGuard>();
        acutPrintf(L"%ls\n", [&] {
            std::wstring line = sformat(washplanText(L"Gesamtlänge/höhe der Installationswand: %.0f/%.0f").c_str(),
                          first->length, first->height[0]);
            return std::wstring(line);
        }().c_str());
        ads_point from, picked;
        KoordtransWCS_UCS(first->startPoint, from);
        const std::wstring prompt = L"\n" + washplanText(L"Trennpunkt zeigen") + L": ";
        if (acedGetPoint(from, prompt.c_str(), picked) != RTNORM) return;
        const AcGePoint3d at = KoordtransUCS_WCS(picked);
        const double l = first->startPoint.distanceTo(baseLine.closestPointTo(at));
        const double m = first->startPoint.distanceTo(vertical.closestPointTo(at));
        heightCut = l < m;
        // The cut is measured on the wall: a point before its start or below its base is not
        // over it (its distance would cut the wall as far on the other side).
        const double signedAlong = (at - first->startPoint).dotProduct(baseLine.direction());
        const double signedUp = at.z - first->startPoint.z;
        if (!((heightCut ? signedUp : signedAlong) >= 0.0)) {
            AfxMessageBox(washplanText(L"Der Trennpunkt liegt nicht über der Installationswand.").c_str(), MB_OK);
            continue;
        }
        c = heightCut ? m : l;
        // A level cut lies below the wall's lowest top, or the lower piece would stand above it.
        r = heightCut ? first->lowestTop() - m : first->length - l;
        if (c > kSmallestPiece && r > kSmallestPiece) break;
        AfxMessageBox(washplanText(L"Die Teilung ist zu klein.").c_str(), MB_OK);
    }
    const int firstKind = heightCut ? 2 : 0, secondKind = heightCut ? 3 : 1;
    // The upper piece is given its start height, the second piece its length.
    if (heightCut) r = first->height[0] - c;

    // Both pieces fitted and checked on working copies before anything changes.
    std::unique_ptr<CInstwand> opened(openInstwand(first->entityId, 0));
    if (opened) showRuleMessages(*opened);
    CVorwand* second = opened ? asVorwand(opened) : nullptr;
    if (!second) return;
    if (!first->shapeCut(c, firstKind) || !joinPiece(*first) || !validateWall(*first)) return;
    if (!second->shapeCut(r, secondKind) || !joinPiece(*second) || !validateWall(*second)) return;

    // The wall as it is, to draw again should a piece fail.
    std::unique_ptr<CInstwand> uncut(openInstwand(first->entityId, 1));
    if (uncut) showRuleMessages(*uncut);

    // The cut's layer is made only now that the cut is made: an Escape or a refused cut leaves no
    // empty layer behind.
    const std::wstring layer = FrameworkHelpers::GetLayerNameFor(L"BTZUB", L"$OHNE$");
    nvkLayerUtil::getLayerId(layer.c_str());
    currentLayer.set(layer);
    nvkLayerUtil::ensureLayerVisibility(layer.c_str(), true);

    // The copy of the body becomes the second wall, with its own number.
    AcDbEntity* copy = nullptr;
    {
        AcDbObjectPointer<AcDbEntity> body(first->entityId, AcDb::kForRead);
        if (body.openStatus() != Acad::eOk) return;
        copy = static_cast<AcDbEntity*>(body->clone());
    }
    const AcDbObjectId copyId = copy ? ObjektEinfuegen(copy) : AcDbObjectId::kNull;
    if (copyId.isNull()) return;
    second->entityId = copyId;
    second->assignNextNumber();
    second->preAssembly = first->preAssembly;
    const std::wstring copyHandle = handleTextOf(copyId);
    const std::wstring fittingLayer = second->composeLayerName(L"S", L"BEFEST", true);
    const std::vector<AcDbObjectId> moved = fittingsBeyond(*first, heightCut ? vertical : baseLine, c);
    std::vector<std::wstring> layers;
    for (const AcDbObjectId& fitting : moved) {
        layers.push_back(layerOfEntity(fitting));
        relink(fitting, copyHandle, fittingLayer);
    }

    // A piece whose body cannot be built is taken back: the copy goes, the fittings return to the
    // first wall, and a first wall already cut is drawn again as it was.
    const bool firstDrawn = drawPiece(*first);
    if (!firstDrawn || !drawPiece(*second)) {
        const std::wstring firstHandle = handleTextOf(first->entityId);
        for (std::size_t k = 0; k < moved.size(); ++k) relink(moved[k], firstHandle, layers[k]);
        eraseInstwand(second->entityId);
        if (CVorwand* original = firstDrawn ? asVorwand(uncut) : nullptr) {
            original->entityId = first->entityId;
            drawWall(*original);
        }
        acutPrintError(L"%ls\n", washplanText(L"\nDie Installationswand konnte nicht geteilt werden: ein Teilstück lässt "
                                              L"sich nicht zeichnen.")
                                     .c_str());
        return;
    }
    GetNorvakVarsPtr()->set(L"IW_VORFERTIGUNG", second->preAssembly, 4, second->entityId);
    completeWall(*first, 2);
    completeWall(*second, 2);
}
