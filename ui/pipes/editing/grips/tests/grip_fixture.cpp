/*
 * Builds the drawing and catalogue data that grip tests work on, and drives grip editing from
 * queued text answers. SetUp loads the sample parts set, registers the grip functions and empties
 * the process-wide queues and records; TearDown undoes the registration. The add helpers each
 * place one part in model space and return its id, which the reading helpers open, query and close
 * again, so that a test can check that nothing stays open. ConstructionSettings adds the module
 * settings needed to continue a construction and removes them in reverse order.
 */
#include "grip_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "AcDbObjectPointer.h"
#include "CGripUtil.h"
#include "GripEditor.h"
#include "HostInput.h"
#include "NvkAnschluss.h"
#include "NvkBasisBauteilEditing.h"
#include "NORVAKVARS.h"
#include "NvkKeyWordManager.h"
#include "WinMessageBox.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "joining_fixture.h"
#include "nvkDbUebergang.h"
#include "nvkJigSettings.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanSettings.h"
#include "nvkGripMenus.h"
#include "nvkPartsDataDict.h"
#include "nvkPipeGrips.h"

namespace {
// Counts on across all tests of the process and is never reset, so two bend tables built in one
// test never share a name.
int g_tableNumber = 0;
}

// A failed set load returns from here at once. googletest then skips the test body but still calls
// TearDown, where builtSet is still null and deleting it does nothing.
void GripTest::SetUp()
{
    sampleSet = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    ASSERT_FALSE(sampleSet.isNull());
    builtSet = new BuiltPartsSet(drawing.db(), L"GRIP_BENDS");
    nvkPipeGripsAttach();
    NvkBasisBauteilEditing::reset();
    nvkMessageBoxes::clearAnswers();
    nvkMessageBoxes::clearRecords();
    HostInput::instance().clear();
    // The drag mode is a global that outlives the fixture; a test that stopped early with mode 1
    // or 2 must not change how the next one drags.
    bogenGripMode = 0;
}

void GripTest::TearDown()
{
    nvkPipeGripsDetach();
    NvkBasisBauteilEditing::reset();
    nvkMessageBoxes::clearAnswers();
    HostInput::instance().clear();
    // Deleted here because drawing, a member of the fixture, is destroyed only after TearDown, so
    // the database handed to the set still exists.
    delete builtSet;
}

AcDbObjectId GripTest::fixedBendTable(const std::vector<double>& angles)
{
    const AcDbObjectId table = builtSet->addTable(new nvkDbBogenDataDict(), L"BOGEN_" + std::to_wstring(++g_tableNumber),
                                                  1, 1, 1, 40, 2);
    // Makes a new record on each call, as each row needs its own. A DN other than 50 gets the DN
    // 65 measures.
    auto row = [](double dn) {
        auto* r = new nvkDbBogenDataDictRecord();
        r->durchmesser = dn == 50 ? 60.3 : 76.1;
        r->bogenRadius = dn == 50 ? 76 : 95;
        r->wandstaerke = 2.9;
        r->winkelVariabel = 0;
        return r;
    };
    // The rows go in as given and are not sorted; the tests of the angle list and of the angle
    // drag depend on that order.
    for (double a : angles) BuiltPartsSet::addRow(table, row(50), 50, a);
    BuiltPartsSet::addRow(table, row(65), 65, 90);
    return table;
}

AcDbObjectId GripTest::variableBendTable()
{
    const AcDbObjectId table = builtSet->addTable(new nvkDbBogenDataDict(), L"BOGENV_" + std::to_wstring(++g_tableNumber),
                                                  1, 1, 1, 40, 1);
    for (double dn : {50.0, 65.0}) {
        auto* r = new nvkDbBogenDataDictRecord();
        r->durchmesser = dn == 50 ? 60.3 : 76.1;
        r->bogenRadius = dn == 50 ? 76 : 95;
        r->wandstaerke = 2.9;
        // This flag separates a bend of free angle from the fixed rows above, which set 0 and
        // carry an angle as second key.
        r->winkelVariabel = 1;
        BuiltPartsSet::addRow(table, r, dn);
    }
    return table;
}

