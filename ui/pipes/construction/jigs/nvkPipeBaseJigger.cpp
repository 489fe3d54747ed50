#include "nvkPipeBaseJigger.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <algorithm>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbTransactionManager.h"
#include "AcGePlane.h"
#include "CDialog.h"
#include "CDynDimUtil.h"
#include "CTranslationManager.h"
#include "nvk3dBaseConstruct.h"
#include "nvk3dBaseConstructData.h"
#include "NvkAnschluss.h"
#include "nvkConstructInput.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDrawingUtil.h"
#include "nvkJigChain.h"
#include "nvkJigSettings.h"
#include "nvkPipeJoining.h"
#include "nvkJigDistances.h"
#include "nvkTubeplanModule.h"
#include "SolidbaseDbData.h"
#include "standardRealtimeCheckDialog.h"

namespace {

bool samePoint(const AcGePoint3d& a, const AcGePoint3d& b) { return a.distanceTo(b) <= 1e-4; }

}  // namespace

nvkPipeBaseJigger::nvkPipeBaseJigger() = default;

// Erases the parts of one step together, or brings them back. Their own links stay as they
// are, so parts brought back are joined as before; a part outside the group forgets an erased
// part (its port is free again, not linked to a part that is gone, and the next step can join
// there) and is linked back when the part returns to a port still free.
void nvkPipeBaseJigger::setPartsErased(const AcDbObjectIdArray& ids, bool erased)
{
    for (int i = 0; i < ids.length(); ++i) {
        AcDbEntity* part = nullptr;
        if (acdbOpenObject(part, ids[i], AcDb::kForWrite, true) != Acad::eOk) continue;
        part->erase(erased);
        part->close();
    }
    struct Link {
        AcDbObjectId part;
        int port;
        AcDbObjectId partner;
        int partnerPort;
    };
    std::vector<Link> outward;
    for (int i = 0; i < ids.length(); ++i) {
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, ids[i], AcDb::kForRead, true) != Acad::eOk) continue;
        for (int p = 0; p < part->anschlussAnzahl(false); ++p) {
            const NvkAnschluss* port = part->getAnschluss(p);
            if (port && port->isConnected() && !ids.contains(port->getConBauteilId()))
                outward.push_back({ids[i], p, port->getConBauteilId(), port->getConAnsNr()});
        }
        part->close();
    }
    for (const Link& link : outward) {
        nvkDbConnectedObject* partner = nullptr;
        if (acdbOpenObject(partner, link.partner, AcDb::kForWrite) != Acad::eOk) continue;
        if (NvkAnschluss* back = partner->getAnschluss(link.partnerPort)) {
            const bool pointsBack = back->getConBauteilId() == link.part && back->getConAnsNr() == link.port;
            if (erased && pointsBack) back->clearConnection();
            if (!erased && !back->isConnected()) back->setConnection(link.part, link.port);
        }
        partner->close();
    }
}

nvkPipeBaseJigger::~nvkPipeBaseJigger()
{
    if (m_snapHandle) deActivateAnschlussOsnap(m_snapHandle);
}

double nvkPipeBaseJigger::zeinh() const
{
    const double z = m_data ? m_data->zeinh() : 1.0;
    return z > 0.0 ? z : 1.0;
}

bool nvkPipeBaseJigger::update()
{
    if (updateGeometry() != 1) return false;
    std::vector<CNvkAlignedDim*> aligned;
    std::vector<CNvkAngleDim*> angular;
    getDynDimensions(aligned, angular, m_viewDir);
    if (!aligned.empty() || !angular.empty())
        CDynDimUtil::setAcDbDimData(aligned, angular, dimDataList(), m_viewDir, m_dimNumber, zeinh());
    if (m_realtimeDisplay) m_realtimeDisplay->show(entity(), 0);
    for (CNvkAlignedDim* dim : aligned) delete dim;
    for (CNvkAngleDim* dim : angular) delete dim;
    return true;
}

