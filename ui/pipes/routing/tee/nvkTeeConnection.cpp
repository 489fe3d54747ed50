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
#include "nvkBezug.h"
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

namespace {

// What the steps of one tee connection share: the picked pipe, the dialog's choice, the tee's
// place on the pipe and the source's insulation the new parts take.
struct TeeJob {
    nvk3dBaseConstructData* source = nullptr;
    AcDbObjectId pipeId;
    AcGeLineSeg3d axis;
    bool builders = false;
    double slope = 0.0;
    int slopeActive = 0;
    double sourceThickness = 0.0;
    AcDbObjectId sourceIsoRecord;
    nvkTeeDialogResult chosen;
    nvkTeePosition position;
    AcGeVector3d run;
    AcGeVector3d teeNormal;
    bool runReversed = false;
    double unitFactor = 1.0;
};

// The pipe the tee goes into, picked by the user and open for read; null (with the message for
// a part that is no straight pipe) when there is none.
nvkDbRohr* pickPipe(TeeJob& job)
{
    ads_name picked;
    ads_point pickPoint;
    const std::wstring pickPrompt = L"\n" + nvkTubeplanText(L"Wo soll das T-Stück eingefügt werden?");
    if (acedEntSel(pickPrompt.c_str(), picked, pickPoint) != RTNORM) return nullptr;
    acdbGetObjectId(job.pipeId, picked);
    if (nvkRefusePlaceholder(job.pipeId)) return nullptr;
    nvkDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, job.pipeId, AcDb::kForRead) != Acad::eOk || !pipe) {
        AfxMessageBox(nvkTubeplanText(L"T-Stücke können nur in starre Rohrleitungen eingefügt werden.").c_str(), MB_OK);
        return nullptr;
    }
    return pipe;
}

// The pipe's axis and slope, the slope setting and the source's insulation.
void readPipeValues(TeeJob& job, const nvkDbRohr* pipe)
{
    job.builders = nvkDataCategorySet(pipe->getPartDictId());
    const AcGePoint3d pipeStart = pipe->startPoint(), pipeEnd = pipe->endPoint();
    job.axis = AcGeLineSeg3d(pipeStart, pipeEnd);
    const double axisLength = pipeStart.distanceTo(pipeEnd);
    job.slope = axisLength > 0.0 ? std::abs((pipeStart.z - pipeEnd.z) / axisLength) : 0.0;
    job.slopeActive = nvkJigSettingInt(L"3DT_GEFAELLE_AKTIV", 0);
    sourceInsulation(*job.source, job.sourceThickness, job.sourceIsoRecord);
}

// The tee's place on the pipe, and its run turned round when only the pipe's other end takes the
// tee's connection type; the tee's normal then lies in the plane of run and branch.
void placeTeeOnPipe(TeeJob& job, const nvkDbRohr* pipe)
{
    job.run = pipe->richtVec();
    job.position = nvkFindTeePosition(job.source->connection, job.axis, job.run);
    job.teeNormal = job.position.normal;
    const AcDbObjectId teeTable = tableOfRow(job.chosen.row);
    const int teeType = tableType(teeTable, nvkDbPipeBaseDataDict::kPortA);
    const int pipeTypeA = tableType(pipe->getPartDictId(), nvkDbPipeBaseDataDict::kPortA);
    const int pipeTypeE = tableType(pipe->getPartDictId(), nvkDbPipeBaseDataDict::kPortE);
    if (teeType == -1 || pipeTypeA == -1) return;
    const bool switched = pipe->getSwitchedRecordUsage() != 0;
    const int atEnd = switched ? pipeTypeA : pipeTypeE;
    const int atStart = switched ? pipeTypeE : pipeTypeA;
    if (!NvkAnschlussBauteilData::fitsVerbindungstyp(teeType, atEnd) &&
        NvkAnschlussBauteilData::fitsVerbindungstyp(teeType, atStart)) {
        job.run = -job.run;
        job.runReversed = true;
    }
    if (job.position.found) {
        const AcGeVector3d n = job.run.crossProduct(job.position.branch).crossProduct(job.run);
        if (n.length() > 0.0) job.teeNormal = n.normal();
    }
}

bool teePlaceFound(const TeeJob& job) { return job.position.found && job.teeNormal.length() > 0.0; }

