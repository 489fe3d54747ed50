/*
 * Exercises value rules and open/close rules of the drawing database layer: colour methods,
 * linetypes loaded from a .lin file, audit counters, and the holder that opens, closes and hands
 * over database objects. There is no fixture; a case that needs a drawing builds its own
 * AcDbDatabase on the stack. The host log is a shared instance, so the case that reads it clears
 * it first. In the linetype and holder cases the order of opens and closes matters, because an
 * object still open for write refuses the next open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AcCmColor.h"
#include "AcDbAuditInfo.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "AcDbLinetypeTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTables.h"
#include "HostLog.h"
#include "db_test_support.h"

namespace {

TEST(AcCmColor, MethodsAndIndexesKeepTheirNumbers)
{
    // The method follows from the index alone: 0 gives 193 and by block, 256 gives 192 and by
    // layer, while 1 and 7 give 195 with both flags false.
    struct Case {
        const char* name;
        int index;
        int method;
        bool byLayer;
        bool byBlock;
    } cases[] = {
        {"by block", 0, 193, false, true},
        {"red", 1, 195, false, false},
        {"white", 7, 195, false, false},
        {"by layer", 256, 192, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcCmColor color;
        color.setColorIndex(static_cast<Adesk::Int16>(c.index));
        EXPECT_EQ(color.colorMethod(), c.method);
        EXPECT_EQ(color.colorIndex(), c.index);
        EXPECT_EQ(color.isByLayer(), c.byLayer);
        EXPECT_EQ(color.isByBlock(), c.byBlock);
    }
    AcCmColor none;
    none.setNone();
    EXPECT_EQ(none.colorMethod(), 200);
    AcCmEntityColor grip(0, 255, 255);
    // 0xC2 is 194, so a colour built from red, green and blue is told apart from an indexed one,
    // whose method is 195.
    EXPECT_EQ(grip.colorMethod(), 0xC2);
    EXPECT_EQ(grip.green(), 255);
    EXPECT_EQ(AcCmEntityColor::lookUpRGB(1), 0xFF0000u);
    EXPECT_EQ(AcCmEntityColor::lookUpRGB(5), 0x0000FFu);
}

TEST(Linetypes, ContinuousIsAlwaysThereOthersComeFromTheFile)
{
    const std::wstring file = fromUtf8(std::string(NORVAK_SOURCE_DIR) + "/data/linetypes/acadiso.lin");
    AcDbDatabase db;
    EXPECT_FALSE(db.continuousLinetype().isNull());
    EXPECT_EQ(db.loadLineTypeFile(L"CONTINUOUS", file.c_str()), Acad::eOk);
    EXPECT_EQ(db.loadLineTypeFile(L"DASHED", file.c_str()), Acad::eOk);
    EXPECT_EQ(db.loadLineTypeFile(L"NO_SUCH_TYPE", file.c_str()), Acad::eKeyNotFound);
    // DASHED is already in the table by now, yet the missing file is still reported rather than
    // passed over.
    EXPECT_EQ(db.loadLineTypeFile(L"DASHED", L"/nonexistent/acadiso.lin"), Acad::eFileNotFound);

    AcDbLinetypeTable* linetypes = nullptr;
    ASSERT_EQ(db.getLinetypeTable(linetypes, AcDb::kForRead), Acad::eOk);
    AcDbLinetypeTableRecord* dashed = nullptr;
    // Loaded as DASHED and found as dashed: the lookup ignores case. The record has its own open
    // state and stays readable after the table is closed.
    ASSERT_EQ(linetypes->getAt(L"dashed", dashed, AcDb::kForRead), Acad::eOk);
    linetypes->close();
    EXPECT_EQ(dashed->numDashes(), 2);
    EXPECT_DOUBLE_EQ(dashed->patternLength(), 19.05);
    dashed->close();
}

TEST(Linetypes, ABadPatternLineIsNamedWithItsLine)
{
    auto folder = makeTempFolder("lin");
    std::ofstream(folder / "bad.lin") << "*GOOD,ok\nA,1,-1\n*BROKEN,bad\nA,1,x\n";
    AcDbDatabase db;
    HostLog::instance().clear();
    EXPECT_EQ(db.loadLineTypeFile(L"BROKEN", (folder / "bad.lin").wstring().c_str()), Acad::eDwgCorrupt);
    EXPECT_NE(HostLog::instance().text().find("line 4"), std::string::npos);
    AcDbLinetypeTable* linetypes = nullptr;
    ASSERT_EQ(db.getLinetypeTable(linetypes, AcDb::kForRead), Acad::eOk);
    // A failed load must leave no half-made record behind under that name.
    EXPECT_FALSE(linetypes->has(L"BROKEN"));
    linetypes->close();
    std::filesystem::remove_all(folder);
}

TEST(AuditInfo, CountsAndPrintsMessages)
{
    AcDbAuditInfo audit(true);
    audit.errorsFound(2);
    audit.errorsFixed(1);
    audit.printError(nullptr, L"nvkDbRohr: material recovered", nullptr, nullptr);
    EXPECT_TRUE(audit.fixErrors());
    // Printing a message leaves the counters alone: they still hold the 2 and 1 passed in above.
    EXPECT_EQ(audit.numErrors(), 2);
    EXPECT_EQ(audit.numFixes(), 1);
    ASSERT_EQ(audit.messages().size(), 1u);
}

TEST(ObjectPointer, ClosesResidentAndDeletesAcquiredObjects)
{
    AcDbDatabase db;
    {
        AcDbObjectPointer<AcDbBlockTable> blocks(db.blockTableId(), AcDb::kForWrite);
        ASSERT_EQ(blocks.openStatus(), Acad::eOk);
        EXPECT_TRUE(blocks->isWriteEnabled());
    }
    AcDbObjectPointer<AcDbBlockTable> again(db.blockTableId(), AcDb::kForWrite);
    EXPECT_EQ(again.openStatus(), Acad::eOk);  // the first holder closed it
    AcDbObjectPointer<AcDbLayerTable> wrongClass(db.blockTableId(), AcDb::kForRead);
    // The open state is checked before the class: while again holds the table for write the answer
    // is eWasOpenForWrite, and the class mismatch shows up after the close.
    EXPECT_EQ(wrongClass.openStatus(), Acad::eWasOpenForWrite);
    again.close();
    AcDbObjectPointer<AcDbLayerTable> wrongClassAfterClose(db.blockTableId(), AcDb::kForRead);
    EXPECT_EQ(wrongClassAfterClose.openStatus(), Acad::eNotThatKindOfClass);

    auto* loose = new AcDbLinetypeTableRecord();
    AcDbObjectPointer<AcDbLinetypeTableRecord> holder;
    EXPECT_EQ(holder.acquire(loose), Acad::eOk);
    // acquire takes the pointer by reference and nulls it, so ownership has one place and the
    // caller cannot delete the record a second time.
    EXPECT_EQ(loose, nullptr);
}

// A new object held from its making on: added to the drawing it is closed there by the holder
// (a later open for write finds it free); handed back by detach it is the caller's.
TEST(ObjectPointer, ANewObjectAddedToTheDrawingIsClosedByItsHolder)
{
    AcDbDatabase db;
    AcDbObjectId id;
    {
        auto* made = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        AcDbObjectPointer<AcDbLine> line;
        ASSERT_EQ(line.acquire(made), Acad::eOk);
        AcDbObjectPointer<AcDbBlockTableRecord> space(db.modelSpaceId(), AcDb::kForWrite);
        ASSERT_EQ(space.openStatus(), Acad::eOk);
        // Locals die in reverse order, so the block table record is closed first and the line
        // after it, both before the reopen below.
        ASSERT_EQ(space->appendAcDbEntity(id, line.object()), Acad::eOk);
    }
    AcDbObjectPointer<AcDbLine> again(id, AcDb::kForWrite);
    EXPECT_EQ(again.openStatus(), Acad::eOk);
    AcDbLine* handedBack = again.detach();
    ASSERT_NE(handedBack, nullptr);
    EXPECT_FALSE(again);
    // detach gives up the pointer without closing, so the line is still open for write until
    // handedBack->close(). The temporary holder here lasts for this one statement.
    EXPECT_EQ(AcDbObjectPointer<AcDbLine>(id, AcDb::kForRead).openStatus(), Acad::eWasOpenForWrite);
    handedBack->close();
    EXPECT_EQ(AcDbObjectPointer<AcDbLine>(id, AcDb::kForRead).openStatus(), Acad::eOk);
}

}  // namespace
