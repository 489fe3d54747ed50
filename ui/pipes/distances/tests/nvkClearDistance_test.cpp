// The clear distance of a part to a wall, a pipe, a bend, another medium part and anything else,
// from the tables and as typed by the user.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>

#include "AcDbBlockTableRecord.h"
#include "AcDbLine.h"
#include "AcRx.h"
#include "DialogAutomation.h"
#include "NORVAKVARS.h"
#include "TestDrawing.h"
#include "WinMessageBox.h"
#include "nvkPartsDataDict.h"
#include "nvkAbstandsTabellenManager.h"
#include "nvkDbBogen.h"
#include "nvkDbFlansch.h"
#include "nvkDbRohr.h"
#include "nvkStraightPipeRecipe.h"
#include "nvkTubeplanModule.h"

namespace {

using EntryPoint = AcRx::AppRetCode (*)(AcRx::AppMsgCode, void*);

// Tubecore's own entry (the test links Tubeplan too, which has one of the same name).
void initTubecore()
{
    // The entry may run once per process, while the fixture is built for each test. The flag is
    // set only at the end, so after a failed assertion the next test tries again.
    static bool done = false;
    if (done) return;
    // RTLD_NOLOAD gives a handle only to a module that is already loaded and never brings in
    // another one. Looking up the symbol through this handle picks the entry of this module and
    // not the one of the same name in Tubeplan.
    void* module = dlopen(NORVAK_MODULE_DIR "/Tubecore.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto entry = reinterpret_cast<EntryPoint>(dlsym(module, "acrxEntryPoint"));
    ASSERT_NE(entry, nullptr);
    entry(AcRx::kInitAppMsg, nullptr);
    done = true;
}

// As a base class of the fixture this is constructed before the fixture's members, so Tubecore is
// initialised before m_drawing comes into being. The assertions sit in a free function because
// googletest's ASSERT macros return from the function and cannot be used in a constructor.
struct TubecoreFirst {
    TubecoreFirst() { initTubecore(); }
};

// Takes over the entity. If model space does not open, the entity is deleted and a null id
// returned; otherwise it is handed to the drawing and closed, and callers go on with the id alone.
AcDbObjectId appendToModelSpace(AcDbDatabase* db, AcDbEntity* entity)
{
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        return id;
    }
    space->appendAcDbEntity(id, entity);
    space->close();
    entity->close();
    return id;
}

class ClearDistanceTest : public testing::Test, private TubecoreFirst {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "cleardistXXXXXX").string();
        m_folder = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        NORVAKVARS::resetSession();
        m_vars = std::make_unique<NORVAKVARS>();
        nvkTubeplanVars() = m_vars.get();
        // The code under test asks the one shared instance and not a store passed to it, so that
        // instance is pointed at this test's settings and folder before the default table is
        // added.
        nvkAbstandsTabellenManager* store = nvkAbstandsTabellenManager::instance();
        store->setSettings(m_vars.get());
        store->loadFromFile((m_folder / "distTable.prd").wstring());
        store->reload();
        store->newTabelle();  // the default table, the fallback of every parts set
        // The last typed answer and the queue of dialog actions outlive a test, so both are put
        // back before the next one.
        nvkLastManualDistance() = nvkManualDistanceAnswer();
        nvkDialogs::clearActions();