const nvkPipeStepServices& nvkPipeBaseJigger::stepServices() const
{
    if (m_stepServices) return *m_stepServices;
    if (const auto* pass = dynamic_cast<const nvkPipeStepConstruct*>(construct())) return pass->stepServices();
    // Every jig of a run is made by a pass, which holds a complete set: a jig without one is
    // a mistake of the code that made it.
    throw std::logic_error("pipe jig without step services");
}

namespace {

void dropFreeCutOuts(AcDbObjectId partId)
{
    nvkDbPipeBaseObject* part = nullptr;
    if (acdbOpenObject(part, partId, AcDb::kForWrite) != Acad::eOk) return;
    if (part->hasAusschnitteToPurge()) part->purgeFreeAusschnitte();
    part->close();
}

}  // namespace

int nvkPipeBaseJigger::handleRunKeyword(const std::wstring& keyword)
{
    const nvkPipeStepServices& hooks = stepServices();
    if (keyword == L"AUTO-CONNECT") {
        std::wstring message;
        if (!hooks.connectAnschluesse(m_data->connectionOwner, m_data->connectionIndex, AcDbObjectId(), 0, message))
            return 0;
        setNextItem(kItemNone);
        return 1;
    }
    if (keyword == L"ANSCHWEISS") {
        // Fresh data: the routine says by the connection flag alone whether a branch was made.
        nvkPipeConstructData branch;
        hooks.weldBranchOntoPipe(&branch, m_data);
        if (!branch.connected) return 0;
        std::wstring message;
        if (!hooks.connectAnschluesse(branch.connectionOwner, branch.connectionIndex, m_data->connectionOwner,
                                      m_data->connectionIndex, message)) {
            // The run could not be joined to the branch: its cut-out goes again, or every try
            // would leave another nozzle on the pipe. Free cut-outs are the drawing's waste and
            // are purged after every save as well.
            dropFreeCutOuts(branch.connectionOwner);
            return 0;
        }
        setNextItem(kItemNone);
        return 1;
    }
    if (keyword == L"T-ANBIND") {
        // The step ends either way; a failed tee connection has removed its own variants.
        if (hooks.insertTStueckConnection(m_data)) setNextItem(kItemNone);
        return 1;
    }
    if (keyword == L"PROPERTIES") return repeatStepWithProperties(kItemPipe);
    return -1;
}

bool nvkPipeBaseJigger::handleDistanceKeyword(const std::wstring& keyword, const std::wstring& partsSetName)
{
    if (keyword == L"NO-DEFDISTS") {
        nvkJigSetSetting(L"3DT_USE_DEFAULT_DISTANCES", 0);
        return true;
    }
    if (keyword.find(L"USE-DEFDISTS") == std::wstring::npos) return false;
    nvkJigSetSetting(L"3DT_USE_DEFAULT_DISTANCES", 1);
    const int n = std::stoi(keyword.substr(keyword.rfind(L'-') + 1));
    if (n >= 0 && n < static_cast<int>(nvkJigDistanceTables().size())) nvkJigAssignDistanceTable(partsSetName, n);
    return true;
}

bool nvkPipeBaseJigger::toggleRealtimeCheck()
{
    const int wasOn = nvkJigSettingInt(L"USE_REALTIME_CHECK", 0);
    if (wasOn) {
        nvkJigSetSetting(L"USE_REALTIME_CHECK", 0);
        return true;
    }
    const double before = nvkJigSettingDouble(L"LASTUSED_DIST_CHECK", kRealtimeCheckDefaultDistance);
    standardRealtimeCheckDialog(nvkTubeplanVars());
    const int on = nvkJigSettingInt(L"USE_REALTIME_CHECK", 0);
    const double after = nvkJigSettingDouble(L"LASTUSED_DIST_CHECK", kRealtimeCheckDefaultDistance);
    return on != wasOn || after != before;
}