// The template tee of the chosen row with the pipe's properties, at its place (or the pipe's
// middle when none was found), turned over when its run would climb from A to E.
nvkDbTStueck* makeTemplateTee(const TeeJob& job, const nvkDbRohr* pipe)
{
    auto* templateTee = new nvkDbTStueck();
    const bool found = teePlaceFound(job);
    const nvkTeeDialogResult& chosen = job.chosen;
    initNewTStueck(templateTee, job.unitFactor, pipe->color(), pipe->layerId(), pipe->linetypeId(),
                   pipe->lineWeight(), chosen.pressure, chosen.row, 4, chosen.isoType, chosen.isoA, chosen.isoE,
                   chosen.isoT, chosen.isoRecord, 0, found ? job.position.point : pipe->midPoint(), job.run,
                   found ? job.teeNormal : pipe->normal(), 0.0);
    if (!found) return templateTee;
    const NvkAnschluss* a = templateTee->getAnschluss(0);
    const NvkAnschluss* e = templateTee->getAnschluss(1);
    if (a && e && a->getPosition().z - e->getPosition().z > job.unitFactor) {
        const AcGePoint3d pivot = templateTee->getAnschluss(2)->getPosition();
        templateTee->transformBy(AcGeMatrix3d::rotation(std::numbers::pi, job.teeNormal, pivot));
    }
    return templateTee;
}

// The direct variant: the tee and the reducers the chain search finds between its branch and the
// source connection.
void addDirectVariant(const TeeJob& job, nvkDbTStueck* templateTee, nvkVariantList& list)
{
    nvkDbConnectedObject* sourcePart = nullptr;
    if (acdbOpenObject(sourcePart, job.source->connectionOwner, AcDb::kForRead) != Acad::eOk || !sourcePart) return;
    nvkChainParts chain;
    NvkAnschluss freeEnd;
    int freeEndNumber = -1;
    CString message;
    AcDbObjectId set1 = sourcePart->getPartsSetId(), set2 = templateTee->getPartsSetId();
    const int ok = findUebergaengeBetweenParts(chain, &freeEnd, freeEndNumber, message, templateTee->objZeinh(),
                                               sourcePart, job.source->connectionIndex, templateTee,
                                               nvkDbTStueck::kPortT, set1, set2, 2, 1, 0);
    sourcePart->close();
    if (!ok) {
        deleteEntityArray(chain);
        return;
    }
    nvkEntityArray variant;
    variant.append(nvkCloneEntity(templateTee));
    for (int i = 0; i < chain.length(); ++i) variant.append(chain[i]);
    list.push_back(variant);
}

// The builders' variants, then the waste-water bend or the bend variants; false when the bend
// variants end the operation.
bool addBuilderVariants(TeeJob& job, nvkDbTStueck* templateTee, const nvkTeeConnectionServices& services,
                        nvkVariantList& list)
{
    if (job.builders) {
        services.horizontalBranch(job.axis, job.source, templateTee, list, job.slope, job.slopeActive, job.run);
        services.verticalBranch(job.axis, job.source, templateTee, list, job.slope, job.slopeActive);
    }
    const nvkTeePosition& position = job.position;
    if (position.directHit) {
        services.wasteWater(templateTee, position.portRay, position.angleTolerance, job.source, job.slopeActive,
                            position.point, list);
        return true;
    }
    nvkTeeBendRequest bends;
    bends.templateTee = templateTee;
    bends.data = job.source;
    bends.portRay = position.portRay;
    bends.teePoint = position.point;
    bends.angleTolerance = position.angleTolerance;
    bends.slopeActive = job.slopeActive;
    bends.pipeId = job.pipeId;
    bends.pipeAxis = job.axis;
    return services.bendVariants(bends, list) == kBendVariantsDone;
}

