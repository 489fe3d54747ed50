// The audit, per-class recompute and sub-entity pointer that every fitting shares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AcDbAuditInfo.h"
#include "DwgMemoryFiler.h"
#include "base_test_part.h"
#include "nvkFittingAudit.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSetsManager.h"
#include "tubecore_test_support.h"

namespace {

// A fitting-like part that counts its per-class recomputes.
class AuditedPart : public BaseTestPart {
public:
    using BaseTestPart::BaseTestPart;
    // Passes the shared audit a callback that just counts, so a test can tell whether the
    // recompute step ran without needing real tee geometry.
    Acad::ErrorStatus audit(AcDbAuditInfo* info) override
    {
        return nvkFittingAudit(*this, info, [this] { ++recomputes; });
    }
    int recomputes = 0;
};

// Reads a current file record carrying the stored catalogue names into the part.
void giveStoredNames(BaseTestPart& part, const std::wstring& setName, const std::wstring& tableId)
{
    // The fields go out in the order dwgInFields takes them, with the set name and table id last;
    // a changed order would give the part other names or a failed read.
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    part.nvkDbMediumObject::dwgOutFields(&filer);
    filer.writeInt32(11);
    filer.writeInt32(0);
    filer.writeInt32(0);
    filer.writeString(std::wstring());
    filer.writeString(setName);
    filer.writeString(tableId);
    filer.rewind();
    // A failing ASSERT leaves this helper but not the calling test, which goes on to audit a part
    // without its names.
    ASSERT_EQ(part.dwgInFields(&filer), Acad::eOk);
}

}  // namespace

TEST(TeeFittingAudit, RecomputesOnlyWhenTheBaseAnswersFixed)
{
    WorkingDrawing drawing;
    const AcDbObjectId setId = drawing.loadSampleSet(L"KPM_KUPFER_PRESS");
    ASSERT_FALSE(setId.isNull());
    const AcDbObjectId tableId = drawing.table(setId, L"KPM_ROHR");
    // The size comes from the table's own values, so a part built with it can be matched to an
    // existing row whatever the sample set holds. The table is closed before the assertion, so a
    // failure does not leave it open.
    double dn = 0.0;
    {
        nvkPartsDataDict* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, tableId, AcDb::kForRead), Acad::eOk);
        std::vector<double> values;
        table->getDataArray(1, values);
        table->close();
        ASSERT_FALSE(values.empty());
        dn = values.front();
    }
    const std::wstring setName = nvkPartsSetsManager::instance()->partsSetName(setId);
    struct Case {
        const char* name;
        bool linked;
        bool fix;
        std::wstring set;
        double dn;
        Acad::ErrorStatus status;
        int recomputes;
    };
    const Case cases[] = {
        {"row linked: nothing to do", true, true, setName, dn, Acad::eOk, 0},
        {"report only", false, false, setName, dn, Acad::eLeftErrorsUnfixed, 0},
        {"recovered", false, true, setName, dn, Acad::eFixedAllErrors, 1},
        // The base answers 120 also when the row stays lost; the recompute then keeps the
        // part as it is.
        {"not loadable", false, true, setName, 9999.0, Acad::eFixedAllErrors, 1},
        {"nothing to go by", false, true, L"", dn, Acad::eNotRecoverable, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AuditedPart part(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), c.dn);
        giveStoredNames(part, c.set, c.set.empty() ? L"" : L"KPM_ROHR");
        // The linked case gets the table's id as its record id. That is enough for eOk and no
        // recompute, even with fixing allowed.
        if (c.linked) part.setPartRecId(tableId);
        AcDbAuditInfo info(c.fix);
        EXPECT_EQ(part.audit(&info), c.status);
        EXPECT_EQ(part.recomputes, c.recomputes);
    }
}

TEST(TeeFittingAudit, RecomputeTakesTheRowFirstThenTheGeometry)
{
    std::vector<std::string> steps;
    // Both steps append to one list, so the comparison checks their order as well as that each
    // runs exactly once.
    nvkFittingRecompute([&] { steps.push_back("row"); }, [&] { steps.push_back("geometry"); });
    EXPECT_EQ(steps, (std::vector<std::string>{"row", "geometry"}));
}

TEST(TeeFittingAudit, SubentPtrIsNull)
{
    BaseTestPart part;
    EXPECT_EQ(nvkFittingSubentPtr(part), nullptr);
}
