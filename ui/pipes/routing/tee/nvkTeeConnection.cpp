#include "nvkTeeConnection.h"


#include <cmath>
#include <cstdio>
#include <numbers>

#include "AcDbEntity.h"
#include "AcEdInput.h"
#include "AcGeMatrix3d.h"
#include "HostLog.h"
#include "AcGePlane.h"
#include "CDialog.h"
#include "HostLog.h"
#include "InsertAndMoveManager.h"
#include "NvkAnschlussBauteilData.h"
#include "NvkKeyWordManager.h"
#include "SolidbaseDbData.h"
#include "nvk3dBaseConstructData.h"
#include "nvkConstructInput.h"
#include "nvkDbBogen.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkJigSettings.h"
#include "nvkPartCreation.h"
#include "nvkPartsDataDict.h"
#include "nvkPipeBaseJigger.h"
#include "nvkTeeBendVariants.h"
#include "nvkTeePartProperties.h"
#include "nvkTeePosition.h"
#include "nvkPlaceholderGuard.h"
#include "nvkTubeplanModule.h"
#include "nvkUebergangSearch.h"
#include "sformat.h"

namespace {

const wchar_t* const kPartKind = L"ROHRE";

}  // namespace

// The bend variants of the template tee (one bend turning the source connection towards the
// branch), in the answers of nvkTeeBendAnswer.
int nvkTeeBendVariantsFor(const nvkTeeBendRequest& request, nvkVariantList& list)
{
    if (!request.templateTee || !request.data) return kBendVariantsDone;
    nvkTeeBendVariantJob job;
    job.templateTee = request.templateTee;
    job.sourcePort = request.data->connection;
    job.sourcePart = request.data->connectionOwner;
    job.sourcePortIndex = request.data->connectionIndex;
    job.teePosition = request.teePoint;
    job.angleTolerance = request.angleTolerance;
    job.slopeActive = request.slopeActive != 0;
    job.pipeId = request.pipeId;
    job.pipeAxis = request.pipeAxis;
    SolidbaseDbData* drawing = SolidbaseDbData::instance();
    job.unitFactor = drawing ? drawing->zeinh() : 1.0;
    switch (nvkAddBendVariants(job, list)) {
    case nvkBendVariantsOutcome::NoBendTable:
        return kBendVariantsNoTable;
    case nvkBendVariantsOutcome::Abort:
        return kBendVariantsAbort;
    default:
        return kBendVariantsDone;
    }
}

namespace {

// The insert-and-move manager sets the tee into the pipe: where it lies, splitting the pipe, or
// first slid along the pipe by the user (sliding). The tee's id, null when nothing was inserted;
// a tee not in the drawing that is no part is deleted.
AcDbObjectId insertTee(AcDbEntity* tee, AcDbObjectId pipe, bool sliding)
{
    nvkDbConnectedObject* part = nvkDbConnectedObject::cast(tee);
    if (!part) {
        if (tee && tee->objectId().isNull()) delete tee;
        return AcDbObjectId();
    }
    return sliding ? InsertAndMoveManager::startInsert(part, pipe, true, kPartKind)
                   : InsertAndMoveManager::startFixInsert(part, pipe, true, kPartKind);
}


// The source part's insulation at its port: thickness and record.
void sourceInsulation(const nvk3dBaseConstructData& source, double& thickness, AcDbObjectId& record)
{
    thickness = 0.0;
    record = AcDbObjectId();
    nvkDbPipeBaseObject* part = nullptr;
    if (acdbOpenObject(part, source.connectionOwner, AcDb::kForRead) != Acad::eOk || !part) return;
    const int port = source.connectionIndex;
    bool known = true;
    if (auto* pipe = nvkDbRohr::cast(part)) thickness = pipe->isostaerke();
    else if (auto* bend = nvkDbBogen::cast(part)) thickness = bend->isostaerke();
    else if (auto* tee = nvkDbTStueck::cast(part))
        thickness = port == 0 ? tee->isostaerkeE() : port == 1 ? tee->isostaerkeA() : tee->isostaerkeT();
    else if (auto* reducer = nvkDbUebergang::cast(part))
        thickness = port == 0 ? reducer->getIsostaerke1() : reducer->getIsostaerke0();
    else known = false;
    if (known) {
        double ignored = 0.0;
        std::wstring description;
        part->getIsoData(port, record, ignored, description);
    } else {
        thickness = 0.0;
    }
    part->close();
}

// The connection type of a table's port (-1 when the table does not open).
int tableType(AcDbObjectId tableId, int port)
{
    nvkDbPipeBaseDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk || !table) return -1;
    const int type = table->getVerbindungstypAt(port);
    table->close();
    return type;
}

