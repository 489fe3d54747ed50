// Registering extended-data applications, looking symbols up by table, and walking the
// drawing's entities by name in drawing order.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "AcEdInput.h"
#include "acdbEntNext.h"
#include "acdbRegApp.h"

namespace {

// Every test starts with a fresh drawing set as the working database, because acdbRegApp,
// acdbTblSearch, acdbEntLast and acdbEntNext take no database argument.
class RegAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    void TearDown() override
    {
        // The host's pointer is cleared before the database is destroyed, so it never refers to a
        // deleted drawing.
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
    }
    // Appends a line one unit long, starting at x on the X axis, to the given space and returns
    // its id. Line and record are both closed again, so later opens don't meet an object still
    // open for write.
    AcDbObjectId addLine(double x, AcDbObjectId space)
    {
        AcDbBlockTableRecord* record = nullptr;
        EXPECT_EQ(acdbOpenObject(record, space, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        auto* line = new AcDbLine(AcGePoint3d(x, 0, 0), AcGePoint3d(x + 1, 0, 0));
        EXPECT_EQ(record->appendAcDbEntity(id, line), Acad::eOk);
        line->close();
        record->close();
        return id;
    }
    std::unique_ptr<AcDbDatabase> db;
};

// Returns the string of the first group 2 in the chain, the symbol's name. A null chain or one
// without that group gives "(none)".
std::wstring nameOf(const resbuf* chain)
{
    for (; chain; chain = chain->rbnext)
        if (chain->restype == 2) return chain->resval.rstring;
    return L"(none)";
}

}  // namespace

TEST_F(RegAppTest, RegisteringAnApplicationOnceAndFindingItByAnyCase)
{
    EXPECT_EQ(acdbTblSearch(L"APPID", L"NORVAK_Iwand", 0), nullptr);
    EXPECT_EQ(acdbRegApp(L"NORVAK_Iwand"), RTNORM);
    EXPECT_EQ(acdbRegApp(L"NORVAK_Iwand"), RTERROR) << "a held name is not added twice";
    EXPECT_TRUE(db->isRegisteredApplication(L"NORVAK_Iwand"));

    // The expected text is the spelling that was registered, not the one asked for: "norvak_iwand"
    // must come back as "NORVAK_Iwand".
    const struct {
        const char* name;
        const wchar_t* table;
        const wchar_t* symbol;
        const wchar_t* expected;  // null: not found
    } cases[] = {
        {"registered application", L"APPID", L"NORVAK_Iwand", L"NORVAK_Iwand"},
        {"table and name in other case", L"appid", L"norvak_iwand", L"NORVAK_Iwand"},
        {"unknown application", L"APPID", L"NORVAK_POSNR", nullptr},
        {"layer 0", L"LAYER", L"0", L"0"},
        {"unknown table", L"NOSUCH", L"0", nullptr},
        {"empty symbol", L"APPID", L"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resbuf* found = acdbTblSearch(c.table, c.symbol, 0);
        if (!c.expected) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(nameOf(found), c.expected);
        // The caller releases the chain a search returns; nameOf has already copied the text out
        // of it.
        acutRelRb(found);
    }
}

TEST_F(RegAppTest, WithoutAWorkingDrawingNothingIsRegisteredOrFound)
{
    // The fixture's drawing still exists here; it is just no longer the working one.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(acdbRegApp(L"NORVAK_Iwand"), RTERROR);
    EXPECT_EQ(acdbTblSearch(L"APPID", L"ACAD", 0), nullptr);
    ads_name last;
    EXPECT_EQ(acdbEntLast(last), RTERROR);
}

TEST_F(RegAppTest, EntitiesAreWalkedInDrawingOrderFromTheLastOneRemembered)
{
    ads_name none{0, 0}, name;
    EXPECT_EQ(acdbEntLast(name), RTERROR) << "an empty drawing has no last entity";
    const AcDbObjectId first = addLine(0, db->modelSpaceId());
    // Appended between the two model space lines, so creation order (first, paper, second) differs
    // from the expected walk (first, second, paper).
    const AcDbObjectId paper = addLine(5, db->paperSpaceId());
    const AcDbObjectId second = addLine(10, db->modelSpaceId());

    ASSERT_EQ(acdbEntLast(name), RTNORM);
    AcDbObjectId id;
    acdbGetObjectId(id, name);
    EXPECT_EQ(id, paper) << "paper space follows model space";

    std::vector<AcDbObjectId> walked;
    ads_name current{0, 0};
    // Starting from the zero name yields the first entity. The guard stops a walk that never ends
    // after ten steps, so it fails the comparison instead of hanging.
    for (int guard = 0; guard < 10 && acdbEntNext(current, name) == RTNORM; ++guard) {
        acdbGetObjectId(id, name);
        walked.push_back(id);
        // An ads_name is an array and can't be assigned whole.
        current[0] = name[0];
        current[1] = name[1];
    }
    EXPECT_EQ(walked, (std::vector<AcDbObjectId>{first, second, paper}));
    ASSERT_EQ(acdbGetAdsName(current, first), Acad::eOk);
    ASSERT_EQ(acdbEntNext(current, name), RTNORM);
    acdbGetObjectId(id, name);
    EXPECT_EQ(id, second);
    EXPECT_EQ(acdbEntNext(none, name), RTNORM);
}