// No variant: the user slides the tee along the pipe, and the automatic connection joins it, as
// the jigs' own keyword joins.
int slideTeeIn(const TeeJob& job, nvkDbTStueck* templateTee, const nvkTeeConnectionServices& services)
{
    nvkDbRohr* target = nullptr;
    if (acdbOpenObject(target, job.pipeId, AcDb::kForWrite) != Acad::eOk || !target) {
        delete templateTee;
        return 0;
    }
    templateTee->setDataWithAxisPoint(templateTee->getPartRecId(), target->midPoint(), target->richtVec(),
                                      target->normal(), 0.0);
    target->close();
    const AcDbObjectId teeId = insertTee(templateTee, job.pipeId, true);
    nvkDbTStueck* inserted = nullptr;
    if (acdbOpenObject(inserted, teeId, AcDb::kForRead) != Acad::eOk || !inserted) return 0;
    inserted->close();
    std::wstring message;
    return services.connectPorts(teeId, nvkDbTStueck::kPortT, job.source->connectionOwner,
                                 job.source->connectionIndex, message)
               ? 1
               : 0;
}

// The thickness setters only store the value: a part placed before it got its thickness keeps
// a reference edge laid on the old insulation (until the drawing is read again). Laying the edge
// by way of the axis puts it on the insulation the part now has; the axis stays.
void layReferenceEdgeAgain(nvkDbPipeBaseObject* part)
{
    const int type = part->getBezugTypeAt(0);
    if (type == kBezugAchse) return;
    part->setBezugTypeAt(0, kBezugAchse);
    part->setBezugTypeAt(0, type);
}