AcDbObjectId tableOfRow(AcDbObjectId rowId)
{
    AcDbObject* row = nullptr;
    if (acdbOpenObject(row, rowId, AcDb::kForRead) != Acad::eOk || !row) return AcDbObjectId();
    const AcDbObjectId owner = row->ownerId();
    row->close();
    return owner;
}

void eraseIds(const AcDbObjectIdArray& ids)
{
    for (int i = 0; i < ids.length(); ++i) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, ids[i], AcDb::kForWrite) != Acad::eOk || !entity) continue;
        entity->erase();
        entity->close();
    }
}

void setVisible(const AcDbObjectIdArray& ids, bool visible)
{
    for (int i = 0; i < ids.length(); ++i) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, ids[i], AcDb::kForWrite) != Acad::eOk || !entity) continue;
        entity->setVisibility(visible ? AcDb::kVisible : AcDb::kInvisible, true);
        entity->close();
    }
}

// The translated prompt when it still takes exactly four whole numbers, else the text itself.
std::wstring choicePrompt(int current, int count)
{
    static const wchar_t* const kText =
        L"Verbindungs-Variante %i von %i (Umschalten mit Pfeiltasten L/R):|CMD|<PREV|PREV|Vorherige Variante "
        L"(links)||%i><NEXT|NEXT|Nächste Variante (rechts)||%i><ENDE|Ende>";
    std::wstring format = nvkTubeplanText(kText);
    int conversions = 0;
    bool sound = true;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%') continue;
        if (i + 1 < format.size() && format[i + 1] == L'%') {
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == L'i') ++conversions;
        else sound = false;
    }
    if (!sound || conversions != 4) format = kText;
    std::wstring buffer = sformat(format.c_str(), current + 1, count, 37, 39);
    return L"\n" + std::wstring(buffer);
}

// Joins the ports of the kept parts to each other and to the source part where they meet.
void joinKeptParts(const AcDbObjectIdArray& ids, AcDbObjectId sourceOwner)
{
    AcDbObjectIdArray all = ids;
    if (!sourceOwner.isNull() && !all.contains(sourceOwner)) all.append(sourceOwner);
    for (int i = 0; i < ids.length(); ++i) {
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, ids[i], AcDb::kForWrite) != Acad::eOk || !part) continue;
        part->establishConnectionsFor(all);
        part->close();
    }
}

bool onAxis(const AcGeLineSeg3d& axis, const AcGePoint3d& point)
{
    return axis.isOn(point, NvkAnschluss::getTol());
}

}  // namespace