AcDbObjectId GripTest::addPipe(double dn, const AcGePoint3d& start, const AcGePoint3d& end)
{
    auto* pipe = new nvkDbRohr();
    pipe->setDimensions(TestDrawing::row(drawing.table(sampleSet, L"RWB_ROHR"), dn));
    const AcGeVector3d d = end - start;
    // The normal must not lie along the pipe. A pipe from 0,0,0 to 0,0,1000 therefore takes the Y
    // axis; one in the XY plane takes Z, which also faces the default view of gripsOf.
    pipe->setGeometry(start, end, d.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis);
    return addToModelSpace(drawing.db(), pipe);
}

AcDbObjectId GripTest::addBend(AcDbObjectId row, const AcGePoint3d& start, double angleDegrees)
{
    auto* bend = new nvkDbBogen();
    // The bend takes radians, so 90 degrees go in as about 1.5708.
    bend->setDataWithStartPoint(row, start, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                angleDegrees * 3.14159265358979323846 / 180.0);
    return addToModelSpace(drawing.db(), bend);
}

AcDbObjectId GripTest::addTee(const AcGePoint3d& axisPoint)
{
    auto* tee = new nvkDbTStueck();
    // Placed by its axis point, unlike the parts below, which are placed by their start point; the
    // ports of the tee lie away from the point given.
    tee->setDataWithAxisPoint(TestDrawing::row(drawing.table(sampleSet, L"RWB_TSTUECK"), {50, 50, 50}), axisPoint,
                              AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0);
    return addToModelSpace(drawing.db(), tee);
}

AcDbObjectId GripTest::addReducer(const AcGePoint3d& start)
{
    auto* part = new nvkDbUebergang();
    part->setDataWithStartPoint(TestDrawing::row(drawing.table(sampleSet, L"RWB_RED_KONZ"), {50, 40}), start,
                                AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0);
    return addToModelSpace(drawing.db(), part);
}