        const AcDbObjectId set = m_drawing.loadSampleSet(L"RWB_STAHL_PN16");
        ASSERT_FALSE(set.isNull());
        m_pipeRow = TestDrawing::row(m_drawing.table(set, L"RWB_ROHR"), 50);
        ASSERT_FALSE(m_pipeRow.isNull());
        m_bendTable = m_drawing.table(set, L"RWB_BOGEN90_3D");
        m_flangeRow = TestDrawing::row(m_drawing.table(set, L"RWB_FLANSCH_PN16"), 50);
    }
    // The module variable and the shared store hold plain pointers to m_vars. They are set to null
    // first, so that neither points to a deleted object once m_vars is reset.
    void TearDown() override
    {
        nvkDialogs::clearActions();
        nvkTubeplanVars() = nullptr;
        nvkAbstandsTabellenManager::instance()->setSettings(nullptr);
        m_vars.reset();
        NORVAKVARS::resetSession();
        std::filesystem::remove_all(m_folder);
    }

    // Draws a straight pipe of DN 50, 2000 long, parallel to the X axis at height y. EXPECT is
    // used because ASSERT cannot leave a function that returns a value.
    AcDbObjectId pipe(double insulation, double y = 0)
    {
        nvkStraightPipeValues spec;
        spec.row = m_pipeRow;
        spec.isostaerke = insulation;
        spec.start = AcGePoint3d(0, y, 0);
        spec.end = AcGePoint3d(2000, y, 0);
        auto* part = new nvkDbRohr();
        EXPECT_EQ(nvkApplyStraightPipeValues(*part, spec), 1);
        return appendToModelSpace(m_drawing.db(), part);
    }
    // Draws a 90 degree bend of DN 50. The row is looked up by size and angle, and the same angle
    // is passed again in radians as pi / 2.
    AcDbObjectId bend()
    {
        nvkPartsDataDict* table = nullptr;
        AcDbObjectId row;
        if (acdbOpenObject(table, m_bendTable, AcDb::kForRead) == Acad::eOk) {
            row = table->getAt(50, 90);
            table->close();
        }
        auto* part = new nvkDbBogen();
        part->setObjZeinh(1.0);
        part->setDataWithStartPoint(row, AcGePoint3d(0, 500, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                    3.14159265358979323846 / 2);
        return appendToModelSpace(m_drawing.db(), part);
    }
    AcDbObjectId flange()
    {
        auto* part = new nvkDbFlansch();
        part->setObjZeinh(1.0);
        part->setDataWithStartPoint(m_flangeRow, AcGePoint3d(0, 900, 0), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        return appendToModelSpace(m_drawing.db(), part);
    }
    AcDbObjectId line() { return appendToModelSpace(m_drawing.db(), new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))); }

    double distance(AcDbObjectId partId, AcDbObjectId reference)
    {
        AcDbEntity* part = nullptr;
        // A part that does not open gives -1. No case expects that value, so it cannot be mistaken
        // for the 0 that getClearDistance gives when there is no distance.
        if (acdbOpenObject(part, partId, AcDb::kForRead) != Acad::eOk) return -1;
        const double result = nvkAbstandsTabellenManager::getClearDistance(part, reference);
        part->close();
        return result;
    }
    // Half the outer diameter of a pipe or the pipe radius of a bend, and 0 for other parts. The
    // expected values are built from it, so the tests do not repeat the bend's catalogue size.
    static double outerRadius(AcDbObjectId id)
    {
        nvkDbMediumObject* part = nullptr;
        double radius = 0;
        if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) return 0;
        if (auto* pipe = nvkDbRohr::cast(part)) radius = pipe->durchmesser() / 2;
        if (auto* bendPart = nvkDbBogen::cast(part)) radius = bendPart->rohrRadius();
        part->close();
        return radius;
    }

    std::filesystem::path m_folder;
    std::unique_ptr<NORVAKVARS> m_vars;
    TestDrawing m_drawing;
    AcDbObjectId m_pipeRow, m_bendTable, m_flangeRow;
};

}  // namespace