int nvkChooseTeeVariant(const std::vector<AcDbObjectIdArray>& ids)
{
    const int count = static_cast<int>(ids.size());
    if (count == 0) return -1;
    if (count == 1) return 0;
    int current = 0;
    for (;;) {
        for (int j = 0; j < count; ++j) setVisible(ids[j], j == current);
        NvkKeyWordManager manager(true);
        manager.init(CString(choicePrompt(current, count).c_str()), true, nullptr);
        acedInitGet(RSG_OTHER, manager.getKeyWordList());
        wchar_t answer[512] = {0};
        const int status = acedGetKword(manager.getPrompt(), answer, 512);
        if (status == RTCAN) return -1;
        if (status != RTNORM) return current;
        const CString keyword = manager.getInternalKeyWordFor(CString(answer));
        if (keyword == L"ENDE") return current;
        if (keyword == L"PREV") {
            --current;
        } else if (keyword == L"NEXT") {
            ++current;
        } else {
            // Anything else is said to be no choice; the same variant is offered again.
            acutPrintError(L"\n%ls\n", (L"\"" + std::wstring(answer) + L"\" " +
                                          nvkTubeplanText(L"ist keine der angebotenen Möglichkeiten."))
                                             .c_str());
        }
        if (current < 0) current = count - 1;
        if (current >= count) current = 0;
    }
}

nvkTeeDialogRequest nvkTeeDialogRequestFor(const nvkDbRohr& pipe, const nvk3dBaseConstructData& source)
{
    double sourceThickness = 0.0;
    AcDbObjectId sourceIsoRecord;
    sourceInsulation(source, sourceThickness, sourceIsoRecord);
    nvkTeeDialogRequest request;
    request.dn = pipe.dn();
    request.pressure = pipe.getSystemDruckAt(0);
    request.partsSet = pipe.getPartsSetId();
    request.isoType = pipe.getIsoDescription();
    request.bezug = pipe.getBezugTypeAt(0);
    request.isoA = request.isoE = pipe.isostaerke();
    request.isoT = sourceThickness;
    request.branchDn = source.connection.getDn();
    request.isoRecord = pipe.getIsoDictRecId();
    return request;
}

int nvkTeeConnectionFromStep(nvk3dBaseConstructData* source) { return insertTStueckConnection(source); }

