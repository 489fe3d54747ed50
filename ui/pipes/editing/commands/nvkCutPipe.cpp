// Cutting a placed straight pipe: into its delivery lengths, once at a measured point, or with
// a flange joint or a screwed joint of its parts set set into it.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "InsertAndMoveManager.h"
#include "NvkAnschluss.h"
#include "NvkAnschlussBauteilData.h"
#include "SolidbaseDbData.h"
#include "nvkCutPipe.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbUebergang.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkDrawRohrJigger.h"
#include "nvkEditCommandSupport.h"
#include "nvkPartCreation.h"
#include "nvkPartsSet.h"
#include "nvkSetUcs.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

using namespace nvkEditCmd;

namespace {

// Either delivery length of the row is above 0.
bool hasDeliveryLength(AcDbObjectId rowId)
{
    nvkDbRohrDataDictRecord* row = nullptr;
    if (acdbOpenObject(row, rowId, AcDb::kForRead) != Acad::eOk) return false;
    const bool has = (row->zusatzwert2 > 0.0 && row->zusatzwert2 < 1e300) ||
                     (row->stangenLaenge > 0.0 && row->stangenLaenge < 1e300);
    row->close();
    return has;
}

// The joint tables of one group of the parts set for the pressure that are of the kind and
// have a row for the DN, each with its menu entry.
void addJointEntries(nvkCutMenu& menu, AcDbObjectId partsSetId, const wchar_t* group, int kind, double pressure,
                     double dn, bool flanges)
{
    nvkPartsSet* set = nullptr;
    AcDbObjectIdArray tables;
    if (acdbOpenObject(set, partsSetId, AcDb::kForRead) != Acad::eOk) return;
    set->getDataDicts(group, pressure, tables);
    set->close();
    std::wstring entries;
    int offered = 0;
    for (const AcDbObjectId& tableId : tables) {
        nvkDbUebergangDataDict* table = nullptr;
        if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) continue;
        if (table->getUebergangArt() == kind && !table->getAt(dn).isNull()) {
            // A keyword that stays the same from run to run (the parts set's order), so a
            // script or a planner's habit can name the joint.
            const std::wstring keyword = (flanges ? L"FL" : L"SV") + std::to_wstring(++offered);
            if (flanges) {
                const double lo = table->minPressure(), hi = table->maxPressure();
                entries += lo != hi ? formatMenuKey(L"<%lld|Flanschverbindung PN %.0f/%.0f>",
                                                    {keyword, basekit::formatNumber(L"%.0f", lo), basekit::formatNumber(L"%.0f", hi)})
                                    : formatMenuKey(L"<%lld|Flanschverbindung PN %.0f>", {keyword, basekit::formatNumber(L"%.0f", lo)});
            } else {
                std::wstring text = table->getComboSelText();
                for (std::size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at))
                    text.replace(at, 2, L"  ");
                entries += L"<" + NKWM::EscapeMenuText(CString(keyword)).str() + L"|" +
                           NKWM::EscapeMenuText(CString(text)).str() + L">";
            }
            menu.joints[keyword] = tableId;
        }
        table->close();
    }
    if (entries.empty()) return;
    menu.text += nvkTubeplanText(flanges ? L"<UE|mit Flanschen" : L"<UE|mit Verschraubungen/Muffen") + entries + L">";
}

// What belongs to the old end and to the part of the pipe beyond the cut goes to the piece
// (both open for write, the piece in the drawing): the weld-in branches lying beyond the cut,
// joined to the piece, and the lists of what was put on the old end (screws, welds, connection
// objects). The piece's start and the pipe's new end at the cut list nothing; cut-outs left
// free on either side are dropped, as a branch removed leaves them.
void handOverToPiece(nvkDbRohr* pipe, nvkDbRohr* piece, const AcGePoint3d& cut)
{
    const AcGePoint3d start = pipe->startPoint();
    const AcGeVector3d along = cut - start;
    bool moved = false;
    for (int k = pipe->anschlussAnzahl(false); k < pipe->anschlussAnzahl(true); ++k) {
        NvkAnschluss* own = pipe->getAnschluss(k);
        if (!own || own->isFree() || (own->getPosition() - start).dotProduct(along) <= along.lengthSqrd()) continue;
        const AcDbObjectId branchId = own->getConBauteilId();
        const int branchPort = own->getConAnsNr();
        own->clearConnection();
        moved = true;
        nvkDbConnectedObject* branch = nullptr;
        if (acdbOpenObject(branch, branchId, AcDb::kForWrite) != Acad::eOk) continue;
        NvkAnschluss* back = branch->getAnschluss(branchPort);
        if (back && back->getConBauteilId() == pipe->objectId() && back->getConAnsNr() == k) {
            back->clearConnection();
            piece->connectTo(k, branch, branchPort);
        }
        branch->close();
    }
    if (moved || pipe->hasAusschnitteToPurge()) pipe->purgeFreeAusschnitte();
    if (piece->hasAusschnitteToPurge()) piece->purgeFreeAusschnitte();
    for (const wchar_t* name : {L"SRDATA", L"WELD_DATA", L"AUTO_CONNECT"}) {
        pipe->setExtIdArrayData(1, name, AcDbObjectIdArray());
        piece->setExtIdArrayData(0, name, AcDbObjectIdArray());
    }
}

