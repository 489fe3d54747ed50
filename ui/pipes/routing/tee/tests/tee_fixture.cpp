#include "tee_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcRxClass.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "TestDrawing.h"
#include "TubeplanDialogs.h"
#include "WinMessageBox.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkPipeBaseJigger.h"
#include "nvkPipeJigHooks.h"
#include "nvkTeeConnection.h"
#include "nvkTubeplanSettings.h"
#include "nvkUebergangSearch.h"

int TeeFixture::autoConnectCalls = 0;
int TeeFixture::fixInserts = 0;

namespace {

// Sets the tee into the pipe where it lies: the pipe ends at the tee's nearer run port, a new
// piece runs from the other run port to the pipe's old end, and the ports are joined.
AcDbObjectId fixInsertDouble(AcDbEntity* entity, const std::wstring&, AcDbObjectId pipeId, bool)
{
    ++TeeFixture::fixInserts;
    auto* tee = nvkDbTStueck::cast(entity);
    if (!tee) return AcDbObjectId();
    AcDbObjectId teeId = tee->objectId();
    const bool resident = !teeId.isNull();
    if (!resident) teeId = nvkAppendToModelSpace(tee);
    else tee->close();
    AcDbObjectId pieceId;
    {
        AcDbObjectPointer<nvkDbRohr> pipe(pipeId, AcDb::kForWrite);
        AcDbObjectPointer<nvkDbTStueck> t(teeId, AcDb::kForRead);
        if (pipe.openStatus() != Acad::eOk || t.openStatus() != Acad::eOk) return AcDbObjectId();
        const AcGePoint3d start = pipe->startPoint(), end = pipe->endPoint();
        AcGePoint3d a = t->getAnschluss(0)->getPosition(), b = t->getAnschluss(1)->getPosition();
        if (a.distanceTo(start) > b.distanceTo(start)) std::swap(a, b);
        auto* piece = static_cast<nvkDbRohr*>(pipe->clone());
        piece->getAnschluss(0)->clearConnection();
        piece->getAnschluss(1)->clearConnection();
        pipe->setGeometry(start, a, AcGeVector3d::kZAxis);
        piece->setGeometry(b, end, AcGeVector3d::kZAxis);
        pieceId = nvkAppendToModelSpace(piece);
    }
    AcDbObjectPointer<nvkDbTStueck> t(teeId, AcDb::kForWrite);
    AcDbObjectIdArray both;
    both.append(pipeId);
    both.append(pieceId);
    t->establishConnectionsFor(both);
    if (resident) {
        // The caller keeps its own pointer open: reopen it for the caller.
        t.close();
        nvkDbTStueck* again = nullptr;
        acdbOpenObject(again, teeId, AcDb::kForWrite);
    }
    return teeId;
}

int autoConnectDouble(AcDbObjectId, int, AcDbObjectId, int)
{
    ++TeeFixture::autoConnectCalls;
    return 1;
}

AcDbObjectId startInsertDouble(AcDbEntity* tee, const std::wstring&, AcDbObjectId, bool)
{
    return nvkAppendToModelSpace(tee);
}

}  // namespace

