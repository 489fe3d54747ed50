// The drawing's report dictionary: reports that checks and commands leave on parts (a title
// naming the check, a text, a kind, the part, a second part and a position), kept in the
// drawing so the report navigator can walk them after the command has ended.
//
// Layout: the dictionary "NVK_REPORT_DICT" of the named-object dictionary holds one record
// (AcDbXrecord) per report under "R<n>": 1 title, 2 text, 70 kind, 320 handle of the part, 321
// handle of the second part (empty when none), 10 position. Record keys are never reused within a drawing session, so an erased report
// leaves no gap that a later one could be mistaken for.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

class AcDbDatabase;
class AcDbDictionary;

class NvkReportDict {
public:
    struct Report {
        std::wstring title;
        std::wstring text;
        int kind = 0;  // 0 error, 1 warning
        AcDbObjectId partId;
        AcDbObjectId otherId;
        AcGePoint3d position;
    };

    // The report dictionary of the drawing (the working drawing for null), made on first use;
    // null when the drawing has no named-object dictionary.
    static AcDbObjectId getInstanceId(AcDbDatabase* database = nullptr);

    // On the dictionary opened for write: erases the reports of that title; their count.
    static int eraseReports(AcDbDictionary* dictionary, const std::wstring& title);
    // On the dictionary opened for write: adds a report.
    static bool addReport(AcDbDictionary* dictionary, const Report& report);

    // The reports of the drawing in the order they were added.
    static std::vector<Report> reports(AcDbDatabase* database = nullptr);
};