// Whether the two ends a plain cut leaves would meet without a part between them. The ends
// must fit logically; equal types count as fitting, except a type whose set names the types it
// joins and not itself: a plain copper end meets a press socket, never another plain end, so
// a plain cut there would leave two pieces joined by nothing a parts list counts.
bool endsJoinAfterACut(const NvkAnschlussBauteilData& a, const NvkAnschlussBauteilData& b)
{
    if (!NvkAnschlussBauteilData::fitsLogicalWith(a, b)) return false;
    const int type = a.getVerbindungsTyp();
    if (type != b.getVerbindungsTyp() || !NvkAnschlussBauteilData::istSpezialTyp(type)) return true;
    const std::vector<int> partners = NvkAnschlussBauteilData::getGueltigeVerbindungenFor(type);
    return partners.empty() || std::find(partners.begin(), partners.end(), type) != partners.end();
}

}  // namespace

nvkCutMenu nvkMakeCutMenu(AcDbObjectId pipeId)
{
    nvkCutMenu menu;
    menu.text = L"|CMD|";
    nvkDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, pipeId, AcDb::kForRead) != Acad::eOk) return menu;
    const AcDbObjectId row = pipe->getPartRecId();
    const AcDbObjectId partsSet = pipe->getPartsSetId();
    const double pressure = pipe->getSystemDruckAt(0);
    const double dn = pipe->dn();
    const NvkAnschluss* c0 = pipe->getAnschluss(0);
    const NvkAnschluss* c1 = pipe->getAnschluss(1);
    const bool fits = c0 && c1 && endsJoinAfterACut(c0->data(), c1->data());
    pipe->close();
    if (hasDeliveryLength(row)) {
        menu.text += nvkTubeplanText(L"<SCHUSS||Nach Lieferlängen auftrennen>");
        menu.split = true;
    }
    if (fits) {
        menu.text += nvkTubeplanText(L"<CUT|einfach auftrennen>");
        menu.cut = true;
    }
    addJointEntries(menu, partsSet, L"Flanschdichtungen", 3, pressure, dn, true);
    addJointEntries(menu, partsSet, L"Schraubuebergaenge", 2, pressure, dn, false);
    return menu;
}