AcDbObjectId GripTest::addFlange(const AcGePoint3d& start)
{
    auto* part = new nvkDbFlansch();
    part->setDataWithStartPoint(TestDrawing::row(drawing.table(sampleSet, L"RWB_FLANSCH_PN16"), 50), start,
                                AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    return addToModelSpace(drawing.db(), part);
}

AcDbObjectId GripTest::addEndPart(const AcGePoint3d& start)
{
    auto* part = new nvkDbEndbauteil();
    part->setDataWithStartPoint(TestDrawing::row(drawing.table(sampleSet, L"RWB_BLINDFLANSCH_PN16"), 50), start,
                                AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    return addToModelSpace(drawing.db(), part);
}

AcDbObjectId GripTest::addFlexPipe(const std::vector<AcGePoint3d>& points)
{
    auto* pipe = new nvkDbFlexRohr();
    AcGePoint3dArray path;
    for (const AcGePoint3d& p : points) path.append(p);
    pipe->setGeometry(path, AcGeVector3d::kXAxis, AcGeVector3d::kXAxis);
    return addToModelSpace(drawing.db(), pipe);
}

// Copies what the tests need out of each grip record, so the results stay usable after the grip
// data is deleted. A part that cannot be opened and a part that shows no grips both give an empty
// list.
std::vector<GripTest::Grip> GripTest::gripsOf(AcDbObjectId id, const AcGeVector3d& view)
{
    std::vector<Grip> result;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) return result;
    AcDbGripDataPtrArray grips;
    entity->getGripPoints(grips, 1.0, 5, view, 0);
    entity->close();
    for (AcDbGripData* data : grips) {
        CGripUtil* record = CGripUtil::fromAppData(data->appData());
        Grip g;
        // A grip without a record of its own keeps the defaults of Grip, with an empty name, and
        // still counts in the list.
        if (record) {
            g.name = record->gripName;
            g.kind = record->kind;
            g.base = record->basePoint;
            g.direction = record->glyphDirection;
            g.normal = record->glyphNormal;
            g.colour = record->gripColor.color();
            g.hasDimensions = record->dimensionFunc != nullptr;
            g.hasValue = record->valueFunc != nullptr;
            g.hasStatus = record->statusFunc != nullptr;
        }
        g.point = data->gripPoint();
        result.push_back(g);
        delete data;
    }
    return result;
}

std::wstring GripTest::menuOf(AcDbObjectId id, const std::wstring& gripName)
{
    CGripUtil record(gripName, id);
    return nvkMakeGripMenu(&record).text;
}

int GripTest::gripEdit(AcDbObjectId id, const std::wstring& gripName, const std::vector<std::wstring>& answers)
{
    // Answers left over from an earlier edit would otherwise be read as the first ones of this
    // edit.
    HostInput::instance().clear();
    for (const std::wstring& a : answers) HostInput::instance().push(a);
    return arxGripEdit(id, gripName);
}

double GripTest::pipeLength(AcDbObjectId id) const
{
    nvkDbRohr* pipe = nullptr;
    // Opening by the pipe class also fails for other parts; -1 can match no real length.
    if (acdbOpenObject(pipe, id, AcDb::kForRead) != Acad::eOk) return -1;
    const double length = pipe->startPoint().distanceTo(pipe->endPoint());
    pipe->close();
    return length;
}

AcGePoint3d GripTest::connectionAt(AcDbObjectId id, int port) const
{
    AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
    const NvkAnschluss* p = part.openStatus() == Acad::eOk ? part->getAnschluss(port) : nullptr;
    // The far-off point stands for a part or port that is not there, so a comparison with a real
    // position fails instead of passing by chance.
    return p ? p->getPosition() : AcGePoint3d(-1e9, 0, 0);
}

AcDbObjectId GripTest::partnerAt(AcDbObjectId id, int port) const
{
    AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
    const NvkAnschluss* p = part.openStatus() == Acad::eOk ? part->getAnschluss(port) : nullptr;
    // Gives the id as the link holds it, without checking that the partner still lives: an erased
    // neighbour is returned too.
    return p ? p->getConBauteilId() : AcDbObjectId();
}

double GripTest::dnOf(AcDbObjectId id) const
{
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) return -1;
    // Only port 0 is read, so for a part with unequal ends this is the size at its start.
    const NvkAnschluss* port = part->getAnschluss(0);
    const double dn = port ? port->getDn() : -1;
    part->close();
    return dn;
}

ConstructionSettings::ConstructionSettings(AcDbObjectId setId)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tpgripsXXXXXX").string();
    // mkdtemp writes the final name over the six X in place, which is why pattern is a modifiable
    // string and not a literal.
    m_home = ::mkdtemp(pattern.data());
    ::setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
    NORVAKVARS::resetSession();
    m_vars = new NORVAKVARS();
    // The accessor gives a reference to the module's pointer. It is set before the three declaring
    // calls, and the joining scope is created only once the settings are complete.
    nvkTubeplanVars() = m_vars;
    nvkTubeplanInitConfigVars(m_vars);
    nvkTubeplanInitDrawingVars(m_vars);
    nvkTubeplanInitDialogVars(m_vars);
    m_joining = new RealJoiningScope(setId, 16.0, 50.0);
    nvkJigSetSetting(L"TRASSE_GEN", 0);
}

ConstructionSettings::~ConstructionSettings()
{
    delete m_joining;
    // Cleared before the delete, so the module never holds a pointer to freed settings.
    nvkTubeplanVars() = nullptr;
    delete m_vars;
    NORVAKVARS::resetSession();
    std::error_code ignored;
    // The overload with an error code reports a failed removal instead of throwing, which in a
    // destructor would end the program.
    std::filesystem::remove_all(m_home, ignored);
}