TEST_F(ClearDistanceTest, FromTheTablesForEachKindOfReference)
{
    const AcDbObjectId bare = pipe(0);
    const double h = outerRadius(bare);
    ASSERT_NEAR(h, 30.15, 1e-9);  // DN 50 steel, 60.3 mm
    const AcDbObjectId insulated = pipe(30, 300);
    const AcDbObjectId otherPipe = pipe(0, 600);
    const AcDbObjectId bendPart = bend();
    const AcDbObjectId flangePart = flange();
    const AcDbObjectId wall = line();
    // This line is erased below while its id is kept, which yields a reference that is not null
    // and yet cannot be opened.
    const AcDbObjectId erased = line();
    {
        AcDbEntity* gone = nullptr;
        ASSERT_EQ(acdbOpenObject(gone, erased, AcDb::kForWrite), Acad::eOk);
        gone->erase();
        gone->close();
    }
    // Pipe to pipe (both bare): 7 % x 60.3 + 100 + 10 % x 60.3 = 110.25, raised to 120; axis
    // 30.15 + 120 + 30.15 = 180.3, up to 181, less the reference's 30.15.
    const double pipeToPipe = std::ceil(h + 120 + h) - h;
    struct Case {
        const char* name;
        AcDbObjectId part, reference;
        double expected;
    };
    // For the bare pipe and a wall, 120 clear plus the radius 30.15 is 150.15, and 150 is
    // expected. With the flange as reference the same sum is rounded up to 151. The insulated pipe
    // beside a bare one gives 30.15 + 120 + 30 + 30.15 = 210.3, up to 211, less 30.15, which is
    // 180.85.
    const Case cases[] = {
        {"no reference: wall axis distance", bare, AcDbObjectId(), 150},
        {"insulated pipe, no reference", insulated, AcDbObjectId(), 140},
        {"pipe reference", bare, otherPipe, pipeToPipe},
        {"bend reference", bare, bendPart, std::ceil(h + 120 + outerRadius(bendPart)) - outerRadius(bendPart)},
        {"other medium part: wall clear distance plus half the pipe", bare, flangePart, std::ceil(120 + h)},
        {"any other entity: a wall", bare, wall, 150},
        {"reference that does not open", bare, erased, 0},
        {"part that is no connected part", wall, otherPipe, 0},
        // One insulated and one bare pipe use the bare group; the insulation is added on the axis.
        {"insulated pipe beside a bare one", insulated, otherPipe, std::ceil(h + 120 + 30 + h) - h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(distance(c.part, c.reference), c.expected, 1e-9);
    }
}

TEST_F(ClearDistanceTest, WithoutTablesTheUserTypesTheDistance)
{
    // With this setting at 0 the tables are left aside and getClearDistance opens the input
    // dialog, although the fixture has made a table.
    m_vars->set(L"3DT_USE_DEFAULT_DISTANCES", 0, VST_CONFIG);
    const AcDbObjectId bare = pipe(0);
    const AcDbObjectId otherPipe = pipe(0, 600);
    const double h = 30.15;
    struct Case {
        const char* name;
        const wchar_t* value;  // null: Cancel
        int clear;
        AcDbObjectId reference;
        double expected;
    };
    // A clear distance is turned into an axis distance and rounded up; an axis distance is taken
    // as typed. For 200 clear to a wall this is 230.15, up to 231. To a pipe it is 260.3, up to
    // 261, less 30.15, which is 230.85. An axis distance of 200 to a pipe gives 200 - 30.15 =
    // 169.85.
    const Case cases[] = {
        {"clear distance to a wall", L"200", 1, AcDbObjectId(), std::ceil(h + 200)},
        {"axis distance to a wall", L"200", 0, AcDbObjectId(), 200},
        {"clear distance to a pipe", L"200", 1, otherPipe, std::ceil(h + 200 + h) - h},
        {"axis distance to a pipe", L"200", 0, otherPipe, 200 - h},
        {"cancel", nullptr, 1, AcDbObjectId(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.value) {
            // The actions are queued before the call because the dialog runs inside it. Control
            // 1002 takes the number, and 1005 is ticked when the number is a clear distance.
            nvkDialogs::queueAction(std::wstring(L"DlgInputCheck set 1002 ") + c.value);
            nvkDialogs::queueAction(L"DlgInputCheck check 1005 " + std::to_wstring(c.clear));
            nvkDialogs::queueAction(L"DlgInputCheck click IDOK");
        } else {
            nvkDialogs::queueAction(L"DlgInputCheck click IDCANCEL");
        }
        EXPECT_NEAR(distance(bare, c.reference), c.expected, 1e-9);
    }
    // The last answer stays for the next question (the axis answer before the cancel).
    EXPECT_EQ(nvkLastManualDistance().value, 200);
    EXPECT_FALSE(nvkLastManualDistance().clear);

    // A distance that would put the pipe off the drawing, or on the other side, is refused with a
    // message and asked again; Cancel then keeps the last answer.
    const struct {
        const char* name;
        const wchar_t* typed;
    } absurd[] = {{"far off the drawing", L"1e300"}, {"negative", L"-5"}, {"beyond 100 m", L"1e6"}};
    for (const auto& a : absurd) {
        SCOPED_TRACE(a.name);
        // The record of message boxes keeps growing, so only the difference shows that this input
        // was refused exactly once.
        const std::size_t boxesBefore = nvkMessageBoxes::records().size();
        nvkDialogs::queueAction(std::wstring(L"DlgInputCheck set 1002 ") + a.typed);
        nvkDialogs::queueAction(L"DlgInputCheck check 1005 0");
        nvkDialogs::queueAction(L"DlgInputCheck click IDOK");
        // This answers the second question. The refused OK brings the dialog up again, and the
        // call returns only after this Cancel.
        nvkDialogs::queueAction(L"DlgInputCheck click IDCANCEL");
        EXPECT_EQ(distance(bare, AcDbObjectId()), 0.0);
        EXPECT_EQ(nvkMessageBoxes::records().size(), boxesBefore + 1);
        EXPECT_EQ(nvkLastManualDistance().value, 200);
    }
    // Here a valid input follows the refused one. As an axis distance to a wall, 150 comes back
    // unchanged.
    nvkDialogs::queueAction(L"DlgInputCheck set 1002 -5");
    nvkDialogs::queueAction(L"DlgInputCheck click IDOK");
    nvkDialogs::queueAction(L"DlgInputCheck set 1002 150");
    nvkDialogs::queueAction(L"DlgInputCheck check 1005 0");
    nvkDialogs::queueAction(L"DlgInputCheck click IDOK");
    EXPECT_EQ(distance(bare, AcDbObjectId()), 150.0);
}