bool nvkPipeBaseJigger::pickHeightTarget(const std::wstring& keyword, const AcDbEntity* part, double& targetZ)
{
    const int mode = keyword == L"HEIGHT-MANU"   ? 0
                     : keyword == L"HEIGHT-CEIL" ? 1
                     : keyword == L"HEIGHT-WALK" ? 2
                     : keyword == L"HEIGHT-SEL"  ? 3
                                                 : -1;
    if (mode < 0 || !m_data) return false;
    const AcGePoint3d from = m_data->connected ? m_data->connection.getPosition() : m_data->startPoint;
    AcGePoint3d target;
    AcGePlane plane;
    if (!getPunktVertikal(target, plane, from, mode, part, &nvkJigClearDistance)) return false;
    targetZ = target.z;
    return true;
}

int nvkPipeBaseJigger::repeatStepWithProperties(int item)
{
    setNextData(m_data);
    m_data->setBasicData(item, m_data);
    ++m_data->repeatCounter;
    return 2;
}

std::wstring nvkPipeBaseJigger::keywordOf(int status) const
{
    return std::wstring(m_keywords.getInternalKeyWordAt(status).GetString());
}

namespace {

// The steps of a command ask for the same few menus again and again, and each step's jig is new:
// a text is translated and parsed once per language and its manager kept here; a step starts
// from a copy (the parse, its keyword list and prompt are shared, the states are the step's own).
// A run alternates between a handful of texts: they are compared, not hashed, and a text handed
// over as a shared object is first looked for by that object (the same object is the same text).
const NvkKeyWordManager& keptMenu(const std::wstring& menuText, const std::shared_ptr<const std::wstring>* shared)
{
    struct Kept {
        std::wstring text;
        std::shared_ptr<const std::wstring> shared;  // the object last handed over with this text
        std::wstring language;
        const CTranslationModule* translation = nullptr;
        NvkKeyWordManager manager;
    };
    thread_local std::vector<Kept> kept;
    constexpr std::size_t kKeptMenus = 16;
    const std::wstring language = CTranslationManager::GetInstance()->GetActualLanguage();
    const CTranslationModule* translation = nvkTubeplanTranslation();
    auto found = kept.end();
    if (shared && *shared)
        found = std::find_if(kept.begin(), kept.end(), [&](const Kept& menu) { return menu.shared == *shared; });
    if (found == kept.end())
        found = std::find_if(kept.begin(), kept.end(), [&](const Kept& menu) { return menu.text == menuText; });
    if (found == kept.end() || found->language != language || found->translation != translation) {
        if (found != kept.end()) kept.erase(found);
        if (kept.size() >= kKeptMenus) kept.pop_back();  // the oldest
        Kept fresh{menuText, nullptr, language, translation, NvkKeyWordManager()};
        const std::wstring text = std::wstring(NKWM::GetContextMenuHint().GetString()) + nvkTubeplanText(menuText);
        fresh.manager.init(CString(text.c_str()));
        kept.insert(kept.begin(), std::move(fresh));
        found = kept.begin();
    }
    if (shared && *shared) found->shared = *shared;
    return found->manager;
}

}  // namespace

void nvkPipeBaseJigger::setMenu(const std::wstring& menuText) { useMenu(keptMenu(menuText, nullptr)); }

void nvkPipeBaseJigger::setMenu(const std::shared_ptr<const std::wstring>& menuText)
{
    static const std::wstring none;
    useMenu(keptMenu(menuText ? *menuText : none, &menuText));
}

void nvkPipeBaseJigger::useMenu(const NvkKeyWordManager& menu)
{
    m_keywords = menu;
    offerKeywords();
    setDispPromptText(m_keywords.getPrompt().str());
}

void nvkPipeBaseJigger::offerKeywords() { setKeywordList(m_keywords.keywordTable()); }

void nvkPipeBaseJigger::setItemState(const std::wstring& keyword, int state, bool on)
{
    m_keywords.setMenuItemState(keyword, state, on ? 1 : 0);
}

nvk3dBaseConstructData* nvkPipeBaseJigger::setNextItem(int item)
{
    auto* next = new nvkPipeConstructData();
    if (m_data) next->unitFactor = m_data->unitFactor;
    next->setBasicData(item);
    setNextData(next);
    if (m_construct) m_construct->addDataInstance(next);
    return next;
}