TeeFixture::TeeFixture()
{
    // A settings folder of its own: values other sessions saved must not steer the tests.
    std::string pattern = (std::filesystem::temp_directory_path() / "tpteeXXXXXX").string();
    ::setenv("XDG_CONFIG_HOME", ::mkdtemp(pattern.data()), 1);
    NORVAKVARS::resetSession();
    clearUebergangSearchCache();
    nvkResetTeeConnectionSeams();
    nvkResetPipeJigHooks();
    nvkMessageBoxes::clearAnswers();
    nvkMessageBoxes::clearRecords();
    HostInput::instance().clear();
    autoConnectCalls = fixInserts = 0;
    setId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    drawing.setCurrentPartsSet(L"RWB_STAHL_PN16");
    teeRow = TestDrawing::row(drawing.table(setId, L"RWB_TSTUECK"), {100, 100, 100});
    bend45Row = TestDrawing::row(drawing.table(setId, L"RWB_BOGEN45_3D"), 100);
    NORVAKVARS* vars = GetNorvakVarsPtr();
    nvkTubeplanInitConfigVars(vars);
    nvkTubeplanInitDrawingVars(vars);
    nvkTubeplanInitDialogVars(vars);
    registerTubeplanDialogResources(nullptr);
    answerDialogWith(L"27260 click IDOK");
    nvkTeeConnectionServices& s = nvkTeeConnectionSeams();
    s.startFixInsert = &fixInsertDouble;
    s.startInsert = &startInsertDouble;
    s.autoConnect = &autoConnectDouble;
    mainPipe = addPipe(100, AcGePoint3d(0, 0, 0), AcGePoint3d(4000, 0, 0));
}

TeeFixture::~TeeFixture()
{
    nvkDialogs::clearActions();
    nvkResetTeeConnectionSeams();
    nvkResetPipeJigHooks();
    HostInput::instance().clear();
}

AcDbObjectId TeeFixture::addPipe(double dn, const AcGePoint3d& start, const AcGePoint3d& end)
{
    auto* p = new nvkDbRohr();
    p->setObjZeinh(1.0);
    p->setDimensions(TestDrawing::row(drawing.table(setId, pipeTable), dn));
    const AcGeVector3d dir = (end - start).normal();
    p->setGeometry(start, end, dir.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kXAxis : AcGeVector3d::kZAxis);
    p->setSystemDruckAt(0, 6.0);
    p->setSystemDruckAt(1, 6.0);
    return addToModelSpace(drawing.db(), p);
}

void TeeFixture::answerDialogWith(const wchar_t* action)
{
    nvkDialogs::clearActions();
    for (int i = 0; i < kDialogAnswers; ++i) nvkDialogs::queueAction(action);
}

int TeeFixture::dialogsShown() const
{
    return kDialogAnswers - static_cast<int>(nvkDialogs::pendingActions());
}

nvk3dBaseConstructData TeeFixture::portOf(AcDbObjectId part, int port) const
{
    nvk3dBaseConstructData data;
    AcDbObjectPointer<nvkDbConnectedObject> owner(part, AcDb::kForRead);
    if (owner.openStatus() == Acad::eOk) data.setBasicData(0, *owner->getAnschluss(port), part, port, false);
    data.connected = true;
    return data;
}

std::vector<AcDbObjectId> TeeFixture::liveIds() const
{
    std::vector<AcDbObjectId> ids;
    AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForRead);
    if (space.openStatus() != Acad::eOk) return ids;
    for (const AcDbObjectId& id : space->entityIds())
        if (!id.isErased()) ids.push_back(id);
    return ids;
}

std::wstring TeeFixture::handleOf(AcDbObjectId id)
{
    return id.handle().text();
}

std::string TeeFixture::unjoinedPort(const std::vector<AcDbObjectId>& parts)
{
    for (const AcDbObjectId& id : parts) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        if (part.openStatus() != Acad::eOk) return "a part does not open";
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
            const NvkAnschluss* port = part->getAnschluss(i);
            std::ostringstream where;
            const std::wstring name = part->isA()->name();
            where << std::string(name.begin(), name.end()) << " port " << i;
            if (!port->isConnected()) return where.str() + " is free";
            AcDbObjectPointer<nvkDbConnectedObject> partner(port->getConBauteilId(), AcDb::kForRead);
            if (partner.openStatus() != Acad::eOk) return where.str() + ": partner does not open";
            const NvkAnschluss* other = partner->getAnschluss(port->getConAnsNr());
            if (!other) return where.str() + ": partner port missing";
            if (!port->fitsLage(*other)) return where.str() + ": partner port not on it";
            if (other->getConBauteilId() != id || other->getConAnsNr() != i)
                return where.str() + ": partner does not point back";
        }
    }
    return "";
}
