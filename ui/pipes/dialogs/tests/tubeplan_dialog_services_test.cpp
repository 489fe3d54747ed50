// What the dialogs' seams answer once the module fills them: the end types and hose kind of the
// pipe object module's tables of the sample steel set.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AcDbObjectPointer.h"
#include "DataFolder.h"
#include "TubeplanDialogSupport.h"
#include "catalogue_fixture.h"
#include "nvkDialogPipeServices.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"

namespace {

// Loads the sample steel set into a drawing and attaches the pipe services for each test.
// GoogleTest builds a new fixture per test, so the drawing and the set id are not shared between
// tests.
class DialogServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager is a singleton, and the folder has to be set before loadPartsSet can look
        // for the set in it.
        nvkPartsSetsManager::instance()->setPartsSetsFolders(
            {(std::filesystem::path(basekit::norvakDataFolder()) / "partssets").wstring()});
        m_set = nvkPartsSetsManager::instance()->loadPartsSet(L"RWB_STAHL_PN16", m_drawing.db());
        // A failure here skips the attach and the test body, but TearDown still runs and detaches.
        ASSERT_FALSE(m_set.isNull());
        nvkDialogPipeServicesAttach();
    }
    void TearDown() override { nvkDialogPipeServicesDetach(); }
    AcDbObjectId table(const std::wstring& id)
    {
        // The smart pointer closes the set when the function returns; a set that cannot be opened
        // yields a null id, which the callers assert on.
        AcDbObjectPointer<nvkPartsSet> set(m_set, AcDb::kForRead);
        return set.openStatus() == Acad::eOk ? set->getDataDictId(id) : AcDbObjectId();
    }
    ConstructionDrawing m_drawing;
    AcDbObjectId m_set;
};

TEST_F(DialogServicesTest, PipeTablesAnswerTheirEndTypesAndWhetherTheyAreHoses)
{
    const auto& seams = tubeplanDialogs::seams();
    // The seams are checked first because calling an empty one in the loop would end the test with
    // an exception instead of a failure.
    ASSERT_TRUE(seams.pipeEndConnectionTypes && seams.isHoseTable);
    struct Case {
        const wchar_t* table;
        bool pipeTable;
        const wchar_t* start;
        const wchar_t* end;
        bool hose;
    } const cases[] = {
        {L"RWB_ROHR", true, L"1", L"1", false},
        {L"RWB_SCHLAUCH", true, L"2", L"2", true},
        {L"RWB_SCHWEISSNIPPEL", true, L"1", L"3", false},  // a transition table: ends differ
        {L"RWB_BOGEN90_3D", true, L"1", L"1", false},
    };
    for (const Case& c : cases) {
        // Narrowing character by character is enough here, since the table ids are plain ASCII.
        SCOPED_TRACE(std::string(c.table, c.table + std::wcslen(c.table)));
        const AcDbObjectId id = table(c.table);
        ASSERT_FALSE(id.isNull());
        std::wstring start, end;
        EXPECT_EQ(seams.pipeEndConnectionTypes(id, start, end), c.pipeTable);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(seams.isHoseTable(id), c.hose);
    }
    // The strings start with marker values so that a refused call can be seen to leave its output
    // alone.
    std::wstring start = L"x", end = L"y";
    EXPECT_FALSE(seams.pipeEndConnectionTypes(m_set, start, end)) << "a parts set is no table";
    EXPECT_EQ(start, L"x");
    EXPECT_FALSE(seams.isHoseTable(AcDbObjectId()));
}

TEST_F(DialogServicesTest, UnloadingEmptiesTheSeams)
{
    // TearDown detaches again after this, so detaching must bear a second call.
    nvkDialogPipeServicesDetach();
    EXPECT_FALSE(tubeplanDialogs::seams().pipeEndConnectionTypes);
    EXPECT_FALSE(tubeplanDialogs::seams().isHoseTable);
}

}  // namespace