nvk3dBaseConstructData* nvkPipeBaseJigger::setNextAtPort(int item, AcDbObjectId part, int port, bool axisPoint)
{
    auto* next = new nvkPipeConstructData();
    if (m_data) *next = nvkPipeConstructData(*m_data);
    next->repeatCounter = 0;
    next->idList3 = m_joinedAdapters;
    nvkDbConnectedObject* object = nullptr;
    if (acdbOpenObject(object, part, AcDb::kForRead) == Acad::eOk) {
        if (const NvkAnschluss* p = object->getAnschluss(port)) {
            next->setBasicData(item, *p, part, port, axisPoint);
            next->startVec = p->getNormal();
        }
        object->close();
    }
    next->constructItem = item;
    setNextData(next);
    if (m_construct) m_construct->addDataInstance(next);
    return next;
}

void nvkPipeBaseJigger::adoptPreparedData(nvk3dBaseConstructData* prepared)
{
    if (!prepared) return;
    if (m_construct) m_construct->addDataInstance(prepared);
    m_joinedAdapters = prepared->idList3;
    setData(prepared);
}

int nvkPipeBaseJigger::setNextItemFromKeyword(const std::wstring& keyword)
{
    const int item = keywordToConstructItem(keyword);
    if (item < 0 || !m_data) return 0;
    // After a hose the group's last-used table is a hose table: a straight pipe goes back to a
    // straight table of the group, and without one the keyword is refused.
    if (item == kItemPipe && !nvkUseStraightPipeTableOfCurrentSet(m_data->connection.getDn())) {
        AfxMessageBox(nvkTubeplanText(nvkNoStraightPipeTableText()).c_str(), MB_OK | MB_ICONWARNING);
        return 0;
    }
    setNextData(m_data);
    m_data->setBasicData(item, m_data);
    return 1;
}

int nvkPipeBaseJigger::handleDragResult(int status)
{
    if (status == 0 || status == -1 || status == -3) return 4;
    if (status < 0) {
        setNextItem(kItemEnd);
        return 2;
    }
    const std::wstring keyword = keywordOf(status);
    if (keyword == L"Ende") {
        setNextItem(kItemEnd);
        return 2;
    }
    if (keyword == L"Zurück") {
        setNextItem(kItemBack);
        return 2;
    }
    if (setNextItemFromKeyword(keyword)) return 2;
    return 4;
}

int nvkPipeBaseJigger::checkFreeSpace(AcDbEntity* fitting, const AcGePoint3d& point, bool messages)
{
    if (!m_data) return 0;
    AcDbTransactionManager* manager = actrTransactionManager;
    if (!manager) return 0;
    ArxTransactionScope transaction(manager);
    nvkDbConnectedObject* previous = nullptr;
    if (transaction.transaction()->getObject(previous, m_data->connectionOwner, AcDb::kForWrite) != Acad::eOk) {
        transaction.commit();
        return 0;
    }
    const int port = m_data->connectionIndex;
    // A hose ends where its last path point is: that point is pulled to the fitting (its own
    // end moves would only check the new place). A hose that cannot give way moves as a whole.
    const bool hose = nvkDbFlexRohr::cast(previous) != nullptr;
    if (hose && nvkPullHoseEnd(previous, port, point)) {
        transaction.commit();
        return 1;
    }
    if (!hose && previous->isCatalogRecordCondition() == 0 && previous->ausschnitteAufAchse()) {
        const AcGePoint3d start = previous->startPoint();
        const AcGePoint3d end = previous->endPoint();
        int moved = 0;
        if (port == 0 && (start - end).dotProduct(point - end) > 0) moved = previous->moveStartPoint(point);
        else if (port == 1 && (end - start).dotProduct(point - start) > 0) moved = previous->moveEndPoint(point);
        if (moved) {
            transaction.commit();
            return 1;
        }
    }
    // Move the previous part as a whole and let its neighbours follow.
    const NvkAnschluss* prevPort = previous->getAnschluss(port);
    const AcGeVector3d shift = prevPort ? point - prevPort->getPosition() : AcGeVector3d(0, 0, 0);
    if (prevPort && shift.length() <= 1e-10) {
        transaction.commit();
        return 1;
    }
    AcGeMatrix3d move;
    move.setToTranslation(shift);
    if (prevPort && previous->transformBy(move) == Acad::eOk) {
        std::wstring message;
        if (stepServices().moveNeighbours(m_data->connectionOwner, shift, message)) {
            transaction.commit();
            return 1;
        }
    }
    if (messages) nvkJigMessage(L"Es ist nicht genügend Platz für die gewünschte Konstruktion vorhanden.");
    transaction.abort();
    if (messages && fitting && prevPort) {
        // The fitting stays joined to the unchanged previous part.
        AcGeMatrix3d back;
        back.setToTranslation(-shift);
        fitting->transformBy(back);
    }
    return 0;
}