bool nvkCutPipeAt(AcDbObjectId pipeId, const AcGePoint3d& pickPoint, AcDbObjectId* pieceId)
{
    SavedUcs savedUcs;
    AcGePoint3d start, end;
    AcGeVector3d direction, up;
    {
        nvkDbRohr* pipe = nullptr;
        if (acdbOpenObject(pipe, pipeId, AcDb::kForRead) != Acad::eOk) return false;
        start = pipe->startPoint();
        end = pipe->endPoint();
        direction = pipe->richtVec();
        up = pipe->normal();
        pipe->close();
    }
    // Measured from the end nearer to the pick.
    const bool fromStart = pickPoint.distanceTo(start) < pickPoint.distanceTo(end);
    const AcGePoint3d base = fromStart ? start : end;
    const AcGeVector3d along = fromStart ? direction : -direction;
    AcGeVector3d y = up - up.dotProduct(along) * along;
    if (y.length() < 1e-9) y = along.perpVector();
    setUCS(base, along, y.normal());
    ads_point origin = {0.0, 0.0, 0.0};
    double distance = 0.0;
    if (acedGetDist(origin, nvkTubeplanText(L"\nTrennpunkt zeigen: ").c_str(), &distance) != RTNORM) return false;
    const AcGePoint3d cut = base + distance * along;
    const double length = start.distanceTo(end);
    const double tol = NvkAnschluss::getTol().equalPoint();
    bool done = false;
    if (distance >= -tol && distance <= length + tol) {
        nvkDbRohr* pipe = nullptr;
        if (acdbOpenObject(pipe, pipeId, AcDb::kForWrite) == Acad::eOk) {
            auto* piece = nvkDbRohr::cast(pipe->clone());
            // Both pieces must keep the pipe's minimum length: a refused move leaves the pipe
            // as it was and inserts no overlapping copy.
            if (piece && piece->moveStartPoint(cut) && pipe->moveEndPoint(cut)) done = true;
            if (!done) {
                delete piece;
                pipe->close();
            } else {
                // The end neighbour goes over to the piece; the two pieces meet at the cut.
                NvkAnschluss* endPort = pipe->getAnschluss(1);
                const AcDbObjectId endPartner = endPort->isFree() ? AcDbObjectId() : endPort->getConBauteilId();
                const int endPartnerPort = endPort->getConAnsNr();
                endPort->clearConnection();
                for (int i = 0; i < piece->anschlussAnzahl(); ++i) piece->getAnschluss(i)->clearConnection();
                AcDbObjectId id;
                AcDbBlockTableRecord* space = nullptr;
                if (acdbOpenObject(space, pipe->ownerId(), AcDb::kForWrite) == Acad::eOk &&
                    space->appendAcDbEntity(id, piece) == Acad::eOk) {
                    pipe->connectTo(1, piece, 0);
                    handOverToPiece(pipe, piece, cut);
                    if (!endPartner.isNull()) {
                        nvkDbConnectedObject* partner = nullptr;
                        if (acdbOpenObject(partner, endPartner, AcDb::kForWrite) == Acad::eOk) {
                            if (NvkAnschluss* back = partner->getAnschluss(endPartnerPort)) back->clearConnection();
                            piece->connectTo(1, partner, endPartnerPort);
                            partner->close();
                        }
                        SolidbaseDbData::instance()->appendModifiedObjectId(endPartner);
                    }
                    piece->close();
                    if (pieceId) *pieceId = id;
                } else {
                    delete piece;
                    done = false;
                }
                if (space) space->close();
                if (!done) pipe->cancel();
                else pipe->close();
            }
        }
    }
    if (!done) message(L"Trennpunkt liegt nicht auf der Rohrleitung");
    return done;
}

AcDbObjectId nvkInsertJoint(AcDbObjectId pipeId, AcDbObjectId tableId)
{
    nvkDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, pipeId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const double dn = pipe->dn();
    AcDbObjectId row;
    nvkPartsDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) == Acad::eOk) {
        row = table->getAt(dn);
        table->close();
    }
    // The joint is a new pipe part: it takes what the display scheme gives a pipe part beside
    // the picked pipe, as the inserted tee does.
    DisplayProps props;
    props.takePipePropsFor(pipe);
    auto* joint = new nvkDbUebergang();
    initNewUebergang(joint, SolidbaseDbData::instance()->zeinh(), props.colour, props.layer, props.linetype,
                     props.lineweight, pipe->getSystemDruckAt(0), row, 4, L"", 0.0, AcDbObjectId(), 1,
                     pipe->midpoint(), pipe->richtVec(), pipe->normal());
    pipe->close();
    return InsertAndMoveManager::startInsert(joint, pipeId, true, L"ROHRE");
}

void cmdStartCutPipe()
{
    AcDbObjectId id;
    AcGePoint3d point;
    if (!pickEntity(nvkTubeplanText(L"Rohrleitung wählen:"), id, point)) return;
    {
        nvkDbRohr* pipe = nullptr;
        if (acdbOpenObject(pipe, id, AcDb::kForRead) != Acad::eOk) {
            message(L"Keine Rohrleitung gewählt.");
            return;
        }
        pipe->close();
    }
    const nvkCutMenu menu = nvkMakeCutMenu(id);
    const std::wstring answer = showContextMenu(menu.text);
    if (answer.empty()) return;
    if (answer == L"SCHUSS" && menu.split) {
        std::vector<AcDbObjectId> pieces;
        splitRohrIntoDeliveryLengths(pieces, id, true, true);
        return;
    }
    if (answer == L"CUT" && menu.cut) {
        nvkCutPipeAt(id, point, nullptr);
        return;
    }
    // A joint is taken only as one of the entries offered.
    const auto joint = menu.joints.find(answer);
    if (joint != menu.joints.end()) nvkInsertJoint(id, joint->second);
}
