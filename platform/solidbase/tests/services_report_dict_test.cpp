/*
 * Runs the report dictionary of a drawing through a full round trip: reports are added, erased by
 * title, saved to a DWG file and read back into a second database. The helpers add and erase each
 * look the dictionary up, open it for write, make one call and close it again, so no step finds it
 * still open from the step before.
 */
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "AcDbDictionary.h"
#include "NvkReportDict.h"
#include "core_test_support.h"

namespace {

NvkReportDict::Report report(const std::wstring& title, const std::wstring& text, int kind, AcDbObjectId part,
                             const AcGePoint3d& position)
{
    NvkReportDict::Report r;
    r.title = title;
    r.text = text;
    r.kind = kind;
    r.partId = part;
    r.position = position;
    return r;
}

bool add(AcDbDatabase& db, const NvkReportDict::Report& r)
{
    AcDbDictionary* dictionary = nullptr;
    if (acdbOpenObject(dictionary, NvkReportDict::getInstanceId(&db), AcDb::kForWrite) != Acad::eOk) return false;
    const bool added = NvkReportDict::addReport(dictionary, r);
    dictionary->close();
    return added;
}

// Returns the number of reports erased, or -1 when the dictionary cannot be opened, so that a
// failed open differs from a title that matched nothing.
int erase(AcDbDatabase& db, const std::wstring& title)
{
    AcDbDictionary* dictionary = nullptr;
    if (acdbOpenObject(dictionary, NvkReportDict::getInstanceId(&db), AcDb::kForWrite) != Acad::eOk) return -1;
    const int erased = NvkReportDict::eraseReports(dictionary, title);
    dictionary->close();
    return erased;
}

TEST(ReportDictionary, KeepsReportsInOrderErasesThemByTitleAndSurvivesTheFile)
{
    // The process id in the folder name keeps test processes running at the same time from sharing
    // one file.
    const auto folder =
        std::filesystem::temp_directory_path() / ("solidbase-reports-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::wstring path = (folder / "reports.dwg").wstring();
    {
        AcDbDatabase db;
        const AcDbObjectId part = addTestPart(db, {0, 0, 0}, {1000, 0, 0});
        EXPECT_EQ(NvkReportDict::getInstanceId(&db), NvkReportDict::getInstanceId(&db)) << "made once";
        ASSERT_TRUE(add(db, report(L"Flansche verschrauben", L"erster", 0, part, {1000, 0, 0})));
        // Has another title and a null part id; it must outlive the erase between two reports that
        // go.
        ASSERT_TRUE(add(db, report(L"Andere Prüfung", L"bleibt", 1, AcDbObjectId(), {0, 0, 0})));
        ASSERT_TRUE(add(db, report(L"Flansche verschrauben", L"zweiter", 1, part, {0, 0, 0})));
        EXPECT_EQ(erase(db, L"Flansche verschrauben"), 2);
        // Added after the erase, so it must come behind "bleibt" and be found at index 1 after
        // reading.
        ASSERT_TRUE(add(db, report(L"Flansche verschrauben", L"neu", 1, part, {1000, 0, 5})));
        ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
    }
    // Built without a default drawing, since readDwgFile fills an empty database.
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
    const std::vector<NvkReportDict::Report> reports = NvkReportDict::reports(&db);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].text, L"bleibt");
    EXPECT_EQ(reports[1].title, L"Flansche verschrauben");
    EXPECT_EQ(reports[1].text, L"neu");
    EXPECT_EQ(reports[1].kind, 1);
    // The id belongs to the database just read and cannot be compared with the one from the first
    // database, so it is only checked for not being null.
    EXPECT_FALSE(reports[1].partId.isNull());
    EXPECT_TRUE(reports[1].position.isEqualTo(AcGePoint3d(1000, 0, 5)));
    std::filesystem::remove_all(folder);
}

}  // namespace