int nvkPipeBaseJigger::checkFreeSpaceForFitting(nvkDbConnectedObject* fitting, int joiningPort)
{
    if (!m_data || !m_data->connected || !m_data->axisPoint) return 0;
    AcGePoint3d point = m_data->connection.getPosition();
    if (fitting) {
        if (const NvkAnschluss* p = fitting->getAnschluss(joiningPort)) point = p->getPosition();
    }
    return checkFreeSpace(fitting, point, true);
}

void nvkPipeBaseJigger::keepHeightChangeAsStep(const nvk3dBaseConstructData* before)
{
    // The riser (and the bend turning into it) stand for this step's part: a step back takes
    // them away and gives the previous part its length again, as for a placed part. Not kept,
    // the step back went past them to the part before and left them standing unjoined.
    nvk3dBaseConstructData* next = nextData();
    if (!next || next->getConstructItem() != kItemBend || next->connectionOwner.isNull()) return;
    if (m_data && m_data != before && !m_data->connectionOwner.isNull() &&
        m_data->connectionOwner != next->connectionOwner && !next->idList3.contains(m_data->connectionOwner))
        next->idList3.append(m_data->connectionOwner);
    for (int i = 0; i < m_joinedAdapters.length(); ++i)
        if (!next->idList3.contains(m_joinedAdapters[i])) next->idList3.append(m_joinedAdapters[i]);
    setAppendedId(next->connectionOwner);
}

void nvkPipeBaseJigger::dropAdaptersOfUnplacedStep()
{
    // A step that ends ("Ende", Escape, a cancelled dialog) or goes back with nothing placed
    // leaves nothing: the adapters its joining inserted (a counter flange, a transition) go
    // too, or every step back would leave another set. Adapters a step before inserted for a
    // part that was then chosen otherwise at its prompt are this step's as well: the step
    // starts at one of them (a placed part's adapters lie behind it, never at the step's start).
    // So does a REDO: the step it brings back comes with its own adapters at the same port,
    // and with nothing to redo the next-part choice starts only at a pipe, so the pass ends.
    if (!appendedId().isNull()) return;
    // No next step ends the pass as "Ende" does (a cancelled dialog, a refused tee connection).
    const int next = nextData() ? nextData()->getConstructItem() : kItemEnd;
    if (next != kItemBack && next != kItemEnd && next != kItemRedo) return;
    AcDbObjectIdArray unplaced = m_joinedAdapters;
    if (m_data && m_data->idList3.contains(m_data->connectionOwner))
        for (int i = 0; i < m_data->idList3.length(); ++i)
            if (!unplaced.contains(m_data->idList3[i])) unplaced.append(m_data->idList3[i]);
    setPartsErased(unplaced, true);
    m_joinedAdapters.setLogicalLength(0);
}

bool nvkPipeBaseJigger::familyUndoStep(nvk3dBaseConstructData* data, nvk3dBaseConstructData* record, bool makeRoom)
{
    setData(data);
    if (!record) return false;
    AcDbEntity* part = nullptr;
    if (acdbOpenObject(part, record->connectionOwner, AcDb::kForRead, true) != Acad::eOk) return false;
    part->close();
    AcDbObjectIdArray stepParts = record->idList3;
    stepParts.append(record->connectionOwner);
    setPartsErased(stepParts, true);
    if (makeRoom && data && data->axisPoint) checkFreeSpace(nullptr, data->connection.getPosition(), true);
    return true;
}