// Every variant's parts get the pipe's properties and the source's insulation and go into the
// drawing, visible; their ids per variant.
std::vector<AcDbObjectIdArray> appendVariants(const TeeJob& job, nvkVariantList& list)
{
    {
        nvkDbRohr* target = nullptr;
        const bool open = acdbOpenObject(target, job.pipeId, AcDb::kForRead) == Acad::eOk && target;
        for (nvkEntityArray& variant : list)
            for (int i = 0; i < variant.length(); ++i) {
                AcDbEntity* entity = variant[i];
                if (!entity) continue;
                if (open) entity->setPropertiesFrom(target, true);
                entity->setVisibility(AcDb::kVisible, true);
                if (job.sourceIsoRecord.isNull()) continue;
                if (auto* part = nvkDbBaseObject::cast(entity))
                    nvkPartSetters::partClasses().isoRecord(part, job.sourceIsoRecord);
                if (auto* straight = nvkDbRohr::cast(entity)) straight->setIsostaerke(job.sourceThickness);
                if (auto* reducer = nvkDbUebergang::cast(entity))
                    reducer->setIsostaerken(job.sourceThickness, job.sourceThickness);
                if (auto* part = nvkDbPipeBaseObject::cast(entity)) layReferenceEdgeAgain(part);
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
    return ids;
}

bool movePipeEnd(nvkDbRohr* target, int nearEnd, const AcGePoint3d& newEnd)
{
    if (nearEnd == 0) target->moveStartPoint(newEnd);
    else target->moveEndPoint(newEnd);
    return true;
}

// One of several variants was chosen: the pipe is lengthened past the tee when it does not cross
// both run connections; false when the pipe's end is joined.
bool setChosenTeeAmongVariants(nvkDbRohr* target, nvkDbTStueck* tee, const AcGeLineSeg3d& pipeAxis, int nearEnd,
                               double extension)
{
    AcGePoint3d meet;
    const NvkAnschluss* t0 = tee->getAnschluss(0);
    const NvkAnschluss* t1 = tee->getAnschluss(1);
    // The tee sits inside the pipe only when the pipe crosses both run connections; a tee
    // standing over the pipe's end (one connection beyond it) cannot be set in until the
    // pipe reaches past it, like a tee wholly beyond the end.
    const bool inside = pipeAxis.intersectWith(t0->getPlane(), meet) && pipeAxis.intersectWith(t1->getPlane(), meet);
    if (inside) return true;
    const NvkAnschluss* end = target->getAnschluss(nearEnd);
    if (!end || !end->isFree()) return false;
    const AcGePoint3d endPos = end->getPosition();
    const bool t0On = onAxis(pipeAxis, t0->getPosition()), t1On = onAxis(pipeAxis, t1->getPosition());
    const bool reachOne =
        (t0->getPosition().distanceTo(endPos) < t1->getPosition().distanceTo(endPos) && !t0On && !t1On) || t0On;
    const NvkAnschluss* reach = reachOne ? t1 : t0;
    return movePipeEnd(target, nearEnd, reach->getPosition() + end->getNormal() * extension);
}

// The only variant: the pipe is lengthened to the tee's run connection when the tee lies off its
// axis; false when the pipe's end is joined.
bool reachSoleTee(const TeeJob& job, nvkDbRohr* target, const nvkDbTStueck* tee, const AcGeLineSeg3d& pipeAxis,
                  int nearEnd, double extension)
{
    if (onAxis(pipeAxis, tee->axisPoint())) return true;
    const NvkAnschluss* end = target->getAnschluss(nearEnd);
    if (!end || !end->isFree()) return false;
    const int reachIndex = job.runReversed ? 1 - nearEnd : nearEnd;
    const NvkAnschluss* reach = tee->getAnschluss(reachIndex);
    return movePipeEnd(target, nearEnd, reach->getPosition() + reach->getNormal() * extension);
}

// The chosen variant's tee into the pipe, then its parts joined to each other and the source.
// A pipe whose end is joined where it would have to reach the tee keeps its length and the
// variant goes.
void setChosenTeeIn(const TeeJob& job, const AcDbObjectIdArray& kept, bool severalVariants)
{
    if (kept.isEmpty()) return;
    nvkDbTStueck* tee = nullptr;
    if (acdbOpenObject(tee, kept[0], AcDb::kForWrite) != Acad::eOk || !tee) return;
    nvkDbRohr* target = nullptr;
    if (acdbOpenObject(target, job.pipeId, AcDb::kForWrite) != Acad::eOk || !target) {
        tee->close();
        return;
    }
    const AcGeLineSeg3d pipeAxis(target->startPoint(), target->endPoint());
    const AcGePoint3d teeAxisPoint = tee->axisPoint();
    const int nearEnd =
        teeAxisPoint.distanceTo(pipeAxis.startPoint()) < teeAxisPoint.distanceTo(pipeAxis.endPoint()) ? 0 : 1;
    const double extension = 10.0 * job.unitFactor;
    const bool reached = severalVariants ? setChosenTeeAmongVariants(target, tee, pipeAxis, nearEnd, extension)
                                         : reachSoleTee(job, target, tee, pipeAxis, nearEnd, extension);
    target->close();
    if (!reached) {
        tee->close();
        eraseIds(kept);
        return;
    }
    AcDbObjectIdArray keptIds = kept;
    if (severalVariants) {
        const AcDbObjectId set = insertTee(tee, job.pipeId, false);
        tee->close();
        if (!set.isNull() && set != kept[0]) keptIds[0] = set;
    } else {
        AcDbEntity* clone = nvkCloneEntity(tee);
        const AcDbObjectId set = clone ? insertTee(clone, job.pipeId, false) : AcDbObjectId();
        if (!set.isNull()) {
            tee->erase();
            keptIds[0] = set;
        }
        tee->close();
    }
    joinKeptParts(keptIds, job.source->connectionOwner);
}

}  // namespace

int insertTStueckConnection(nvk3dBaseConstructData* source, const nvkTeeConnectionServices& services)
{
    if (!source) return 0;
    TeeJob job;
    job.source = source;
    nvkDbRohr* pipe = pickPipe(job);
    if (!pipe) return 0;
    readPipeValues(job, pipe);
    if (!nvkRunTeePartProperties(nvkTeeDialogRequestFor(*pipe, *source), job.chosen)) {
        pipe->close();
        return 0;
    }
    placeTeeOnPipe(job, pipe);
    job.unitFactor = SolidbaseDbData::instance()->zeinh();
    nvkDbTStueck* templateTee = makeTemplateTee(job, pipe);
    pipe->close();

    nvkVariantList list;
    if (teePlaceFound(job)) {
        addDirectVariant(job, templateTee, list);
        if (list.empty() && !addBuilderVariants(job, templateTee, services, list)) {
            deleteVariantList(list);
            delete templateTee;
            return 0;
        }
    }
    if (list.empty()) return slideTeeIn(job, templateTee, services);
    delete templateTee;
    std::vector<AcDbObjectIdArray> ids = appendVariants(job, list);

    const int chosenIndex = nvkChooseTeeVariant(ids);
    for (int j = 0; j < static_cast<int>(ids.size()); ++j)
        if (j != chosenIndex) eraseIds(ids[j]);
    if (chosenIndex < 0) return 1;
    setChosenTeeIn(job, ids[chosenIndex], ids.size() > 1);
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