int insertTStueckConnection(nvk3dBaseConstructData* source, const nvkTeeConnectionServices& services)
{
    if (!source) return 0;

    // 1-3: the pipe.
    ads_name picked;
    ads_point pickPoint;
    const std::wstring pickPrompt = L"\n" + nvkTubeplanText(L"Wo soll das T-Stück eingefügt werden?");
    if (acedEntSel(pickPrompt.c_str(), picked, pickPoint) != RTNORM) return 0;
    AcDbObjectId pipeId;
    acdbGetObjectId(pipeId, picked);
    if (nvkRefusePlaceholder(pipeId)) return 0;
    nvkDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, pipeId, AcDb::kForRead) != Acad::eOk || !pipe) {
        AfxMessageBox(nvkTubeplanText(L"T-Stücke können nur in starre Rohrleitungen eingefügt werden.").c_str(), MB_OK);
        return 0;
    }

    // 4: pipe values, slope, the source's insulation.
    const bool builders = nvkDataCategorySet(pipe->getPartDictId());
    const AcGePoint3d pipeStart = pipe->startPoint(), pipeEnd = pipe->endPoint();
    const AcGeLineSeg3d axis(pipeStart, pipeEnd);
    const double axisLength = pipeStart.distanceTo(pipeEnd);
    const double slope = axisLength > 0.0 ? std::abs((pipeStart.z - pipeEnd.z) / axisLength) : 0.0;
    const int slopeActive = nvkJigSettingInt(L"3DT_GEFAELLE_AKTIV", 0);
    double sourceThickness = 0.0;
    AcDbObjectId sourceIsoRecord;
    sourceInsulation(*source, sourceThickness, sourceIsoRecord);

    // 5: the part-properties dialog for the tee.
    const nvkTeeDialogRequest request = nvkTeeDialogRequestFor(*pipe, *source);
    nvkTeeDialogResult chosen;
    if (!nvkRunTeePartProperties(request, chosen)) {
        pipe->close();
        return 0;
    }

    // 6-8: run, tee position, orientation of the run by connection types.
    AcGeVector3d run = pipe->richtVec();
    const nvkTeePosition position = nvkFindTeePosition(source->connection, axis, run);
    AcGeVector3d teeNormal = position.normal;
    bool runReversed = false;
    const AcDbObjectId teeTable = tableOfRow(chosen.row);
    const int teeType = tableType(teeTable, nvkDbPipeBaseDataDict::kPortA);
    const int pipeTypeA = tableType(pipe->getPartDictId(), nvkDbPipeBaseDataDict::kPortA);
    const int pipeTypeE = tableType(pipe->getPartDictId(), nvkDbPipeBaseDataDict::kPortE);
    if (teeType != -1 && pipeTypeA != -1) {
        const bool switched = pipe->getSwitchedRecordUsage() != 0;
        const int atEnd = switched ? pipeTypeA : pipeTypeE;
        const int atStart = switched ? pipeTypeE : pipeTypeA;
        if (!NvkAnschlussBauteilData::fitsVerbindungstyp(teeType, atEnd) &&
            NvkAnschlussBauteilData::fitsVerbindungstyp(teeType, atStart)) {
            run = -run;
            runReversed = true;
        }
        if (position.found) {
            const AcGeVector3d n = run.crossProduct(position.branch).crossProduct(run);
            if (n.length() > 0.0) teeNormal = n.normal();
        }
    }

    // 9: the template tee.
    const double unitFactor = SolidbaseDbData::instance()->zeinh();
    auto* templateTee = new nvkDbTStueck();
    const bool found = position.found && teeNormal.length() > 0.0;
    initNewTStueck(templateTee, unitFactor, pipe->color(), pipe->layerId(), pipe->linetypeId(), pipe->lineWeight(),
                   chosen.pressure, chosen.row, 4, chosen.isoType, chosen.isoA, chosen.isoE, chosen.isoT,
                   chosen.isoRecord, 0, found ? position.point : pipe->midPoint(), run,
                   found ? teeNormal : pipe->normal(), 0.0);
    if (found) {
        const NvkAnschluss* a = templateTee->getAnschluss(0);
        const NvkAnschluss* e = templateTee->getAnschluss(1);
        if (a && e && a->getPosition().z - e->getPosition().z > unitFactor) {
            const AcGePoint3d pivot = templateTee->getAnschluss(2)->getPosition();
            templateTee->transformBy(AcGeMatrix3d::rotation(std::numbers::pi, teeNormal, pivot));
        }
    }
    pipe->close();

    nvkVariantList list;
    if (found) {
        // 10: the direct variant.
        nvkDbConnectedObject* sourcePart = nullptr;
        if (acdbOpenObject(sourcePart, source->connectionOwner, AcDb::kForRead) == Acad::eOk && sourcePart) {
            nvkChainParts chain;
            NvkAnschluss freeEnd;
            int freeEndNumber = -1;
            CString message;
            AcDbObjectId set1 = sourcePart->getPartsSetId(), set2 = templateTee->getPartsSetId();
            const int ok = findUebergaengeBetweenParts(chain, &freeEnd, freeEndNumber, message, templateTee->objZeinh(),
                                                       sourcePart, source->connectionIndex, templateTee,
                                                       nvkDbTStueck::kPortT, set1, set2, 2, 1, 0);
            sourcePart->close();
            if (ok) {
                nvkEntityArray variant;
                variant.append(nvkCloneEntity(templateTee));
                for (int i = 0; i < chain.length(); ++i) variant.append(chain[i]);
                list.push_back(variant);
            } else {
                deleteEntityArray(chain);
            }
        }

        // 11: the builders.
        if (list.empty()) {
            if (builders) {
                services.horizontalBranch(axis, source, templateTee, list, slope, slopeActive, run);
                services.verticalBranch(axis, source, templateTee, list, slope, slopeActive);
            }
            if (position.directHit) {
                services.wasteWater(templateTee, position.portRay, position.angleTolerance, source, slopeActive,
                                 position.point, list);
            } else {
                nvkTeeBendRequest bends;
                bends.templateTee = templateTee;
                bends.data = source;
                bends.portRay = position.portRay;
                bends.teePoint = position.point;
                bends.angleTolerance = position.angleTolerance;
                bends.slopeActive = slopeActive;
                bends.pipeId = pipeId;
                bends.pipeAxis = axis;
                if (services.bendVariants(bends, list) != kBendVariantsDone) {
                    deleteVariantList(list);
                    delete templateTee;
                    return 0;
                }
            }
        }
    }

    if (list.empty()) {
        // 13: fallback: the user slides the tee along the pipe, the automatic connection joins.
        nvkDbRohr* target = nullptr;
        if (acdbOpenObject(target, pipeId, AcDb::kForWrite) != Acad::eOk || !target) {
            delete templateTee;
            return 0;
        }
        templateTee->setDataWithAxisPoint(templateTee->getPartRecId(), target->midPoint(), target->richtVec(),
                                          target->normal(), 0.0);
        target->close();
        const AcDbObjectId teeId = insertTee(templateTee, pipeId, true);
        nvkDbTStueck* inserted = nullptr;
        if (acdbOpenObject(inserted, teeId, AcDb::kForRead) != Acad::eOk || !inserted) return 0;
        inserted->close();
        // Joined as the jigs' own keyword joins: through the automatic connection.
        std::wstring message;
        return services.connectPorts(teeId, nvkDbTStueck::kPortT, source->connectionOwner, source->connectionIndex,
                                     message)
                   ? 1
                   : 0;
    }

    // 12: properties and insulation, then every variant into the drawing.
    delete templateTee;
    {
        nvkDbRohr* target = nullptr;
        const bool open = acdbOpenObject(target, pipeId, AcDb::kForRead) == Acad::eOk && target;
        for (nvkEntityArray& variant : list)
            for (int i = 0; i < variant.length(); ++i) {
                AcDbEntity* entity = variant[i];
                if (!entity) continue;
                if (open) entity->setPropertiesFrom(target, true);
                entity->setVisibility(AcDb::kVisible, true);
                if (sourceIsoRecord.isNull()) continue;
                if (auto* part = nvkDbBaseObject::cast(entity)) nvkPartSetters::partClasses().isoRecord(part, sourceIsoRecord);
                if (auto* straight = nvkDbRohr::cast(entity)) straight->setIsostaerke(sourceThickness);
                if (auto* reducer = nvkDbUebergang::cast(entity)) reducer->setIsostaerken(sourceThickness, sourceThickness);
            }
        if (open) target->close();
    }
    std::vector<AcDbObjectIdArray> ids;
    for (nvkEntityArray& variant : list) {
        AcDbObjectIdArray variantIds;
        for (int i = 0; i < variant.length(); ++i) {
            if (variant[i]) variantIds.append(nvkAppendToModelSpace(variant[i]));
            variant[i] = nullptr;
        }
        ids.push_back(variantIds);
    }
    list.clear();

    // 14: the choice.
    const int chosenIndex = nvkChooseTeeVariant(ids);
    for (int j = 0; j < static_cast<int>(ids.size()); ++j)
        if (j != chosenIndex) eraseIds(ids[j]);
    if (chosenIndex < 0) return 1;

    // 15: the chosen tee into the pipe.
    const AcDbObjectIdArray& kept = ids[chosenIndex];
    if (kept.isEmpty()) return 1;
    nvkDbTStueck* tee = nullptr;
    if (acdbOpenObject(tee, kept[0], AcDb::kForWrite) != Acad::eOk || !tee) return 1;
    nvkDbRohr* target = nullptr;
    if (acdbOpenObject(target, pipeId, AcDb::kForWrite) != Acad::eOk || !target) {
        tee->close();
        return 1;
    }
    const AcGeLineSeg3d pipeAxis(target->startPoint(), target->endPoint());
    const AcGePoint3d teeAxisPoint = tee->axisPoint();
    const int nearEnd = teeAxisPoint.distanceTo(pipeAxis.startPoint()) < teeAxisPoint.distanceTo(pipeAxis.endPoint()) ? 0 : 1;
    const double extension = 10.0 * unitFactor;
    AcDbObjectIdArray keptIds = kept;
    auto refuse = [&]() {
        target->close();
        tee->close();
        eraseIds(kept);
        return 1;
    };
    if (ids.size() > 1) {
        AcGePoint3d meet;
        const NvkAnschluss* t0 = tee->getAnschluss(0);
        const NvkAnschluss* t1 = tee->getAnschluss(1);
        // The tee sits inside the pipe only when the pipe crosses both run connections; a tee
        // standing over the pipe's end (one connection beyond it) cannot be set in until the
        // pipe reaches past it, like a tee wholly beyond the end.
        const bool inside = pipeAxis.intersectWith(t0->getPlane(), meet) && pipeAxis.intersectWith(t1->getPlane(), meet);
        if (!inside) {
            const NvkAnschluss* end = target->getAnschluss(nearEnd);
            if (!end || !end->isFree()) return refuse();
            const AcGePoint3d endPos = end->getPosition();
            const bool t0On = onAxis(pipeAxis, t0->getPosition()), t1On = onAxis(pipeAxis, t1->getPosition());
            const bool reachOne =
                (t0->getPosition().distanceTo(endPos) < t1->getPosition().distanceTo(endPos) && !t0On && !t1On) || t0On;
            const NvkAnschluss* reach = reachOne ? t1 : t0;
            const AcGePoint3d newEnd = reach->getPosition() + end->getNormal() * extension;
            if (nearEnd == 0) target->moveStartPoint(newEnd);
            else target->moveEndPoint(newEnd);
        }
        target->close();
        const AcDbObjectId set = insertTee(tee, pipeId, false);
        tee->close();
        if (!set.isNull() && set != kept[0]) keptIds[0] = set;
    } else {
        if (!onAxis(pipeAxis, teeAxisPoint)) {
            const NvkAnschluss* end = target->getAnschluss(nearEnd);
            if (!end || !end->isFree()) return refuse();
            const int reachIndex = runReversed ? 1 - nearEnd : nearEnd;
            const NvkAnschluss* reach = tee->getAnschluss(reachIndex);
            const AcGePoint3d newEnd = reach->getPosition() + reach->getNormal() * extension;
            if (nearEnd == 0) target->moveStartPoint(newEnd);
            else target->moveEndPoint(newEnd);
        }
        target->close();
        AcDbEntity* clone = nvkCloneEntity(tee);
        const AcDbObjectId set = clone ? insertTee(clone, pipeId, false) : AcDbObjectId();
        if (!set.isNull()) {
            tee->erase();
            keptIds[0] = set;
        }
        tee->close();
    }
    joinKeptParts(keptIds, source->connectionOwner);
    return 1;
}

void startPipeTConnect()
{
    const int snap = activateAnschlussOsnap(0, nullptr, 0, 0, 0);
    ads_point point;
    const std::wstring prompt = L"\n" + nvkTubeplanText(L"Bauteilanschluss wählen:");
    const int status = acedGetPoint(nullptr, prompt.c_str(), point);
    NvkAnschluss* port = nullptr;
    AcDbObjectId owner;
    int index = -1;
    bool snapped = false;
    if (status == RTNORM) {
        AcGePoint3d at(point[0], point[1], point[2]);
        nvkSnapToAnschluss(at);
        snapped = SolidbaseDbData::instance()->getAnschlussSnappingData(port, owner, index);
    }
    deActivateAnschlussOsnap(snap);
    if (!snapped || !port) return;
    nvk3dBaseConstructData data;
    data.setBasicData(0, *port, owner, index, false);
    data.connected = true;
    insertTStueckConnection(&data);
}