bool nvkPipeBaseJigger::familyRedoStep(nvk3dBaseConstructData* data, nvk3dBaseConstructData* record, bool makeRoom)
{
    setData(data);
    if (!record) return false;
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, record->connectionOwner, AcDb::kForRead, true) != Acad::eOk) return false;
    AcGePoint3d start = part->startPoint();
    part->close();
    AcDbObjectIdArray stepParts = record->idList3;
    stepParts.append(record->connectionOwner);
    // The previous part goes back to where the step joined it: the port linked to it (a
    // flange joins with its far port, not at its start point).
    if (data) {
        for (int i = 0; i < stepParts.length(); ++i) {
            nvkDbConnectedObject* stepPart = nullptr;
            if (acdbOpenObject(stepPart, stepParts[i], AcDb::kForRead, true) != Acad::eOk) continue;
            for (int p = 0; p < stepPart->anschlussAnzahl(false); ++p) {
                const NvkAnschluss* port = stepPart->getAnschluss(p);
                if (port && port->getConBauteilId() == data->connectionOwner && port->getConAnsNr() == data->connectionIndex)
                    start = port->getPosition();
            }
            stepPart->close();
        }
    }
    setPartsErased(stepParts, false);
    if (makeRoom && data && data->axisPoint) {
        // With the part as the fitting, a failed check moves it back onto the unchanged previous part.
        AcDbEntity* fitting = nullptr;
        if (acdbOpenObject(fitting, record->connectionOwner, AcDb::kForWrite) == Acad::eOk) {
            checkFreeSpace(fitting, start, true);
            fitting->close();
        } else {
            checkFreeSpace(nullptr, start, true);
        }
    }
    return true;
}

bool nvkPipeBaseJigger::connectToSnappedAnschluss()
{
    m_snapJoinPart = AcDbObjectId();
    m_snapJoinPort = -1;
    SolidbaseDbData* dbData = SolidbaseDbData::instance();
    NvkAnschluss* snapped = nullptr;
    AcDbObjectId target;
    int targetPort = -1;
    if (!dbData || !dbData->getAnschlussSnappingData(snapped, target, targetPort) || !snapped) return false;
    nvkDbConnectedObject* pipe = nvkDbConnectedObject::cast(entity());
    if (!pipe || pipe->anschlussAnzahl(false) < 2) return false;
    const NvkAnschluss* end = pipe->getAnschluss(1);
    // Only a connection that faces the pipe's end is joined; any other point the run goes on from.
    if (!end || !end->fitsLage(*snapped)) return false;
    std::vector<nvkDbConnectedObject*> chain;
    std::wstring reason;
    AcGePoint3d pipeEnd = end->getPosition();
    if (!nvkJigChainSearch(pipe, 1, target, targetPort, chain, pipeEnd, reason)) {
        nvkDropChainNotFound(chain, reason);
        return false;
    }
    if (chain.empty()) {
        m_snapJoinPart = target;
        m_snapJoinPort = targetPort;
        return true;
    }
    // The pipe ends where the chain begins.
    if (!pipe->moveEndPoint(pipeEnd)) {
        nvkDropChainPipeTooShort(chain);
        return false;
    }
    nvkAppendChain(chain, target, pipeEnd, m_snapJoinPart, m_snapJoinPort);
    return true;
}

bool nvkPipeBaseJigger::joinSnappedEnd(AcDbObjectId pipeId)
{
    if (m_snapJoinPart.isNull() || pipeId.isNull()) return false;
    const bool joined = nvkJoinPorts(pipeId, 1, m_snapJoinPart, m_snapJoinPort);
    m_snapJoinPart = AcDbObjectId();
    m_snapJoinPort = -1;
    return joined;
}
