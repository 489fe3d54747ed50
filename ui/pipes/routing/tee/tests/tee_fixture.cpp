/*
 * Gives each tee test a fresh drawing on top of cleared shared state, and helpers to add pipes,
 * script the dialog and check the joints afterwards. The constructor first empties what an earlier
 * test may have left behind, then loads the parts set, then the settings, and adds the main pipe
 * last. The scripted dialog answers, the host input and the call counter are shared by the whole
 * process, so two fixtures alive at once would disturb each other.
 */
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
#include "nvkTeeConnection.h"
#include "nvkTubeplanSettings.h"
#include "nvkUebergangSearch.h"

int TeeFixture::autoConnectCalls = 0;

namespace {

// Stands in for the real automatic connection: it joins nothing, leaves the text argument as it
// was and returns 1 on each call, so a test sees only that the fallback was reached and how often.
int autoConnectDouble(AcDbObjectId, int, AcDbObjectId, int, std::wstring&)
{
    ++TeeFixture::autoConnectCalls;
    return 1;
}

}  // namespace

TeeFixture::TeeFixture()
{
    // A settings folder of its own: values other sessions saved must not steer the tests.
    std::string pattern = (std::filesystem::temp_directory_path() / "tpteeXXXXXX").string();
    ::setenv("XDG_CONFIG_HOME", ::mkdtemp(pattern.data()), 1);
    // The session is reset only after the settings folder has been redirected, and the variables
    // are filled again further down, once the parts set is current.
    NORVAKVARS::resetSession();
    clearUebergangSearchCache();
    nvkMessageBoxes::clearAnswers();
    nvkMessageBoxes::clearRecords();
    HostInput::instance().clear();
    autoConnectCalls = 0;
    // The row look-ups below and addPipe go through setId, so the set has to be loaded before
    // them.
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
    teeServices.connectPorts = &autoConnectDouble;
    mainPipe = addPipe(100, AcGePoint3d(0, 0, 0), AcGePoint3d(4000, 0, 0));
}

TeeFixture::~TeeFixture()
{
    // Answers that were queued but not used would otherwise be taken by dialogs of the next test.
    nvkDialogs::clearActions();
    HostInput::instance().clear();
}

// Looks up the catalogue row for dn in the table named by pipeTable, so a test can change that
// member first to get another kind of pipe. The two points must differ, because the direction
// between them is normalised.
AcDbObjectId TeeFixture::addPipe(double dn, const AcGePoint3d& start, const AcGePoint3d& end)
{
    auto* p = new nvkDbRohr();
    p->setObjZeinh(1.0);
    p->setDimensions(TestDrawing::row(drawing.table(setId, pipeTable), dn));
    const AcGeVector3d dir = (end - start).normal();
    // The reference direction must not run along the pipe. The main pipe lies along X and gets the
    // Z axis; a vertical pipe is parallel to Z and gets the X axis instead.
    p->setGeometry(start, end, dir.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kXAxis : AcGeVector3d::kZAxis);
    p->setSystemDruckAt(0, 6.0);
    p->setSystemDruckAt(1, 6.0);
    return addToModelSpace(drawing.db(), p);
}

void TeeFixture::answerDialogWith(const wchar_t* action)
{
    // Clearing first drops the rest of an earlier script, which also restarts the count of
    // dialogsShown at zero.
    nvkDialogs::clearActions();
    for (int i = 0; i < kDialogAnswers; ++i) nvkDialogs::queueAction(action);
}

int TeeFixture::dialogsShown() const
{
    // Counts by what is missing from the queue: with 61 of the 64 answers still pending, three
    // dialogs have come. This holds while each dialog takes one action and the test queues none of
    // its own.
    return kDialogAnswers - static_cast<int>(nvkDialogs::pendingActions());
}

// The port index must exist on the part, since its pointer is dereferenced directly. If the part
// does not open, the basic data stays at its defaults, yet the result is still marked connected.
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
    // An empty list can therefore also mean that model space did not open.
    if (space.openStatus() != Acad::eOk) return ids;
    for (const AcDbObjectId& id : space->entityIds())
        if (!id.isErased()) ids.push_back(id);
    return ids;
}

std::wstring TeeFixture::handleOf(AcDbObjectId id)
{
    return id.handle().text();
}

// Walks parts and ports in the given order and stops at the first failure, each check making the
// next one possible: joined, partner opens, partner port exists, position fits, link returns. An
// empty list of parts passes.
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
            // Catches links set on one side only: if port 1 of this part names port 0 of its
            // partner, that port 0 must name this part and port 1.
            if (other->getConBauteilId() != id || other->getConAnsNr() != i)
                return where.str() + ": partner does not point back";
        }
    }
    return "";
}
